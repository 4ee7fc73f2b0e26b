// The kill step (item drops, score, counters, the skull leader's weight), the best-combo records and the
// two summons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Random.h"
#include "screens/charaselect.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "support/TempFolder.h"

namespace {

// Exercises the booking of a dead enemy, the raising of combo records and the filling of minion
// slots through the global actor tables and counters. Each test writes those globals, calls the
// step and reads the globals back, so it depends on a reset beforehand. Random outcomes are made
// predictable by seeding the shared generator; for summons the same draws are replayed in the same
// order to get the expected values. The fixtures' SetUp is also called by hand inside tests, and
// whatever a case changes has to be set after that call.
constexpr int16_t kSurvival = 3;

// Seeds the generator so that the kill step's two draws, Int(Rnd × 25) and Int(Rnd × 70), come up 3 or not
// as asked.
void SeedKillRolls(bool rare, bool rarer) {
    // Tries seeds 1, 2, 3 and so on until both draws match, which is the only way out of the loop.
    // The draw from 25 has to come before the draw from 70, as in the kill step, because both take
    // from one sequence.
    for (uint64_t seed = 1;; ++seed) {
        rt::SeedRandom(seed);
        const bool a = rt::RndInt(25) == 3;
        const bool b = rt::RndInt(70) == 3;
        if (a == rare && b == rarer) {
            // The trial used up two draws, so the seed is set again to let the kill step start at
            // the first of them. It also restarts the draw count, which the drop test relies on
            // when it expects exactly 2.
            rt::SeedRandom(seed);
            return;
        }
    }
}

// Prepares slot 7 as a dying enemy worth 150 points at (640, 310). The movement mode and launch
// height are given values other than their cleared ones, so that freeing the slot has a visible
// effect.
class KillTest : public ::testing::Test {
protected:
    static constexpr int16_t slot = 7;

