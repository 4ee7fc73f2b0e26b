// The second character's keyboard reader: the double jump, guard timers, the punch combo with its link
// lines and the queue dropped at the end of a motion, the gauge moves, the charge releases and the air links
// of the kick chain with their height limit.
#include <algorithm>

#include "players/InputFixture.h"

namespace {

// Feeds key presses frame by frame to the second character's key reader and checks the action,
// motion, queue, speed and timers it leaves behind. The tests write the starting state straight
// into slot 1 and the player globals, run frames or whole charges through the base class, and read
// the same globals back. Empty frames between presses let go of the keys, so that the next press
// counts as a new one. Only the punch chain test also runs the frame update after the reader,
// because link lines and motion ends take effect there. The tables put several cases through one
// loop, which has to reset whatever the previous case left.
const char* const kMotions[] = {"morwaz1",  "morwaz1b",  "morwaz1c", "morwaz1d",  "morwaz2",   "morwaz2b",
                                "morwaz3",  "morwaz6",   "morwaz6b", "morwaz7",   "morwaz12",  "morwaz12b",
                                "morwaz13", "morwaz13b", "morwaz13c", "morwaz14", "morwaz14b", "morwaz15",
                                "morwaz16", "morwaz16b", "morwazAR", "morwazJ1",  "morwazJ2",  "morwazJ3",
                                "morwazJ4", "morwazJ5",  "morwazJ6", "morwazJT1", "morwazJT2"};

class MoriInputTest : public InputTest {
protected:
    // The base setup has to run first, so that the second character's values written here are the
    // ones that stay in slot 1.
    void SetUp() override {
        InputTest::SetUp();
        SetUpReader(kMotions, ReadMoriInput);
        ActorRecord& p = actors(1);
        p.name = "モリンリ";
        p.motionPrefix = "mor";
        p.textureName = "mori";
        p.bodyWidth = 64;
        p.speedFactor = 0.9f;
    }
};

TEST_F(MoriInputTest, AJumpPressWhileFallingJumpsAgainOnceFromFourActions) {
    // Height 0 is the ground and negative values are up, so a velocity of -13 rises and a positive
    // one falls.
    actorZ(1) = 0;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "JUMP");  // the ground jump rises: no double jump in the same frame
    EXPECT_EQ(playerVelocityZ, -13);
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(playerLineTimer, 100);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name, "\\def\\morwaz1");
    EXPECT_EQ(Sounds()[0].group, 1);
    EXPECT_EQ(Sounds()[0].pan, SoundBufferPan(500));
    EXPECT_EQ(Sounds()[0].volume, SoundBufferVolume(2));
    Frame({});
    // V is a jump key like Space. The press is ignored only because the velocity is still
    // negative.
    Frame({vkV});
    EXPECT_EQ(playerAction, "JUMP");  // still rising
    EXPECT_EQ(playerVelocityZ, -13);
    Frame({});
    playerVelocityZ = 0.5;
    playerScriptLine = 3;
    playerLineTimer = 1;
    Frame({vkV});
    EXPECT_EQ(playerAction, "JUMP2");
    EXPECT_EQ(playerVelocityZ, -10);
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(playerLineTimer, 100);
    EXPECT_EQ(SoundNames().back(), "\\def\\morwaz2");
    EXPECT_EQ(Sounds().back().volume, SoundBufferVolume(2));
    Frame({});
    playerVelocityZ = 3;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "JUMP2");  // a second double jump needs one of the four actions again
    EXPECT_EQ(playerVelocityZ, 3);

    struct Case {
        const char* action;
        double velocity;
        const char* after;
    };
    // The launch needs both a fitting action and a velocity above 0. "JUMP" at exactly 0 therefore
    // stays as it is, and the air kick, the arrow and the hit state refuse even while falling.
    const Case cases[] = {
        {"J-ATK3", 1, "JUMP2"}, {"J-ATK2", 1, "JUMP2"}, {"JUMB", 1, "JUMP2"},  {"JUMP", 0, "JUMP"},
        {"J-ATK1", 1, "J-ATK1"}, {"J-ATKG", 1, "J-ATKG"}, {"DAM", 1, "DAM"},
        // Standing but still airborne: the press jumps without a launch, and the fall makes it a double jump.
        {"", 1, "JUMP2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Releases Space from the case before, otherwise the press below would not be a new one.
        Frame({});
        playerAction = c.action;
        guardGauge(1) = 0;  // no gauge move
        playerAirborne = 1;
        playerVelocityZ = c.velocity;
        Frame({vkSpace});
        EXPECT_EQ(playerAction, c.after);
        // A launch replaces the speed with -10 whatever it was, and a refused press must leave it
        // untouched.
        EXPECT_EQ(playerVelocityZ, std::string(c.after) == "JUMP2" ? -10 : c.velocity);
    }
}

