// The state rows, launch tests, physics and facing of the "ruvo" kinds, the bosses, the skull troop and the
// idle figures; the flying skull's flight; the order of the draws around motion loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/tekiPOI.h"
#include "players/TIALACTION.h"

namespace {

using KindRowsTest = EnemyTest;

// What a call does to the slot: Nothing leaves the script where it is, Script advances it by a
// frame, and Stun advances it too but also counts the hit stun down. The two counters checked
// below tell the three apart.
enum class Runs { Nothing, Script, Stun };

// Every row starts from dam1 with 5 stun frames. Script and Stun both bring the line timer to 1,
// and only Stun takes the stun from 5 to 4, so each expectation has its own pair of values.
TEST_F(KindRowsTest, EachStateRunsItsRow) {
    struct Row {
        const char* name;
        int16_t state;
        Runs runs;
    };
    // The gold and leader skulls run nothing in state 2, which fits their walks being started in
    // state 5. The minotaur, the skull demon, the bomb and the flying skull run only their script
    // in state 41, so their hit stun is not counted down there.
    const Row rows[] = {
        {"テツruvo", 41, Runs::Stun},          {"テツruvo", -1, Runs::Script},      {"イヌruvo", 5, Runs::Script},
        {"ネコruvo", 43, Runs::Nothing},       {"ヒツジruvo", 7, Runs::Nothing},    {"チョウruvo", 41, Runs::Stun},
        {"オリビア2", 2, Runs::Script},        {"オリビア2", 5, Runs::Script},      {"オリビア2", 41, Runs::Stun},
        {"オリビア2", -1, Runs::Script},       {"オリビア2", 43, Runs::Script},     {"オリビア2", 7, Runs::Nothing},
        {"ミノタウロス", 2, Runs::Script},     {"ミノタウロス", 5, Runs::Script},   {"ミノタウロス", 41, Runs::Script},
        {"ミノタウロス", -1, Runs::Script},    {"ミノタウロス", 43, Runs::Script},  {"ミノタウロス", 7, Runs::Nothing},
        {"スカルデーモン", 2, Runs::Script},   {"スカルデーモン", 41, Runs::Script},
        {"リッチ光", 2, Runs::Script},         {"リッチ炎", 41, Runs::Stun},        {"リッチ影", -1, Runs::Script},
        {"リッチ光", 5, Runs::Script},         {"リッチ炎", 43, Runs::Script},      {"リッチ影", 7, Runs::Nothing},
        {"サーバル", 2, Runs::Script},         {"サーバル", 41, Runs::Stun},        {"サーバル", -1, Runs::Script},
        {"サーバル", 5, Runs::Script},         {"サーバル", 43, Runs::Nothing},
        {"エルシア", 1, Runs::Script},         {"エルシア", 2, Runs::Script},       {"ミティ", 5, Runs::Script},
        {"ミティ", 41, Runs::Stun},            {"エルシア", -1, Runs::Script},      {"ミティ", 43, Runs::Script},
        {"ミティ", 7, Runs::Nothing},
        {"スカルゴールド爆弾", 2, Runs::Script}, {"スカルゴールド爆弾", 5, Runs::Script},
        {"スカルゴールド爆弾", 41, Runs::Script}, {"スカルゴールド爆弾", -1, Runs::Script},
        {"スカルゴールド爆弾", 7, Runs::Nothing},
        {"スカルファイター", 41, Runs::Stun},  {"スカルファイター", -1, Runs::Script},
        {"スカルファイター", 5, Runs::Script}, {"スカルファイター", 43, Runs::Script},
        {"スカルファイター", 7, Runs::Nothing},
        {"スカルゴールド", 2, Runs::Nothing},  {"スカルリーダー", 2, Runs::Nothing}, {"スカルゴールド", 41, Runs::Stun},
        {"スカルリーダー", -1, Runs::Script},  {"スカルゴールド", 5, Runs::Script},  {"スカルリーダー", 43, Runs::Script},
        {"頭骨", 41, Runs::Script},            {"頭骨", 7, Runs::Script},           {"頭骨", -1, Runs::Script},
    };
    for (const Row& row : rows) {
        actors(slot).name = row.name;
        // Reloading puts the line timer back to 0, which the previous row may have left at 1.
        // Without it, a row that runs nothing could not be told from one that runs its script.
        Load("dam1");
        actors(slot).state = row.state;
        hitStunFrames(slot) = 5;
        // The rows share one test and one generator, so the count is compared with its value just
        // before the call rather than with zero.
        const uint64_t draws = rt::RandomDrawCount();
        UpdateEnemy(slot);
        const std::string what = std::string(row.name) + " in state " + std::to_string(row.state);
        EXPECT_EQ(actors(slot).lineTimer, row.runs == Runs::Nothing ? 0 : 1) << what;
        EXPECT_EQ(hitStunFrames(slot), row.runs == Runs::Stun ? 4 : 5) << what;
        EXPECT_EQ(actors(slot).state, row.state) << what;
        EXPECT_EQ(Motion(), "dam1") << what;
        EXPECT_EQ(rt::RandomDrawCount(), draws) << what;
    }
}

// The serval's decisions start its moves in state 2, so the state 5 row is exercised here with a
// motion of its own. Two calls stay in state 5 and the third reaches END, which must return it to
// kam1 and neutral; otherwise it would stay in its entrance without thinking.
TEST_F(KindRowsTest, ServalEnteringInState5PlaysItsEntranceToTheEnd) {
    folder_.Write("stk/tstsrvsta1.qvn", "HY,0,0,64,64,-32,-64,1,0,0\r\nHY,0,0,64,64,-32,-64,2,0,0\r\nEND\r\n");
    actors(slot).name = "サーバル";
    LoadMotionScript(slot, "tstsrvsta1");
    actors(slot).state = stateActing;  // as a spawn with the entrance motion leaves it
    UpdateEnemy(slot);
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).state, stateActing);
    UpdateEnemy(slot);  // END: back to the stance, thinking
    EXPECT_EQ(actors(slot).state, stateNeutral);
    EXPECT_EQ(Motion(), "kam1");
}

