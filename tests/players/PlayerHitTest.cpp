// The player's hit reaction: the knock-back slide and its dust, the launch arc and landing, the hit-stun
// countdown, and the water splash every actor uses.
#include <cmath>

#include "players/PlayerFixture.h"

namespace {

// Checks how the player reacts to a hit by arming a hit, running passes and comparing speeds,
// counters, positions and effects. The Hit helper starts a single motion line of 200 passes,
// longer than its tests run, so the script never ends the reaction by itself. Whole frames go
// through UpdateTialFrame, where slide, launch arc and stun countdown share the state of slot 1,
// while the slide and the splash are also called directly. Loops waiting for a value to reach zero
// stop at 100 passes, so a wrong decay fails instead of hanging.
class PlayerHitTest : public PlayerTest {
protected:
    // Upward speeds are negative. The launch flag is set even for a launch of 0, which then lands
    // on the first pass.
    void Hit(const std::string& action, int16_t stun, double launch) {
        Start(Hy(300, 200, -128, 256), action);
        hitStunFrames(1) = stun;
        launchSpeed(1) = launch;
        launchedFlag(1) = 1.0;
    }
};

TEST_F(PlayerHitTest, KnockbackSlideDecaysByHalfAPixelAndTwiceAsFastDuringAHitReaction) {
    playerAction = "";
    knockbackSpeed(1) = 6;
    int runs = 0;
    while (knockbackSpeed(1) != 0 && runs < 100) {
        ApplyTialKnockbackSlide();
        ++runs;
    }
    EXPECT_EQ(runs, 12);
    // Each run moves first and brakes afterwards: 6 + 5.5 + ... + 0.5 is 39 pixels, counted from
    // 400.
    EXPECT_EQ(actorX(1), 439);

    Hit("DAM", 100, 0);
    // With the launch flag cleared and a long stun, DAM lasts throughout and only the slide's
    // decay is measured.
    launchedFlag(1) = 0;
    knockbackSpeed(1) = 6;
    int passes = 0;
    while (knockbackSpeed(1) != 0 && passes < 100) {
        UpdateTialFrame();
        ++passes;
    }
    EXPECT_EQ(passes, 6);
}

TEST_F(PlayerHitTest, WalkingBrakesHarderAndRaisesDustOnlyWhileWalking) {
    playerAction = "ID";
    knockbackSpeed(1) = -3;
    int runs = 0;
    const uint64_t before = rt::RandomDrawCount();
    while (knockbackSpeed(1) != 0 && runs < 100) {
        ApplyTialKnockbackSlide();
        ++runs;
    }
    // At the plain half pixel per run, a speed of 3 would need 6 runs.
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(rt::RandomDrawCount() - before, 4u);  // one draw per run while walking

    // Over many runs about one in five raises dust 50 pixels in front of the sheet's facing.
    rt::SeedRandom(3);
    actors(1).facing = 1;
    actorX(1) = 400;
    int dust = 0;
    for (int i = 0; i < 50; ++i) {
        ClearEffects();
        // So slow a slide ends within one run, so it is set again for each of the 50 trials.
        knockbackSpeed(1) = 0.1;
        const double x = actorX(1);
        ApplyTialKnockbackSlide();
        const auto effects = Effects(1);
        if (effects.empty()) continue;
        ++dust;
        EXPECT_EQ(effects[0].mark, 1);
        EXPECT_EQ(effects[0].x, static_cast<int>(std::lround(x + 0.1 - 50)));
        EXPECT_EQ(effects[0].y, 268);
    }
    EXPECT_GT(dust, 2);
    EXPECT_LT(dust, 25);

    playerAction = "DAM";
    const uint64_t drawsBefore = rt::RandomDrawCount();
    knockbackSpeed(1) = 3;
    ApplyTialKnockbackSlide();
    EXPECT_EQ(rt::RandomDrawCount(), drawsBefore);
}

TEST_F(PlayerHitTest, StunRunningOutAtTheTopFallsAsJDamAndLandsStanding) {
    Hit("DAM", 3, -6);
    UpdateTialFrame();
    UpdateTialFrame();
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "J-DAM");
    // Starts at 3 for the passes already run, so the total counts from the launch.
    int passes = 3;
    while (launchedFlag(1) != 0 && passes < 100) {
        UpdateTialFrame();
        ++passes;
        if (launchedFlag(1) != 0) {
            EXPECT_EQ(playerAction, "J-DAM");
        }
    }
    // Half a pixel of gravity is added before each move: 11 passes rise from -5.5 to -0.5, one
    // stands still and 11 fall back, 23 in all.
    EXPECT_EQ(passes, 23);
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(actorZ(1), 0);
    EXPECT_EQ(lastHitId(1), "");
}

