/*
 * Tests the title menu against a recording platform: a test sets key states, calls the input
 * handler or a whole frame, then compares the program's global variables with the recorded draws,
 * sounds and presents. Those globals outlive a single test, so the fixture resets them before each
 * one and builds a temporary program folder with the pictures and effects the menu needs. Entering
 * the title sets a latch that blocks a confirm key until it has been seen released, so tests that
 * press keys straight away first run one settling frame. A quit reaches the tests as an exception
 * thrown out of a frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/PlayedSounds.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using support::PlayedSounds;

// Windows virtual-key codes; letters have the value of their ASCII capital, so O is 79 and Z is
// 90.
constexpr int kEnter = 13, kShift = 16, kEsc = 27, kSpace = 32, kUp = 38, kDown = 40, kO = 79, kZ = 90;

// A program folder with the title picture in its data folder and the menu's spark effect.
class TitleTest : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, but the program's state lives in globals, so
    // it has to be reset by hand. A fatal assertion in here makes gtest skip the test body.
    void SetUp() override {
        ResetPlatformState();
        ResetTitleState();
        ResetFormState();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetSoundState();
        ResetVoxState();
        ResetActorTables();
        ResetHaikeiHyoziState();
        ResetSettingsState();
        rt::SeedRandom(1);
        conversationActive = 0;
        menuKeyLatch = 0;
        // Must name the same folder as folder_.Path() / "temp", because the pictures are written
        // through that path and read by the program through this one.
        dataBasePath = rt::ProgramFolder() + "\\temp";
        fs::create_directories(folder_.Path() / "temp" / "cg");
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        SDL_FillRect(picture, nullptr, 0xFF3C3478);
        // IMG_SavePNG writes PNG data whatever the extension, so the .qpg and .qnn files made from
        // this one all hold the same 64 by 48 picture.
        ASSERT_EQ(IMG_SavePNG(picture, (folder_.Path() / "temp" / "cg" / "title.qpg").c_str()), 0);
        SDL_FreeSurface(picture);
        fs::create_directories(folder_.Path() / "stk");
        fs::copy_file(fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game" / "stk" / "EFPRL7J.qvp",
                      folder_.Path() / "stk" / "EFPRL7J.qvp");
        // The pictures of the screens the items lead to, and of the story's first stage for the quick start
        // (no layers, no enemies, the fixed weapon picture).
        for (const char* name : {"W011.qnn", "W001.qnn", "tiaf1.qnn", "morf1.qnn", "titmask.qnn", "stage.qpg",
                                 "figtial1.qnn", "figmori1.qnn", "zinub1.qnn"})
            fs::copy_file(folder_.Path() / "temp" / "cg" / "title.qpg", folder_.Path() / "temp" / "cg" / name);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the test body runs. Binary mode keeps each CR LF pair as written.
        std::ofstream(folder_.Path() / "stk" / "stg1.stg", std::ios::binary)
            << "\"\"\r\n1,0,64\r\n\"-\",\"-\",\"-\",0,\"\",1\r\n0,250,3000,460,150,380\r\n\"\"\r\n\"\"\r\n"
               "\"\"\r\n\"\",0\r\n\"\",\"\"\r\n\"\",0\r\n1,1,0,0\r\n";
    }
    void TearDown() override {
        ResetFormState();
        ResetPlatformState();
    }

    // Enters the title and lets its first frame clear the latch a held key would keep.
    void EnterAndSettle() {
        // Entry sets menuKeyLatch to 30, and a frame without a confirm key down brings it to 0.
        // That frame also uses up one step of the entry fade, and its draws are dropped so they
        // don't count in the test.
        EnterTitleScreen();
        RunTitleFrame();
        ClearRecording();
    }

    // Runs title frames until the program ends; returns the number of frames run (the last one ends it).
    static int FramesUntilTheEnd(int limit, int* status) {
        // Counting starts at 1, so an end on the first frame returns 1. If the limit passes
        // without an end the result is -1 and *status keeps the caller's value.
        for (int frame = 1; frame <= limit; ++frame) {
            try {
                RunTitleFrame();
            } catch (const rt::EndProgram& end) {
                *status = end.status;
                return frame;
            }
        }
        return -1;
    }

    static int RunningEmitters() {
        int n = 0;
        for (int e = 1; e <= 20; ++e)
            if (particleEmitters(e).state != 0) ++n;
        return n;
    }

    TempProgramFolder folder_;
};

using Names = std::vector<std::string>;

TEST_F(TitleTest, EnteringResetsTheMenuAndThePlayerAndLoadsTheTitle) {
    // Values a stage could leave behind; each differs from what entry should set, so a reset that
    // gets lost shows up below.
    screenMode = 4;
    gameSubState = 1;
    leftKeyLatch = upKeyLatch = 1;
    scriptMoveMode(1) = 2;
    actorX(1) = 900;
    actorZ(1) = -40;
    actors(1).facing = 1;
    cameraX = 500;
    playerAction = "DEF";
    chargeFlashFrames = 9;
    glowFrames(1) = 4;
    EnterTitleScreen();
    EXPECT_EQ(screenMode, 2);
    EXPECT_EQ(gameSubState, 0);
    EXPECT_EQ(titleItem, 1);
    EXPECT_EQ(menuKeyLatch, 30);
    EXPECT_EQ(fadeFramesLeft, 30);
    EXPECT_EQ(fadeFromTint, 0x888888);
    EXPECT_EQ(fadeToTint, 0xFFFFFF);
    // Entry only arms the fade. The tint itself stays white until the first frame takes a step
    // from grey.
    EXPECT_EQ(sceneTint, 0xFFFFFF);
    EXPECT_EQ(leftKeyLatch + upKeyLatch + rightKeyLatch + downKeyLatch, 0);
    EXPECT_EQ(scriptMoveMode(1), 0);
    EXPECT_EQ(walkMinX, 0);
    EXPECT_EQ(walkMaxX, 1024);
    EXPECT_EQ(walkMinY, 0);
    EXPECT_EQ(walkMaxY, 480);
    EXPECT_EQ(actors(1).state, 1);
    EXPECT_EQ(actorX(1), 130);
    EXPECT_EQ(actorY(1), 420);
    EXPECT_EQ(actorZ(1), 0);
    EXPECT_EQ(actors(1).facing, 0);
    EXPECT_EQ(cameraX, 0);
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(chargeFlashFrames, 0);
    EXPECT_EQ(glowFrames(1), 0);
    EXPECT_EQ(requestedMusic, "sinra");
    EXPECT_TRUE(TextureLoaded(1));

    // Texture 1 is already loaded here, so the failure shows that each entry reads the picture
    // from disk again.
    fs::remove(folder_.Path() / "temp" / "cg" / "title.qpg");
    EXPECT_THROW(EnterTitleScreen(), rt::RuntimeFailure);
}

TEST_F(TitleTest, AFrameDrawsThePictureInTheSceneTintAndTheCursorsAtTheItem) {
    EnterTitleScreen();
    cursorFrame = 3;
    RunTitleFrame();
    const auto& draws = Recorded().draws;
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, 1);
    EXPECT_TRUE(draws[0].whole);
    EXPECT_EQ(draws[0].destX, 0);
    EXPECT_EQ(draws[0].destY, 0);
    // The recorded colour equals the tint as it stands after the frame, so the fade has to step
    // before the picture is drawn.
    EXPECT_EQ(draws[0].colour, 0xFF000000u + static_cast<uint32_t>(sceneTint));
    // Each channel goes from 0x88 (136) to 0xFF (255) in 30 steps: 119 / 30 is 3.97, and 139.97
    // with its fraction dropped is 139, or 0x8B.
    EXPECT_EQ(sceneTint, 0x8B8B8B) << "one step of the fade from grey";
    for (const DrawRecord& d : {draws[1], draws[2]}) {
        EXPECT_EQ(d.texture, 18);
        // Cell 3 of a strip of 32-pixel cells starts at 3 * 32 = 96. The frame draws with the old
        // cursorFrame and advances it afterwards, hence the 4 below.
        EXPECT_EQ(d.srcLeft, 96);
        EXPECT_EQ(d.centreX, 16);
    }
    EXPECT_EQ(draws[1].destX, 230);
    EXPECT_EQ(draws[1].destY, 317);
    EXPECT_FLOAT_EQ(draws[1].rotation, -1.57f);
    EXPECT_EQ(draws[2].destX, 380);
    EXPECT_EQ(draws[2].destY, 322);
    EXPECT_FLOAT_EQ(draws[2].rotation, 1.57f);
    EXPECT_EQ(cursorFrame, 4);
    EXPECT_EQ(frameClock, 1);
    EXPECT_EQ(Recorded().presents, 1);

    titleItem = 3;
    ClearRecording();
    RunTitleFrame();
    // Items are 30 pixels apart: item 1 has its left cursor at 317, so item 3 has it at 317 + 2 *
    // 30 = 377. The right cursor sits 5 pixels lower.
    EXPECT_EQ(Recorded().draws[1].destY, 377);
    EXPECT_EQ(Recorded().draws[2].destY, 382);
}

TEST_F(TitleTest, AHeldDirectionMovesAtOnceThenEveryTwentyFirstFrameAndWraps) {
    EnterAndSettle();
    SetRecordedKey(kDown, true);
    std::vector<int> moves;  // frame, item
    for (int frame = 1; frame <= 50; ++frame) {
        const int16_t before = titleItem;
        RunTitleFrame();
        if (titleItem != before) moves.insert(moves.end(), {frame, titleItem});
    }
    // Pairs of frame and new item. The moves are 21 frames apart (1, 22, 43), and the third one
    // wraps from item 3 to item 1.
    EXPECT_EQ(moves, (std::vector<int>{1, 2, 22, 3, 43, 1}));
    SetRecordedKey(kDown, false);
    RunTitleFrame();
    EXPECT_EQ(titleDownRepeat, 0);

    ClearRecording();
    // The moves above started sparks too; without this reset they would be counted with those of
    // the next move.
    ResetParticleState();
    SetRecordedKey(kUp, true);
    HandleTitleInput();
    EXPECT_EQ(titleItem, 3) << "before the first item comes the last";
    EXPECT_EQ(PlayedSounds(), (Names{"3:comm1", "3:kira2"}));
    EXPECT_EQ(RunningEmitters(), 2) << "a spark at each end of the new item";
    EXPECT_EQ(particleEmitters(1).originX, 230);
    EXPECT_EQ(particleEmitters(1).originY, 385);
    EXPECT_EQ(particleEmitters(2).originX, 420);
}

TEST_F(TitleTest, AConfirmKeyHeldWhileTheTitleIsEnteredDoesNothingUntilReleased) {
    for (int key : {kEnter, kShift, kSpace, kZ}) {
        SCOPED_TRACE(key);
        screenMode = 0;
        EnterTitleScreen();
        ClearRecording();
        SetRecordedKey(key, true);
        // 40 calls are more than the latch value of 30, which shows that the latch doesn't count
        // down while the key is held.
        for (int frame = 0; frame < 40; ++frame) HandleTitleInput();
        EXPECT_EQ(screenMode, 2);
        EXPECT_EQ(menuKeyLatch, 30);
        EXPECT_TRUE(PlayedSounds().empty());
        SetRecordedKey(key, false);
        // This call without a key is what clears the latch; only then does the next press count as
        // a new one.
        HandleTitleInput();
        EXPECT_EQ(menuKeyLatch, 0);
        SetRecordedKey(key, true);
        HandleTitleInput();
        SetRecordedKey(key, false);
        EXPECT_EQ(screenMode, 4) << "the selection menu";
        EXPECT_EQ(PlayedSounds(), (Names{"1:item", "1:kira1"}));
    }
}

TEST_F(TitleTest, TheItemsLeadToTheSelectionMenuAndTheOptionsScreen) {
    struct Case {
        int16_t item;
        int16_t mode;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 3}}) {
        SCOPED_TRACE(c.item);
        EnterAndSettle();
        // Left over from an earlier quick start. A normal start through item 1 has to clear it.
        quickStartFlag = -1;
        titleItem = c.item;
        SetRecordedKey(kEnter, true);
        HandleTitleInput();
        SetRecordedKey(kEnter, false);
        EXPECT_EQ(screenMode, c.mode);
        EXPECT_EQ(menuKeyLatch, 1);
        EXPECT_EQ(titleQuitFlag, 0);
        if (c.item == 1) {
            EXPECT_EQ(quickStartFlag, 0);
        }
    }
}

TEST_F(TitleTest, OStartsTheStoryAtOnceOnlyFromTheFirstItem) {
    EnterAndSettle();
    gameMode = 3;
    titleItem = 2;
    SetRecordedKey(kO, true);
    for (int frame = 0; frame < 2; ++frame) HandleTitleInput();
    // O is no confirm key: the same call clears the latch it set, so a held O sounds on every frame.
    EXPECT_EQ(PlayedSounds(), (Names{"2:item", "2:kira1", "2:item", "2:kira1"}));
    EXPECT_EQ(screenMode, 2);
    EXPECT_EQ(quickStartFlag, 0);
    EXPECT_EQ(gameMode, 3);

    ClearRecording();
    SetRecordedKey(kO, false);
    HandleTitleInput();
    titleItem = 1;
    // Starting the story has to cancel this, or the quit would still be pending once the story
    // runs.
    titleQuitFlag = 1;  // a quit still fading
    SetRecordedKey(kO, true);
    HandleTitleInput();
    EXPECT_EQ(PlayedSounds(), (Names{"1:item", "1:kira1"}));
    EXPECT_EQ(quickStartFlag, -1);
    EXPECT_EQ(gameMode, 1) << "a quick start is ranked as the story";
    EXPECT_EQ(titleQuitFlag, 0);
    // On item 1 the latch survives the call, unlike on item 2 above.
    EXPECT_EQ(menuKeyLatch, 1);
}

TEST_F(TitleTest, TheQuitItemFadesToBlackAndEndsTheProgramAtTheFadesLastFrame) {
    EnterAndSettle();
    for (int frame = 0; frame < 30; ++frame) RunTitleFrame();  // the entry fade has run out
    titleItem = 3;
    SetRecordedKey(kEnter, true);
    RunTitleFrame();
    SetRecordedKey(kEnter, false);
    EXPECT_EQ(titleQuitFlag, 1);
    // Still the full 30 after this frame, so the countdown starts with the next one.
    EXPECT_EQ(fadeFramesLeft, 30);
    EXPECT_EQ(fadeToTint, 0);
    ClearRecording();
    int status = -1;
    // 28 frames are presented, and the 29th throws before it gets to its present.
    EXPECT_EQ(FramesUntilTheEnd(40, &status), 29);
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(Recorded().presents, 28) << "the last frame is not presented";
    EXPECT_FALSE(fs::exists(folder_.Path() / "temp")) << "the shut-down ran";
}

TEST_F(TitleTest, EscHeldKeepsTheFadeGoingAndTheEndComesTwentyNineFramesAfterItsRelease) {
    EnterAndSettle();
    SetRecordedKey(kEsc, true);
    // Each frame with Esc down sets the fade back to 30, so even 50 frames don't reach the end;
    // the count runs from the release.
    for (int frame = 0; frame < 50; ++frame) RunTitleFrame();
    EXPECT_EQ(fadeFramesLeft, 30);
    SetRecordedKey(kEsc, false);
    int status = -1;
    EXPECT_EQ(FramesUntilTheEnd(40, &status), 29);
    EXPECT_EQ(status, kExitOk);
}

TEST_F(TitleTest, AQuitChangedIntoAnotherChoiceDuringItsFadeNeverEndsALaterVisit) {
    EnterAndSettle();
    SetRecordedKey(kEsc, true);
    RunTitleFrame();
    SetRecordedKey(kEsc, false);
    titleItem = 2;
    SetRecordedKey(kEnter, true);
    // Enter works on the frame straight after Esc, with no key-free frame between, because Esc
    // leaves no latch behind.
    RunTitleFrame();
    SetRecordedKey(kEnter, false);
    EXPECT_EQ(screenMode, 3);
    EXPECT_EQ(titleQuitFlag, 0);

    EnterTitleScreen();  // back from the options screen
    int status = -1;
    // Entry starts a 30-frame fade of its own. Had the quit flag survived, the end of that fade
    // would end the program well within these 60 frames.
    EXPECT_EQ(FramesUntilTheEnd(60, &status), -1) << "the program ended";
    EXPECT_EQ(fadeFramesLeft, 0);
}

}  // namespace
