// The first character's keyboard reader: key latches, jumps, guard, attacks and the combo queue, the gauge
// moves, and the charge releases.
#include "players/InputFixture.h"

namespace {

// SetUpReader receives these together with the reader. The motions expected to be loaded or queued
// below are all in the list, so keep the two in step when adding a case.
const char* const kMotions[] = {"tiawaz1",  "tiawaz2",  "tiawaz2b",  "tiawaz3",   "tiawaz3b",   "tiawaz6",
                                "tiawaz6b", "tiawaz7",  "tiawaz7b",  "tiawaz9",   "tiawaz9b",   "tiawaz10",
                                "tiawaz10b", "tiawaz14", "tiawazTH", "tiawazTH2", "tiawazMet1", "tiawazJ1",
                                "tiawazJ2", "tiawazJ3", "tiawazJ4",  "tiawazJ5",  "tiawazJ6",   "tiahuk1"};

// Frame takes the keys held down in one frame and runs the reader on them. A key that stays down
// is not a new press, which is why the tests put an empty Frame between presses.
class TialInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        SetUpReader(kMotions, ReadTialInput);
    }
};

TEST_F(TialInputTest, APressStartsTheComboAndHoldingQueuesOnlyOnce) {
    Frame({vkZ});
    EXPECT_EQ(playerAction, "ATK1");
    EXPECT_EQ(Loaded(), "tiawaz1");
    EXPECT_EQ(shownMoveName, "スウィングアップ");
    EXPECT_EQ(moveNameTimer, 200);
    queuedAction.clear();
    for (int i = 0; i < 5; ++i) Frame({vkZ});
    EXPECT_EQ(queuedAction, "");  // held: no new press
    Frame({});
    Frame({vkZ});
    EXPECT_EQ(queuedAction, "ATK2");
    EXPECT_EQ(queuedMotion, "tiawaz2");
    EXPECT_EQ(pendingMoveName, "スウィングダウン");
    EXPECT_EQ(shownMoveName, "スウィングアップ");  // a queued step shows its name when it starts
    // Loaded reports the motion loaded since it was last asked and then forgets it; empty means
    // the press queued a step without starting anything.
    EXPECT_EQ(Loaded(), "");
    // Every combo row queues by the current action; the ones without a row queue nothing.
    const std::pair<const char*, const char*> rows[] = {
        {"ATK3", "ATK4"},   {"ATK5", "ATK6"},   {"ATKR1", "ATKCP1"}, {"ATKCC2", "ATKR3"},
        {"ATKTHF", "ATK1B"}, {"ATK2B", "ATK3"}, {"ATK6", ""},        {"J-ATK1", ""},
    };
    for (const auto& [current, queued] : rows) {
        SCOPED_TRACE(current);
        queuedAction.clear();
        playerAction = current;
        Frame({});
        Frame({vkZ});
        EXPECT_EQ(queuedAction, queued);
        EXPECT_EQ(playerAction, current);
    }
}

TEST_F(TialInputTest, APressDuringARecoveryStartsTheComboAtOnceAndInTheAirAnAirAttack) {
    playerAction = "ATKREC";
    Frame({vkZ});
    EXPECT_EQ(playerAction, "ATK1");
    EXPECT_EQ(Loaded(), "tiawaz1");
    playerAction = "JUMP";
    // A marker for the name on screen: a ground combo would replace it, the air attack leaves it
    // alone.
    shownMoveName = "x";
    Frame({});
    Frame({vkZ});
    EXPECT_EQ(playerAction, "J-ATK1");
    EXPECT_EQ(Loaded(), "tiawazJ1");
    EXPECT_EQ(shownMoveName, "x");
}

TEST_F(TialInputTest, AKeyHeldFromAClosedDialogueActsOnTheNextFrame) {
    // The confirm key that closed the dialogue is still down when input resumes; the conversation left the
    // attack latch at 0 and input did not run while it lasted, so the key counts as a press.
    Frame({vkZ});
    playerAction.clear();
    attackKeyLatch = 0;
    Frame({vkZ});
    EXPECT_EQ(playerAction, "ATK1");
    Frame({});
    playerAction.clear();
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "JUMP");
}

