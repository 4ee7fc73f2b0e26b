// The enemy motion-script interpreter: line timing, one-shot marks, END by state, the bounded RET loop,
// the weapon pose timeline, the afterimage trail, and the scripted moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

namespace {

// Checks frame by frame how an enemy's motion script is played, and tests the pose, ghost and move
// helpers on their own. The interpreter fixture writes script text into a temporary program
// folder, loads it into slot 5 and calls RunActorScript once per frame, then reads the line shown
// and the actor tables. One call can pass several command lines before it stops on a line to show,
// so effects of many lines may appear in a single frame. Random results are checked by seeding
// again and drawing the same numbers in the same order. The helper tests fill the tables directly
// and need no script file.
std::string Hy(int duration, int cellHeight = 0, int anchorY = 0) {
    return "HY,0,0,64," + std::to_string(cellHeight) + ",0," + std::to_string(anchorY) + "," +
           std::to_string(duration) + ",0,0\r\n";
}

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Playing a script also draws the actor and can play sounds; with this backend both end up
        // in the recording.
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetHaikeiHyoziState();
        ResetTialActionState();
        ResetHukugouShoriState();
        gameSubState = 0;
        stageNumber = 6;  // no walk area: the drawing leaves the actors where the tests put them
        actors(slot_).state = stateNeutral;
        // END builds the name of the stance from this prefix and "kam1", so a test supplies the
        // stance by writing a script called "tstkam1".
        actors(slot_).motionPrefix = "tst";
        actorX(1) = 400;
        actorY(1) = 300;
        actorX(slot_) = 200;
        actorY(slot_) = 300;
    }
    // Writes the script without loading it, which is enough for a stance that END loads by itself.
    void Script(const std::string& name, const std::string& text) { folder_.Write("stk/" + name + ".qvn", text); }
    void Start(const std::string& text) {
        Script("tstact", text);
        LoadMotionScript(slot_, "tstact");
    }
    // The line shown on each of the next frames.
    std::vector<int> ShownLines(int frames) {
        // Reads the line after each frame has run, so a line that was passed within the frame does
        // not appear in the list.
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            RunActorScript(slot_);
            shown.push_back(actors(slot_).scriptLine);
        }
        return shown;
    }

    const int16_t slot_ = 5;
    TempProgramFolder folder_;
};

TEST_F(InterpreterTest, DisplayLinesHoldForTheirDurationAndRetShowsLine1OneFrameLess) {
    Start(Hy(3) + Hy(5) + Hy(0) + Hy(1) + "RET,0,0\r\n");
    EXPECT_EQ(ShownLines(12), (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 3, 4, 1, 1, 2}));
}