    void SetUp() override {
        ResetActorTables();
        ResetStgFileState();
        ResetTekiACTState();
        gameMode = 1;
        actors(slot).state = stateDying;
        actors(slot).name = "アント";
        actors(slot).scoreValue = 150;
        actorX(slot) = 640;
        actorY(slot) = 310;
        scriptMoveMode(slot) = moveConstantSpeed;
        launchHeight(slot) = -12;
    }
    // gameMode is a global, so it is put back to 0 rather than carried into whichever test runs
    // next.
    void TearDown() override { gameMode = 0; }
};

// The kinds are settled in the order 1, 2, 3, and a later one overwrites an earlier one. With 11
// left to defeat kind 1 is due, but a first roll of 3 turns it into kind 2; when both rolls are 3,
// kind 3 wins unless the name or the mode rules it out, and then kind 2 remains.
TEST_F(KillTest, ItemDropsByCountRollsModeAndName) {
    struct Case {
        const char* what;
        int16_t mode;
        const char* name;
        // Kind 1 depends on the count before the kill: 11 leaves 3 when divided by 8, and in
        // survival 23 leaves 3 when divided by 20. C++ gives -5 % 8 as -5 and -17 % 20 as -17, not
        // 3, so negative counts drop nothing. The value 0 leaves no 3 under either divisor and so
        // isolates the two rolls.
        int16_t toDefeat;
        bool rare, rarer;
        int16_t kind;  // left in slot 3; 0 = no drop
    } cases[] = {
        {"every eighth kill", 1, "アント", 11, false, false, 1},
        {"not on the other counts", 1, "アント", 12, false, false, 0},
        {"the skull drops no kind 1 outside survival", 1, "頭骨", 11, false, false, 0},
        {"survival: every twentieth", kSurvival, "アント", 23, false, false, 1},
        {"survival: not every eighth", kSurvival, "アント", 11, false, false, 0},
        {"survival: the skull too", kSurvival, "頭骨", 23, false, false, 1},
        {"a negative count keeps the remainder's sign", 1, "アント", -5, false, false, 0},
        {"a negative count in survival", kSurvival, "アント", -17, false, false, 0},
        {"roll 3 after roll 1 leaves kind 2", 1, "アント", 11, true, false, 2},
        {"the skull never drops kind 2", 1, "頭骨", 0, true, false, 0},
        {"kind 3 replaces kind 2", 1, "アント", 0, true, true, 3},
        {"the skull bomb never drops kind 3", 1, "スカルゴールド爆弾", 0, false, true, 0},
        {"the skull bomb may drop kind 2", 1, "スカルゴールド爆弾", 0, true, true, 2},
        {"no kind 3 in survival", kSurvival, "アント", 0, false, true, 0},
        {"kind 2 in survival", kSurvival, "アント", 0, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, so it is repeated here to refill slot 7, which
        // the previous case's kill has freed.
        SetUp();
        gameMode = c.mode;
        actors(slot).name = c.name;
        enemiesToDefeat = c.toDefeat;
        // Marker values in the item slot: a drop has to overwrite all four, while a kill without a
        // drop has to leave x at 1.
        actorX(itemSlot) = 1;
        actorY(itemSlot) = 2;
        actorZ(itemSlot) = 3;
        actors(itemSlot).speedFactor = 0.5f;
        SeedKillRolls(c.rare, c.rarer);
        BookEnemyKill(slot);
        EXPECT_EQ(rt::RandomDrawCount(), 2u);  // both numbers are drawn at every kill
        EXPECT_EQ(actors(itemSlot).state, c.kind);
        if (c.kind != 0) {
            EXPECT_EQ(actorX(itemSlot), 640);
            EXPECT_EQ(actorY(itemSlot), 310);
            EXPECT_EQ(actorZ(itemSlot), -5);
            EXPECT_EQ(actors(itemSlot).speedFactor, 0);
        } else {
            EXPECT_EQ(actorX(itemSlot), 1);
        }
        // The count goes down whether or not something dropped, and does not stop at zero: 0
        // becomes -1 and -5 becomes -6.
        EXPECT_EQ(enemiesToDefeat, c.toDefeat - 1);
    }
}

// A count of 3 makes kind 1 due without any lucky roll. The kind 2 item already lying at x 90 does
// not block it, although its kind is higher; there is one item slot and the newest drop takes it.
TEST_F(KillTest, ADropReplacesTheItemLyingOnTheStage) {
    actors(itemSlot).state = 2;
    actorX(itemSlot) = 90;
    enemiesToDefeat = 3;
    SeedKillRolls(false, false);
    BookEnemyKill(slot);
    EXPECT_EQ(actors(itemSlot).state, 1);
    EXPECT_EQ(actorX(itemSlot), 640);
}

TEST_F(KillTest, TheSlotIsFreedAndTheKillBooked) {
    score = 1000;
    // 4 leaves 4 when divided by 8, so no item drop is mixed into this test.
    enemiesToDefeat = 4;
    // The combo belongs to slot 8, not to the dying slot 7. Hits and damage are compared
    // separately: 12 beats the record of 5, while 340 does not beat 500.
    comboSlot = 8;
    comboHits(8) = 12;
    comboDamage(8) = 340;
    bestComboHits = 5;
    bestComboDamage = 500;
    launchedFlag(slot) = 1;  // a dying slot raises the records even in the air
    SeedKillRolls(false, false);
    BookEnemyKill(slot);
    EXPECT_EQ(actors(slot).state, stateFree);
    EXPECT_EQ(scriptMoveMode(slot), moveNone);
    EXPECT_EQ(launchHeight(slot), 0);
    EXPECT_EQ(score, 1150);
    EXPECT_EQ(enemiesToDefeat, 3);
    EXPECT_EQ(bestComboHits, 12);
    EXPECT_EQ(bestComboDamage, 500);
    EXPECT_EQ(actorX(slot), 640);  // the slot's other values stay until the next spawn
}

TEST_F(KillTest, KillCountersAndTheSkullLeadersWeightOutsideSurvival) {
    struct Case {
        const char* name;
        int16_t* counter;
    } cases[] = {
        {"コネコruvo", &killsKoneko},     {"スカルゴールド", &killsSkullGold}, {"リッチ影", &killsLichShadow},
        {"チョウruvo", &killsChou},       {"テツruvo", &killsTetsu},           {"ミノタウロス", &killsMinotaur},
        {"スコーピオン", &killsScorpion},
    };
    // Collecting every counter lets each kill be checked against all of them, so a kill that also
    // raised a neighbour's counter would fail.
    std::vector<int16_t*> all;
    for (const Case& c : cases) all.push_back(c.counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t mode : {int16_t{1}, kSurvival}) {
            SetUp();
            gameMode = mode;
            actors(slot).name = c.name;
            BookEnemyKill(slot);
            // The condition groups as (same counter and not survival) ? 1 : 0. Expecting 0 for the
            // rest relies on SetUp having cleared what the previous round counted.
            for (int16_t* counter : all) EXPECT_EQ(*counter, counter == c.counter && mode != kSurvival ? 1 : 0);
        }
    }

    // One name is shorter than a counted name, one is longer, and the last begins with the counted
    // スカルゴールド. A comparison by prefix or substring would therefore show up here.
    for (const char* name : {"コネコ", "コネコruvo2", "スカルゴールド爆弾"}) {  // exact names only
        SetUp();
        actors(slot).name = name;
        BookEnemyKill(slot);
        for (int16_t* counter : all) EXPECT_EQ(*counter, 0) << name;
    }

    for (int16_t mode : {int16_t{1}, kSurvival}) {
        SetUp();
        gameMode = mode;
        // Set after SetUp, which resets the templates. One kill of the leader adds 2 to the weight
        // of template 1, from 40 to 42, and nothing in survival.
        enemyTemplates(1).spawnWeight = 40;
        actors(slot).name = "スカルリーダー";
        BookEnemyKill(slot);
        EXPECT_EQ(enemyTemplates(1).spawnWeight, mode == kSurvival ? 40 : 42);
    }
}

// Sums are held at the limits of their types instead of wrapping. The score would reach 2147485000
// and stays at 2147483647; the weight would go from 32766 to 32768 and stays at 32767; the count
// to defeat cannot go below -32768.
TEST_F(KillTest, TheSumsStayInsideTheirWidths) {
    actors(slot).name = "コネコruvo";
    actors(slot).scoreValue = 2000;
    killsKoneko = 32767;
    score = 2147483000;
    enemiesToDefeat = -32768;
    BookEnemyKill(slot);
    EXPECT_EQ(killsKoneko, 32767);
    EXPECT_EQ(score, 2147483647);
    EXPECT_EQ(enemiesToDefeat, -32768);

    SetUp();
    actors(slot).name = "スカルリーダー";
    enemyTemplates(1).spawnWeight = 32766;
    BookEnemyKill(slot);
    EXPECT_EQ(enemyTemplates(1).spawnWeight, 32767);

    SetUp();
    actors(slot).scoreValue = -100;  // a template may give a negative score value
    score = -2147483600;
    BookEnemyKill(slot);
    // The lowest 32-bit value is written as a difference because 2147483648 does not fit in an int
    // before the minus is applied. The unclamped sum would be -2147483700.
    EXPECT_EQ(score, -2147483647 - 1);
}

// A dying slot raises the records even when launched. Otherwise being launched prevents it, and so
// does hit stun on the ground. Each case expects 20 hits or the old 15, while the damage record of
// 900 stays above the combo's 800 throughout.
TEST(ComboRecords, RaisedToTheShownComboUnlessAirborneOrStunned) {
    struct Case {
        int16_t slot;
        int16_t state;
        double launched;
        bool raised;
    } cases[] = {
        {6, stateDying, 1, true},     {6, stateDying, 0, true},    {6, stateNeutral, 0, true},
        {6, stateNeutral, 1, false},  {6, stateHitStun, 0, false}, {6, stateEvading, 0, true},
        {6, stateEvading, 1, false},  {4, stateActing, 0, true},   {12, stateNeutral, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slot << " " << c.state << " " << c.launched);
        ResetActorTables();
        actors(c.slot).state = c.state;
        // The launched flag is written only for slots up to lastScriptSlot; a slot above that is
        // tested by its state alone.
        if (c.slot <= lastScriptSlot) launchedFlag(c.slot) = c.launched;
        comboSlot = 9;
        comboHits(9) = 20;
        comboDamage(9) = 800;
        comboHits(6) = 99;  // the given slot's own combo is not what counts
        bestComboHits = 15;
        bestComboDamage = 900;  // a record is never lowered
        UpdateComboRecords(c.slot);
        EXPECT_EQ(bestComboHits, c.raised ? 20 : 15);
        EXPECT_EQ(bestComboDamage, 900);
    }
}

// ---- Summons ------------------------------------------------------------------------------------------

class SummonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ResetActorTables();
        ResetStgFileState();
        // The file name begins with the templates' motionPrefix, so the spawned minions find a
        // motion script to load.
        folder_.Write("stk/minkam1.qvn", "HY,0,0,64,64,-32,-64,5,0,0\r\n");
        enemyTemplateCount = 3;
        filledEnemyTemplates = 3;
        for (int16_t t = 1; t <= 3; ++t) {
            ActorRecord& r = enemyTemplates(t);
            // The number in the name shows which template a summon used: minion2 near the leader,
            // minion3 at random.
            r.name = "minion" + std::to_string(t);
            r.motionPrefix = "min";
            r.textureName = "min";
            r.weaponTexture = "W000";
            r.hp = 30;
        }
        actorX(playerSlot) = 400;
        actorY(playerSlot) = 300;
        actors(firstEnemySlot).state = stateActing;
        actorX(firstEnemySlot) = 600;
        actorY(firstEnemySlot) = 250;
        // An x of -1 marks a slot as untouched, since neither summon in these tests places a
        // minion there.
        for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) actorX(s) = -1;
    }
    // The drift speeds Int(Rnd × 4) + 1 of the draws following the seed.
    static std::vector<float> Speeds(uint64_t seed, int count) {
        // This moves the shared generator on, so the caller has to set the same seed again before
        // the summon.
        rt::SeedRandom(seed);
        std::vector<float> speeds;
        for (int i = 0; i < count; ++i) speeds.push_back(static_cast<float>(rt::RndInt(4) + 1));
        return speeds;
    }

    TempProgramFolder folder_;
};

