// The player's movement and hand-made animations: walking speed, idle, walk, guard, jumps with gravity and
// landing, the end of a move, the reset after a hit, the knock-out and the dead pose.
#include <cmath>

#include "players/PlayerFixture.h"

namespace {

using PlayerMovementTest = PlayerTest;

// The weapon's speed factor gains 0.1 below 0.9 and 0.12 below 0.8, compared in single precision: 0.9f lies
// just under 0.9 as a double and walks unchanged.
TEST_F(PlayerMovementTest, WalkingSpeedFactorInSinglePrecision) {
    struct Case {
        float speed;
        float walks;
    };
    // 0.75 is below 0.8 and becomes 0.87, while 0.8 itself is not below it, takes the smaller gain
    // and becomes 0.9. From 0.9 up the factor is used as it is.
    const Case cases[] = {{0.7f, 0.82f}, {0.75f, 0.87f}, {0.8f, 0.9f}, {0.85f, 0.95f},
                          {0.9f, 0.9f},  {1.0f, 1.0f},   {1.3f, 1.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        actors(1).speedFactor = c.speed;
        actorX(1) = 400;
        // Both steps are passed as variables because the call writes the scaled values back into
        // them.
        float dx = 6, dy = 3;
        MoveTialWalk(dx, dy);
        EXPECT_FLOAT_EQ(dx, 6 * c.walks);
        EXPECT_FLOAT_EQ(dy, 3 * c.walks);
        EXPECT_EQ(actorX(1), 400 + static_cast<double>(dx));  // moved by the single-precision step
    }
    // The second character walks at its factor as it is.
    actors(1).speedFactor = 0.75f;
    // 0.75 would be raised to 0.87 for the first character, so this value tells the two rules
    // apart.
    float dx = 7, dy = 0;
    MoveMoriWalk(dx, dy);
    EXPECT_EQ(dx, 7.0f * 0.75f);
}

// The held key still selects the walk's row, but line, timer and position must keep their values.
// Frame 2 of 100-pixel cells is read from x 200.
TEST_F(PlayerMovementTest, WalkingWhilePausedIsDrawnButNeitherMovesNorAnimates) {
    gameSubState = 1;
    playerScriptLine = 2;
    playerLineTimer = 3;
    rightKeyLatch = 1;
    UpdateTialFrame();
    EXPECT_EQ(actorX(1), 400);
    EXPECT_EQ(playerScriptLine, 2);
    EXPECT_EQ(playerLineTimer, 3);
    const auto bodies = BodyDraws();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].srcLeft, 200);
    EXPECT_EQ(bodies[0].srcTop, 768);
}

TEST_F(PlayerMovementTest, WalkCyclesNineFramesOfSixPassesWithFootstepsInShallowWater) {
    stageType = 3;
    actorY(1) = 150;
    rightKeyLatch = 1;
    std::vector<int> splashFrames;
    for (int pass = 0; pass < 54; ++pass) {
        ClearEffects();
        UpdateTialFrame();
        // Put back after every pass, since 54 steps of 6 pixels would otherwise carry the player
        // 324 pixels along.
        actorX(1) = 400;
        // Effects are cleared before each pass, so a frame is noted only on the pass that raised
        // its splash.
        if (!Effects(1).empty()) splashFrames.push_back(playerScriptLine);
    }
    ASSERT_EQ(playerAction, "ID");
    EXPECT_EQ(splashFrames, (std::vector<int>{4, 8}));
    EXPECT_EQ(playerScriptLine, 0);  // 54 passes: nine frames of six, back to frame 0
    int mizu = 0;
    for (const auto& name : SoundNames()) mizu += name == "\\def\\mizu";
    EXPECT_EQ(mizu, 2);
    // The box of the walk is written into each new frame's line.
    EXPECT_EQ(scriptLines(1, 4).cellWidth, 100);
    EXPECT_EQ(scriptLines(1, 4).anchorY, -128);
}

TEST_F(PlayerMovementTest, WalkingOnFromALineLeftAtTheLastLineDoesNotFail) {
    playerScriptLine = 500;
    playerLineTimer = 0;
    rightKeyLatch = 1;
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "ID");
    // Frame 500 times a cell width of 100 would be 50000, beyond int16_t; the source position is
    // expected to stop at that type's largest value.
    EXPECT_EQ(BodyDraws().back().srcLeft, 32767);
}