TEST_F(TialInputTest, JumpPressStartsTheJumpWithItsVoiceOnlyWhenStanding) {
    actorZ(1) = 0;
    playerScriptLine = 9;
    Frame({vkV});
    EXPECT_EQ(playerAction, "JUMP");
    EXPECT_EQ(playerVelocityZ, -12);
    EXPECT_EQ(playerAirborne, 1);
    EXPECT_EQ(playerScriptLine, 0);
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "\\def\\tiaido1");
    EXPECT_EQ(sounds[0].volume, SoundBufferVolume(2));
    Frame({vkV});
    Frame({vkSpace});
    EXPECT_EQ(Sounds().size(), 1u);
    // A press while still airborne (back to standing before the landing) jumps without a new launch.
    Frame({});
    playerAction.clear();
    // Only a launch sets the speed to -12. Here playerAirborne is still 1 from the first jump, so
    // the action becomes JUMP while the speed of 3 stays.
    playerVelocityZ = 3;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "JUMP");
    EXPECT_EQ(playerVelocityZ, 3);
    // Guarding, a press does not jump (and with the gauge at 70 or less no guard counter fires).
    Frame({});
    playerAction = "DEF";
    guardGauge(1) = 70;
    Frame({vkC, vkSpace});
    EXPECT_EQ(playerAction, "DEF");
}

TEST_F(TialInputTest, RightHeldWhileGuardingHoldsTheGuardOnLine3AndTurnsThePlayer) {
    actors(1).facing = 0;
    Frame({vkC});
    EXPECT_EQ(playerAction, "DEF");
    for (int i = 0; i < 3; ++i) {
        playerScriptLine = 7;
        playerLineTimer = 1;
        Frame({vkC, vkRight});
        EXPECT_EQ(playerScriptLine, 3);
        EXPECT_EQ(playerLineTimer, 0);
    }
    EXPECT_EQ(actors(1).facing, 1);
    EXPECT_EQ(rightKeyLatch, 1);
    Frame({vkC});
    EXPECT_EQ(rightKeyLatch, 0);
    Frame({});
    EXPECT_EQ(playerAction, "");
    guardGauge(1) = 70;
    Frame({vkC});
    EXPECT_EQ(playerAction, "");  // the guard needs more than 70
}

TEST_F(TialInputTest, APauseKeyHeldOverSeveralFramesOpensThePauseOnce) {
    Frame({vkShift});
    EXPECT_EQ(gameSubState, 1);
    gameSubState = 0;  // resumed while the key is still held
    // Shift is swapped for Esc with no empty frame between them. One latch serves both keys, so
    // this counts as the same hold and the pause stays closed.
    for (int i = 0; i < 3; ++i) Frame({vkEsc});
    EXPECT_EQ(gameSubState, 0);
    EXPECT_EQ(menuKeyLatch, 1);
    Frame({});
    EXPECT_EQ(menuKeyLatch, 0);
    Frame({vkEsc});
    EXPECT_EQ(gameSubState, 1);
}

TEST_F(TialInputTest, HoldingAJumpKeyWhileHitRecoversOnTheGroundOrInTheAir) {
    selectedCompanion = 1;
    actors(4).motionPrefix = "zinu";
    actors(4).state = 5;
    // The key goes down before the hit and is not released anywhere in this test, so recovery
    // depends on the key being held and not on a new press.
    Frame({vkSpace});
    playerAction = "DAM";
    launchedFlag(1) = 1;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "DAM");  // still launched
    launchedFlag(1) = 0;
    glowFrames(1) = 5;
    invulnerableFrames(1) = 5;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "ATKREC");
    EXPECT_EQ(Loaded(), "tiahuk1");
    EXPECT_EQ(guardGauge(1), 0);
    // The ground recovery adds 20 to both counters, 5 + 20 = 25. In the air it adds 15: glow goes
    // from 5 to 20 and invulnerability from 0 to 15.
    EXPECT_EQ(glowFrames(1), 25);
    EXPECT_EQ(invulnerableFrames(1), 25);
    EXPECT_EQ(SoundNames().back(), "\\def\\REN1");
    EXPECT_EQ(actors(4).state, stateActing);  // the companion in a move of its own (state 5) still assists
    EXPECT_EQ(scriptLines(4, 1).cellX, 77);

    struct Case {
        double z;
        const char* after;
    };
    // z is negative above the ground. -31 is just high enough and -30 is not; unlike on the
    // ground, the launched flag does not prevent this recovery.
    for (const Case& c : {Case{-31, "J-ATKREV"}, Case{-30, "J-DAM"}}) {
        SCOPED_TRACE(c.z);
        playerAction = "J-DAM";
        launchedFlag(1) = 1;
        actorZ(1) = c.z;
        guardGauge(1) = 71;
        glowFrames(1) = 5;
        invulnerableFrames(1) = 0;
        Frame({vkSpace});
        EXPECT_EQ(playerAction, c.after);
        if (c.z < -30) {
            EXPECT_EQ(Loaded(), "tiawazJ6");
            EXPECT_EQ(glowFrames(1), 20);
            EXPECT_EQ(invulnerableFrames(1), 15);
        }
    }
}