TEST_F(InterpreterTest, AfterRetALine1OfDurationOneIsPassedAtOnce) {
    Start(Hy(1) + Hy(2) + "RET,0,0\r\n");
    EXPECT_EQ(ShownLines(5), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(InterpreterTest, ACommandOnLine1HasNoEffect) {
    Start("ZISIN,7\r\n" + Hy(2));
    RunActorScript(slot_);
    EXPECT_EQ(screenShakeFrames, 0);
    EXPECT_EQ(scriptLines(slot_, 1).code, codeZISIN);
    EXPECT_EQ(actors(slot_).scriptLine, 2);
}

TEST_F(InterpreterTest, OneShotLinesRunOncePerLoadWhileMovesRestartEveryPass) {
    playerAction = "ATK1";
    Start(Hy(1) + "ZISIN,9\r\nDAM,0,0,0,0,0,0,12,0,0,0,0,0,a\r\nMOVC,0,100,0,4\r\n" + Hy(2) + "RET,0,0\r\n");
    RunActorScript(slot_);
    EXPECT_EQ(actors(slot_).scriptLine, 5);
    EXPECT_EQ(screenShakeFrames, 9);
    EXPECT_EQ(scriptLines(slot_, 2).code, codeDone);
    EXPECT_EQ(scriptLines(slot_, 3).code, codeDone);
    EXPECT_EQ(scriptLines(slot_, 4).code, codeMOVC);
    EXPECT_EQ(attackIndex(slot_), 1);
    EXPECT_EQ(attackActiveFrames(slot_), 12);
    EXPECT_EQ(lastHitId(slot_), "ATK1");
    EXPECT_EQ(scriptMoveMode(slot_), moveConstantSpeed);
    EXPECT_EQ(actorX(slot_), 204);  // the move's first step in the same frame

    // Both values are cleared so that the next pass shows which lines act again: the shake stays
    // 0, as its line is marked done, while the move is set up anew.
    screenShakeFrames = 0;
    scriptMoveMode(slot_) = moveNone;
    ShownLines(3);  // around the loop again
    EXPECT_EQ(actors(slot_).scriptLine, 5);
    EXPECT_EQ(screenShakeFrames, 0);
    EXPECT_EQ(attackIndex(slot_), 1);
    EXPECT_EQ(scriptMoveMode(slot_), moveConstantSpeed);

    LoadMotionScript(slot_, "tstact");  // a reload restores the marks
    RunActorScript(slot_);
    EXPECT_EQ(screenShakeFrames, 9);
}

TEST_F(InterpreterTest, VoiceAndSoundLinesPlayOncePerLoadWithTheVoiceVolumePannedByDistance) {
    ResetSoundState();
    dataBasePath = rt::ProgramFolder() + "\\temp";
    // The two volumes differ, so the recorded values tell which of them a sound was played with.
    seVolume = 0;
    voiceVolume = -3000;
    Start(Hy(1) + "VOI,yo,yo,yo\r\nWAV,swing\r\n" + Hy(2) + "RET,0,0\r\n");
    ClearRecording();
    ShownLines(6);  // three passes over the loop
    std::vector<std::string> calls;
    // One string per sound call. A play record has an empty name, which leaves the two spaces in
    // the expected text.
    for (const SoundRecord& r : Recorded().sounds)
        calls.push_back(r.call + " " + std::to_string(r.buffer) + " " + r.name + " " + std::to_string(r.volume) + " " +
                        std::to_string(r.pan));
    const std::string def = dataBasePath + "\\def\\";
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "load 60 " + def + "yo.qv3 0 0", "play 60  -1000 -3800",  // group 5, its last free entry 10, voice volume
                         "load 120 " + def + "swing.qv3 0 0", "play 120  -1000 -3800",  // group 11, voice volume too
                     }));
    ResetSoundState();
}

// With target mode 3 the move line itself counts as shown for two frames before the script goes
// on. With the modes -1, 0 and 1 the same frame continues to the next display line.
TEST_F(InterpreterTest, AMoveWithTargetMode3HoldsTwoFramesAndLowerModesPassAtOnce) {
    rt::SeedRandom(3);
    Start(Hy(1) + "MOVC,3,0,0,4\r\n" + Hy(9));
    EXPECT_EQ(ShownLines(3), (std::vector<int>{2, 2, 3}));
    for (int mode : {-1, 0, 1}) {
        Start(Hy(1) + "MOVC," + std::to_string(mode) + ",300,0,4\r\n" + Hy(9));
        EXPECT_EQ(ShownLines(1), (std::vector<int>{3})) << mode;
    }
}