TEST_F(PlayerMovementTest, SecondCharactersWalkWidensTheBoxAtOnce) {
    actors(1).motionPrefix = "mor";
    playerScriptLine = 10;  // left by the idle, beyond the walk's frames
    // A narrow box is planted so that the change to the walk's 100 pixels, centred by an anchor of
    // -50, can be seen. It must reach the line the player is still on, before the frame wraps to
    // 0.
    scriptLines(1, 10).cellWidth = 64;
    scriptLines(1, 10).anchorX = -32;
    rightKeyLatch = 1;
    UpdateMoriFrame();
    EXPECT_EQ(scriptLines(1, 10).cellWidth, 100);
    EXPECT_EQ(scriptLines(1, 10).anchorX, -50);
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(BodyDraws().back().srcTop, 896);
}

TEST_F(PlayerMovementTest, IdleEnteredWithAHighLineAndAForcedStepGoesToFrameZero) {
    playerScriptLine = 57;
    playerLineTimer = 100;
    UpdateTialFrame();
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(scriptLines(1, 0).cellWidth, 100);
    EXPECT_EQ(weaponOffsetX, 19);
    EXPECT_EQ(weaponOffsetY, -53);
    EXPECT_DOUBLE_EQ(weaponAngle, 2.29);
    EXPECT_EQ(weaponInFront, 1);
    // The ping-pong over ten frames of four passes.
    std::vector<int> cells;
    for (int pass = 0; pass < 40; ++pass) {
        ClearRecording();
        UpdateTialFrame();
        // Every fourth pass is the one that changes the frame. Frames 1 to 5 show cells 1 to 5,
        // frames 6 to 9 go back through cells 4 to 1, and the tenth step returns to frame 0.
        if (pass % 4 == 3) cells.push_back(BodyDraws()[0].srcLeft);
    }
    EXPECT_EQ(cells, (std::vector<int>{100, 200, 300, 400, 500, 400, 300, 200, 100, 0}));
}

TEST_F(PlayerMovementTest, GuardStepsOnlyInPlayLoopsOverItsLastThreeFramesAndStepsOnFrameZero) {
    playerAction = "DEF";
    // Guarding drains the gauge and an empty one ends the guard, so it starts high enough to last
    // the whole test.
    guardGauge(1) = 250;
    UpdateTialFrame();
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\step1"}));
    EXPECT_EQ(BodyDraws()[0].srcLeft, 700);
    EXPECT_EQ(BodyDraws()[0].srcTop, 256);
    std::vector<int> frames;
    for (int pass = 0; pass < 24; ++pass) {
        UpdateTialFrame();
        // Each frame lasts two passes, so sampling every other pass catches each frame once. After
        // frame 8 the guard returns to 6, not to 0, so the opening frames are played only once.
        if (pass % 2 == 0) frames.push_back(playerScriptLine);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 6}));
    EXPECT_EQ(BodyDraws().back().srcLeft, 900);
    EXPECT_EQ(weaponOffsetX, -23);
    gameSubState = 2;
    // In sub-state 2 the guard is held: its timer must not move.
    const int16_t timer = playerLineTimer;
    UpdateTialFrame();
    EXPECT_EQ(playerLineTimer, timer);
}

TEST_F(PlayerMovementTest, SecondCharactersGuardedHitShowsFrame100InTheGuardBoxThenWrapsToFrame6) {
    actors(1).motionPrefix = "mor";
    playerAction = "DEF";
    guardGauge(1) = 250;
    // A reference into the script table, so the checks below see what the frame update writes into
    // the line.
    ScriptLine& line100 = scriptLines(1, 100);
    line100.cellWidth = 0;  // nothing ever boxed this line
    line100.cellHeight = 0;
    playerScriptLine = 100;  // a successful guard
    playerLineTimer = 0;
    UpdateMoriFrame();
    EXPECT_EQ(line100.cellWidth, 64);
    EXPECT_EQ(line100.cellHeight, 128);
    EXPECT_EQ(line100.anchorX, -32);
    ASSERT_EQ(BodyDraws().size(), 1u);
    EXPECT_EQ(BodyDraws()[0].srcLeft, 256);
    EXPECT_EQ(BodyDraws()[0].srcTop, 128);
    EXPECT_EQ(BodyDraws()[0].srcRight, 256 + 64);
    EXPECT_EQ(BodyDraws()[0].srcBottom, 128 + 128);
    UpdateMoriFrame();
    EXPECT_EQ(playerScriptLine, 6);
}