// Each kind is given a launch, a knockback and a hit stun at once while neutral. The stun count
// shows whether the launch test came before the state's row, and the position and height show
// whether the physics ran; the two do not always go together.
TEST_F(KindRowsTest, LaunchTestAndKnockback) {
    struct Row {
        const char* name;
        bool launchTest;  // a launch runs the hit stun instead of the state's row
        bool physics;
        uint64_t draws;   // in state 1 without the launch test
    };
    const Row rows[] = {{"テツruvo", true, true, 0},       {"コネコruvo", true, true, 0},
                        {"ヒツジruvo", true, true, 0},     {"チョウruvo", true, true, 0},
                        {"オリビア1", true, true, 0},      {"リッチ炎", true, true, 0},
                        {"サーバル", true, true, 0},       {"スカルファイター", true, true, 0},
                        {"スカルリーダー", true, true, 0}, {"ミノタウロス", false, true, 1},
                        {"スカルデーモン", false, true, 1}, {"スカルゴールド爆弾", false, true, 1},
                        {"頭骨", false, true, 0},          {"エルシア", false, false, 0},
                        {"ミティ", false, false, 0}};
    for (const Row& row : rows) {
        actors(slot).name = row.name;
        actors(slot).thinkRange = 30000;  // a think rolls but starts nothing
        Load("kam1");
        actors(slot).state = stateNeutral;
        Place(400, 0);
        // This flag is what the launch test answers to: the state stays neutral, yet kinds that
        // have the test count their stun down and make no think draw.
        launchedFlag(slot) = 1.0;
        launchHeight(slot) = -40;
        launchSpeed(slot) = -4;
        knockbackSpeed(slot) = 2;
        hitStunFrames(slot) = 5;
        const uint64_t draws = rt::RandomDrawCount();
        UpdateEnemy(slot);
        EXPECT_EQ(hitStunFrames(slot), row.launchTest ? 4 : 5) << row.name;
        EXPECT_EQ(rt::RandomDrawCount() - draws, row.launchTest ? 0 : row.draws) << row.name;
        // The knockback of 2 takes the enemy from 400 to 402 in one frame. The flying skull's own
        // flight adds nothing yet, because it moves by its old velocity before steering.
        EXPECT_EQ(actorX(slot), actorX(playerSlot) + (row.physics ? 402 : 400)) << row.name;
        // One frame changes the height by -3.5, not by the full speed of -4: half a unit of fall
        // already counts in the same frame, and -40 becomes -43.5.
        EXPECT_EQ(launchHeight(slot), row.physics ? -43.5 : -40) << row.name;
        EXPECT_EQ(actors(slot).lineTimer, 1) << row.name;
    }
}