TEST_F(SummonTest, NearTheLeaderFillsTheFreeSlotsDriftingTowardsThePlayer) {
    actors(6).state = stateNeutral;
    actors(9).state = stateNeutral;
    const std::vector<float> speeds = Speeds(21, 6);
    rt::SeedRandom(21);
    SummonMinionsNearLeader();
    // Three free slots take two draws each, x speed before y speed; the occupied slots 6 and 9
    // take none.
    EXPECT_EQ(rt::RandomDrawCount(), 6u);
    EXPECT_EQ(actorX(6), -1);
    EXPECT_EQ(actorX(9), -1);
    int k = 0;
    for (int16_t s : {7, 8, 10}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(actors(s).state, stateNeutral);
        EXPECT_EQ(actors(s).name, "minion2");
        EXPECT_EQ(actorX(s), 600);
        EXPECT_EQ(actorY(s), 250);
        EXPECT_EQ(summonVelX(s), -speeds[k++]);  // the leader stands right of the player and above
        EXPECT_EQ(summonVelY(s), speeds[k++]);
    }

    // The leader now stands left of the player and below, so both signs turn round. Only slot 8 is
    // freed, as the first summon filled the others.
    actorX(firstEnemySlot) = 100;
    actorY(firstEnemySlot) = 390;
    actors(8).state = stateFree;
    SummonMinionsNearLeader();
    EXPECT_GT(summonVelX(8), 0);
    EXPECT_LT(summonVelY(8), 0);
}