TEST_F(PlayerMovementTest, AJumpFromMinus12RisesPast23PassesAndLandsOn47thOr43rdAtSpeed09) {
    for (float speed : {1.0f, 0.9f}) {
        SCOPED_TRACE(speed);
        actors(1).speedFactor = speed;
        playerAction = "JUMP";
        playerAirborne = 1;
        playerVelocityZ = -12;
        actorZ(1) = 0;
        double highest = 0;
        int passes = 0;
        while (playerAction == "JUMP" && passes < 100) {
            UpdateTialFrame();
            ++passes;
            // Height is negative above the ground, so the smallest value is the highest point.
            highest = std::min(highest, actorZ(1));
            // Gravity of 0.5 is added before each move, so after 23 passes the speed is -12 + 11.5
            // = -0.5 and the player is still rising.
            if (passes == 23 && speed == 1.0f) {
                EXPECT_LT(playerVelocityZ, 0);
            }
        }
        // At factor 1 the rise sums 11.5 + 11 + ... + 0.5 = 138 over 23 passes, one pass stands
        // still at speed 0, and 23 more fall the same 138, which makes 47. A factor of 0.9
        // shortens the flight to 43.
        EXPECT_EQ(passes, speed == 1.0f ? 47 : 43);
        if (speed == 1.0f) {
            EXPECT_EQ(highest, -138);
        }
        EXPECT_EQ(playerAction, "");
        EXPECT_EQ(playerAirborne, 0);
        EXPECT_EQ(playerScriptLine, 1);
    }
}

TEST_F(PlayerMovementTest, JumpAirControlAndPoses) {
    // Facing 1 (turned right): Right is forward (+5), Left backward (-3); the backward key shows the
    // backward pose, and falling alternates the cells every two frames.
    actors(1).facing = 1;
    playerAction = "JUMP";
    playerVelocityZ = -12;
    rightKeyLatch = 1;
    upKeyLatch = 1;
    UpdateTialFrame();
    EXPECT_EQ(actorX(1), 405);
    EXPECT_EQ(actorY(1), 298);
    EXPECT_EQ(BodyDraws().back().srcLeft, 400);
    EXPECT_EQ(weaponInFront, 0);
    rightKeyLatch = 0;
    leftKeyLatch = 1;
    UpdateTialFrame();
    // Up is still held but only x is checked here: 405 less the backward step of 3.
    EXPECT_EQ(actorX(1), 402);
    EXPECT_EQ(BodyDraws().back().srcLeft, 900);
    EXPECT_EQ(BodyDraws().back().srcTop, 0);
    EXPECT_EQ(weaponOffsetX, 53);
    // Falling on frame 0 or 1: the alternate cells.
    playerVelocityZ = 3;
    // High enough that a pass at falling speed does not land, which would end the jump before its
    // pose is drawn.
    actorZ(1) = -100;
    playerScriptLine = 3;
    // A jump frame lasts two passes, and frame 3 is followed by frame 0.
    playerLineTimer = 1;  // advances to frame 0 in this pass
    UpdateTialFrame();
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(BodyDraws().back().srcLeft, 900);
    EXPECT_EQ(BodyDraws().back().srcTop, 384);
}

TEST_F(PlayerMovementTest, LandingInShallowWaterSplashesAndPlaysTheWaterSound) {
    stageType = 3;
    // 200 is the first depth that counts as dry, so the pair tests both sides of the limit.
    for (double depth : {150.0, 200.0}) {
        SCOPED_TRACE(depth);
        ClearRecording();
        ResetSoundState();
        ClearEffects();
        actorY(1) = depth;
        playerAction = "JUMB";
        playerAirborne = 1;
        // One pass at this speed more than covers the 2 pixels left, so the landing falls in the
        // single update below.
        playerVelocityZ = 5;
        actorZ(1) = -2;
        UpdateTialFrame();
        EXPECT_EQ(playerAction, "");
        if (depth < 200) {
            EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\step1", "\\def\\mizu"}));
            EXPECT_EQ(Effects(1).size(), 2u);
        } else {
            EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\step1"}));
            EXPECT_TRUE(Effects(1).empty());
        }
    }
}

