// Stage files, the stage start, spawning and the enemy waves.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

namespace {

// One enemy line of a stage file. Tests fill it by position in braces, so the order of the members
// matters: a new member in the middle would shift the values of those tests.
struct TemplateFixture {
    std::string name = "アント";
    std::string texture = "ant";
    std::string prefix = "ant";
    std::string weapon = "W000";
    int hp = 100, width = 60, height = 50, facing = 0;
    double speed = 1.5;
    long scoreValue = 300;
    int offsetX = 50, offsetY = 0, think = 100, weight = 100;
};

// The defaults describe a stage that loads without any picture: the layer names are empty and type
// 2 asks for none. The empty title lets the load start play at once, and the clear conversation
// exists in the test folder.
struct StageFixture {
    std::string title;
    int number = 1, plateX = 0, plateY = 64;
    std::string far, main, front;
    int type = 2;
    std::string music = "battle1";
    int preset = 1;
    // Minimum x, minimum y, maximum x, maximum y of the walking area.
    long walk[4] = {0, 230, 3000, 450};
    double startX = 0, startY = 0;
    std::string opening, down, clear = "clear", bossTalk, boss;
    int maxActive = 2, toDefeat = 3;
    // A double, so a test can write fractions such as 2.4 and see how the loader rounds them.
    double openingTemplate = 0;
    // Can be set apart from the real number of lines, to write a file that promises more templates
    // than it holds.
    int count = -1;  // -1: as many as templates
    std::vector<TemplateFixture> templates{TemplateFixture{}};
};

// Adds the quotes only. A quote inside the text is not escaped, so fixture strings must not
// contain one.
std::string Q(const std::string& text) { return "\"" + text + "\""; }
// Seventeen significant digits keep a double exact through text and back, and whole numbers come
// out without a decimal point: 300 gives "300" and 1e9 gives "1000000000".
std::string N(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Writes the lines in the fixed order in which the loader reads them, since the file has no field
// names. The two lines with "unused" only hold their place, but dropping one would shift every
// line after it. The result is still UTF-8; the caller encodes it.
std::string StageText(const StageFixture& s) {
    std::string t;
    t += Q(s.title) + "\r\n";
    t += N(s.number) + "," + N(s.plateX) + "," + N(s.plateY) + "\r\n";
    t += Q(s.far) + "," + Q(s.main) + "," + Q(s.front) + "," + N(s.type) + "," + Q(s.music) + "," + N(s.preset) + "\r\n";
    t += N(s.walk[0]) + "," + N(s.walk[1]) + "," + N(s.walk[2]) + "," + N(s.walk[3]) + "," + N(s.startX) + "," +
         N(s.startY) + "\r\n";
    t += Q(s.opening) + "\r\n" + Q(s.down) + "\r\n" + Q(s.clear) + "\r\n";
    t += Q("unused") + ",0\r\n";
    t += Q(s.bossTalk) + "," + Q(s.boss) + "\r\n";
    t += Q("unused") + ",0\r\n";
    const int count = s.count < 0 ? static_cast<int>(s.templates.size()) : s.count;
    t += N(s.maxActive) + "," + N(s.toDefeat) + "," + N(s.openingTemplate) + "," + N(count) + "\r\n";
    for (const TemplateFixture& e : s.templates) {
        t += Q(e.name) + "," + Q(e.texture) + "," + Q(e.prefix) + "," + Q(e.weapon) + "," + N(e.hp) + "," +
             N(e.width) + "," + N(e.height) + "," + N(e.facing) + "," + N(e.speed) + "," + N(e.scoreValue) + "," +
             N(e.offsetX) + "," + N(e.offsetY) + "," + N(e.think) + "," + N(e.weight) + "\r\n";
    }
    return t;
}

// A conversation that opens a window without a face and waits, so it is still running after its start.
constexpr const char* kWaitingTalk = "1,\"\",0,0,0,\"NON\",\"text\"\r\n0,\"\",0,0,0,\"NON\",\"\"\r\n";

// Runs the loader on real files inside a temporary program folder, so a test writes a stage, loads
// it and reads the resulting globals.
class StgFileTest : public ::testing::Test {
protected:
    // The recording backend is chosen before anything can draw. The folder is a member and
    // therefore exists before this runs, so ProgramFolder can be used for the data path. The
    // random seed comes last, after the steps that might draw numbers.
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetStgFileState();
        ResetHukugouShoriState();
        ResetFormState();
        ResetSettingsState();
        ResetKaiwaState();
        ResetTitleState();
        ResetTialActionState();
        score = 0;
        gameMode = 1;
        difficulty = 1;
        selectedWeapon(1) = 1;
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // The placeholder file creates the picture folder, which then holds no pictures, so a
        // missing picture is reported with a full, predictable path.
        folder_.Write("temp/cg/.keep", "");
        folder_.Write("stk/clear.kai", kWaitingTalk);
        folder_.Write("stk/open.kai", kWaitingTalk);
        // The second character needs no weapon picture; the weapon tests switch to the first.
        actors(playerSlot).motionPrefix = "mor";
        // The player's values are the base for later arithmetic: a restart refills the hit points
        // to 250, and a spawn offset of 60 from x 1000 gives 1060.
        actors(playerSlot).maxHp = 250;
        actors(playerSlot).state = 1;
        actorX(playerSlot) = 1000;
        actorY(playerSlot) = 350;
        rt::SeedRandom(7);
    }

    // Stage files are read as code page 932, so the text is converted before it is written. The
    // name matters to the weapon tests, because the loader also looks at stageName when it chooses
    // the weapon.
    void Load(const StageFixture& stage, const std::string& name = "test") {
        folder_.Write("stk/" + name + ".stg", rt::EncodeCp932(StageText(stage)));
        stageName = name;
        LoadStageFile();
    }

    // The failure of a picture that is missing from the data folder: it names the file the load looked for.
    std::string MissingPicture(const std::string& name) const {
        return "cannot load the picture " + (folder_.Path() / "temp" / "cg" / name).string();
    }

    // The failure message of a load, or "" when it succeeded.
    std::string LoadFailure(const StageFixture& stage, const std::string& name = "test") {
        // Only RuntimeFailure becomes a message. Any other exception passes through and fails the
        // test. Globals set before the failure keep their new values, which the sample stage test
        // relies on.
        try {
            Load(stage, name);
        } catch (const rt::RuntimeFailure& failure) {
            return failure.what();
        }
        return "";
    }

    // Writes a PNG under whatever extension the name has. The first write creates the file and its
    // folder, which SDL would not do by itself. Each test picks distinct widths, since
    // TextureWidth is how it later tells which picture a slot holds.
    void WritePicture(const std::string& name, int width, int height) {
        folder_.Write("temp/cg/" + name, "");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0xFF336699);
        ASSERT_EQ(IMG_SavePNG(surface, (folder_.Path() / "temp/cg" / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // Each test gets its own folder, so files written by one test are not seen by the next.
    TempProgramFolder folder_;
};

// ---- The stage file -----------------------------------------------------------------------------------

TEST_F(StgFileTest, ReadsEveryLineIntoTheStageGlobalsAndTemplates) {
    // Almost every field differs from its default and from its neighbours, so a value read into
    // the wrong global is noticed.
    StageFixture s;
    s.number = 3;
    s.plateX = 128;
    s.plateY = 80;
    s.type = 2;
    s.music = "battle2";
    s.walk[0] = 10;
    s.walk[1] = 220;
    s.walk[2] = 4000;
    s.walk[3] = 460;
    s.down = "downtalk";
    s.clear = "cleartalk";
    s.bossTalk = "bosstalk";
    s.boss = "ミノタウロス";
    s.maxActive = 4;
    s.toDefeat = 25;
    // The second template is the one checked, because reading it correctly requires the first line
    // to have been consumed exactly. The offsets 999 and -999 are stored as they are; they get
    // their special meaning only at the spawn.
    TemplateFixture second{"スコーピオン", "sco", "sco", "W003", 250, 90, 70, 1, 0.75, 1200, 999, -999, 60, 40};
    s.templates.push_back(second);
    Load(s);

    EXPECT_EQ(stageTitle, "");
    EXPECT_EQ(stageNumber, 3);
    EXPECT_EQ(hudPlateSrcX, 128);
    EXPECT_EQ(hudPlateSrcY, 80);
    EXPECT_EQ(stageType, 2);
    EXPECT_EQ(stageMusicName, "battle2");
    EXPECT_EQ(walkMinX, 10);
    EXPECT_EQ(walkMinY, 220);
    EXPECT_EQ(walkMaxX, 4000);
    EXPECT_EQ(walkMaxY, 460);
    EXPECT_EQ(playerDownTalk, "downtalk");
    EXPECT_EQ(stageClearTalk, "cleartalk");
    EXPECT_EQ(bossDefeatTalk, "bosstalk");
    EXPECT_EQ(bossName, "ミノタウロス");
    EXPECT_EQ(maxActiveEnemies, 4);
    EXPECT_EQ(enemiesToDefeat, 25);
    EXPECT_EQ(enemyTemplateCount, 2);
    const ActorRecord& t = enemyTemplates(2);
    EXPECT_EQ(t.name, "スコーピオン");
    EXPECT_EQ(t.textureName, "sco");
    EXPECT_EQ(t.motionPrefix, "sco");
    EXPECT_EQ(t.weaponTexture, "W003");
    EXPECT_EQ(t.hp, 250);
    EXPECT_EQ(t.bodyWidth, 90);
    EXPECT_EQ(t.bodyHeight, 70);
    EXPECT_EQ(t.facing, 1);
    EXPECT_FLOAT_EQ(t.speedFactor, 0.75f);
    EXPECT_EQ(t.scoreValue, 1200);
    EXPECT_EQ(t.spawnOffsetX, 999);
    EXPECT_EQ(t.spawnOffsetY, -999);
    EXPECT_EQ(t.thinkRange, 60);
    EXPECT_EQ(t.spawnWeight, 40);
}

TEST_F(StgFileTest, MissingOrMalformedFilesAndTooManyTemplatesFail) {
    stageName = "absent";
    EXPECT_THROW(LoadStageFile(), rt::RuntimeFailure);

    // The second line starts with letters where the stage number belongs.
    folder_.Write("stk/bad.stg", "\"\"\r\nabc,0,0\r\n");
    stageName = "bad";
    EXPECT_THROW(LoadStageFile(), rt::RuntimeFailure);

    StageFixture s;
    // Twenty templates fill the table completely and must still load, while the twenty-first
    // fails.
    s.templates.assign(20, TemplateFixture{});
    EXPECT_EQ(LoadFailure(s), "");
    EXPECT_EQ(enemyTemplateCount, 20);
    s.templates.assign(21, TemplateFixture{});
    EXPECT_NE(LoadFailure(s), "");

    // A file that ends inside the templates.
    s.templates.assign(2, TemplateFixture{});
    // The count promises three lines but two follow, so the reader runs into the end of the file.
    s.count = 3;
    EXPECT_NE(LoadFailure(s), "");
}

// Hard difficulty adds one active enemy, so 3 becomes 4, but only with a kill target above 0. The
// quick start then sets both counts to 1 whatever the file says, even for a target of 0.
TEST_F(StgFileTest, HardDifficultyAndQuickStartSetTheEnemyCounts) {
    struct Case {
        int16_t difficulty, quick;
        int fileMax, fileToDefeat;
        int16_t max, toDefeat;
    } cases[] = {
        {1, 0, 3, 10, 3, 10}, {0, 0, 3, 10, 3, 10}, {2, 0, 3, 10, 4, 10},
        {2, 0, 3, 0, 3, 0},  // no kill target: not raised
        {2, -1, 3, 10, 1, 1}, {0, -1, 5, 0, 1, 1}, {1, -1, 6, 30, 1, 1},
    };
    for (const Case& c : cases) {
        difficulty = c.difficulty;
        quickStartFlag = c.quick;
        StageFixture s;
        s.maxActive = c.fileMax;
        s.toDefeat = c.fileToDefeat;
        Load(s);
        EXPECT_EQ(maxActiveEnemies, c.max) << c.difficulty << " " << c.quick << " " << c.fileToDefeat;
        EXPECT_EQ(enemiesToDefeat, c.toDefeat) << c.difficulty << " " << c.quick << " " << c.fileToDefeat;
    }
}

// Easy multiplies the range by 1.4: 5 becomes 7 and -5 becomes -7. The value stays inside 16 bits,
// so 30000, which would give 42000, ends at 32767. Other difficulties keep the number from the
// file.
TEST_F(StgFileTest, EasyDifficultyWidensTheThinkRange) {
    struct Case {
        int16_t difficulty;
        int think;
        int16_t expected;
    } cases[] = {{0, 5, 7}, {0, 10, 14}, {0, 0, 0}, {0, -5, -7}, {1, 5, 5}, {2, 10, 10}, {0, 30000, 32767}};
    for (const Case& c : cases) {
        difficulty = c.difficulty;
        StageFixture s;
        s.templates[0].think = c.think;
        Load(s);
        EXPECT_EQ(enemyTemplates(1).thinkRange, c.expected) << c.difficulty << " " << c.think;
    }
}

// A load frees slots 5 to 10 and clears their scripted movement, but leaves slots 3 and 4 as they
// are.
TEST_F(StgFileTest, EnemySlotsLeaveAndThePlayerIsPlaced) {
    for (int s = 3; s <= 10; ++s) {
        actors(s).state = 1;
        scriptMoveMode(s) = 2;
    }
    actorX(companionSlot) = 900;
    actorY(companionSlot) = 340;
    StageFixture s;
    Load(s);  // start 0, 0: nobody moves
    for (int slot = 5; slot <= 10; ++slot) {
        EXPECT_EQ(actors(slot).state, 0) << slot;
        EXPECT_EQ(scriptMoveMode(slot), 0) << slot;
    }
    for (int slot = 3; slot <= 4; ++slot) {
        EXPECT_EQ(actors(slot).state, 1) << slot;
        EXPECT_EQ(scriptMoveMode(slot), 2) << slot;
    }
    EXPECT_EQ(actorX(playerSlot), 1000);
    EXPECT_EQ(actorY(playerSlot), 350);
    EXPECT_EQ(actorX(companionSlot), 900);

    // The companion is put 30 to the left of the player at the same depth: 500.5 - 30 = 470.5.
    s.startX = 500.5;
    s.startY = 380;
    Load(s);
    EXPECT_EQ(actorX(playerSlot), 500.5);
    EXPECT_EQ(actorX(companionSlot), 470.5);
    EXPECT_EQ(actorY(playerSlot), 380);
    EXPECT_EQ(actorY(companionSlot), 380);

    // The two axes are independent. A start value of 0 keeps that coordinate, so x stays at 500.5
    // while y moves to 300.
    s.startX = 0;
    s.startY = 300;
    Load(s);
    EXPECT_EQ(actorX(playerSlot), 500.5);
    EXPECT_EQ(actorY(playerSlot), 300);
}

// A number past the template table fails the load, one past 16 bits as an overflow; an unfilled template
// spawns nothing.
TEST_F(StgFileTest, TheOpeningEnemyNeedsATemplateOfTheStage) {
    // The number is rounded first and checked afterwards: 2.4 spawns template 2, 0.4 becomes 0 and
    // spawns nothing, and 20.6 becomes 21 and fails. A negative number spawns nothing and does not
    // fail, while 3 and 20 lie inside the table but were not filled.
    struct Case {
        double opening;
        const char* name;     // nullptr: slot 5 stays free
        const char* failure;  // what the load fails with, nullptr when it does not
    } cases[] = {{0, nullptr, nullptr},   {1, "アント", nullptr},     {2, "ビー", nullptr},
                 {2.4, "ビー", nullptr},  {3, nullptr, nullptr},      {0.4, nullptr, nullptr},
                 {-5, nullptr, nullptr},  {20, nullptr, nullptr},     {20.6, nullptr, "enemy template 21"},
                 {25, nullptr, "enemy template 25"}, {1e9, nullptr, "overflow"}};
    for (const Case& c : cases) {
        StageFixture s;
        s.templates.push_back(TemplateFixture{"ビー", "bee", "bee"});
        s.openingTemplate = c.opening;
        if (c.failure != nullptr) {
            EXPECT_NE(LoadFailure(s).find(c.failure), std::string::npos) << c.opening << ": " << LoadFailure(s);
            continue;
        }
        Load(s);
        if (c.name == nullptr) {
            EXPECT_EQ(actors(5).state, 0) << c.opening;
        } else {
            EXPECT_EQ(actors(5).state, 1) << c.opening;
            EXPECT_EQ(actors(5).name, c.name) << c.opening;
        }
    }
}

// Templates stay until a stage file fills them again: a number above the stage's count spawns what an
// earlier stage left in the template, for the opening enemy as for any spawn; only a template that no
// stage file ever filled spawns nothing.
TEST_F(StgFileTest, ATemplateAnEarlierStageFilledSpawnsWhatItHeld) {
    // Three templates go in here, while each later stage has only one, so templates 2 and 3 can
    // hold nothing but these values.
    StageFixture earlier;
    earlier.templates = {TemplateFixture{}, TemplateFixture{"ビー", "bee", "bee"}, TemplateFixture{"ウマ", "uma", "uma"}};
    earlier.templates[2].hp = 40;
    Load(earlier);
    struct Case {
        double opening;
        const char* name;  // nullptr: slot 5 stays free
    } cases[] = {{1, "アント"}, {2, "ビー"}, {3, "ウマ"}, {4, nullptr}};
    for (const Case& c : cases) {
        StageFixture later;  // one template of its own
        later.templates[0].name = "カニ";
        later.openingTemplate = c.opening;
        Load(later);
        ASSERT_EQ(enemyTemplateCount, 1);
        if (c.name == nullptr) {
            EXPECT_EQ(actors(5).state, 0) << c.opening;
        } else {
            EXPECT_EQ(actors(5).state, 1) << c.opening;
            // Template 1 is the one the later stage overwrites, so the opening enemy carries the
            // new name there and the old names for 2 and 3.
            EXPECT_EQ(actors(5).name, c.opening == 1 ? "カニ" : c.name) << c.opening;
        }
    }
    // A direct spawn follows the same rule. The 40 hit points arrive unchanged because the
    // difficulty is 1. Template 4 was not filled by either stage, so slot 7 stays free.
    SpawnEnemy(6, 3);
    EXPECT_EQ(actors(6).state, 1);
    EXPECT_EQ(actors(6).name, "ウマ");
    EXPECT_EQ(actors(6).hp, 40);
    SpawnEnemy(7, 4);
    EXPECT_EQ(actors(7).state, 0);
}

// Since no picture exists, the load fails at the first one it needs, and the message tells which
// that was. Type 2 needs none besides the layers, while types 1, 3, 4 and 30 each ask for a
// picture of their own.
TEST_F(StgFileTest, LayersAndStageTypePicturesAreLoadedByName) {
    // "-" and "" load nothing; any other name must load (here none can, the folder is empty).
    struct Case {
        std::string far, main, front;
        int type;
        const char* missing;  // the picture the failure names, nullptr: none
    } cases[] = {
        {"-", "-", "-", 2, nullptr},
        {"", "", "", 2, nullptr},
        {"-", "bg-main.qpg", "", 2, "bg-main.qpg"},
        {"", "-", "bg-front.qpg", 2, "bg-front.qpg"},
        {"bg-far.qpg", "", "-", 2, "bg-far.qpg"},
        {"", "", "", 1, "marine-back.qpg"},
        {"", "", "", 3, "sea2.qtt"},
        {"", "", "", 30, "road2.qnn"},
        {"", "", "", 4, "cloud.qnn"},
    };
    for (const Case& c : cases) {
        StageFixture s;
        s.far = c.far;
        s.main = c.main;
        s.front = c.front;
        s.type = c.type;
        const std::string failure = LoadFailure(s);
        if (c.missing == nullptr) {
            EXPECT_EQ(failure, "") << c.type;
        } else {
            EXPECT_EQ(failure, MissingPicture(c.missing));
        }
    }
}

// The five widths differ, so each texture slot can be matched to its file: main in 1, front in 2,
// far in 3, and the two pictures of stage type 1 in 4 and 5.
TEST_F(StgFileTest, LayerPicturesGoToTheirSlotsAndDashKeepsTheOldPicture) {
    WritePicture("main.qpg", 1024, 64);
    WritePicture("front.qpg", 1000, 32);
    WritePicture("far.qpg", 900, 16);
    WritePicture("marine-back.qpg", 800, 8);
    WritePicture("bird2.qnn", 512, 64);
    StageFixture s;
    s.far = "far.qpg";
    s.main = "main.qpg";
    s.front = "front.qpg";
    s.type = 1;
    Load(s);
    EXPECT_EQ(TextureWidth(1), 1024);
    EXPECT_EQ(TextureWidth(2), 1000);
    EXPECT_EQ(TextureWidth(3), 900);
    EXPECT_EQ(TextureWidth(4), 800);
    EXPECT_EQ(TextureWidth(5), 512);

    // Both "-" and the empty name skip the load, so slots 1 to 3 still show the widths from the
    // first stage.
    s.far = "-";
    s.main = "-";
    s.front = "";
    s.type = 2;
    Load(s);
    EXPECT_EQ(TextureWidth(1), 1024);
    EXPECT_EQ(TextureWidth(2), 1000);
    EXPECT_EQ(TextureWidth(3), 900);
    // The fixture does not release textures, so the test does it here to keep them from reaching
    // later tests.
    for (int slot = 1; slot <= 5; ++slot) ReleaseTexture(slot);
}

// Presets 1 to 4 set both tints, while 0 and 5 leave them alone. The fade runs from the scene tint
// that was in force before the load to the new one, so the old value has to be saved before the
// preset replaces it.
TEST_F(StgFileTest, ColourPresetsSetTheTintsAndTheOpeningFade) {
    struct Case {
        int preset;
        int32_t scene, actor;
    } cases[] = {{1, 0xFFFFFF, 0xFFFFFF}, {2, 0xFFBB77, 0xFFDD99}, {3, 0x224488, 0xAAAAFF},
                 {4, 0xFFDD99, 0xFFEEBB}, {0, 0x123456, 0x654321}, {5, 0x123456, 0x654321}};
    for (const Case& c : cases) {
        // Set again for every case, because the previous load changed both tints.
        sceneTint = 0x123456;
        actorTint = 0x654321;
        StageFixture s;
        s.preset = c.preset;
        Load(s);
        EXPECT_EQ(sceneTint, c.scene) << c.preset;
        EXPECT_EQ(actorTint, c.actor) << c.preset;
        EXPECT_EQ(fadeFromTint, 0x123456) << c.preset;
        EXPECT_EQ(fadeToTint, c.scene) << c.preset;
        EXPECT_EQ(fadeSavedActorTint, c.actor) << c.preset;
        EXPECT_EQ(fadeFramesLeft, 30) << c.preset;
    }
}

// Without a title the load itself starts play: it sets the mode to 1, opens the conversation and
// begins the 30-frame fade. With a title none of this happens yet.
TEST_F(StgFileTest, WithoutATitlePlayStartsWithTheOpeningConversation) {
    screenMode = 4;
    StageFixture s;
    s.opening = "open";
    Load(s);
    EXPECT_EQ(screenMode, 1);
    EXPECT_EQ(conversationActive, 1);
    EXPECT_EQ(fadeFramesLeft, 30);

    // The first load left a conversation running and a fade in progress. Without these resets the
    // zeros expected below would not show what the second load did.
    ResetKaiwaState();
    ResetHukugouShoriState();
    screenMode = 4;
    s.title = "ステージ２";
    Load(s);
    EXPECT_EQ(stageTitle, "ステージ２");
    EXPECT_NE(screenMode, 1);  // the title card starts play later
    EXPECT_EQ(conversationActive, 0);
    EXPECT_EQ(fadeFramesLeft, 0);
}

// Checks the shipped sample stages with the real loader and compares their contents with what the
// spawning code needs.
TEST_F(StgFileTest, TheSampleStagesReadUpToTheirPictures) {
    const std::filesystem::path sample = std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game" / "stk";
    const std::vector<std::string> kinds = {"アント", "スコーピオン", "モスキート", "ビー", "エルク",
                                            "シェル", "パンジー", "ジェリー", "ビッグジェリー"};
    struct Case {
        const char* stage;
        int type;
    } cases[] = {{"stg1", 1},  {"stg2", 2},  {"stg3", 3},    {"stg4", 4},
                 {"stg5", 30}, {"stgEI", 1}, {"stgES", 2},   {"stgEM-H", 3}, {"stgEE3", 30}};
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(rt::ReadWholeFile(sample / (std::string(c.stage) + ".stg"), text)) << c.stage;
        // The sample is re-encoded to code page 932, the form in which the loader expects stage
        // files, and copied into the test folder, which has no pictures.
        folder_.Write(std::string("stk/") + c.stage + ".stg", rt::EncodeCp932(text));
        stageName = c.stage;
        std::string failure;
        try {
            LoadStageFile();
        } catch (const rt::RuntimeFailure& f) {
            failure = f.what();
        }
        // The folder holds no pictures: the load reads the whole file and stops at the main layer.
        EXPECT_EQ(failure, MissingPicture("bg-t" + std::to_string(c.type) + "-main.qpg"));
        EXPECT_EQ(stageType, c.type);
        // Type 30 belongs to stage 5; for the other types the stage number equals the type.
        EXPECT_EQ(stageNumber, c.type == 30 ? 5 : c.type);
        EXPECT_GE(enemyTemplateCount, 1);
        EXPECT_GT(enemiesToDefeat, 0);
        int weights = 0;
        for (int t = 1; t <= enemyTemplateCount; ++t) {
            const std::string& name = enemyTemplates(t).name;
            // Names may be one of the listed kinds or start with the three given characters. Left
            // has to count characters here, not bytes, as each of them takes three bytes in UTF-8.
            const bool known = std::find(kinds.begin(), kinds.end(), name) != kinds.end() || rt::Left(name, 3) == "ロスト";
            EXPECT_TRUE(known) << c.stage << " " << name;
            weights += enemyTemplates(t).spawnWeight;
        }
        // A roll runs from 0 to 99, so with weights that add up to 100 each roll finds a template
        // and no free slot is skipped.
        EXPECT_EQ(weights, 100) << c.stage;
        EXPECT_TRUE(std::filesystem::exists(sample / (stageClearTalk + ".kai"))) << stageClearTalk;
    }
}

// ---- The player's weapon ------------------------------------------------------------------------------

struct WeaponCase {
    // One line per choice: the stage name and the selection go in, and the picture and the three
    // factors are expected out.
    const char* stage;
    int16_t selected;
    const char* picture;
    float power, speed, reach;
};
// In "stg1" and "stg1b" the weapon is number 11 whatever was selected, while "stg1c" already
// follows the selection. A selection outside the table, such as 0, 12 or -3, falls back to number
// 1.
const WeaponCase kWeaponCases[] = {
    {"stg1", 7, "W011.qnn", 1.0f, 1.0f, 1.0f},   {"stg1b", 9, "W011.qnn", 1.0f, 1.0f, 1.0f},
    {"stg1c", 7, "W007.qnn", 1.3f, 1.0f, 1.1f},  {"stg2", 7, "W007.qnn", 1.3f, 1.0f, 1.1f},
    {"stg2", 3, "W003.qnn", 0.9f, 1.1f, 0.92f},  {"stgEI", 10, "W010.qnn", 2.0f, 1.0f, 1.4f},
    {"stg", 5, "W005.qnn", 0.7f, 1.05f, 1.4f},   {"stg2", 0, "W001.qnn", 1.0f, 1.0f, 1.0f},
    {"stg2", 12, "W001.qnn", 1.0f, 1.0f, 1.0f},  {"stg2", -3, "W001.qnn", 1.0f, 1.0f, 1.0f},
};

// Uses the missing picture as the probe: the failure message names the file the loader chose, so
// the choice is tested without any picture.
TEST_F(StgFileTest, TheFirstCharacterLoadsTheWeaponPictureOfTheStageAndSelection) {
    actors(playerSlot).motionPrefix = "tia";
    for (const WeaponCase& c : kWeaponCases) {
        selectedWeapon(1) = c.selected;
        const std::string failure = LoadFailure(StageFixture{}, c.stage);  // no weapon picture exists
        EXPECT_EQ(failure, MissingPicture(c.picture)) << c.stage << " " << c.selected;
    }
}

TEST_F(StgFileTest, TheWeaponSetsThePlayersFactors) {
    // Weapon w gets a picture 100 + w pixels wide, so the width of texture 11 tells which weapon
    // was loaded.
    for (int w = 1; w <= 11; ++w) {
        char name[16];
        std::snprintf(name, sizeof name, "W%03d.qnn", w);
        WritePicture(name, 100 + w, 32);
    }
    actors(playerSlot).motionPrefix = "tia";
    for (const WeaponCase& c : kWeaponCases) {
        selectedWeapon(1) = c.selected;
        Load(StageFixture{}, c.stage);
        // Takes the number out of the file name: "W011.qnn" gives "011", that is 11, and an
        // expected width of 111.
        const int expectedWidth = 100 + std::stoi(std::string(c.picture).substr(1, 3));
        EXPECT_EQ(TextureWidth(11), expectedWidth) << c.stage << " " << c.selected;
        EXPECT_FLOAT_EQ(actors(playerSlot).powerFactor, c.power) << c.stage << " " << c.selected;
        EXPECT_FLOAT_EQ(actors(playerSlot).speedFactor, c.speed) << c.stage << " " << c.selected;
        EXPECT_FLOAT_EQ(weaponReach(1), c.reach) << c.stage << " " << c.selected;
    }
    ReleaseTexture(11);
}

// The factors start at 5, so the checks show that the load writes 1 and does not merely leave them
// alone. No weapon picture exists, so a request for one would throw and fail the test.
TEST_F(StgFileTest, TheSecondCharacterHasPlainFactorsWhateverTheWeapon) {
    for (const char* stage : {"stg1", "stg1c", "stg4"}) {
        selectedWeapon(1) = 9;
        actors(playerSlot).powerFactor = 5;
        actors(playerSlot).speedFactor = 5;
        weaponReach(1) = 5;
        Load(StageFixture{}, stage);  // no weapon picture is asked for
        EXPECT_EQ(actors(playerSlot).powerFactor, 1.0f) << stage;
        EXPECT_EQ(actors(playerSlot).speedFactor, 1.0f) << stage;
        EXPECT_EQ(weaponReach(1), 1.0f) << stage;
    }
}

// ---- Starting a run or a stage ------------------------------------------------------------------------

TEST_F(StgFileTest, ANewGameRefillsTheRunAndStartsTheFirstStage) {
    // Both stage files have the same contents, so a difference between the two cases comes from
    // the stage name alone.
    folder_.Write("stk/stg1.stg", rt::EncodeCp932(StageText(StageFixture{})));
    folder_.Write("stk/stg3.stg", rt::EncodeCp932(StageText(StageFixture{})));
    struct Case {
        const char* stage;
        bool newGame;
    } cases[] = {{"stg1", true}, {"stg3", false}};
    for (const Case& c : cases) {
        actors(playerSlot).hp = 3;
        actors(playerSlot).facing = 0;
        actorZ(playerSlot) = -40;
        livesLeft = 2;
        score = 12345;
        unlockedSpLevel = 2;
        spLevel = 4;
        playerAction = "DOWN";
        queuedAction = "ATK2";
        queuedMotion = "tiakam2";
        stageName = c.stage;
        // Both starts refill the hit points from maxHp, clear the score and the queued action, and
        // turn the player to facing 1. Only "stg1" counts as a new game, which also sets the lives
        // to 5 and spLevel to the unlocked level 2. For "stg3" the 2 lives and level 4 remain.
        StartSelectedStage();
        EXPECT_EQ(stageName, c.stage);
        EXPECT_EQ(actors(playerSlot).hp, 250);
        EXPECT_EQ(actors(playerSlot).facing, 1);
        EXPECT_EQ(actorZ(playerSlot), 0);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(livesLeft, c.newGame ? 5 : 2) << c.stage;
        EXPECT_EQ(spLevel, c.newGame ? 2 : 4) << c.stage;
        EXPECT_EQ(playerAction, "ATKSTART");
        EXPECT_EQ(queuedAction, "");
        EXPECT_EQ(queuedMotion, "");
        EXPECT_EQ(screenMode, 1);
    }
}

// The counterpart to the test above: LoadStageFile on its own leaves hit points, lives and score
// alone, so the refill belongs to StartSelectedStage.
TEST_F(StgFileTest, AStageChangeKeepsTheRun) {
    actors(playerSlot).hp = 40;
    livesLeft = 2;
    score = 777;
    Load(StageFixture{});
    EXPECT_EQ(actors(playerSlot).hp, 40);
    EXPECT_EQ(livesLeft, 2);
    EXPECT_EQ(score, 777);
}

// ---- Spawning -----------------------------------------------------------------------------------------

class SpawnTest : public StgFileTest {
protected:
    // The seed is set after the load, so the draws and the draw count that a test looks at begin
    // with the spawn.
    void Templates(const std::vector<TemplateFixture>& templates) {
        StageFixture s;
        s.templates = templates;
        Load(s);
        rt::SeedRandom(11);
    }
};

// Easy multiplies by 0.7, hard by 1.2, and a companion by another 1.2: 100 on easy with a
// companion gives 84, on hard 144. Halves go to the even number, so 3.5 becomes 4 and 10.5 becomes
// 10. The result stays within 16 bits: 25000 x 1.44 = 36000 ends at 32767.
TEST_F(SpawnTest, HitPointsFollowDifficultyAndCompanionInSinglePrecision) {
    struct Case {
        int16_t difficulty, companion;
        int hp;
        int16_t expected;
    } cases[] = {
        {0, 0, 100, 70},  {0, 1, 100, 84},   {1, 0, 100, 100},  {1, 3, 100, 120},   {2, 0, 100, 120},
        {2, 1, 100, 144}, {0, 0, 5, 4},  // 3.5 in single precision, halves to even
        {0, 0, 15, 10},   {2, 1, 25000, 32767}, {2, 0, 30000, 32767},  // kept inside 16 bits
        {2, 1, -25000, -32768},
    };
    for (const Case& c : cases) {
        TemplateFixture t;
        t.hp = c.hp;
        Templates({t});
        // Set after the load, because the hit points are scaled when the enemy spawns and the
        // template keeps the number from the file.
        difficulty = c.difficulty;
        selectedCompanion = c.companion;
        actors(5).maxHp = 9;
        SpawnEnemy(5, 1);
        EXPECT_EQ(actors(5).hp, c.expected) << c.difficulty << " " << c.companion << " " << c.hp;
        // A spawn leaves maxHp alone; 9 is a marker that cannot come from the template.
        EXPECT_EQ(actors(5).maxHp, 9);
    }
}

// Any template value other than 0 counts as 1, and a player facing of 1 then swaps the two. So 2
// with a mirrored player gives 0, and -1 with an unmirrored one gives 1.
TEST_F(SpawnTest, FacingIsTheTemplatesFlippedByAMirroredPlayer) {
    struct Case {
        int templateFacing;
        int16_t playerFacing, expected;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {2, 1, 0}, {-1, 0, 1}};
    for (const Case& c : cases) {
        TemplateFixture t;
        t.facing = c.templateFacing;
        Templates({t});
        actors(playerSlot).facing = c.playerFacing;
        SpawnEnemy(6, 1);
        EXPECT_EQ(actors(6).facing, c.expected) << c.templateFacing << " " << c.playerFacing;
    }
}

TEST_F(SpawnTest, CopiesTheTemplateAndClearsTheSlotsHitAndEffects) {
    Templates({TemplateFixture{"エルク", "elk", "elkm", "W002", 80, 70, 90, 0, 0.5, 450, 60, -20, 120, 100}});
    // The slot is filled with leftovers first, so the checks can tell what the spawn replaces,
    // what it clears and what it leaves.
    actors(7).textureIndex = 33;
    actors(7).spawnWeight = 4;
    lastHitId(7) = "k1 1";
    launchHeight(7) = -30;
    launchedFlag(7) = 1;
    knockbackSpeed(7) = 3;
    for (int e = 1; e <= 10; ++e) actorEffects(7, e).layer = 3;
    SpawnEnemy(7, 1);
    const ActorRecord& a = actors(7);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(a.name, "エルク");
    EXPECT_EQ(a.textureName, "elk");
    EXPECT_EQ(a.motionPrefix, "elkm");
    EXPECT_EQ(a.weaponTexture, "W002");
    EXPECT_EQ(a.bodyWidth, 70);
    EXPECT_EQ(a.bodyHeight, 90);
    EXPECT_FLOAT_EQ(a.speedFactor, 0.5f);
    EXPECT_EQ(a.scoreValue, 450);
    EXPECT_EQ(a.thinkRange, 120);
    EXPECT_EQ(a.spawnWeight, 4);  // read from the template only
    // The offsets are added to the player's position: 1000 + 60 and 350 - 20.
    EXPECT_EQ(actorX(7), 1060);
    EXPECT_EQ(actorY(7), 330);
    EXPECT_EQ(lastHitId(7), "");
    EXPECT_EQ(launchHeight(7), 0);
    EXPECT_EQ(launchedFlag(7), 0);
    EXPECT_EQ(knockbackSpeed(7), 3);  // not reset by a spawn
    for (int e = 1; e <= 10; ++e) EXPECT_EQ(actorEffects(7, e).layer, 0) << e;
}

// An x offset of 0 leaves the slot where it was, even if the depth offset is -999. Otherwise -999
// draws a random depth below 512, and an x offset of 999 draws an x around the player and starts
// the enemy in state 5 instead of 1.
TEST_F(SpawnTest, PositionSentinelsDrawInOrder) {
    struct Case {
        int offsetX, offsetY;
        int16_t state;
    } cases[] = {{999, 40, 5}, {999, -999, 5}, {-80, -999, 1}, {0, -999, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        TemplateFixture t;
        t.offsetX = c.offsetX;
        t.offsetY = c.offsetY;
        Templates({t});
        // Old coordinates that must remain when the x offset is 0.
        actorX(8) = 123;
        actorY(8) = 456;
        SpawnEnemy(8, 1);
        // Read before the seed is set again below, since seeding restarts the count.
        const uint64_t spawnDraws = rt::RandomDrawCount();

        // Replay the draws the spawn should have made: the depth first, then the x near the player.
        rt::SeedRandom(11);
        double x = 123, y = 456;
        if (c.offsetX != 0) {
            x = 1000 + c.offsetX;
            y = c.offsetY == -999 ? rt::RndInt(512) : 350 + c.offsetY;
        }
        // The draw runs from 0 to 699, so x lies between 650 and 1349. It must follow the depth
        // draw, because swapping the two would hand each number to the other axis.
        if (c.offsetX == 999) x = rt::RndInt(700) + 1000.0 - 350;
        EXPECT_EQ(actorX(8), x) << c.offsetX << " " << c.offsetY;
        EXPECT_EQ(actorY(8), y) << c.offsetX << " " << c.offsetY;
        EXPECT_EQ(actors(8).state, c.state) << c.offsetX << " " << c.offsetY;
        if (c.offsetX == 999) {
            EXPECT_GE(actorX(8), 650);
            EXPECT_LE(actorX(8), 1349);
        }
        // Equal counts show that the spawn drew no number beyond those replayed here.
        EXPECT_EQ(spawnDraws, rt::RandomDrawCount()) << c.offsetX << " " << c.offsetY;
    }
}

// The two motion files differ in their duration, 7 and 9, so the loaded script tells which was
// read. An x offset of 999 picks the "sta1" motion, and an ordinary offset picks "kam1".
TEST_F(SpawnTest, TheEntranceOrTheStanceMotionIsLoaded) {
    folder_.Write("stk/antsta1.qvn", "HY,0,0,8,8,0,0,7,0,0\r\n");
    folder_.Write("stk/antkam1.qvn", "HY,0,0,8,8,0,0,9,0,0\r\n");
    for (int offsetX : {999, 50}) {
        TemplateFixture t;
        t.offsetX = offsetX;
        Templates({t});
        SpawnEnemy(9, 1);
        EXPECT_EQ(scriptLines(9, 1).duration, offsetX == 999 ? 7 : 9) << offsetX;
    }
}

TEST_F(SpawnTest, SlotsAbove10AndTemplatesNoStageFilledSpawnNothing) {
    Templates({TemplateFixture{}, TemplateFixture{}});
    for (int16_t slot : {11, 15}) {
        // Template 25 would fail for a valid slot. That it passes quietly here shows that the slot
        // is checked first.
        for (int16_t t : {1, 25}) {  // the slot is ignored before the template is looked at
            SpawnEnemy(slot, t);
            EXPECT_EQ(actors(slot).state, 0) << slot << " " << t;
        }
    }
    // These numbers lie inside the table but no stage filled them, so the call returns without a
    // failure and the slot stays free.
    for (int16_t t : {0, 3, 20}) {
        SpawnEnemy(6, t);
        EXPECT_EQ(actors(6).state, 0) << t;
    }
    // Numbers outside the template table fail.
    for (int16_t t : {-1, 21, 25, 32767}) {
        EXPECT_THROW(SpawnEnemy(6, t), rt::RuntimeFailure) << t;
    }
    SpawnEnemy(6, 2);
    EXPECT_EQ(actors(6).state, 1);
    // The default offsets are plain numbers, so even the successful spawn needs no random draw.
    // The wave tests rely on this when they count rolls.
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
}

// ---- Waves --------------------------------------------------------------------------------------------

class WavesTest : public StgFileTest {
protected:
    // Seeds after the load, so that RandomDrawCount afterwards counts only what the wave update
    // draws.
    void Stage(int maxActive, int toDefeat, const std::vector<TemplateFixture>& templates) {
        StageFixture s;
        s.maxActive = maxActive;
        s.toDefeat = toDefeat;
        s.templates = templates;
        Load(s);
        rt::SeedRandom(23);
    }
    static TemplateFixture Weighted(const std::string& name, int weight) {
        TemplateFixture t;
        t.name = name;
        t.weight = weight;
        return t;
    }
    // What the kill bookkeeping does at the end of a death motion.
    static void Kill(int slot) {
        // Frees the slot and lowers the target together. The target may drop below 0 when enemies
        // still on the field die after it was met.
        actors(slot).state = 0;
        enemiesToDefeat = static_cast<int16_t>(enemiesToDefeat - 1);
    }
    static int Live() {
        int n = 0;
        // Counts slots 5 to 10 only, the ones a wave can fill.
        for (int s = 5; s <= 10; ++s) n += actors(s).state != 0;
        return n;
    }
};

// The weights are added up and the roll is compared with each sum: up to 30 picks A, up to 70 B,
// up to 80 C. The rolls 81 to 99 pick nothing, so the slot stays free until a later update. The
// first range includes 0, which gives A 31 of the 100 rolls.
TEST_F(WavesTest, OneRollPerFreeSlotPicksATemplateByWeight) {
    Stage(6, 50, {Weighted("A", 30), Weighted("B", 40), Weighted("C", 10)});
    actors(7).state = 1;
    actors(7).name = "busy";
    UpdateEnemyWaves();

    // Repeats the rolls in slot order. The busy slot 7 must be skipped without a draw, or the
    // slots after it would be compared with the wrong roll. That leaves 5 draws for 6 slots.
    rt::SeedRandom(23);
    for (int s = 5; s <= 10; ++s) {
        if (s == 7) {
            EXPECT_EQ(actors(7).name, "busy");
            continue;
        }
        const int r = rt::RndInt(100);
        const char* expected = r <= 30 ? "A" : r <= 70 ? "B" : r <= 80 ? "C" : nullptr;  // above 80: stays free
        if (expected == nullptr) {
            EXPECT_EQ(actors(s).state, 0) << s << " roll " << r;
        } else {
            EXPECT_EQ(actors(s).name, expected) << s << " roll " << r;
        }
    }
    EXPECT_EQ(rt::RandomDrawCount(), 5u);
}

TEST_F(WavesTest, RollsAreMadeForEverySlotUpTo15ButOnlySlotsUpTo10AreFilled) {
    // A weight below 0 is never reached by a roll, so only the rolls draw.
    struct Case {
        int16_t difficulty;
        int maxActive;
        uint64_t rolls;
    } cases[] = {{1, 0, 0}, {1, -3, 0}, {1, 1, 1}, {2, 1, 2}, {1, 6, 6}, {1, 11, 11}, {2, 10, 11}};
    // The number of rolls equals the active limit, after hard difficulty has raised it by one: 10
    // becomes 11. A limit of 0 or below rolls nothing.
    for (const Case& c : cases) {
        difficulty = c.difficulty;
        Stage(c.maxActive, 10, {Weighted("never", -1)});
        UpdateEnemyWaves();
        EXPECT_EQ(rt::RandomDrawCount(), c.rolls) << c.difficulty << " " << c.maxActive;
        EXPECT_EQ(Live(), 0);
    }

    difficulty = 1;
    // A limit of 11 covers slots 5 to 15. With a weight of 100 every roll picks the template, but
    // the spawn ignores slots 11 to 15, so six enemies appear from eleven rolls.
    Stage(11, 10, {Weighted("always", 100)});
    UpdateEnemyWaves();
    EXPECT_EQ(Live(), 6);
    for (int s = 11; s <= 15; ++s) EXPECT_EQ(actors(s).state, 0) << s;
    EXPECT_EQ(rt::RandomDrawCount(), 11u);
}

// The actor table ends at slot 15: spawning that would test slot 16 fails, once it runs at all.
TEST_F(WavesTest, MoreEnemySlotsThanTheActorTableFailWhenTheSpawningRuns) {
    // A limit of 12 covers slots 5 to 16, one past the table. The load accepts it, and the failure
    // comes only from an update that really spawns. No kill target, no templates or a running
    // conversation each stop the update before that.
    struct Case {
        int16_t difficulty;
        int maxActive, toDefeat, templates;
        bool conversation, fails;
    } cases[] = {
        {1, 12, 8, 1, false, true},   {1, 32000, 8, 1, false, true},
        {2, 11, 8, 1, false, true},   // hard raises 11 to 12
        {2, 11, 0, 1, false, false},  // no kill target: neither raised nor spawning
        {1, 12, 0, 1, false, false},  {1, 12, 8, 0, false, false}, {1, 12, 8, 1, true, false},
    };
    for (const Case& c : cases) {
        difficulty = c.difficulty;
        Stage(c.maxActive, c.toDefeat, std::vector<TemplateFixture>(static_cast<size_t>(c.templates), Weighted("A", 100)));
        // Set after the stage is loaded, so the load cannot change it.
        conversationActive = c.conversation ? 1 : 0;
        const std::string what = std::to_string(c.difficulty) + " " + std::to_string(c.maxActive) + " " +
                                 std::to_string(c.toDefeat) + " " + std::to_string(c.templates);
        if (c.fails) {
            EXPECT_THROW(UpdateEnemyWaves(), rt::RuntimeFailure) << what;
        } else {
            EXPECT_NO_THROW(UpdateEnemyWaves()) << what;
        }
    }
}

// The draw count shows that with no templates or during a conversation the update stops before
// rolling, rather than rolling and finding nothing.
TEST_F(WavesTest, NothingSpawnsWithoutTemplatesOrKillTargetOrDuringAConversation) {
    Stage(3, 5, {});
    UpdateEnemyWaves();
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);

    Stage(3, 0, {Weighted("A", 100)});
    UpdateEnemyWaves();
    EXPECT_EQ(Live(), 0);

    Stage(3, 5, {Weighted("A", 100)});
    conversationActive = 1;
    for (int i = 0; i < 3; ++i) UpdateEnemyWaves();
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
    // Once the conversation is over, a single update fills all three slots, so the pause has cost
    // nothing.
    conversationActive = 0;
    UpdateEnemyWaves();
    EXPECT_EQ(Live(), 3);
}

// Plays a whole stage. While the target is above 0, each update fills the field back up to two,
// and one enemy dies per frame. After the fifth kill the target is 0 and the other enemy of that
// frame is still alive.
TEST_F(WavesTest, BookedKillsLeadToTheStageClearConversation) {
    Stage(2, 5, {Weighted("A", 100)});
    int kills = 0;
    int frames = 0;
    // Fight: every frame the lowest live enemy dies, until the target is met.
    while (enemiesToDefeat > 0 && frames < 100) {
        UpdateEnemyWaves();
        ++frames;
        EXPECT_LE(Live(), 2);
        for (int s = 5; s <= 10; ++s) {
            if (actors(s).state != 0) {
                Kill(s);
                ++kills;
                break;
            }
        }
    }
    ASSERT_EQ(kills, 5);
    // One enemy is still on the field: no new spawn, no countdown.
    ASSERT_EQ(Live(), 1);
    // Two hundred updates are longer than the whole countdown, so a countdown running beside a
    // live enemy would have ended in a conversation by now.
    for (int i = 0; i < 200; ++i) UpdateEnemyWaves();
    EXPECT_EQ(Live(), 1);
    EXPECT_EQ(stageClearDelay, 0);
    EXPECT_EQ(conversationActive, 0);

    // The last enemy falls past the target; the conversation starts 118 frames after the field is empty.
    for (int s = 5; s <= 10; ++s)
        if (actors(s).state != 0) Kill(s);
    UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 119);
    // The first update with an empty field sets the delay to 119, and 117 more bring it to 2. The
    // next one starts the conversation, and the delay is 0 afterwards. The conversation waits for
    // input, so it is still active when checked.
    for (int i = 1; i < 118; ++i) UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 2);
    EXPECT_EQ(conversationActive, 0);
    UpdateEnemyWaves();
    EXPECT_EQ(conversationActive, 1);
    EXPECT_EQ(stageClearDelay, 0);
    EXPECT_EQ(Live(), 0);
}

// The field is empty and the target is 0, so only the empty conversation name holds the countdown
// back. The 300 updates go well past its normal length.
TEST_F(WavesTest, AStageWithoutAClearConversationNeverClears) {
    StageFixture s;
    s.clear = "";
    s.toDefeat = 0;
    Load(s);
    for (int i = 0; i < 300; ++i) UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 0);
    EXPECT_EQ(conversationActive, 0);
}

// Starting a conversation sets the delay to 0 instead of pausing it. After 50 updates the delay is
// 119 - 49 = 70, and once the conversation is over it begins again at 119, not at 70.
TEST_F(WavesTest, AConversationDuringTheCountdownStartsItAgainAfterwards) {
    Stage(2, 0, {Weighted("A", 100)});
    for (int i = 0; i < 50; ++i) UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 70);
    StartConversation("open");  // a boss talk, say
    EXPECT_EQ(stageClearDelay, 0);
    UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 0);
    // Ends the conversation by hand, since the one started above would go on waiting.
    conversationActive = 0;
    UpdateEnemyWaves();
    EXPECT_EQ(stageClearDelay, 119);
}

}  // namespace
