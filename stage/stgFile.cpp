// Stage start, the stage files, the enemy waves and spawning.
#include "stage/stgFile.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "enemies/tekiUGOKI.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "runtime/Convert.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

namespace {
// The kill bookkeeping (actors/) spawns the next enemy through the hook.
[[maybe_unused]] const bool passedIn = spawnEnemyHook.Set(SpawnEnemy);
}  // namespace

std::string stageName;
std::string stageTitle;
int16_t stageNumber = 0;
int16_t hudPlateSrcX = 0;
int16_t hudPlateSrcY = 0;
std::string farLayerImage;
std::string mainLayerImage;
std::string frontLayerImage;
int16_t stageType = 0;
std::string stageMusicName;
int16_t colourPreset = 0;
int32_t walkMinX = 0;
int32_t walkMinY = 0;
int32_t walkMaxX = 0;
int32_t walkMaxY = 0;
std::string openingTalk;
std::string playerDownTalk;
std::string stageClearTalk;
std::string bossDefeatTalk;
std::string bossName;
int16_t maxActiveEnemies = 0;
int16_t enemiesToDefeat = 0;
rt::Array1<float, 0, 3> weaponReach;
int16_t stageClearDelay = 0;

namespace {

constexpr int16_t kMaxTemplates = 20;
constexpr int16_t kHard = 2;
constexpr int16_t kEasy = 0;
constexpr double kEasyThinkFactor = 1.4;
constexpr int16_t kStageClearFrames = 120;

// Stage layers and stage-type pictures: unfiltered, keyed by a colour no opaque pixel has.
constexpr uint32_t kStagePictureKey = 0xAA000001;
// The weapon picture: linear filtering, opaque black transparent.
constexpr uint32_t kWeaponPictureKey = 0xFF000000;
constexpr int kWeaponTexture = 11;

struct TintPreset {
    int32_t scene;
    int32_t actor;
};
// Colour presets 1..4: neutral, warm, night, soft warm.
constexpr std::array<TintPreset, 4> kTintPresets{{
    {0xFFFFFF, 0xFFFFFF},
    {0xFFBB77, 0xFFDD99},
    {0x224488, 0xAAAAFF},
    {0xFFDD99, 0xFFEEBB},
}};

struct StageTypePictures {
    int16_t type;
    const char* texture4;
    const char* texture5;  // nullptr: none
};
constexpr std::array<StageTypePictures, 4> kStageTypePictures{{
    {1, "marine-back.qpg", "bird2.qnn"},
    {3, "sea2.qtt", "sea3.qtt"},
    {30, "road2.qnn", nullptr},
    {4, "cloud.qnn", nullptr},
}};

struct WeaponFactors {
    float power;
    float speed;
    float reach;
};
constexpr WeaponFactors kPlainFactors{1.0f, 1.0f, 1.0f};
// Weapons 1..10 (entry 0 unused).
constexpr std::array<WeaponFactors, 11> kWeaponFactors{{
    kPlainFactors,
    {1.0f, 1.0f, 1.0f},
    {1.1f, 0.9f, 1.1f},
    {0.9f, 1.1f, 0.92f},
    {1.0f, 1.3f, 0.85f},
    {0.7f, 1.05f, 1.4f},
    {1.4f, 0.85f, 1.2f},
    {1.3f, 1.0f, 1.1f},
    {1.2f, 1.15f, 1.2f},
    {1.6f, 0.75f, 1.2f},
    {2.0f, 1.0f, 1.4f},
}};
// The first stage's fixed weapon.
constexpr int kFirstStageWeapon = 11;

// Spawn hit-point factors by difficulty 0..2, and the further factor with a companion.
constexpr std::array<float, 3> kSpawnHpFactors{0.7f, 1.0f, 1.2f};
constexpr float kCompanionHpFactor = 1.2f;

// Spawn position sentinels.
constexpr int16_t kRandomNearPlayer = 999;
constexpr int16_t kRandomDepth = -999;

void LoadStagePicture(int slot, const std::string& name, uint32_t key, TextureFilter filter) {
    LoadTextureOrFail(slot, dataBasePath + "\\cg\\" + name, key, filter);
}

void LoadLayer(int slot, const std::string& name) {
    if (name.empty() || name == "-") return;
    LoadStagePicture(slot, name, kStagePictureKey, TextureFilter::None);
}

void ReadTemplate(rt::DataFileReader& file, ActorRecord& t) {
    t.name = file.ReadText();
    t.textureName = file.ReadText();
    t.motionPrefix = file.ReadText();
    t.weaponTexture = file.ReadText();
    t.hp = file.ReadInt16();
    t.bodyWidth = file.ReadInt16();
    t.bodyHeight = file.ReadInt16();
    t.facing = file.ReadInt16();
    t.speedFactor = file.ReadSingle();
    t.scoreValue = file.ReadInt32();
    t.spawnOffsetX = file.ReadInt16();
    t.spawnOffsetY = file.ReadInt16();
    t.thinkRange = file.ReadInt16();
    t.spawnWeight = file.ReadInt16();
}

// Lines 1..11 and the templates; returns the player's start position and the opening template.
struct StageStart {
    double playerStartX = 0;
    double playerStartY = 0;
    double openingEnemyTemplate = 0;
};

StageStart ReadStageFile() {
    rt::DataFileReader file;
    file.OpenOrFail(rt::ProgramFolder() + "\\stk\\" + stageName + ".stg");
    StageStart start;
    stageTitle = file.ReadText();
    stageNumber = file.ReadInt16();
    hudPlateSrcX = file.ReadInt16();
    hudPlateSrcY = file.ReadInt16();
    farLayerImage = file.ReadText();
    mainLayerImage = file.ReadText();
    frontLayerImage = file.ReadText();
    stageType = file.ReadInt16();
    stageMusicName = file.ReadText();
    colourPreset = file.ReadInt16();
    walkMinX = file.ReadInt32();
    walkMinY = file.ReadInt32();
    walkMaxX = file.ReadInt32();
    walkMaxY = file.ReadInt32();
    start.playerStartX = file.ReadDouble();
    start.playerStartY = file.ReadDouble();
    openingTalk = file.ReadText();
    playerDownTalk = file.ReadText();
    stageClearTalk = file.ReadText();
    file.ReadText();  // line 8: not used
    file.ReadInt32();
    bossDefeatTalk = file.ReadText();
    bossName = file.ReadText();
    file.ReadText();  // line 10: not used
    file.ReadInt32();
    maxActiveEnemies = file.ReadInt16();
    enemiesToDefeat = file.ReadInt16();
    start.openingEnemyTemplate = file.ReadDouble();
    enemyTemplateCount = file.ReadInt16();

    if (difficulty == kHard && enemiesToDefeat > 0) maxActiveEnemies = rt::I16(maxActiveEnemies + 1);
    if (quickStartFlag == -1) {
        maxActiveEnemies = 1;
        enemiesToDefeat = 1;
    }

    if (enemyTemplateCount > kMaxTemplates) rt::Fail("subscript out of range: more than 20 enemy templates");
    for (int16_t t = 1; t <= enemyTemplateCount; ++t) {
        ActorRecord& record = enemyTemplates(t);
        ReadTemplate(file, record);
        // A larger range means fewer decisions. Kept inside 16 bits.
        if (difficulty == kEasy) record.thinkRange = rt::SatI16(record.thinkRange * kEasyThinkFactor);
        filledEnemyTemplates = std::max(filledEnemyTemplates, t);
    }
    DoEvents();
    return start;
}

void LoadStageTypePictures() {
    for (const StageTypePictures& p : kStageTypePictures) {
        if (p.type != stageType) continue;
        LoadStagePicture(4, p.texture4, kStagePictureKey, TextureFilter::None);
        if (p.texture5 != nullptr) LoadStagePicture(5, p.texture5, kStagePictureKey, TextureFilter::None);
    }
}

void ApplyWeaponFactors(const WeaponFactors& f) {
    actors(playerSlot).powerFactor = f.power;
    actors(playerSlot).speedFactor = f.speed;
    weaponReach(1) = f.reach;
}

// The first character holds the fixed weapon on the first stage's files (all but "stg1c") and the
// selected one elsewhere; a selection outside 1..10 counts as weapon 1. The second character has no
// weapon picture and plain factors.
void ApplyPlayerWeapon() {
    if (actors(playerSlot).motionPrefix != "tia") {
        ApplyWeaponFactors(kPlainFactors);
        return;
    }
    int weapon = kFirstStageWeapon;
    WeaponFactors factors = kPlainFactors;
    if (!(rt::Left(stageName, 4) == "stg1" && stageName != "stg1c")) {
        weapon = selectedWeapon(1);
        if (weapon < 1 || weapon > 10) weapon = 1;
        factors = kWeaponFactors[static_cast<size_t>(weapon)];
    }
    char name[16];
    std::snprintf(name, sizeof name, "W%03d.qnn", weapon);
    LoadStagePicture(kWeaponTexture, name, kWeaponPictureKey, TextureFilter::Linear);
    ApplyWeaponFactors(factors);
}

}  // namespace