TEST_F(SummonTest, AtRandomFillsTheFreeSlotsAnywhere) {
    actors(8).state = stateNeutral;
    rt::SeedRandom(5);
    std::vector<double> expected;
    for (int i = 0; i < 4; ++i) {
        // Separate statements fix the order of the draws for each slot: x from 0 to 999, y from
        // 200 to 349, then the two speeds from 1 to 4. The speeds stay positive here, whatever the
        // player's position.
        expected.push_back(rt::RndInt(1000));
        expected.push_back(rt::RndInt(150) + 200);
        expected.push_back(rt::RndInt(4) + 1);
        expected.push_back(rt::RndInt(4) + 1);
    }
    rt::SeedRandom(5);
    SummonMinionsAtRandom();
    size_t k = 0;
    for (int16_t s : {6, 7, 9, 10}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(actors(s).name, "minion3");
        EXPECT_EQ(actorX(s), expected[k++]);
        EXPECT_EQ(actorY(s), expected[k++]);
        EXPECT_EQ(summonVelX(s), expected[k++]);
        EXPECT_EQ(summonVelY(s), expected[k++]);
    }
    EXPECT_EQ(actorX(8), -1);
}

// Templates 2 and 3 keep what an earlier stage file put there; a stage of one template summons them.
TEST_F(SummonTest, ASmallerStageSummonsWhatAnEarlierStageLeftInTheTemplates) {
    enemyTemplateCount = 1;
    actors(8).state = stateNeutral;
    // The first summon takes all four free slots, so the second finds none and the names stay
    // minion2.
    SummonMinionsNearLeader();
    SummonMinionsAtRandom();
    for (int16_t s : {6, 7, 9, 10}) {
        EXPECT_EQ(actors(s).state, stateNeutral) << s;
        EXPECT_EQ(actors(s).name, "minion2") << s;
    }
    for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) actors(s).state = stateFree;
    SummonMinionsAtRandom();
    for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) EXPECT_EQ(actors(s).name, "minion3") << s;
}