TEST_F(PlayerMovementTest, EndOfAMoveByCharacterAndPlace) {
    struct Case {
        bool second;
        const char* action;
        double z;
        const char* after;
        double velocity;
        int16_t line, timer;
    };
    const Case cases[] = {
        {false, "J-ATK1", -50, "JUMB", 7, 33, 4}, {false, "ATK3", -50, "JUMB", 0, 33, 4},
        {true, "ATK3", -50, "JUMB", -2, 33, 4},   {false, "ATK3", 0, "", 7, 1, 4},
        {true, "ATK3", 0, "", 7, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " " << c.action << " " << c.z);
        playerAction = c.action;
        actorZ(1) = c.z;
        playerVelocityZ = 7;
        playerScriptLine = 33;
        playerLineTimer = 4;
        leftKeyLatch = downKeyLatch = 1;
        afterimageOn(1) = 1;
        scriptMoveMode(1) = 1;
        // Cleared so that a box written by the ending shows. It is expected only for the first
        // character on the ground.
        scriptLines(1, 1).cellWidth = 0;
        if (c.second)
            FinishMoriMotion();
        else
            FinishTialMotion();
        EXPECT_EQ(playerAction, c.after);
        EXPECT_EQ(playerVelocityZ, c.velocity);
        EXPECT_EQ(playerScriptLine, c.line);
        EXPECT_EQ(playerLineTimer, c.timer);
        EXPECT_EQ(playerAirborne, c.z < 0 ? 1 : 0);
        // These are switches of 0 or 1, so a sum of zero means each one was released.
        EXPECT_EQ(leftKeyLatch + downKeyLatch + afterimageOn(1) + scriptMoveMode(1), 0);
        EXPECT_EQ(scriptLines(1, 1).cellWidth, !c.second && c.z == 0 ? 100 : 0);
    }
}

TEST_F(PlayerMovementTest, AnAirMoveThatLandsPassesThroughTheFallingFormBeforeStanding) {
    // The line lasts 50 passes, so it is the landing and not the script's end that finishes the
    // move.
    Start(Hy(100, 50), "J-ATK1");
    actorZ(1) = -1;
    playerVelocityZ = 3;
    playerAirborne = 1;
    // The runner's gravity lands the air move, which ends falling; the jump handler of the same pass
    // lands it again and it stands.
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(playerAirborne, 0);
    // One step sound for each of the two landings in this pass.
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\step1", "\\def\\step1"}));
    EXPECT_EQ(playerScriptLine, 1);
}

TEST_F(PlayerMovementTest, ResetAfterAHitReleasesEverythingAndWritesTheBox) {
    playerAction = "ATK2";
    playerScriptLine = 12;
    upKeyLatch = rightKeyLatch = 1;
    playerAirborne = 1;
    ResetPlayerAction();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(upKeyLatch + rightKeyLatch + playerAirborne, 0);
    // The standing box goes into the line the player was on, 12, so the next drawing from that
    // line has the right size.
    EXPECT_EQ(scriptLines(1, 12).cellWidth, 100);
    EXPECT_EQ(scriptLines(1, 12).cellHeight, 128);
    EXPECT_EQ(scriptLines(1, 12).anchorX, -50);
    EXPECT_EQ(scriptLines(1, 12).anchorY, -128);
}

class KnockoutTest : public PlayerTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture has to be prepared by
        // hand before anything is built on it.
        PlayerTest::SetUp();
        Script("tiahuk1", Hy(900, 30, -128, 512));
        Script("zinuwaz3", Hy(64, 30));
        actors(4).motionPrefix = "zinu";
        actors(1).hp = -4;
        selectedCompanion = 1;
        // The knock-down motion: its END runs the knock-out.
        Start(Hy(100, 1) + "END\r\n", "DOWN");
    }
};

TEST_F(KnockoutTest, WithLivesLeftTheKnockdownMotionsEndRevivesThePlayer) {
    // A companion in state 2 is free to help; it ends up acting, with its own script loaded.
    actors(4).state = 2;
    leftKeyLatch = jumpKeyLatch = 1;
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "ATKHUK");
    EXPECT_EQ(actors(1).hp, 250);
    EXPECT_EQ(invulnerableFrames(1), 50);
    EXPECT_EQ(glowFrames(1), 50 - 1);  // the revival move's first drawing already used one glow frame
    // Cell 900 comes from tiahuk1, so the revival script has replaced the knock-down motion.
    EXPECT_EQ(scriptLines(1, 1).cellX, 900);
    EXPECT_EQ(leftKeyLatch + jumpKeyLatch, 0);
    EXPECT_EQ(livesLeft, 5);
    EXPECT_EQ(Spawns(), (std::vector<std::pair<double, double>>{{400, 120}, {400, 120}}));
    EXPECT_EQ(actors(4).state, stateActing);
    EXPECT_EQ(scriptLines(4, 1).cellX, 64);
}

