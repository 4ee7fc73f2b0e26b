// The enemy update core: far despawn, the conversation branch, knock-back and launch physics, hit stun,
// the launch test, the enemy texture cache, and the engine's constructs that later kinds' rows use.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/tekiPOI.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"

// The rows below leave most members at their defaults; this compiler warns about each one left out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using UpdateCoreTest = EnemyTest;

TEST_F(UpdateCoreTest, FarDespawnBeyond1500EitherSide) {
    actors(slot).name = "ジェリー";
    for (double dx : {1500.0, -1500.0}) {
        Load("kam1");
        actors(slot).state = stateNeutral;
        Place(dx, 0);
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).state, stateNeutral) << dx;
        EXPECT_EQ(actors(slot).lineTimer, 1) << dx;
    }
    for (double dx : {1500.25, -1500.25}) {
        Load("kam1");
        actors(slot).state = stateNeutral;
        scriptMoveMode(slot) = 1;
        Place(dx, 0);
        const uint64_t draws = rt::RandomDrawCount();
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).state, stateFree) << dx;
        EXPECT_EQ(scriptMoveMode(slot), 0) << dx;
        EXPECT_EQ(actors(slot).lineTimer, 0) << dx;  // nothing ran
        EXPECT_EQ(rt::RandomDrawCount(), draws) << dx;
    }
}

TEST_F(UpdateCoreTest, UnknownNameStandsStillInPlayButPlaysOnInAConversation) {
    actors(slot).name = "だれか";
    Load("kam1");
    knockbackSpeed(slot) = 2;
    const double x = actorX(slot);
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).lineTimer, 0);
    EXPECT_EQ(actorX(slot), x);
    conversationActive = 1;
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).lineTimer, 1);
    EXPECT_EQ(actorX(slot), x + 2);
}

TEST_F(UpdateCoreTest, ConversationKeepsFacingAndDecisionsButCountsDownTheAttack) {
    actors(slot).name = "アント";
    Load("kam1");
    actors(slot).facing = 0;
    Place(100, 0);  // the player is to the left: play would turn to 1
    attackActiveFrames(slot) = 3;
    conversationActive = 1;
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).facing, 0);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
    EXPECT_EQ(attackActiveFrames(slot), 2);
    EXPECT_EQ(actors(slot).lineTimer, 1);
    conversationActive = 0;
    gameSubState = 1;  // the pause frame counts the window down too
    UpdateEnemy(slot);
    EXPECT_EQ(attackActiveFrames(slot), 1);
    EXPECT_EQ(actors(slot).facing, 1);
}

TEST_F(UpdateCoreTest, LaunchArcAndKnockbackSlide) {
    launchedFlag(slot) = 1.0;
    launchSpeed(slot) = -6.0;
    std::vector<double> heights;
    for (int frame = 0; frame < 30 && launchedFlag(slot) == 1.0; ++frame) {
        ApplyKnockbackPhysics(slot);
        heights.push_back(launchHeight(slot));
    }
    ASSERT_GE(heights.size(), 3u);
    EXPECT_EQ(heights[0], -5.5);
    EXPECT_EQ(heights[1], -10.5);
    EXPECT_EQ(heights.size(), 24u);  // -5.5 ... -0.5, 0 (still launched), lands on the next: 0.5 > 0
    EXPECT_EQ(heights.back(), 0);
    EXPECT_EQ(launchSpeed(slot), 0);
    EXPECT_EQ(launchedFlag(slot), 0);

    const std::vector<std::pair<double, std::vector<double>>> slides{{1.2, {1.2, 0.7, 0.2}}, {-0.3, {-0.3}}};
    for (const auto& [speed, moves] : slides) {
        knockbackSpeed(slot) = speed;
        for (double move : moves) {
            const double x = actorX(slot);
            ApplyKnockbackPhysics(slot);
            EXPECT_NEAR(actorX(slot) - x, move, 1e-12) << speed;
        }
        EXPECT_EQ(knockbackSpeed(slot), 0) << speed;
    }
    knockbackSpeed(slot) = 3;
    launchedFlag(slot) = 1.0;
    launchHeight(slot) = -4;
    gameSubState = 2;
    const double x = actorX(slot);
    ApplyKnockbackPhysics(slot);
    EXPECT_EQ(actorX(slot), x);
    EXPECT_EQ(launchHeight(slot), -4);
}