// Facing 1 is left and 0 is right. Starting at 0 with the player on the left, only a turn made by
// this call can give 1. Whether a state turns differs between kinds: テツruvo and イヌruvo hold their
// direction while attacking, but the other ruvo kinds keep following the player.
TEST_F(KindRowsTest, FacingRules) {
    struct Row {
        const char* name;
        int16_t state;
        bool turns;
    };
    const Row rows[] = {
        {"テツruvo", 2, true},         {"イヌruvo", 5, false},         {"テツruvo", 41, false},
        {"コネコruvo", 5, true},       {"ネコruvo", 41, true},         {"チョウruvo", 5, true},
        {"ヒツジruvo", 5, true},       {"オリビア1", 5, true},         {"オリビア1", 43, true},
        {"ミノタウロス", 2, true},     {"ミノタウロス", 5, false},     {"ミノタウロス", 41, false},
        {"スカルデーモン", 5, false},  {"スカルデーモン", 2, true},    {"リッチ影", 5, true},
        {"サーバル", 41, true},        {"サーバル", 43, true},         {"エルシア", 5, true},
        {"ミティ", 43, true},          {"スカルゴールド爆弾", 5, true}, {"スカルゴールド爆弾", -1, true},
        {"スカルファイター", 2, true}, {"スカルファイター", 5, false}, {"スカルファイター", 43, false},
        {"スカルゴールド", 5, false},  {"スカルリーダー", 2, true},    {"スカルゴールド", -1, true},
    };
    for (const Row& row : rows) {
        actors(slot).name = row.name;
        Load("dam1");
        actors(slot).state = row.state;
        actors(slot).facing = 0;
        Place(300, 0);  // the player is to the left
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).facing, row.turns ? 1 : 0) << row.name << " in state " << row.state;
    }
}

// The item is put 50 to the left and the player 200 to the right, so the facing shows which one
// the sheep follows. Item kinds 1, 2 and 3 all attract its gaze, although its waz2 needs kind 1.
// Once the item's state is 0, it must turn back to the player.
TEST_F(KindRowsTest, TheSheepFacesAnItemOnTheGround) {
    actors(slot).name = "ヒツジruvo";
    Load("waz1");
    actors(slot).state = stateActing;
    Place(-200, 0);  // the player to the right
    actorX(itemSlot) = actorX(slot) - 50;
    for (int16_t kind : {1, 2, 3}) {
        actors(itemSlot).state = kind;
        actors(slot).facing = 0;
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).facing, 1) << kind;
    }
    actors(itemSlot).state = 0;
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).facing, 0);
}

// ---- The flying skull ---------------------------------------------------------------------------------

class FlyingSkullTest : public EnemyTest {
protected:
    // The base set-up runs first so that the name and motion given here are not overwritten by it.
    // Each test then starts with the flying skull in its stance.
    void SetUp() override {
        EnemyTest::SetUp();
        actors(slot).name = "頭骨";
        Load("kam1");
    }
};