void StartNewGame() {
    actors(playerSlot).hp = actors(playerSlot).maxHp;
    livesLeft = 5;
    score = 0;
    actors(playerSlot).facing = 1;
    if (unlockedSpLevel < spLevel) spLevel = unlockedSpLevel;
    playerAction.clear();
    queuedAction.clear();
    queuedMotion.clear();
    LoadMotionScript(playerSlot, "tiakam1");
    stageName = "stg1";
    PrepareStage();
}

void StartSelectedStage() {
    if (stageName == "stg1") {
        StartNewGame();
        return;
    }
    actors(playerSlot).hp = actors(playerSlot).maxHp;
    score = 0;
    actors(playerSlot).facing = 1;
    playerAction = "ATKSTART";
    queuedAction.clear();
    queuedMotion.clear();
    LoadMotionScript(playerSlot, gameMode == 3 ? "tiacom1" : "tiastaEM");
    PrepareStage();
}

void PrepareStage() {
    actorZ(playerSlot) = 0;
    playerAction = "ATKSTART";
    // The character's entrance; when it cannot be read the motion loaded before stays.
    LoadMotionScript(playerSlot, actors(playerSlot).motionPrefix + "sta1");
    LoadStageFile();
}

void SetTintsFromColourPreset() {
    if (colourPreset < 1 || colourPreset > static_cast<int16_t>(kTintPresets.size())) return;
    const TintPreset& preset = kTintPresets[static_cast<size_t>(colourPreset - 1)];
    sceneTint = preset.scene;
    actorTint = preset.actor;
}