TEST_F(PlayerHitTest, LandingWithStunLeftStaysInDamUntilTheStunEnds) {
    Hit("DAM", 30, -6);
    for (int i = 0; i < 23; ++i) UpdateTialFrame();
    EXPECT_EQ(launchedFlag(1), 0);
    EXPECT_EQ(actorZ(1), 0);
    EXPECT_EQ(playerAction, "DAM");
    // The 23 passes of flight have used up 23 of the 30 stun frames.
    EXPECT_EQ(hitStunFrames(1), 7);
    for (int i = 0; i < 6; ++i) UpdateTialFrame();
    EXPECT_EQ(playerAction, "DAM");
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(actors(1).state, stateNeutral);
}

TEST_F(PlayerHitTest, ADownIsNeverEndedByTheStunOrTheLanding) {
    // Both the stun of 2 and the small launch run out well within the ten passes.
    Hit("DOWN", 2, -1);
    for (int i = 0; i < 10; ++i) UpdateTialFrame();
    EXPECT_EQ(playerAction, "DOWN");
    EXPECT_EQ(launchedFlag(1), 0);
    EXPECT_EQ(hitStunFrames(1), 0);
}

TEST_F(PlayerHitTest, OutsidePlayOnlyTheHitMotionIsStepped) {
    Hit("DAM", 5, -6);
    gameSubState = 2;
    UpdateTialFrame();
    EXPECT_EQ(hitStunFrames(1), 5);
    EXPECT_EQ(actorZ(1), 0);
    // The motion's timer has advanced while stun and height stayed as they were.
    EXPECT_EQ(playerLineTimer, 1);
}

TEST_F(PlayerHitTest, LandingSplashesOnlyInShallowWater) {
    stageType = 3;
    for (double depth : {250.0, 150.0}) {
        SCOPED_TRACE(depth);
        ClearEffects();
        ResetParticleState();
        Hit("DAM", 10, 0);
        actorY(1) = depth;
        actors(1).facing = 0;
        UpdateTialFrame();  // a launch of 0 lands at once
        const auto effects = Effects(1);
        if (depth >= 200) {
            EXPECT_TRUE(effects.empty());
            EXPECT_TRUE(Spawns().empty());
            continue;
        }
        ASSERT_EQ(effects.size(), 2u);
        EXPECT_EQ(effects[0].mark, 3);  // EFFKsib2 behind the player: +20 with facing 0
        EXPECT_EQ(effects[0].x, 420);
        EXPECT_EQ(effects[1].mark, 2);
        EXPECT_EQ(effects[1].x, 380);
        EXPECT_EQ(effects[0].y, 118);
        EXPECT_EQ(Spawns(), (std::vector<std::pair<double, double>>{{400, 150}}));
    }
}

TEST_F(PlayerHitTest, WaterSplashSizesAndOffsetsBySlotAndFacing) {
    struct Case {
        int16_t slot, facing, size;
        std::vector<std::pair<int, int>> effects;  // mark, x
    };
    // Size 1 gives mark 3, size 2 mark 2, size 3 both in that order, and size 4 no effect. Slot 0
    // gets no sideways offset, and the particle spawn comes in every case.
    const Case cases[] = {
        {5, 0, 1, {{3, 180}}},         {5, 1, 1, {{3, 220}}},           {1, 1, 2, {{2, 180}}},
        {1, 0, 3, {{3, 220}, {2, 180}}}, {0, 1, 3, {{3, 200}, {2, 200}}}, {7, 0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.facing << " " << c.size);
        ClearEffects();
        ResetParticleState();
        actorX(c.slot) = 200;
        actorY(c.slot) = 100;
        actors(c.slot).facing = c.facing;
        SpawnWaterSplash(c.slot, c.size);
        std::vector<std::pair<int, int>> got;
        for (const auto& e : Effects(c.slot)) got.emplace_back(e.mark, e.x);
        EXPECT_EQ(got, c.effects);
        EXPECT_EQ(Spawns(), (std::vector<std::pair<double, double>>{{200, 100}}));
    }
}

}  // namespace