TEST_F(MoriInputTest, AnAttackPressInTheAirKicksAndInTheDoubleJumpShoots) {
    playerAction = "JUMP";
    // The marker shows that the plain air kick starts without announcing a name, unlike the arrow
    // below.
    shownMoveName = "x";
    Frame({vkZ});
    EXPECT_EQ(playerAction, "J-ATK1");
    EXPECT_EQ(Loaded(), "morwazJ1");
    EXPECT_EQ(shownMoveName, "x");
    Frame({});
    playerAction = "JUMP2";
    // A falling speed of 4 turns into -2, so the shot replaces the speed with a small hop and does
    // not add to it.
    playerVelocityZ = 4;
    Frame({vkZ});
    EXPECT_EQ(playerAction, "J-ATKG");
    EXPECT_EQ(Loaded(), "morwaz2");
    EXPECT_EQ(shownMoveName, "サプライズアロー");
    EXPECT_EQ(playerVelocityZ, -2);
    EXPECT_EQ(moveNameTimer, 200);
}

// Writing 100 to the line timer makes the script step on at once instead of waiting for the pose
// to run out. The guard uses this on entry, while Right is held and on release.
TEST_F(MoriInputTest, GuardTimersForceTheNextStepAndRightHeldKeepsLine1) {
    actors(1).facing = 0;
    Frame({vkC});
    EXPECT_EQ(playerAction, "DEF");
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(playerLineTimer, 100);
    for (int i = 0; i < 3; ++i) {
        playerScriptLine = 7;
        playerLineTimer = 1;
        Frame({vkC, vkRight});
        EXPECT_EQ(playerScriptLine, 1);
        EXPECT_EQ(playerLineTimer, 100);
    }
    EXPECT_EQ(actors(1).facing, 1);
    playerLineTimer = 1;
    // Letting go of C ends the guard. The timer was set to 1 just before, so the 100 is proved to
    // be written by the release itself.
    Frame({});
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(playerLineTimer, 100);
}

TEST_F(MoriInputTest, PunchesChainAtTheirLinkLinesAndAStepQueuedAfterTheLastLinkIsDroppedAtTheEnd) {
    // Two punches with a link line after their first pose; marked so the loads can be told apart.
    Script("morwaz1", Hy(1, 6) + "REN\r\n" + Hy(1, 6) + "END\r\n");
    Script("morwaz1b", Hy(2, 6) + "REN\r\n" + Hy(2, 6) + "END\r\n");
    std::vector<std::string> actions;
    std::vector<std::string> queued;
    const std::vector<int> pressFrames = {0, 2, 12};
    for (int f = 0; f < 20; ++f) {
        const bool press = std::find(pressFrames.begin(), pressFrames.end(), f) != pressFrames.end();
        if (press)
            Frame({vkZ});
        else
            Frame({});
        // The reader runs before the update, so a step queued in a frame is already there when the
        // script reaches a link line in that frame.
        UpdateMoriFrame();
        actions.push_back(playerAction);
        queued.push_back(queuedAction);
    }
    EXPECT_EQ(actions[0], "ATK1");
    EXPECT_EQ(queued[2], "ATK2");
    EXPECT_EQ(actions[4], "ATK1");
    EXPECT_EQ(actions[5], "ATK2");  // the link line of the first punch
    EXPECT_EQ(queued[5], "");
    EXPECT_EQ(shownMoveName, "パンチ");
    EXPECT_EQ(queued[12], "ATK3");  // queued after the second punch's link line
    EXPECT_EQ(actions[16], "ATK2");
    // The second punch starts at frame 5 and holds two poses of 6 frames, so it ends at 5 + 12 =
    // 17.
    EXPECT_EQ(actions[17], "");  // its end
    EXPECT_EQ(queued[17], "");  // and the queue is dropped with it
    // Dropping the queue empties the action but keeps the motion name. A filled queuedMotion
    // therefore does not mean that a step is waiting; queuedAction has to be checked.
    EXPECT_EQ(queuedMotion, "morwaz3");
}