void LoadStageFile() {
    for (int16_t s = firstEnemySlot; s <= lastEnemySlot; ++s) {
        actors(s).state = stateFree;
        scriptMoveMode(s) = 0;
    }
    const StageStart start = ReadStageFile();

    if (start.playerStartX != 0) {
        actorX(playerSlot) = start.playerStartX;
        actorX(companionSlot) = start.playerStartX - 30;
    }
    if (start.playerStartY != 0) {
        actorY(playerSlot) = start.playerStartY;
        actorY(companionSlot) = start.playerStartY;
    }

    // The number is converted as a template parameter: one that does not fit 16 bits fails, and the spawn
    // checks the template.
    if (start.openingEnemyTemplate > 0) SpawnEnemy(firstEnemySlot, rt::CInt(start.openingEnemyTemplate));

    LoadLayer(1, mainLayerImage);
    LoadLayer(2, frontLayerImage);
    LoadLayer(3, farLayerImage);
    LoadStageTypePictures();

    PlayStageMusic(stageMusicName);

    fadeFromTint = sceneTint;
    SetTintsFromColourPreset();
    fadeToTint = sceneTint;
    fadeSavedActorTint = actorTint;

    ApplyPlayerWeapon();

    if (!stageTitle.empty()) {
        enterStageTitleCardHook();
    } else {
        screenMode = 1;
        startConversationHook(openingTalk);
        StartColorFade(fadeFromTint, fadeToTint);
    }
    PlayStageLoopSound();
}

void UpdateEnemyWaves() {
    if (conversationActive == 1) return;

    if (enemiesToDefeat <= 0) {
        int busy = 0;
        for (int16_t s = firstEnemySlot; s <= lastEnemySlot; ++s)
            if (actors(s).state != stateFree) ++busy;
        if (busy == 0 && !stageClearTalk.empty() && stageClearDelay == 0) stageClearDelay = kStageClearFrames;
    }

    if (stageClearDelay > 0) {
        --stageClearDelay;
        if (stageClearDelay == 1) {
            startConversationHook(stageClearTalk);
            stageClearDelay = 0;
            return;
        }
    }

    if (enemiesToDefeat <= 0 || enemyTemplateCount == 0) return;
    // Every free slot from 5 to maxActiveEnemies + 4 takes one roll; slots 11..15 are never filled. The
    // actor table ends at slot 15: a stage asking for more (hard difficulty adds one to the stage's count)
    // fails when the test reaches slot 16.
    const int lastRolled = maxActiveEnemies + 4;
    for (int16_t s = firstEnemySlot; s <= lastRolled; ++s) {
        if (actors(s).state != stateFree) continue;
        const int32_t roll = rt::RndInt(100);
        if (s > lastEnemySlot) continue;
        int32_t weights = 0;
        for (int16_t t = 1; t <= enemyTemplateCount; ++t) {
            weights += enemyTemplates(t).spawnWeight;
            if (roll <= weights) {
                SpawnEnemy(s, t);
                break;
            }
        }
    }
}