// Four states end in the neutral stance. A dying actor becomes free, and its frame stops there,
// before the weapon, height and draw steps. A free slot and the state -2 keep their state, stay on
// the END line and still run those steps.
TEST_F(InterpreterTest, EndReturnsToTheStanceOrBooksTheKillByState) {
    Script("tstkam1", "HY,0,0,64,40,0,-64,5,0,0\r\n" + Hy(5));
    struct Case {
        int16_t state;
        int16_t stateAfter;
        int shownLine;      // of the motion running afterwards
        bool stanceLoaded;  // line 1 of "kam1" shown and its height taken
        bool drawn;         // the frame's weapon, height and draw steps ran
    } cases[] = {
        {stateHitStun, stateNeutral, 1, true, true}, {stateEvading, stateNeutral, 1, true, true},
        {stateActing, stateNeutral, 1, true, true},  {stateWalking, stateNeutral, 1, true, true},
        {stateDying, stateFree, 2, false, false},    {stateFree, stateFree, 2, false, true},
        {-2, -2, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Start(Hy(1) + "END\r\nWY,0,0,0,0,0,10\r\n");
        actors(slot_).state = c.state;
        lastHitId(slot_) = "hit";
        actorZ(slot_) = 5;
        weaponFrameTimer(slot_) = 0;
        RunActorScript(slot_);
        EXPECT_EQ(actors(slot_).state, c.stateAfter);
        EXPECT_EQ(actors(slot_).scriptLine, c.shownLine);
        EXPECT_EQ(scriptLines(slot_, 1).cellHeight, c.stanceLoaded ? 40 : 0);
        EXPECT_EQ(actorZ(slot_), c.stanceLoaded ? -24 : (c.drawn ? 0 : 5));
        EXPECT_EQ(weaponFrameIndex(slot_), 1);
        // The stance has no pose list; the action's first pose holds 10 frames.
        EXPECT_EQ(weaponFrameTimer(slot_), c.stanceLoaded || !c.drawn ? 0 : 1);
        // Leaving hit stun or evading forgets the last hit; the other states keep it.
        const bool hitEnds = c.state == stateHitStun || c.state == stateEvading;
        EXPECT_EQ(lastHitId(slot_), hitEnds ? "" : "hit");
    }
}

// No "tstkam1" is written here. The state still becomes neutral, but the old lines stay loaded:
// the END line shows for a frame, then the empty lines after it are passed and the motion starts
// over.
TEST_F(InterpreterTest, EndWithAMissingStanceReplaysTheOldMotion) {
    Start(Hy(1) + Hy(1) + "END\r\n");
    actors(slot_).state = stateActing;
    EXPECT_EQ(ShownLines(3), (std::vector<int>{2, 3, 1}));  // past the END line's empty lines, wrapped
    EXPECT_EQ(actors(slot_).state, stateNeutral);
    EXPECT_EQ(ShownLines(2), (std::vector<int>{2, 3}));
}

TEST_F(InterpreterTest, AScriptWithoutEndWrapsAfterLine300) {
    Start(Hy(1));
    EXPECT_EQ(ShownLines(2), (std::vector<int>{1, 1}));
}

TEST_F(InterpreterTest, AnEndlessRetLoopHoldsLine1AfterOneRound) {
    Start(Hy(1) + "MOVC,0,100,0,4\r\nWAV,w\r\nRET,0,0\r\n");
    RunActorScript(slot_);
    EXPECT_EQ(actors(slot_).scriptLine, 1);
    EXPECT_EQ(scriptMoveMode(slot_), moveConstantSpeed);
    // The move line may be met more than once in the frame, but the step of 4 is taken once: 200,
    // 204, 208.
    EXPECT_DOUBLE_EQ(actorX(slot_), 204);  // one step for the one frame
    RunActorScript(slot_);
    EXPECT_EQ(actors(slot_).scriptLine, 1);
    EXPECT_DOUBLE_EQ(actorX(slot_), 208);
}

TEST_F(InterpreterTest, PausedTheActorStandsStillWithItsPose) {
    Start(Hy(1) + Hy(4) + "WY,0,1,7,8,0.5,1\r\nWY,0,0,9,9,0,1\r\n");
    RunActorScript(slot_);
    // Prepares a move, a trail and a pose that would all change in a running frame: x by 3, the
    // marker -1 in the history, and the pose with duration 1 to the second entry.
    scriptMoveMode(slot_) = moveInFrames;
    scriptMoveStepX(slot_) = 3;
    afterimageOn(slot_) = 1;
    afterimageX(slot_, 1) = -1;
    weaponFrameIndex(slot_) = 1;
    weaponFrameTimer(slot_) = 0;
    // Timers, position and history stand still under both values, yet the pose globals are still
    // loaded from entry 1. They are shared by all actors, so a paused actor has to set its own
    // before it is drawn.
    for (int16_t state : {1, 2}) {
        gameSubState = state;
        RunActorScript(slot_);
        EXPECT_EQ(actors(slot_).scriptLine, 2);
        EXPECT_EQ(actors(slot_).lineTimer, 0);
        EXPECT_EQ(actorX(slot_), 200);
        EXPECT_EQ(weaponFrameTimer(slot_), 0);
        EXPECT_EQ(afterimageX(slot_, 1), -1);
        EXPECT_EQ(weaponOffsetX, 7);
        EXPECT_EQ(weaponOffsetY, 8);
        EXPECT_EQ(weaponAngle, 0.5);
        EXPECT_EQ(weaponInFront, 0);
    }
}

TEST_F(InterpreterTest, TheHeightIsTheShownCellsBottomWithoutA16BitLimit) {
    Start(Hy(1) + Hy(5, 64, -100) + Hy(5, 30000, 30000) + "RET,0,0\r\n");
    RunActorScript(slot_);
    EXPECT_EQ(actorZ(slot_), -36);
    ShownLines(5);
    EXPECT_EQ(actorZ(slot_), 60000);
}

// The offset is measured from the player and mirrored by the actor's own facing: 400 - 50 = 350
// with facing 1, and 300 - 10 = 290.
TEST_F(InterpreterTest, WarpsNextToThePlayerOrToARandomPlace) {
    Start(Hy(1) + "MOVA,0,50,-10\r\n" + Hy(9));
    actors(slot_).facing = 1;
    RunActorScript(slot_);
    EXPECT_EQ(actorX(slot_), 350);
    EXPECT_EQ(actorY(slot_), 290);
    EXPECT_EQ(scriptLines(slot_, 2).code, codeDone);

    // The values 998 and 997 in the x field are not offsets but select a random place: 998 near
    // the player, 997 anywhere in a fixed range. The same seed gives the test the same numbers,
    // provided they are drawn in the same order, x before depth.
    rt::SeedRandom(11);
    Start(Hy(1) + "MOVA,0,998,998\r\n" + Hy(9));
    RunActorScript(slot_);
    rt::SeedRandom(11);
    const int dx = rt::RndInt(500) - 250;
    const double dy = std::nearbyint(rt::Rnd() * 300.0f) - 150;
    EXPECT_EQ(actorX(slot_), 400 + dx);
    EXPECT_EQ(actorY(slot_), 300 + dy);

    rt::SeedRandom(12);
    Start(Hy(1) + "MOVA,0,997,998\r\n" + Hy(9));
    RunActorScript(slot_);
    rt::SeedRandom(12);
    rt::Rnd();  // the depth offset is drawn, then unused by the warp to a random place
    const int x = rt::RndInt(800) + 100;
    const int y = rt::RndInt(120) + 250;
    EXPECT_EQ(actorX(slot_), x);
    EXPECT_EQ(actorY(slot_), y);
}

// The item gives 80 points: 100 becomes 180. 32700 + 80 would pass the largest 16-bit value, so
// the result stops at 32767 and does not turn negative.
TEST_F(InterpreterTest, TabTakesTheItemAndHealsWithinSixteenBits) {
    for (auto [hp, after] : {std::pair<int16_t, int16_t>{100, 180}, {32700, 32767}}) {
        Start(Hy(1) + "TAB\r\n" + Hy(9));
        actors(itemSlot).state = 2;
        actors(slot_).hp = hp;
        RunActorScript(slot_);
        EXPECT_EQ(actors(itemSlot).state, 0);
        EXPECT_EQ(actors(slot_).hp, after);
    }
}

// ZAN fills all 100 steps with the current position and its own line number, so no step holds data
// from an earlier trail. The frame's own record then goes into step 1.
TEST_F(InterpreterTest, ZanFillsTheHistoryAndZanendClearsIt) {
    Start(Hy(1) + "ZAN,2\r\n" + Hy(3) + "ZANEND\r\n" + Hy(3));
    RunActorScript(slot_);
    EXPECT_EQ(afterimageOn(slot_), 1);
    EXPECT_EQ(afterimageX(slot_, 100), 200);
    EXPECT_EQ(afterimageLine(slot_, 100), 2);  // the ZAN line itself
    EXPECT_EQ(afterimageLine(slot_, 1), 3);    // recorded this frame
    ShownLines(3);
    EXPECT_EQ(afterimageOn(slot_), 0);
    EXPECT_EQ(afterimageX(slot_, 1), 0);
    EXPECT_EQ(afterimageLine(slot_, 50), 0);
}

// ---- Weapon poses and ghosts ------------------------------------------------------------------------

TEST(WeaponPose, RunsAtItsOwnPaceAndStaysOnTheLastHeldEntry) {
    ResetActorTables();
    // The step is counted before the entry is judged, so an entry with duration 2 is left on the
    // second call. Entry 3 has duration 0, which ends the list: entry 2 stays even after its own 3
    // frames are over.
    weaponFrames(5, 1).duration = 2;
    weaponFrames(5, 2).duration = 3;
    weaponFrameIndex(5) = 1;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        AdvanceWeaponPose(5, true);
        seen.push_back(weaponFrameIndex(5));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 2, 2, 2, 2}));

    // A full table has no entry of duration 0 to stop at, so the index must stop at 200 by itself;
    // 300 calls would run well past it.
    for (int i = 1; i <= 200; ++i) weaponFrames(6, i).duration = 1;
    weaponFrameIndex(6) = 1;
    for (int i = 0; i < 300; ++i) AdvanceWeaponPose(6, true);
    EXPECT_EQ(weaponFrameIndex(6), 200);
}