TEST_F(UpdateCoreTest, HitStunReturnsToStanceExceptWhenDying) {
    actors(slot).name = "スコーピオン";
    Load("dam1");
    actors(slot).state = stateHitStun;
    hitStunFrames(slot) = 2;
    lastHitId(slot) = "k1 5";
    UpdateEnemy(slot);
    EXPECT_EQ(Motion(), "dam1");
    EXPECT_EQ(hitStunFrames(slot), 1);
    gameSubState = 1;  // paused: the countdown stands still
    UpdateEnemy(slot);
    EXPECT_EQ(hitStunFrames(slot), 1);
    EXPECT_EQ(actors(slot).state, stateHitStun);
    gameSubState = 0;
    UpdateEnemy(slot);
    EXPECT_EQ(Motion(), "kam1");
    EXPECT_EQ(actors(slot).state, stateNeutral);
    EXPECT_EQ(lastHitId(slot), "");

    Load("sin2");
    actors(slot).state = stateDying;
    launchedFlag(slot) = 1.0;  // a launch runs the hit stun in any state
    launchHeight(slot) = -50;
    hitStunFrames(slot) = 1;
    UpdateEnemy(slot);
    EXPECT_EQ(Motion(), "sin2");
    EXPECT_EQ(actors(slot).state, stateDying);
    EXPECT_EQ(actors(slot).lineTimer, 1);
}

TEST_F(UpdateCoreTest, LaunchedEnemyRunsOnlyItsHitStun) {
    actors(slot).name = "アント";
    Load("dam1");
    launchedFlag(slot) = 1.0;
    launchHeight(slot) = -50;
    hitStunFrames(slot) = 10;
    Place(-100, 0);
    actors(slot).facing = 1;
    UpdateEnemy(slot);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);  // no think
    EXPECT_EQ(hitStunFrames(slot), 9);
    EXPECT_EQ(actors(slot).facing, 0);  // facing still runs
    EXPECT_EQ(actors(slot).lineTimer, 1);
}

// ---- The enemy texture cache --------------------------------------------------------------------------

class TextureCacheTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        for (int k = 1; k <= 12; ++k) {
            enemyTemplates(k).textureName = "kind" + std::to_string(k);
            enemyTemplates(k).weaponTexture = "W000";
            WritePicture("kind" + std::to_string(k) + "1.qnn", 10 + k);  // the width tells the kind
        }
    }
    void TearDown() override {
        for (int t = 20; t <= 39; ++t) ReleaseTexture(t);
    }
    void WritePicture(const std::string& name, int width) {
        std::filesystem::create_directories(folder_.Path() / "temp" / "cg");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0xFF336699);
        ASSERT_EQ(IMG_SavePNG(surface, (folder_.Path() / "temp" / "cg" / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // What SpawnEnemy does around the cache: the copy, state 1, then the textures.
    static void Spawn(int16_t s, int16_t templateIndex) {
        actors(s).state = stateNeutral;
        actors(s).textureName = enemyTemplates(templateIndex).textureName;
        actors(s).weaponTexture = enemyTemplates(templateIndex).weaponTexture;
        AssignEnemyTextures(s, templateIndex);
    }
    // Fills the eight entries with kinds 1..8 spawned one after another in slot 5, which then dies.
    static void FillCache() {
        for (int16_t k = 1; k <= 8; ++k) {
            Spawn(5, k);
            actors(5).state = stateFree;
        }
    }
};

TEST_F(TextureCacheTest, EntriesFillInOrderAndTheOldestIsReplaced) {
    FillCache();
    for (int16_t e = 1; e <= 8; ++e) {
        EXPECT_EQ(enemyTextureNames(e), "kind" + std::to_string(e));
        EXPECT_EQ(TextureWidth(e + 19), 10 + e);
        EXPECT_EQ(enemyTextureAges(e), 8 - e);
    }
    Spawn(5, 3);  // a hit: no load, the entry is young again
    EXPECT_EQ(actors(5).textureIndex, 22);
    EXPECT_EQ(enemyTextureAges(3), 0);
    actors(5).state = stateFree;
    Spawn(5, 9);  // the ninth kind takes entry 1, the least recently used
    EXPECT_EQ(actors(5).textureIndex, 20);
    EXPECT_EQ(enemyTextureNames(1), "kind9");
    EXPECT_EQ(TextureWidth(20), 19);
    actors(5).state = stateFree;
    Spawn(5, 10);  // then entry 2; entry 3 was used more recently
    EXPECT_EQ(actors(5).textureIndex, 21);
    Spawn(6, 11);
    EXPECT_EQ(actors(6).textureIndex, 23);
}

TEST_F(TextureCacheTest, EntriesShownByLiveOrDyingEnemiesAreNotEvicted) {
    Spawn(7, 1);  // alive with entry 1
    Spawn(8, 2);
    actors(8).state = stateDying;  // dying with entry 2: its sheet stays until the death motion ends
    for (int16_t k = 3; k <= 8; ++k) {
        Spawn(5, k);
        actors(5).state = stateFree;
    }
    Spawn(5, 9);
    EXPECT_EQ(actors(5).textureIndex, 22);  // entry 3, the oldest entry no enemy shows
    EXPECT_EQ(enemyTextureNames(1), "kind1");
    EXPECT_EQ(enemyTextureNames(2), "kind2");
    EXPECT_EQ(enemyTextureNames(3), "kind9");
    EXPECT_EQ(TextureWidth(21), 12);
}

TEST_F(TextureCacheTest, AnEmptyTextureNameNeverHoldsTheUnfilledEntries) {
    enemyTemplates(12).textureName = "";
    for (int16_t k = 1; k <= 4; ++k) Spawn(static_cast<int16_t>(5 + k), k);  // slots 6..9 show entries 1..4
    Spawn(10, 12);  // an empty name: a hit on an unfilled entry, nothing loaded
    EXPECT_EQ(actors(10).textureIndex, 24);
    EXPECT_EQ(enemyTextureNames(5), "");
    Spawn(5, 5);  // every filled entry is in use; the unfilled ones are free for it
    EXPECT_EQ(actors(5).textureIndex, 25);
    EXPECT_EQ(enemyTextureNames(6), "kind5");
}

TEST_F(TextureCacheTest, TheSearchIsBoundedAndAgesStopAtTheTop) {
    // A state no spawn sequence makes: every entry holds the name a live enemy shows.
    for (int16_t e = 1; e <= 8; ++e) enemyTextureNames(e) = "kind1";
    actors(6).state = stateNeutral;
    actors(6).textureName = "kind1";
    actors(5).textureIndex = -1;
    Spawn(5, 2);
    EXPECT_EQ(actors(5).textureIndex, -1);  // no entry is free: no picture
    for (int16_t e = 1; e <= 8; ++e) EXPECT_EQ(enemyTextureNames(e), "kind1");
    enemyTextureAges(8) = 32767;
    Spawn(5, 1);
    EXPECT_EQ(actors(5).textureIndex, 20);
    EXPECT_EQ(enemyTextureAges(8), 32767);
}

TEST_F(TextureCacheTest, WeaponPictureUnlessW000) {
    WritePicture("W007.qnn", 7);
    WritePicture("W000.qnn", 3);
    enemyTemplates(1).weaponTexture = "W007";
    Spawn(5, 1);
    EXPECT_EQ(TextureWidth(34), 7);
    Spawn(6, 1);  // a hit loads the weapon again
    EXPECT_EQ(TextureWidth(35), 7);
    enemyTemplates(2).weaponTexture = "W000";
    Spawn(5, 2);
    EXPECT_EQ(TextureWidth(34), 7);  // keeps its old picture
}

// ---- Engine constructs for the later kinds ------------------------------------------------------------

using EngineTest = EnemyTest;

TEST_F(EngineTest, StretchedRollCoinAndRollChangeKeepTheirDrawOrder) {
    EnemyKind kind{.label = "Test",
                   .rows = {.neutral = StateHandler::Think},
                   .think = {.stretch = 1.2,
                             .bands = {Band{.roll = RollIs(1), .near = NotBeyond(200, 60), .setRoll = 10},
                                       Band{.text = {.of = TextOf::TextureName, .value = "zlic"}, .drawCoin = 2},
                                       Band{.roll = RollIs(11), .needsCoin = true, .motion = "wazL2", .state = 5},
                                       Band{.roll = RollIs(10), .near = Within(320, 56), .motion = "waz1", .state = 2}}}};
    actors(slot).thinkRange = 10;
    actors(slot).textureName = "zlic";
    SeedWhere([] {  // Int(Rnd × 10 × 1.2) = 11, then the coin comes up 0
        const double r = std::floor(static_cast<double>(rt::Rnd() * 10.0f) * 1.2);
        return r == 11 && std::floor(rt::Rnd() * 2.0f) == 0;
    });
    RunEnemyKind(slot, kind);
    EXPECT_EQ(rt::RandomDrawCount(), 2u);
    EXPECT_EQ(Motion(), "wazL2");

    actors(slot).textureName = "zlif";  // no coin drawn
    actors(slot).state = stateNeutral;
    Place(150, 40);
    SeedWhere([] { return std::floor(static_cast<double>(rt::Rnd() * 10.0f) * 1.2) == 1; });
    RunEnemyKind(slot, kind);
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
    EXPECT_EQ(Motion(), "waz1");  // a walk roll close to the player became the attack roll
    EXPECT_EQ(actors(slot).state, 2);
}

TEST_F(EngineTest, FuseOnlyBurnsWhilePlayingButDrawsInEveryFrame) {
    const EnemyKind kind{.label = "Fuse",
                         .launchTest = false,
                         .rows = {.neutral = StateHandler::Think, .evading = StateHandler::Think},
                         .think = {.of = RollOf::Constant,
                                   .n = 150,
                                   .bands = {Band{.roll = RollIs(0), .onlyWhilePlaying = true, .zeroHp = true,
                                                  .motion = "sin2", .state = stateDying, .endMove = true}}}};
    actors(slot).hp = 40;
    actors(slot).state = stateEvading;
    scriptMoveMode(slot) = 2;
    gameSubState = 1;
    SeedDraws({{150, 0}});
    RunEnemyKind(slot, kind);
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
    EXPECT_EQ(actors(slot).state, stateEvading);
    gameSubState = 0;
    SeedDraws({{150, 0}});
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).hp, 0);
    EXPECT_EQ(actors(slot).state, stateDying);
    EXPECT_EQ(Motion(), "sin2");
    EXPECT_EQ(scriptMoveMode(slot), 0);
}