TEST_F(MoriInputTest, ComboPressesQueueByTheCurrentAction) {
    Frame({vkZ});
    EXPECT_EQ(playerAction, "ATK1");
    EXPECT_EQ(Loaded(), "morwaz1");
    EXPECT_EQ(shownMoveName, "パンチ");
    struct Row {
        const char* current;
        const char* queued;
        const char* motion;
        const char* name;
    };
    // The current action alone picks the next step. The last three rows have no successor, so a
    // press there must leave all three queue fields empty.
    const Row rows[] = {
        {"ATK1", "ATK2", "morwaz1b", "パンチ"},          {"ATK2", "ATK3", "morwaz3", "ターンキック"},
        {"ATK5", "ATK6", "morwaz12b", "アッパーキック"},  {"ATKBRE2", "ATKBRE3", "morwaz1d", "パンチ"},
        {"ATKBRE3", "ATK4", "morwaz3", "ターンキック"},   {"ATKBR1", "ATKCA1", "morwaz6b", "チャージアタック"},
        {"ATKCA2", "ATKUK1", "morwaz12", "アッパーキック"}, {"ATK6", "", "", ""},
        {"J-ATK1", "", "", ""},                          {"J-ATKG", "", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.current);
        // Without clearing these, the rows that queue nothing would still show the step of the row
        // before.
        queuedAction.clear();
        queuedMotion.clear();
        pendingMoveName.clear();
        playerAction = r.current;
        Frame({});
        Frame({vkZ});
        EXPECT_EQ(playerAction, r.current);
        EXPECT_EQ(queuedAction, r.queued);
        EXPECT_EQ(queuedMotion, r.motion);
        EXPECT_EQ(pendingMoveName, r.name);
        // Queueing only notes the motion. Loading it now would cut off the move that is still
        // running.
        EXPECT_EQ(Loaded(), "");
    }
    // A recovery is cut short by a new combo.
    playerAction = "ATKREC";
    Frame({});
    Frame({vkZ});
    EXPECT_EQ(playerAction, "ATK1");
}

TEST_F(MoriInputTest, GaugeMovesUseTheSecondCharactersMotionsAndTheAirRecoveryHops) {
    Frame({vkSpace});
    playerAction = "DAM";
    launchedFlag(1) = 0;
    // Space was already down in the frame before and stays down through all the moves here, so
    // they answer to a held key and need no new press.
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "ATKREC");
    EXPECT_EQ(Loaded(), "morwaz13");
    EXPECT_EQ(invulnerableFrames(1), 20);

    playerAction = "J-DAM";
    // The launched flag and the height below 0 select the air version: more invulnerable frames
    // than on the ground (45 against 20), a glow and a hop of -2 in place of the fall at 6.
    launchedFlag(1) = 1;
    actorZ(1) = -40;
    guardGauge(1) = 100;
    invulnerableFrames(1) = 0;
    playerVelocityZ = 6;
    Frame({vkSpace});
    EXPECT_EQ(playerAction, "J-ATKREV");
    EXPECT_EQ(Loaded(), "morwaz2");
    EXPECT_EQ(invulnerableFrames(1), 45);
    EXPECT_EQ(glowFrames(1), 20);
    EXPECT_EQ(playerVelocityZ, -2);

    playerAction = "DEF";
    // Refilled so that the 0 checked at the end proves that the recovery out of the guard spends
    // the whole gauge.
    guardGauge(1) = 100;
    chargeFrames = 9;
    Frame({vkSpace, vkC});
    EXPECT_EQ(playerAction, "ATKREC");
    EXPECT_EQ(Loaded(), "morwaz13");
    EXPECT_EQ(guardGauge(1), 0);
}