// The part of a ghost draw that the test looks at.
struct Ghost {
    int16_t cellX;
    uint32_t alpha;
    double x;
    int16_t weaponEntry;
};
// Filled by RecordGhost, which is a plain function and has no other place to keep its results. It
// must be emptied before each run.
std::vector<Ghost> ghosts;
void RecordGhost(int16_t, int16_t cellX, int16_t, uint32_t alpha, double x, double, double, int16_t, int16_t entry) {
    ghosts.push_back({cellX, alpha, x, entry});
}

TEST(Afterimages, GhostsEveryFiveStepsWithFadingAlphaUpToStep100) {
    ResetActorTables();
    scriptLines(5, 1).code = codeHY;
    scriptLines(5, 1).cellX = 64;
    scriptLines(5, 2).code = codeZAN;
    weaponFrames(5, 3).offsetX = 33;
    for (int16_t k = 1; k <= 100; ++k) {
        // The x of a step is its own number, so a ghost's x tells which step it was taken from.
        afterimageX(5, k) = k;
        afterimageLine(5, k) = 1;
        afterimageWeaponFrame(5, k) = 3;
    }
    // The count asks for one ghost more than its value: 2 gives the steps 5, 10 and 15.
    afterimageCount(5) = 2;
    ghosts.clear();
    DrawAfterimageGhosts(5, RecordGhost);
    ASSERT_EQ(ghosts.size(), 3u);
    EXPECT_EQ(ghosts[0].alpha, 0xBB000000u);
    EXPECT_EQ(ghosts[1].alpha, 0x88000000u);
    EXPECT_EQ(ghosts[2].alpha, 0x66000000u);
    EXPECT_EQ(ghosts[2].x, 15);
    EXPECT_EQ(ghosts[2].cellX, 64);
    EXPECT_EQ(weaponOffsetX, 33);

    // A skipped step leaves no gap in the list, but the fading goes by step and not by ghost: the
    // list now runs 5, 15, 20, 25, so index 3 is step 25. A count of 40 would reach step 205; the
    // steps end at 100, and 20 steps less the skipped one make 19.
    afterimageLine(5, 10) = 2;  // not a display line: skipped
    afterimageCount(5) = 40;    // asks for steps past the history's end
    ghosts.clear();
    DrawAfterimageGhosts(5, RecordGhost);
    ASSERT_EQ(ghosts.size(), 19u);
    EXPECT_EQ(ghosts[1].x, 15);
    EXPECT_EQ(ghosts.back().x, 100);
    EXPECT_EQ(ghosts[3].alpha, 0x33000000u);   // step 25
    EXPECT_EQ(ghosts[6].alpha, 0x22000000u);   // step 40
}