// With every slot taken the summons draw nothing. A free slot costs its draws even when the
// template is not filled.
TEST_F(SummonTest, NoFreeSlotOrNoSuchTemplateSpawnsNothing) {
    for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) actors(s).state = stateWalking;
    rt::SeedRandom(3);
    SummonMinionsNearLeader();
    SummonMinionsAtRandom();
    EXPECT_EQ(rt::RandomDrawCount(), 0u);

    // A stage with fewer templates, and none filled before it: the summons spawn nothing and leave the free
    // slots as they were, yet draw their numbers as if they had.
    for (int16_t count : {int16_t{1}, int16_t{2}}) {
        SetUp();
        enemyTemplateCount = count;
        filledEnemyTemplates = count;
        actors(7).state = stateNeutral;
        rt::SeedRandom(3);
        // With two templates filled the summon near the leader would succeed, as it uses template
        // 2, so it is left out for that count.
        if (count == 1) SummonMinionsNearLeader();
        SummonMinionsAtRandom();
        // Four slots are free. With one template that is 4 × 2 + 4 × 4 = 24 draws, with two it is
        // 16.
        EXPECT_EQ(rt::RandomDrawCount(), count == 1 ? 4u * 2 + 4u * 4 : 4u * 4) << count;
        for (int16_t s : {6, 8, 9, 10}) {
            EXPECT_EQ(actors(s).state, stateFree) << s;
            EXPECT_EQ(actorX(s), -1) << s;
            EXPECT_EQ(summonVelX(s), 0) << s;
        }
    }
}

}  // namespace