// One charge release: the level, the action, the queued step and the frames held, followed by what
// must be left afterwards. The loop seeds queuedMotion with "old", so "old" in a row means that
// the release did not touch it.
struct ReleaseCase {
    int16_t spLevel;
    const char* action;
    const char* alreadyQueued;
    int frames;
    const char* after;         // the action afterwards
    const char* loaded;        // the motion loaded at once ("" none)
    const char* queued;        // queuedAction afterwards
    const char* queuedMotion;  // queuedMotion afterwards
    const char* name;          // pendingMoveName afterwards
    int16_t invulnerable;      // from 0
    double velocity;           // from 5
};

TEST_F(MoriInputTest, ChargeReleasesByActionCountAndLevel) {
    // The frames held choose the strongest row they reach, and the level caps them first. At level
    // 1 even 300 frames give the same move as 30 at level 6. At level 3 a hold of 130 counts as
    // 110, which reaches the row of the 90 case but not the one that 130 reaches at level 6.
    const ReleaseCase cases[] = {
        // Standing moves start at once; above 40 the link flag blocks the follow-up of "ATKBR1".
        {6, "", "", 30, "ATKEND", "morwaz6", "", "morwaz6", "チャージアタック", 0, 5},
        {6, "ID", "", 45, "ATKEND", "morwaz13", "", "morwaz13", "スティング", 30, 5},
        {6, "", "", 90, "ATKEND", "morwaz12b", "", "morwaz12b", "アッパーキック", 30, 5},
        {6, "", "", 130, "ATKEND", "morwaz7", "", "morwaz7", "マシンガンパンチ", 30, 5},
        {6, "", "", 170, "ATKEND", "morwaz14", "", "morwaz14", "トリプルチャージ", 30, 5},
        {6, "", "", 230, "ATKBR1", "morwaz16", "", "morwaz16", "ブレイジングスナックル", 30, 5},
        {1, "", "", 300, "ATKEND", "morwaz6", "", "morwaz6", "チャージアタック", 0, 5},
        // Combo releases queue; the lowest row only while nothing is queued yet.
        {6, "ATK2", "", 30, "ATK2", "", "ATKCA1", "morwaz6b", "チャージアタック", 0, 5},
        {6, "ATK2", "ATK3", 30, "ATK2", "", "ATK3", "old", "", 0, 5},
        {6, "ATK2", "ATK3", 50, "ATK2", "", "ATKST1", "morwaz13b", "スティング", 0, 5},
        {6, "ATK1", "", 90, "ATK1", "", "ATKUK1", "morwaz12", "アッパーキック", 0, 5},
        {6, "ATK3", "", 130, "ATK3", "", "ATKMP1", "morwaz7", "マシンガンパンチ", 0, 5},
        {3, "ATK3", "", 130, "ATK3", "", "ATKUK1", "morwaz12", "アッパーキック", 0, 5},  // cut to 110
        {6, "ATK4", "", 170, "ATK4", "", "ATKTC1", "morwaz14b", "トリプルチャージ", 0, 5},
        {6, "ATK5", "", 210, "ATK5", "", "ATKBRE", "morwaz16b", "ブレイジングスナックル", 0, 5},
        // Rising (also in the double jump): the lowest row lowers the speed by 2; falling starts above 80.
        {6, "JUMP", "", 10, "J-ATK1", "morwazJ2", "", "morwazJ2", "チャージキック", 0, 3},
        {6, "JUMP", "", 50, "J-ATK1", "morwazJ3", "", "morwazJ3", "チャージキック", 0, 3},
        {6, "JUMP2", "", 170, "J-ATK1", "morwazJ6", "", "morwazJ6", "チャージキック", 0, 3},
        {6, "JUMB", "", 60, "JUMB", "", "", "", "", 0, 5},
        {6, "JUMB", "", 80, "JUMB", "", "", "", "", 0, 5},
        {6, "JUMB", "", 81, "J-ATK1", "morwazJ2", "", "morwazJ2", "チャージキック", 0, 5},
        {6, "JUMB", "", 210, "J-ATK1", "morwazJ6", "", "morwazJ6", "チャージキック", 0, 5},
        {6, "J-ATK1", "", 41, "J-ATK1", "morwazJ2", "", "morwazJ2", "", 0, 5},
        {6, "J-ATK1", "", 40, "J-ATK1", "", "", "old", "", 0, 5},
        // Short taps during a move queue the next step.
        {6, "ATKMP1", "", 5, "ATKMP1", "", "ATKUK1", "morwaz12", "アッパーキック", 0, 5},
        {6, "ATKCA1", "", 5, "ATKCA1", "", "ATKEND", "morwaz12b", "アッパーキック", 0, 5},
        {6, "ATKCA2", "", 5, "ATKCA2", "", "ATKCA1", "morwaz6b", "チャージアタック", 0, 5},
        {6, "ATKST1", "", 5, "ATKST1", "", "ATKST2", "morwaz13c", "スティング-2", 0, 5},
        {6, "ATKST2", "", 5, "ATKST2", "", "ATKST3", "morwaz13b", "スティング-3", 0, 5},
        {6, "ATKST3", "", 5, "ATKST3", "", "ATKEND", "morwaz13", "スティング-4", 0, 5},
        {6, "ATKTC1", "", 5, "ATKTC1", "", "ATKEND", "morwaz15", "アッパーキックラッシュ", 0, 5},
        {6, "ATKBRE", "", 5, "ATKBRE", "", "ATKEND", "morwaz15", "アッパーキックラッシュ", 0, 5},
        {6, "ATKBRE3", "", 5, "ATKBRE3", "", "ATKEND", "morwazAR", "アサルトラッシュ", 0, 5},
        {6, "ATKST1", "", 50, "ATKST1", "", "", "old", "", 0, 5},
        // The follow-up of "ATKBR1": the last passed row wins.
        {6, "ATKBR1", "", 5, "ATKBR1", "", "ATKEND", "morwaz13", "スティング", 0, 5},
        {6, "ATKBR1", "", 60, "ATKBR1", "", "ATKUK1", "morwaz12", "アッパーキック", 0, 5},
        {6, "ATKBR1", "", 95, "ATKBR1", "", "ATKEND", "morwaz15", "アッパーキックラッシュ", 0, 5},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spLevel << " " << c.action << " " << c.alreadyQueued << " " << c.frames);
        spLevel = c.spLevel;
        playerAction = c.action;
        queuedAction = c.alreadyQueued;
        // Together with the cleared name this tells a queue that was written from one that was
        // left alone.
        queuedMotion = "old";
        pendingMoveName.clear();
        invulnerableFrames(1) = 0;
        // A starting speed of 5 makes the three outcomes distinct: 3 when a release from the
        // rising jump takes off 2, and 5 when nothing changes it.
        playerVelocityZ = 5;
        actorZ(1) = -100;
        // The result is thrown away on purpose: reading drops what earlier cases loaded, so the
        // next read reports this release alone.
        Loaded();
        Charge(c.frames);
        EXPECT_EQ(playerAction, c.after);
        EXPECT_EQ(Loaded(), c.loaded);
        EXPECT_EQ(queuedAction, c.queued);
        EXPECT_EQ(queuedMotion, c.queuedMotion);
        EXPECT_EQ(pendingMoveName, c.name);
        EXPECT_EQ(invulnerableFrames(1), c.invulnerable);
        EXPECT_EQ(playerVelocityZ, c.velocity);
        // The charge is used up and the name timer restarted on each release, even when it starts
        // and queues nothing, as with "J-ATK1" held for 40 frames.
        EXPECT_EQ(chargeFrames, 0);
        EXPECT_EQ(moveNameTimer, 200);
        // Queued moves are not shown yet, so only motions loaded at once are compared. "J-ATK1" is
        // left out because its release loads a motion without giving a name.
        if (std::string(c.loaded).size() > 0 && std::string(c.action) != "J-ATK1") {
            EXPECT_EQ(shownMoveName, c.name);
        }
    }
}