TEST_F(KnockoutTest, ABusyCompanionDoesNotAssist) {
    actors(4).state = 5;
    UpdateTialFrame();
    EXPECT_EQ(playerAction, "ATKHUK");
    // An empty first line shows that no assist script was loaded for the companion.
    EXPECT_EQ(scriptLines(4, 1).code, 0);
}

TEST_F(KnockoutTest, AStageKnockoutConversationRefillsTheHitPointsAndTakesOver) {
    livesLeft = 1;
    // Names the conversation file written below. With it set, the knock-out opens the talk instead
    // of the revival: hit points are refilled, but the player stays DOWN without invulnerability
    // and the companion keeps its state.
    playerDownTalk = "down1";
    folder_.Write("stk/down1.kai", "1,\"\",20,300,0,\"NON\",\"...\"\r\n0,\"\",0,0,0,\"NON\",\"\"\r\n");
    actors(4).state = 1;
    UpdateTialFrame();
    EXPECT_EQ(actors(1).hp, 250);
    EXPECT_EQ(conversationActive, 1);
    EXPECT_EQ(playerAction, "DOWN");
    EXPECT_EQ(actors(4).state, 1);
    EXPECT_EQ(invulnerableFrames(1), 0);
    // The knock-down motion is over: the runner holds at the last line instead of ending again.
    for (int i = 0; i < 3; ++i) UpdateTialFrame();
    // 500 is the last line of the script table; resting there keeps END from running the knock-out
    // a second time.
    EXPECT_EQ(playerScriptLine, 500);
    EXPECT_EQ(playerAction, "DOWN");
}

TEST_F(KnockoutTest, WithNoLivesLeftTheGameIsOverWithoutRefill) {
    // Without lives nothing is refilled or spawned: the screen changes and the same pass already
    // leaves the player in the dead pose.
    livesLeft = 0;
    UpdateTialFrame();
    EXPECT_EQ(screenMode, 10);
    EXPECT_EQ(actors(1).hp, -4);
    EXPECT_EQ(playerAction, "SIN") << "the game-over screen shows the dead pose";
    EXPECT_TRUE(Spawns().empty());
}

TEST_F(PlayerMovementTest, DeadPoseOfEachCharacter) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        ClearRecording();
        playerAction = "SIN";
        // Line, timer, glow and flash start at values the pose must overwrite, so a forgotten
        // reset shows up.
        playerScriptLine = 40;
        playerLineTimer = 9;
        glowFrames(1) = 30;
        chargeFlashFrames = 6;
        weaponOffsetX = 0;
        if (second)
            UpdateMoriFrame();
        else
            UpdateTialFrame();
        EXPECT_EQ(playerScriptLine, 1);
        EXPECT_EQ(playerLineTimer, 0);
        EXPECT_EQ(glowFrames(1), 0);
        EXPECT_EQ(chargeFlashFrames, 0);
        EXPECT_EQ(BodyDraws()[0].srcLeft, second ? 64 : 100);
        EXPECT_EQ(BodyDraws()[0].srcTop, second ? 0 : 128);
        // Only the first character's pose places the weapon; for the second the offset stays at
        // the 0 set above.
        EXPECT_EQ(weaponOffsetX, second ? 0 : 40);
        EXPECT_EQ(Draws(11).size(), second ? 0u : 1u);
    }
}

TEST_F(PlayerMovementTest, SecondCharactersDoubleJumpSpinsWhileRisingInItsSmallBox) {
    actors(1).motionPrefix = "mor";
    playerAction = "JUMP2";
    playerVelocityZ = -10;
    actorZ(1) = -60;
    playerScriptLine = 1;
    UpdateMoriFrame();
    // The spin uses a box of half the usual 128 height, anchored at -64 so that its lower edge
    // stays at the feet.
    EXPECT_EQ(scriptLines(1, 1).cellHeight, 64);
    EXPECT_EQ(scriptLines(1, 1).anchorY, -64);
    EXPECT_EQ(BodyDraws().back().srcLeft, 512);
    EXPECT_EQ(BodyDraws().back().srcTop, 448);
    // Gravity comes first, so the speed becomes -9.5 and the height -60 - 9.5.
    EXPECT_EQ(actorZ(1), -69.5);
}

}  // namespace
