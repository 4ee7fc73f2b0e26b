// The player frame: the dispatch by action name, the walking steps and depth steering, the guard gauge
// and what each game sub-state freezes.
#include "players/PlayerFixture.h"

namespace {

using PlayerFrameTest = PlayerTest;

void SetLatches(int left, int right, int up, int down) {
    leftKeyLatch = static_cast<int16_t>(left);
    rightKeyLatch = static_cast<int16_t>(right);
    upKeyLatch = static_cast<int16_t>(up);
    downKeyLatch = static_cast<int16_t>(down);
}

TEST_F(PlayerFrameTest, AMoveThatEndsInThePassLetsTheIdleDrawInTheSamePass) {
    Start(Hy(700, 1) + Hy(800, 1) + "END\r\n");
    UpdateTialFrame();
    ASSERT_EQ(playerAction, "ATK1");
    ClearRecording();
    rightKeyLatch = 1;
    const double x = actorX(1);
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(actorX(1), x);  // no walking after a handler
    const auto bodies = BodyDraws();
    ASSERT_EQ(bodies.size(), 1u);  // the runner draws nothing at END; the idle draws frame 1
    EXPECT_EQ(bodies[0].srcLeft, 100);
    EXPECT_EQ(bodies[0].srcTop, 0);
}

TEST_F(PlayerFrameTest, HitStunEndingOnTheGroundDrawsTheHitMotionOnceAndThenTheIdle) {
    Start(Hy(300, 10, -128, 256), "DAM");
    hitStunFrames(1) = 1;
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(actors(1).state, stateNeutral);
    const auto bodies = BodyDraws();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].srcLeft, 300);
    EXPECT_EQ(bodies[0].srcTop, 256);
    EXPECT_EQ(bodies[1].srcTop, 0);  // the idle row
}

struct WalkCase {
    bool second;
    int left, right, up, down;
    double dx, dy;
};

TEST_F(PlayerFrameTest, WalkingStepsByTheLatches) {
    const WalkCase cases[] = {
        {false, 1, 0, 0, 0, -6, 0}, {false, 0, 1, 0, 0, 6, 0},  {false, 1, 1, 0, 0, -6, 0},
        {false, 1, 0, 1, 1, -5, -3}, {false, 0, 1, 0, 1, 5, 3},  {false, 0, 0, 1, 0, 0, -3},
        {false, 0, 0, 1, 1, 0, -3},  {false, 1, 1, 1, 1, -5, -3}, {true, 0, 0, 1, 0, 0, -4},
        {true, 1, 0, 0, 0, -7, 0},   {true, 0, 1, 1, 0, 5, -4},  {true, 1, 0, 0, 1, -5, 4},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " " << c.left << c.right << c.up << c.down);
        actors(1).motionPrefix = c.second ? "mor" : "tia";
        playerAction.clear();
        actorX(1) = 400;
        actorY(1) = 300;
        SetLatches(c.left, c.right, c.up, c.down);
        if (c.second)
            UpdateMoriFrame();
        else
            UpdateTialFrame();
        EXPECT_EQ(playerAction, "ID");
        EXPECT_FLOAT_EQ(actorX(1) - 400, c.dx);
        EXPECT_FLOAT_EQ(actorY(1) - 300, c.dy);
    }
}

TEST_F(PlayerFrameTest, NoWalkingWhileGuardingJumpingOrInAMoveButTheDepthIsSteeredDuringAScriptedMove) {
    struct Case {
        const char* action;
        int left, right, up, down;
        int16_t moveMode;
        bool second;
        double dy;
    };
    const Case cases[] = {
        {"DEF", 1, 0, 1, 0, 0, false, 0},     {"ATK1", 0, 0, 1, 0, 1, false, -4}, {"ATK1", 0, 0, 0, 1, 1, false, 4},
        {"ATK1", 1, 1, 1, 0, 1, false, -4},   {"ATK1", 1, 0, 1, 0, 1, false, 0},  {"ATK1", 0, 0, 1, 0, 0, false, 0},
        {"ATK1", 0, 0, 0, 1, 1, true, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.left << c.right << c.up << c.down << " " << c.moveMode);
        actors(1).motionPrefix = c.second ? "mor" : "tia";
        Start(Hy(0, 50), c.action);
        guardGauge(1) = 100;
        actorX(1) = 400;
        actorY(1) = 300;
        scriptMoveMode(1) = c.moveMode;
        scriptMoveStepX(1) = 0;
        SetLatches(c.left, c.right, c.up, c.down);
        if (c.second)
            UpdateMoriFrame();
        else
            UpdateTialFrame();
        EXPECT_EQ(playerAction, c.action);
        EXPECT_EQ(actorX(1), 400);
        EXPECT_DOUBLE_EQ(actorY(1) - 300, c.dy);
    }
}