// At zero distance the steering goes backwards, and that sets the swing going: the first call
// gives a velocity of -0.1, the second moves by it and steers by +0.1, bringing it back to 0. Over
// 600 frames the skull must pass to both sides and never reach 1 pixel away on either axis, so the
// swing neither dies out nor grows.
TEST_F(FlyingSkullTest, FromThePlayersPlaceItSwingsAroundThePlayer) {
    Place(0, 0);
    UpdateEnemy(slot);  // at the player: steered back by 0.1 on each axis
    EXPECT_FLOAT_EQ(summonVelX(slot), -0.1f);
    EXPECT_FLOAT_EQ(summonVelY(slot), -0.1f);
    UpdateEnemy(slot);  // moved to -0.1: steered forward again
    EXPECT_NEAR(actorX(slot) - actorX(playerSlot), -0.1, 1e-6);
    EXPECT_NEAR(summonVelX(slot), 0, 1e-6);
    bool left = false, right = false;
    for (int frame = 0; frame < 600; ++frame) {
        UpdateEnemy(slot);
        const double dx = actorX(slot) - actorX(playerSlot);
        ASSERT_LT(std::abs(dx), 1.0) << frame;
        ASSERT_LT(std::abs(actorY(slot) - actorY(playerSlot)), 1.0) << frame;
        left = left || dx < 0;
        right = right || dx > 0;
    }
    EXPECT_TRUE(left && right);
    EXPECT_EQ(actors(slot).state, stateNeutral);
}

// The ends themselves still count as on the stage. The outer values lie 0.125 beyond them, a
// fraction a double holds exactly, so rounding cannot move them across the limit.
TEST_F(FlyingSkullTest, LeavesTheStageOnlyPastItsEnds) {
    for (const double x : {-250.0, 1350.0, -250.125, 1350.125}) {
        Load("kam1");
        actors(slot).state = stateNeutral;
        actorX(slot) = x;
        // The skull moves before it is tested, so any velocity left from the last position would
        // shift x off the value under test.
        summonVelX(slot) = 0;
        UpdateEnemy(slot);
        const bool out = x < -250 || x > 1350;
        EXPECT_EQ(actors(slot).state, out ? stateDying : stateNeutral) << x;
        EXPECT_EQ(Motion(), out ? "sin2" : "kam1") << x;
    }
}

TEST_F(FlyingSkullTest, OffTheStageItReloadsItsDeathMotionEveryFrameWithItsDraws) {
    // A death motion with a load-time draw: MOVC's 999 is replaced at every load.
    folder_.Write("stk/tstsin2.qvn", "HY,11,0,64,64,-32,-64,5,0,0\r\nMOVC,1,999,0,2\r\nEND\r\n");
    Load("sin2");
    actors(slot).state = stateDying;
    actorX(slot) = -300;
    summonVelX(slot) = 0;
    // A duration is set so that arming the contact box would show as 12 below. Without it, the
    // expected 0 would prove nothing.
    attackDuration(slot, 1) = 12;
    for (int frame = 1; frame <= 3; ++frame) {
        // One draw in each frame is the sign of a reload, since only loading the motion replaces
        // the 999. Reloading just once on leaving would give a draw in the first frame and none
        // later.
        const uint64_t draws = rt::RandomDrawCount();
        UpdateEnemy(slot);
        EXPECT_EQ(rt::RandomDrawCount() - draws, 1u) << frame;
        EXPECT_EQ(actors(slot).lineTimer, 1) << frame;  // restarted from its first line
        EXPECT_EQ(attackActiveFrames(slot), 0) << frame;  // dying: the contact box is not armed again
    }
    // The skull is left of the player, so three frames of steering add 3 * 0.1 to the velocity
    // that started at 0.
    EXPECT_NEAR(summonVelX(slot), 0.3, 1e-6);  // still steering back
}