// ---- Scripted moves ---------------------------------------------------------------------------------

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActorTables();
        actorX(1) = 500;
        actorY(1) = 300;
    }
    // Line 1 of the slot as a move line, and the move set up with the mode.
    void Move(int16_t slot, int16_t mode, int16_t targetMode, int16_t cellX, int16_t cellY, int16_t speedOrFrames) {
        // A move line keeps its values in the fields of a display line: the target mode in
        // duration, the offset in cellX and cellY, and the speed or frame count in cellHeight.
        ScriptLine& l = scriptLines(slot, 1);
        l.duration = targetMode;
        l.cellX = cellX;
        l.cellY = cellY;
        l.cellHeight = speedOrFrames;
        // The mode must be set first, because SetUpMoveTarget works out the step from it and may
        // turn it back to moveNone.
        scriptMoveMode(slot) = mode;
        SetUpMoveTarget(slot, 1);
    }
};

// The destination is just 20, 10 away. An enemy's move is cancelled at that distance, while the
// player's slot keeps it.
TEST_F(MoveTest, AnEnemyCloseToItsDestinationDoesNotMoveThePlayerDoes) {
    for (int16_t slot : {1, 5}) {
        actorX(slot) = 100;
        actorY(slot) = 300;
        Move(slot, moveConstantSpeed, 0, 20, 10, 4);
        EXPECT_EQ(scriptMoveMode(slot), slot == 1 ? moveConstantSpeed : moveNone) << slot;
    }
}

TEST_F(MoveTest, ConstantSpeedAlongTheDirection) {
    actorX(5) = 100;
    actorY(5) = 100;
    // The step has the length of the speed in the direction of the destination, here straight
    // along y. The tolerance is there because the step comes from floating-point arithmetic.
    Move(5, moveConstantSpeed, 0, 0, 200, 4);
    EXPECT_NEAR(scriptMoveStepX(5), 0, 1e-9);
    EXPECT_NEAR(scriptMoveStepY(5), 4, 1e-9);
    EXPECT_EQ(scratchAngle, 90);
    Move(5, moveConstantSpeed, 0, 0, -200, 4);
    EXPECT_NEAR(scriptMoveStepY(5), -4, 1e-9);
}