TEST_F(TialInputTest, AttackCancelBlocksTheGuardCounterUntilTheJumpKeysAreReleased) {
    playerAction = "ATK3";
    queuedAction = "ATK4";
    guardGauge(1) = 171;
    actorZ(1) = 0;
    scriptMoveMode(1) = 1;
    Frame({vkSpace, vkC});
    EXPECT_EQ(playerAction, "DEF");  // cancelled, and the guard starts in the same frame
    EXPECT_EQ(guardGauge(1), 100);
    EXPECT_EQ(jumpKeyLatch, 2);
    EXPECT_EQ(scriptMoveMode(1), 0);
    EXPECT_EQ(queuedAction, "ATK4");
    EXPECT_EQ(Loaded(), "");
    EXPECT_EQ(invulnerableFrames(1), 10);
    EXPECT_EQ(Spawns(), (std::vector<std::pair<double, double>>{{400, 230}}));
    // The cancel left a gauge of 100, above the 70 a guard counter needs, so it is the latch value
    // 2 that holds it back. The next frame, with only the guard key down, clears the latch, and
    // the press of V then counters.
    Frame({vkSpace, vkC});
    EXPECT_EQ(playerAction, "DEF");  // no guard counter while the latch is 2
    Frame({vkC});
    Frame({vkV, vkC});
    EXPECT_EQ(playerAction, "ATKREC");
    EXPECT_EQ(Loaded(), "tiawaz3b");
    EXPECT_EQ(invulnerableFrames(1), 40);

    // The cancel needs the ground and a gauge above 170.
    for (const auto& [z, gauge] : {std::pair{-1.0, 250.0}, std::pair{0.0, 170.0}}) {
        // Each pair breaks just one condition: 250 is plenty but z is off the ground, then the
        // player stands but 170 is the limit itself. The empty frame makes the following Space a
        // new press.
        Frame({});
        playerAction = "ATK2";
        actorZ(1) = z;
        guardGauge(1) = gauge;
        Frame({vkSpace});
        EXPECT_EQ(playerAction, "ATK2");
    }
}

// One charge held for the given number of frames and then released, at a given level and during a
// given action. A move that starts at once fills loaded and leaves queued empty; one that has to
// wait for the running move does the opposite.
struct ReleaseCase {
    int16_t spLevel;
    const char* action;
    int frames;
    const char* after;          // the action afterwards
    const char* loaded;         // the motion loaded at once ("" none)
    const char* queued;         // queuedAction afterwards
    const char* queuedMotion;   // queuedMotion afterwards
    const char* name;           // pendingMoveName afterwards
    int16_t invulnerable;       // from 0
};