TEST_F(FlyingSkullTest, BackAtLine1ItsContactBoxIsLiveForItsFullDuration) {
    playerAction = "ATK1";
    attackDuration(slot, 1) = 12;
    attackActiveFrames(slot) = 3;
    UpdateEnemy(slot);
    EXPECT_EQ(attackIndex(slot), 1);
    EXPECT_EQ(attackActiveFrames(slot), 12);
    EXPECT_EQ(lastHitId(slot), "ATK1");
    for (int frame = 0; frame < 4; ++frame) UpdateEnemy(slot);  // line 1 held for its 5 frames
    EXPECT_EQ(attackActiveFrames(slot), 12);
    UpdateEnemy(slot);  // on line 2 the window counts down
    EXPECT_EQ(attackActiveFrames(slot), 11);
}

// In sub-state 1 neither the flight, the steering nor the script may run: one running frame would
// shift x by the velocity of 2. The decision tables show other kinds still acting in that
// sub-state, so this stop belongs to the skull's own handling.
TEST_F(FlyingSkullTest, PausedItStandsStill) {
    gameSubState = 1;
    summonVelX(slot) = 2;
    const double x = actorX(slot);
    UpdateEnemy(slot);
    EXPECT_EQ(actorX(slot), x);
    EXPECT_FLOAT_EQ(summonVelX(slot), 2);
    EXPECT_EQ(actors(slot).lineTimer, 0);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
}

TEST_F(FlyingSkullTest, TurnsOnlyBeyondA100PixelDeadZone) {
    struct Step {
        double dx;
        int16_t facing;
    };
    actors(slot).facing = 0;
    // The order of the steps matters, as each keeps the facing of the one before: 100.5 turns it
    // left, 0 and -100 leave it so, -100.5 turns it right and 0 leaves that too. Exactly 100 is
    // still inside the dead zone.
    for (const Step step : {Step{100, 0}, Step{100.5, 1}, Step{0, 1}, Step{-100, 1}, Step{-100.5, 0}, Step{0, 0}}) {
        Place(step.dx, 0);
        // Clears the steering of the previous step, which would otherwise move the skull off the
        // exact distance before its facing is decided.
        summonVelX(slot) = 0;
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).facing, step.facing) << step.dx;
    }
}

// ---- Draws around motion loads ------------------------------------------------------------------------

TEST_F(KindRowsTest, TheLichsCoinIsDrawnAfterTheAttacksLoad) {
    folder_.Write("stk/tstwazL1.qvn", "HY,13,0,64,64,-32,-64,5,0,0\r\nMOVC,1,999,0,2\r\nEND\r\n");
    actors(slot).name = "リッチ光";
    actors(slot).textureName = "zlic";
    // The seed is used twice: first to read the value the second draw would give a load, then to
    // run the enemy from the same starting point.
    SeedDraws({{100, 10}});
    rt::Rnd();  // the draws that follow the roll, as this seed gives them
    const double loadDraw = std::floor(rt::Rnd() * 200.0f);
    // If the second and third draws gave the same cell, the check at the end would pass whichever
    // of them the load had taken, so the seed must give two different values.
    ASSERT_NE(loadDraw, std::floor(rt::Rnd() * 200.0f));
    // Seeding again rewinds the generator and its count, so the three draws made above are not
    // included in the 3 expected below.
    SeedDraws({{100, 10}});
    UpdateEnemy(slot);
    EXPECT_EQ(rt::RandomDrawCount(), 3u);  // the roll, the load's draw, then the coin
    EXPECT_EQ(Motion(), "wazL1");
    EXPECT_EQ(scriptLines(slot, 2).cellX, loadDraw);  // the second draw went to the load
}

TEST_F(KindRowsTest, TheFuseTakesTheHitPoints) {
    actors(slot).name = "スカルゴールド爆弾";
    actors(slot).hp = 30;
    // The same burning draw of 0 is tried in sub-state 1 first and must leave the hit points at
    // 30. Only in sub-state 0 does it take them to 0 along with the dying state.
    gameSubState = 1;
    SeedDraws({{150, 0}});
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).hp, 30);
    gameSubState = 0;
    // The first call has used its draw, so the generator is seeded again to give the second call
    // the same 0.
    SeedDraws({{150, 0}});
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).hp, 0);
    EXPECT_EQ(actors(slot).state, stateDying);
}

}  // namespace