// The action is already "ATKBR1" when the starting release ends, so it could queue its own
// follow-up. The empty queue after the first charge rules that out, and the tap of 3 frames then
// queues it.
TEST_F(MoriInputTest, TheTopStandingMoveIsCountedAndTakesItsFollowUpOnlyOnALaterTap) {
    spLevel = 6;
    Charge(230);
    EXPECT_EQ(playerAction, "ATKBR1");
    EXPECT_EQ(topChargeMoveCount, 1);
    EXPECT_EQ(queuedAction, "");
    Charge(3);
    EXPECT_EQ(queuedAction, "ATKEND");
    EXPECT_EQ(queuedMotion, "morwaz13");
    EXPECT_EQ(pendingMoveName, "スティング");
}

TEST_F(MoriInputTest, ShortTapsLinkTheKickChainInTheAirAndHoldItAt500AboveTheGround) {
    struct Case {
        const char* action;
        double z;
        double velocity;
        const char* after;
        const char* loaded;
        const char* name;
        double zAfter;
        double velocityAfter;
    };
    // The kick needs a height of 60, so -50 fails and -60 links. Each link sets its own speed, -5
    // into "J-ATK2" and -4 into "J-ATK3", whatever the old one was. Exactly -500 is still allowed,
    // while -520 is put back to -500 and the speed becomes 0, which stops the chain from climbing
    // further.
    const Case cases[] = {
        {"ATKUK1", -50, 0, "ATKUK1", "", "", -50, 0},  // not high enough
        {"ATKUK1", -60, 2, "J-ATK2", "morwazJ3", "チャージキック", -60, -5},
        {"J-ATK2", -100, -1, "J-ATK3", "morwazJT2", "チャージキックラッシュ", -100, -4},
        {"J-ATK3", -100, -1, "J-ATK2", "morwazJT1", "チャージキックラッシュ", -100, -5},
        {"J-ATK3", -500, -1, "J-ATK2", "morwazJT1", "チャージキックラッシュ", -500, -5},
        {"J-ATK3", -520, -1, "J-ATK2", "morwazJT1", "チャージキックラッシュ", -500, 0},
        {"J-ATK2", -600, -7, "J-ATK3", "morwazJT2", "チャージキックラッシュ", -500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.z);
        playerAction = c.action;
        actorZ(1) = c.z;
        playerVelocityZ = c.velocity;
        shownMoveName.clear();
        // A planted step, since an empty queue could not show whether the link had cleared it.
        queuedAction = "ATK4";
        Loaded();
        Charge(5);
        EXPECT_EQ(playerAction, c.after);  // one link per release: the chain does not turn back at once
        EXPECT_EQ(Loaded(), c.loaded);
        EXPECT_EQ(shownMoveName, c.name);
        EXPECT_EQ(actorZ(1), c.zAfter);
        EXPECT_EQ(playerVelocityZ, c.velocityAfter);
        EXPECT_EQ(queuedAction, "ATK4");  // a link starts at once and leaves the queue alone
        EXPECT_EQ(chargeFrames, 0);
    }
}

// The same shot from the double jump gives "J-ATKG" with "morwaz2". Out of the kick chain it
// becomes "J-ATK1" with "morwaz2b", and the motion name is also written to queuedMotion.
TEST_F(MoriInputTest, AnAttackPressLeavesTheKickChainForTheSurpriseArrow) {
    for (const char* action : {"J-ATK2", "J-ATK3"}) {
        SCOPED_TRACE(action);
        // Releases the attack key, which the first pass of the loop leaves pressed.
        Frame({});
        playerAction = action;
        playerVelocityZ = 6;
        shownMoveName.clear();
        Frame({vkZ});
        EXPECT_EQ(playerAction, "J-ATK1");
        EXPECT_EQ(Loaded(), "morwaz2b");
        EXPECT_EQ(queuedMotion, "morwaz2b");
        EXPECT_EQ(shownMoveName, "サプライズアロー");
        EXPECT_EQ(playerVelocityZ, -2);
    }
}

}  // namespace