TEST_F(TialInputTest, ChargeReleasesByActionCountAndLevel) {
    // The level caps what a long hold can reach: 300 frames at level 1 still give tiawaz7, while
    // 230 at level 6 give tiawazTH. Some rows mark limits: during J-ATK1, 41 frames load tiawazJ2
    // and 40 do nothing; during ATKCP2, 39 frames queue a move and 50 do not.
    const ReleaseCase cases[] = {
        {1, "", 300, "ATKEND", "tiawaz7", "", "tiawaz7", "チャージピアス", 0},
        {2, "ID", 100, "ATKR2", "tiawaz3b", "", "tiawaz3b", "リボルヴ", 30},
        {2, "", 45, "ATKR2", "tiawaz3b", "", "tiawaz3b", "リボルヴ", 30},
        {3, "", 90, "ATKEND", "tiawaz6", "", "tiawaz6", "ライジングピアス", 30},
        {4, "", 125, "ATKEND", "tiawaz10b", "", "tiawaz10b", "ムーンバード", 80},
        {5, "", 170, "ATKEND", "tiawaz9", "", "tiawaz9", "トリプルチャージ", 40},
        {6, "", 230, "ATKR3", "tiawazTH", "", "tiawazTH", "サンダーストーム", 40},
        {4, "ATK2", 130, "ATK2", "", "ATKEND", "tiawaz10", "ムーンバード", 15},
        {3, "ATK2", 130, "ATK2", "", "ATKEND", "tiawaz6b", "ライジングピアス", 0},
        {6, "ATK5", 201, "ATK5", "", "ATKTHF2", "tiawazTH2", "サンダーフォール", 15},
        {1, "ATK1", 10, "ATK1", "", "ATKCP2", "tiawaz7b", "チャージピアス", 0},
        {6, "JUMP", 10, "J-ATK1", "tiawazJ1", "", "tiawazJ1", "ラッシュピアス", 0},
        {6, "JUMP", 170, "J-ATK1", "tiawazJ5", "", "tiawazJ5", "ラッシュピアス", 0},
        {6, "JUMB", 40, "JUMB", "", "", "", "", 0},
        {6, "JUMB", 210, "J-ATK1", "tiawazJ6", "", "tiawazJ6", "ラッシュピアス", 0},
        {6, "J-ATK1", 41, "J-ATK1", "tiawazJ2", "", "tiawazJ2", "", 0},
        {6, "J-ATK1", 40, "J-ATK1", "", "", "old", "", 0},
        {3, "ATKCP2", 50, "ATKCP2", "", "", "old", "", 0},
        {3, "ATKCP2", 39, "ATKCP2", "", "ATKEND", "tiawaz6b", "ライジングピアス", 0},
        {3, "ATKTHF", 5, "ATKTHF", "", "ATKEND", "tiawazMet1", "シャイニングウィング", 0},
        {3, "ATKR2", 5, "ATKR2", "", "ATK2", "tiawaz1", "", 0},
        {3, "ATKR3", 5, "ATKR3", "", "ATKEND", "tiawaz10", "ムーンバード", 0},
        {3, "ATKR3", 60, "ATKR3", "", "ATKTHF", "tiawaz9b", "トリプルチャージ", 0},
        {3, "ATKR3", 95, "ATKR3", "", "ATKTHF", "tiawazTH2", "サンダーフォール", 0},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spLevel << " " << c.action << " " << c.frames);
        spLevel = c.spLevel;
        playerAction = c.action;
        queuedAction.clear();
        // A value that is no motion's name, so a row that must leave queuedMotion alone can prove
        // it. The 40-frame JUMB row is different: it expects the field emptied.
        queuedMotion = "old";
        pendingMoveName.clear();
        invulnerableFrames(1) = 0;
        playerVelocityZ = 5;
        // Throws away what the previous row loaded, which would otherwise be read as this row's
        // motion.
        Loaded();
        Charge(c.frames);
        EXPECT_EQ(playerAction, c.after);
        EXPECT_EQ(Loaded(), c.loaded);
        EXPECT_EQ(queuedAction, c.queued);
        EXPECT_EQ(queuedMotion, c.queuedMotion);
        EXPECT_EQ(pendingMoveName, c.name);
        EXPECT_EQ(invulnerableFrames(1), c.invulnerable);
        EXPECT_EQ(chargeFrames, 0);
        EXPECT_EQ(moveNameTimer, 200);
        // The name on screen is compared only for moves that start at once. J-ATK1 rows are left
        // out because their follow-up sets no new name.
        if (std::string(c.loaded).size() > 0 && std::string(c.action) != "J-ATK1") {
            EXPECT_EQ(shownMoveName, c.name);
        }
    }
}

TEST_F(TialInputTest, AFallingReleaseAbove40HopsAndTheTopStandingMoveIsCounted) {
    spLevel = 6;
    playerAction = "JUMB";
    playerVelocityZ = 5;
    Charge(60);
    // Upward speed is negative, so the release turns a fall of 5 into a small hop of 2.
    EXPECT_EQ(playerVelocityZ, -2);
    EXPECT_EQ(playerAction, "J-ATK1");
    playerAction.clear();
    Charge(230);
    EXPECT_EQ(topChargeMoveCount, 1);
    // A later short tap during "ATKR2" started by a release queues the second swing.
    playerAction.clear();
    spLevel = 2;
    Charge(45);
    EXPECT_EQ(playerAction, "ATKR2");
    EXPECT_EQ(queuedAction, "");
    Charge(3);
    EXPECT_EQ(queuedAction, "ATK2");
    EXPECT_EQ(queuedMotion, "tiawaz1");
}

TEST_F(TialInputTest, ChargeCountsWhateverTheActionAndSaturates) {
    playerAction = "DAM";
    for (int i = 0; i < 3; ++i) Frame({vkX});
    EXPECT_EQ(chargeFrames, 3);
    // 32767 is the largest signed 16-bit value; one more would not fit, so the count has to stay
    // there.
    chargeFrames = 32767;
    Frame({vkX});
    EXPECT_EQ(chargeFrames, 32767);
}

}  // namespace