TEST_F(PlayerFrameTest, JumpingDoesNotWalk) {
    playerAction = "JUMP";
    playerVelocityZ = -12;
    actorZ(1) = -40;
    SetLatches(0, 0, 1, 0);
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "JUMP");
    EXPECT_EQ(actorY(1), 298);  // the jump's own air control, not a walking step
}

TEST_F(PlayerFrameTest, IdleRuleOfEachCharacter) {
    // First character: "ID" with no latch held stands.
    playerAction = "ID";
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    // With all four held the first character walks on from its frame...
    playerAction = "ID";
    playerScriptLine = 7;
    SetLatches(1, 1, 1, 1);
    UpdateTialFrame();
    EXPECT_EQ(playerScriptLine, 7);
    // ...while for the second character four equal latches are idle: the walk restarts from frame 0, forced
    // on to frame 1 by the step written into the timer.
    actors(1).motionPrefix = "mor";
    playerAction = "ID";
    playerScriptLine = 7;
    playerLineTimer = 0;
    UpdateMoriFrame();
    EXPECT_EQ(playerAction, "ID");
    EXPECT_EQ(playerScriptLine, 1);
    EXPECT_EQ(playerLineTimer, 0);
    SetLatches(0, 0, 0, 0);
    playerAction = "ID";
    UpdateMoriFrame();
    EXPECT_EQ(playerAction, "");
}

TEST_F(PlayerFrameTest, AGuardThatEmptiesTheGaugeEndsInTheSamePassAndTheGaugeRefillsInEverySubState) {
    playerAction = "DEF";
    guardGauge(1) = 0.5;
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(guardGauge(1), 0);
    for (int16_t subState : {0, 1, 2}) {
        gameSubState = subState;
        UpdateTialFrame();
    }
    EXPECT_DOUBLE_EQ(guardGauge(1), 1.5);
    guardGauge(1) = 249.8;
    UpdateTialFrame();
    EXPECT_EQ(guardGauge(1), 250);
    // The second character's dropped guard also forces the next animation step.
    actors(1).motionPrefix = "mor";
    gameSubState = 0;
    playerAction = "DEF";
    guardGauge(1) = 0.3;
    UpdateMoriFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(playerLineTimer, 0);  // 100 was written, then the idle advanced at once
}

TEST_F(PlayerFrameTest, InvulnerabilityAndKnockbackStandStillOutsidePlay) {
    for (int16_t subState : {1, 2}) {
        gameSubState = subState;
        invulnerableFrames(1) = 5;
        knockbackSpeed(1) = 4;
        actorX(1) = 400;
        UpdateTialFrame();
        EXPECT_EQ(invulnerableFrames(1), 5);
        EXPECT_EQ(actorX(1), 400);
    }
    gameSubState = 0;
    UpdateTialFrame();
    EXPECT_EQ(invulnerableFrames(1), 4);
    EXPECT_EQ(actorX(1), 404);
    EXPECT_EQ(knockbackSpeed(1), 3.5);
}

TEST_F(PlayerFrameTest, UnderThePauseThePlayerIsDrawnFrozen) {
    Start(Hy(100, 2) + Hy(200, 2) + Hy(300, 2) + "RET,0,0\r\n");
    UpdateTialFrame();
    UpdateTialFrame();  // line 2
    gameSubState = 1;
    ClearRecording();
    for (int i = 0; i < 5; ++i) UpdateTialFrame();
    EXPECT_EQ(playerScriptLine, 2);
    const auto bodies = BodyDraws();
    ASSERT_EQ(bodies.size(), 5u);
    for (const DrawRecord& d : bodies) EXPECT_EQ(d.srcLeft, 200);
    // In a cut-scene the motion goes on.
    gameSubState = 2;
    UpdateTialFrame();
    UpdateTialFrame();
    EXPECT_EQ(playerScriptLine, 3);
}

}  // namespace