TEST_F(EngineTest, ItemFacingAndItemBand) {
    const EnemyKind kind{.label = "Sheep",
                         .facing = FacingRule::ItemElsePlayer,
                         .rows = {.neutral = StateHandler::Think},
                         .think = {.stretch = 1.2,
                                   .bands = {Band{.near = {.target = itemSlot, .x = Compare::Less, .a = 150,
                                                           .y = Compare::Less, .b = 15},
                                                  .itemKind = 1,
                                                  .motion = "waz2",
                                                  .state = 5}}}};
    Place(-100, 0);  // the player to the right
    actorX(itemSlot) = actorX(slot) - 149;
    actorY(itemSlot) = actorY(slot) + 14;
    actors(itemSlot).state = 2;  // an item of another kind: faced, not attacked
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).facing, 1);
    EXPECT_EQ(Motion(), "");
    actors(itemSlot).state = 1;
    RunEnemyKind(slot, kind);
    EXPECT_EQ(Motion(), "waz2");
    actors(itemSlot).state = 0;
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).facing, 0);
}

TEST_F(EngineTest, HomingFlightSteersLeavesAndRearmsItsContactAttack) {
    const EnemyKind kind{.label = "Skull",
                         .launchTest = false,
                         .facing = FacingRule::DeadZone,
                         .deadZone = 100,
                         .rows = {StateHandler::Flight, StateHandler::Flight, StateHandler::Flight,
                                  StateHandler::Flight, StateHandler::Flight, StateHandler::Flight,
                                  StateHandler::Flight},
                         .flight = {.steer = 0.1, .minX = -250, .maxX = 1350, .leaveMotion = "sin2"}};
    playerAction = "ID";
    Load("kam1");
    attackDuration(slot, 1) = 12;
    Place(0, 0);
    RunEnemyKind(slot, kind);  // line 1 still shown: the box is armed
    EXPECT_FLOAT_EQ(summonVelX(slot), -0.1f);
    EXPECT_FLOAT_EQ(summonVelY(slot), -0.1f);
    EXPECT_EQ(attackActiveFrames(slot), 12);
    EXPECT_EQ(lastHitId(slot), "ID");
    EXPECT_EQ(actors(slot).facing, 0);
    actorX(slot) = actorX(playerSlot) + 100.5;
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).facing, 1);

    actorX(playerSlot) = 1300;
    actorX(slot) = 1350;
    summonVelX(slot) = 0;
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).state, stateNeutral);  // exactly 1350 stays
    summonVelX(slot) = 0.5f;
    RunEnemyKind(slot, kind);
    EXPECT_EQ(actors(slot).state, stateDying);
    EXPECT_EQ(Motion(), "sin2");
    attackActiveFrames(slot) = 0;
    RunEnemyKind(slot, kind);  // dying: moves on, no longer armed
    EXPECT_EQ(attackActiveFrames(slot), 0);
}

}  // namespace