void SpawnEnemy(int16_t slot, int16_t templateNumber) {
    if (slot > lastEnemySlot) return;
    // The template table holds 0..20; a number outside it fails. A template above the stage's count spawns
    // what an earlier stage file left in it (a summon's 2 or 3 on a smaller stage); one that no stage file
    // ever filled (0 among them) would be an empty, invisible actor and spawns nothing.
    if (templateNumber < 0 || templateNumber > kMaxTemplates)
        rt::Fail("subscript out of range: enemy template " + std::to_string(templateNumber));
    if (templateNumber < 1 || templateNumber > filledEnemyTemplates) return;
    const ActorRecord& t = enemyTemplates(templateNumber);
    ActorRecord& a = actors(slot);

    a.state = stateNeutral;
    launchHeight(slot) = 0;
    launchedFlag(slot) = 0;
    a.facing = ((t.facing != 0) != (actors(playerSlot).facing != 0)) ? 1 : 0;
    a.bodyWidth = t.bodyWidth;
    a.bodyHeight = t.bodyHeight;
    a.name = t.name;
    a.motionPrefix = t.motionPrefix;
    a.textureName = t.textureName;

    float factor = 1.0f;
    if (difficulty >= 0 && difficulty < static_cast<int16_t>(kSpawnHpFactors.size()))
        factor = kSpawnHpFactors[static_cast<size_t>(difficulty)];
    if (selectedCompanion > 0) factor *= kCompanionHpFactor;
    // Hard with a companion raises hit points by 44 %: kept inside 16 bits.
    const float hp = static_cast<float>(t.hp) * factor;
    a.hp = rt::SatI16(static_cast<double>(hp));

    a.speedFactor = t.speedFactor;
    a.scoreValue = t.scoreValue;
    a.weaponTexture = t.weaponTexture;
    a.thinkRange = t.thinkRange;

    if (t.spawnOffsetX != 0) {
        actorX(slot) = actorX(playerSlot) + t.spawnOffsetX;
        if (t.spawnOffsetY == kRandomDepth) {
            actorY(slot) = rt::RndInt(512);
        } else {
            actorY(slot) = actorY(playerSlot) + t.spawnOffsetY;
        }
    }
    if (t.spawnOffsetX == kRandomNearPlayer) actorX(slot) = rt::RndInt(700) + actorX(playerSlot) - 350;

    AssignEnemyTextures(slot, templateNumber);

    if (t.spawnOffsetX == kRandomNearPlayer) {
        LoadMotionScript(slot, a.motionPrefix + "sta1");
        a.state = stateActing;
    } else {
        LoadMotionScript(slot, a.motionPrefix + "kam1");
    }

    lastHitId(slot).clear();
    for (int16_t e = 1; e <= 10; ++e) actorEffects(slot, e).layer = 0;
}

void ResetStgFileState() {
    stageName.clear();
    stageTitle.clear();
    stageNumber = 0;
    hudPlateSrcX = 0;
    hudPlateSrcY = 0;
    farLayerImage.clear();
    mainLayerImage.clear();
    frontLayerImage.clear();
    stageType = 0;
    stageMusicName.clear();
    colourPreset = 0;
    walkMinX = walkMinY = walkMaxX = walkMaxY = 0;
    openingTalk.clear();
    playerDownTalk.clear();
    stageClearTalk.clear();
    bossDefeatTalk.clear();
    bossName.clear();
    maxActiveEnemies = 0;
    enemiesToDefeat = 0;
    for (int i = 0; i <= 3; ++i) weaponReach(i) = 0;
    stageClearDelay = 0;
}