TEST_F(MoveTest, InFramesReachesTheDestinationAndZeroFramesArriveInOne) {
    actorX(5) = 100;
    actorY(5) = 300;
    Move(5, moveInFrames, 0, 100, 0, 10);
    EXPECT_EQ(scriptMoveStepX(5), 10);
    EXPECT_EQ(scriptMoveStepY(5), 0);
    // A frame count of 0 is treated as 1, which avoids a division by zero: the step is the whole
    // way, 100 and -60.
    Move(5, moveInFrames, 0, 100, -60, 0);
    EXPECT_EQ(scriptMoveStepX(5), 100);
    EXPECT_EQ(scriptMoveStepY(5), -60);
}

TEST_F(MoveTest, DestinationsByTargetMode) {
    actorX(5) = 100;
    actorY(5) = 200;
    struct Case {
        int16_t mode, playerFacing, ownFacing;
        double x, y;
    } cases[] = {
        {-1, 0, 1, 560, 310}, {-1, 1, 0, 440, 310}, {0, 1, 0, 160, 210},
        {0, 0, 1, 40, 210},   {7, 0, 0, 40, 210},  // any other mode keeps the previous destination
    };
    // Mode -1 measures from the player and mirrors by the player's facing: 500 + 60 or 500 - 60.
    // Mode 0 measures from the actor and mirrors by its own. The case with mode 7 relies on the
    // one before it: its facing would give 160, but the destination 40 is kept.
    for (const Case& c : cases) {
        actors(1).facing = c.playerFacing;
        actors(5).facing = c.ownFacing;
        Move(5, moveInFrames, c.mode, 60, 10, 1);
        EXPECT_EQ(scriptMoveTargetX(5), c.x) << c.mode;
        EXPECT_EQ(scriptMoveTargetY(5), c.y) << c.mode;
    }
    rt::SeedRandom(4);
    actors(5).facing = 1;
    // Mode 1 measures from the player but mirrors by the actor's own facing: 500 - 60 = 440. Its y
    // gets a random shift of -10 to 9, so it lies between 300 and 319.
    Move(5, moveInFrames, 1, 60, 10, 1);
    rt::SeedRandom(4);
    EXPECT_EQ(scriptMoveTargetX(5), 440);
    EXPECT_EQ(scriptMoveTargetY(5), rt::RndInt(20) + 10 + 300 - 10);
}

TEST_F(MoveTest, RandomDestinationsLieInTheirRange) {
    rt::SeedRandom(9);
    for (int i = 0; i < 500; ++i) {
        Move(5, moveInFrames, 3, 0, 0, 1);
        EXPECT_GE(scriptMoveTargetX(5), 50);
        EXPECT_LE(scriptMoveTargetX(5), 949);
        EXPECT_GE(scriptMoveTargetY(5), 250);
        EXPECT_LE(scriptMoveTargetY(5), 369);
    }
}

// This name makes slot 3, the item, the target in place of the player while the item's state is
// above 0. Once the item is gone, the move goes to the player at 500, 300 again.
TEST_F(MoveTest, TheSheepHeadsForTheItemWhileOneLies) {
    actors(5).name = "ヒツジruvo";
    actorX(3) = 800;
    actorY(3) = 250;
    for (int16_t item : {0, 2}) {
        actors(3).state = item;
        Move(5, moveInFrames, -1, 0, 0, 1);
        EXPECT_EQ(scriptMoveTargetX(5), item > 0 ? 800 : 500);
        EXPECT_EQ(scriptMoveTargetY(5), item > 0 ? 250 : 300);
    }
}

TEST(Angle, DegreesFromTheXAxisTowardsY) {
    // The result lies from 0 up to 360, so 1, -1 gives 315 and not -45. A dx of 0 has no slope and
    // needs its own answer, 90 or 270, and no distance at all gives 0.
    struct Case {
        double dx, dy, degrees;
    } cases[] = {{0, 0, 0}, {-1, 0, 180}, {0, -5, 270}, {0, 5, 90}, {1, -1, 315}, {1, 1, 45}, {-1, -1, 225}};
    for (const Case& c : cases) EXPECT_NEAR(ComputeAngleDegrees(c.dx, c.dy), c.degrees, 1e-9) << c.dx << "," << c.dy;
}

}  // namespace
