// Hit resolution: the player's and the companion's attack boxes against the enemies (strict and mirrored
// bounds, reach, one hit per identity, evades and counters with their draws, combos and score, damage in
// single precision, stun, launch and push, death and the boss's talk) and the enemies' attacks on the
// player (guards, broken guards, hurts, knock-outs, invulnerability).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/charaselect.h"
#include "shell/angou.h"
#include "stage/SenM.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

namespace {

constexpr int16_t kEnemy = 5;

// Every motion the hit code may load, each a script whose first line names it.
const char* const kMotions[] = {"emis1", "emis2", "esin2", "edam1", "ewazC", "ecou1", "ztyodam1",
                                "tiadam1", "tiasin1", "mordam1", "morsin1"};

struct Played {
    std::string name;  // after the data folder's "\def\"
    int group;
    long volume;
};

class SenMTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetSoundState();
        ResetTialActionState();
        rt::SeedRandom(1);
        dataBasePath = "data";
        seVolume = -3000;
        voiceVolume = -6000;
        gameMode = 1;
        stageNumber = 2;
        bossName = "ボス";
        bossDefeatTalk = "bossdown";
        conversationActive = 0;
        score = 0;
        livesLeft = 5;
        defeatCount = 0;
        chargeFrames = 0;
        weaponReach(1) = 1.0f;

        for (const char* m : kMotions) folder_.Write(std::string("stk/") + m + ".qvn", std::string("WAV,") + m + "\r\n");
        effectTextureNames(1) = "normal1.qnn";  // the spark's picture counts as loaded
        folder_.Write("stk/EFFdam1.qvf", "\"normal1.qnn\"\r\n1,0,0,64,0,0,1,715,2\r\n");
        folder_.Write("stk/EFprREF1.qvp", "3,32,0,32,32\r\n24,8,4\r\n1,6,14\r\n1,1,0.6,0.5,0\r\n1,16,5,0,360,6,999,0.05,999\r\n");
        folder_.Write("stk/bossdown.kai", "99,\"\",0,0,0,\"NON\",\"\"\r\n");  // a conversation that waits

        // The player at (100, 300) facing 0; its column 1 spans x 0..100 in front, depth -20..20 and
        // height -100..10 around it: damage 10, stun 20, push 4, launch -6.
        actors(1) = ActorRecord{};
        actors(1).motionPrefix = "tia";
        actors(1).state = stateNeutral;
        actors(1).hp = 250;
        actors(1).bodyWidth = 100;
        actors(1).bodyHeight = 128;
        actors(1).speedFactor = 1.0f;
        actors(1).powerFactor = 1.0f;
        actorX(1) = 100;
        actorY(1) = 300;
        Arm(1, 1, "atk1");

        // The enemy at (150, 300): 40 wide, 128 high, 100 hit points, facing 1 (towards the player).
        Enemy(kEnemy, 150);
    }

    void Arm(int16_t a, int16_t k, const std::string& id) {
        attackIndex(a) = k;
        attackActiveFrames(a) = 1;
        attackBoxX1(a, k) = 0;
        attackBoxX2(a, k) = 100;
        attackBoxDepth1(a, k) = -20;
        attackBoxDepth2(a, k) = 20;
        attackBoxHeight1(a, k) = -100;
        attackBoxHeight2(a, k) = 10;
        attackDamage(a, k) = 10;
        attackHitStun(a, k) = 20;
        attackKnockbackX(a, k) = 4;
        attackLaunchSpeed(a, k) = -6;
        attackGuardable(a, k) = 1;
        attackHitId(a, k) = id;
    }
    void Enemy(int16_t t, double x, const std::string& name = "兵士") {
        actors(t) = ActorRecord{};
        actors(t).name = name;
        actors(t).motionPrefix = "e";
        actors(t).state = stateNeutral;
        actors(t).hp = 100;
        actors(t).bodyWidth = 40;
        actors(t).bodyHeight = 128;
        actors(t).facing = 1;
        actors(t).speedFactor = 1.0f;
        actorX(t) = x;
        actorY(t) = 300;
        actorZ(t) = 0;
    }
    // The player's attack runs one more frame under a new identity.
    void PlayerHitsAgain(const std::string& id) {
        attackHitId(1, 1) = id;
        attackActiveFrames(1) = 1;
        ResolvePlayerAttackHits();
    }
    static std::string Motion(int16_t slot) { return scriptLines(slot, 1).name; }
    static std::vector<Played> Sounds() {
        std::vector<Played> out;
        for (const SoundRecord& r : Recorded().sounds) {
            if (r.call != "play") continue;
            // Buffer group × 10 + entry, entries 1..10.
            const int group = (r.buffer - 1) / 10;
            const std::string name = soundNames(group, r.buffer - group * 10);
            out.push_back({name.substr(std::string("data\\def\\").size()), group, r.volume});
        }
        return out;
    }
    // A seed whose first three draws, as Int(Rnd × 100), Int(Rnd × 10) and Int(Rnd × 8), pass the test.
    static uint64_t SeedWhere(const std::function<bool(int32_t, int32_t, int32_t)>& wanted) {
        for (uint64_t seed = 1;; ++seed) {
            rt::SeedRandom(seed);
            const int32_t a = rt::RndInt(100);
            const int32_t b = rt::RndInt(10);
            const int32_t c = rt::RndInt(8);
            if (wanted(a, b, c)) {
                rt::SeedRandom(seed);
                return seed;
            }
        }
    }

    TempProgramFolder folder_;
};

// ---- The box ---------------------------------------------------------------------------------------

struct BoxCase {
    const char* what;
    int16_t facing;
    float reach;
    double x, y, z, launch;
    bool hit;
};

TEST_F(SenMTest, PlayerBoxIsMirroredScaledByReachAndStrict) {
    // Facing 0 the box spans x 100..200, facing 1 x 0..100; the target reaches 20 either side of its x.
    const BoxCase cases[] = {
        {"inside", 0, 1, 150, 300, 0, 0, true},
        {"touching the right end", 0, 1, 220, 300, 0, 0, false},
        {"just inside the right end", 0, 1, 219.5, 300, 0, 0, true},
        {"touching the left end", 0, 1, 80, 300, 0, 0, false},
        {"mirrored: in front is now empty", 1, 1, 150, 300, 0, 0, false},
        {"mirrored: touching its right end", 1, 1, 120, 300, 0, 0, false},
        {"mirrored: behind", 1, 1, 50, 300, 0, 0, true},
        {"depth at the near bound", 0, 1, 150, 280, 0, 0, false},
        {"depth at the far bound", 0, 1, 150, 320, 0, 0, false},
        {"depth inside", 0, 1, 150, 319, 0, 0, true},
        {"reach widens x", 0, 1.5f, 269, 300, 0, 0, true},
        {"reach's right end", 0, 1.5f, 270, 300, 0, 0, false},
        {"reach widens depth", 0, 1.5f, 150, 329, 0, 0, true},
        {"reach's far depth", 0, 1.5f, 150, 330, 0, 0, false},
        // 100 × 1.1 in single precision is exactly 110: the end at 210 only touches a target reaching 210.
        {"reach as a single-precision product", 0, 1.1f, 230, 300, 0, 0, false},
        {"launched to the box's top", 0, 1, 150, 300, 0, -100, false},
        {"launched just below it", 0, 1, 150, 300, 0, -99, true},
        {"top touching the box's bottom", 0, 1, 150, 300, 138, 0, false},
        {"top just above it", 0, 1, 150, 300, 137.5, 0, true},
    };
    for (const BoxCase& c : cases) {
        SetUp();
        actors(1).facing = c.facing;
        weaponReach(1) = c.reach;
        actorX(kEnemy) = c.x;
        actorY(kEnemy) = c.y;
        actorZ(kEnemy) = c.z;
        launchHeight(kEnemy) = c.launch;
        ResolvePlayerAttackHits();
        EXPECT_EQ(lastHitId(kEnemy) == "atk1", c.hit) << c.what;
        EXPECT_EQ(actors(kEnemy).hp < 100, c.hit) << c.what;
    }
}

TEST_F(SenMTest, OneHitPerIdentityOnEveryLiveTargetInTheBox) {
    attackActiveFrames(1) = 3;
    Enemy(6, 160);
    Enemy(7, 170);
    actors(7).state = stateFree;
    Enemy(8, 180);
    actors(8).state = stateDying;
    Enemy(9, 190);
    actors(9).state = stateHitStun;
    actors(9).hp = 50;
    Enemy(10, 400);  // out of the box

    ResolvePlayerAttackHits();
    EXPECT_EQ(attackActiveFrames(1), 2);
    const int16_t hp[] = {90, 90, 100, 100, 40, 100};
    for (int16_t t = 5; t <= 10; ++t) EXPECT_EQ(actors(t).hp, hp[t - 5]) << "slot " << t;
    for (int16_t t : {5, 6, 9}) EXPECT_EQ(lastHitId(t), "atk1") << "slot " << t;
    EXPECT_EQ(lastHitId(7), "");

    ResolvePlayerAttackHits();  // the same attack step again: nobody is hit twice
    EXPECT_EQ(actors(5).hp, 90);
    EXPECT_EQ(actors(6).hp, 90);

    PlayerHitsAgain("atk2");  // a new step hits again
    EXPECT_EQ(actors(5).hp, 80);

    // The box is tested only while frames are left, and the count stops at 0.
    lastHitId(5) = "";
    attackActiveFrames(1) = 0;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(5).hp, 80);
    EXPECT_EQ(attackActiveFrames(1), 0);
}

// ---- What a hit does --------------------------------------------------------------------------------

TEST_F(SenMTest, HitPlaysTheSoundStartsTheSparkAndStunsLaunchesAndPushes) {
    actors(kEnemy).bodyHeight = 127;
    launchHeight(kEnemy) = -10;
    afterimageOn(kEnemy) = 1;
    scriptMoveMode(kEnemy) = 2;
    ResolvePlayerAttackHits();

    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name, "dam-sw1");
    EXPECT_EQ(Sounds()[0].group, 1);
    EXPECT_EQ(Sounds()[0].volume, SoundBufferVolume(1));
    EXPECT_EQ(Recorded().sounds.back().pan, SoundBufferPan(500));

    // Half the body height unrounded: 300 - 10 - 63.5 = 226.5, stored as 226.
    const ActorEffect& spark = actorEffects(kEnemy, 1);
    EXPECT_EQ(spark.layer, 3);
    EXPECT_EQ(spark.additive, 0);
    EXPECT_EQ(spark.x, 150);
    EXPECT_EQ(spark.y, 226);

    EXPECT_EQ(afterimageOn(kEnemy), 0);
    EXPECT_EQ(scriptMoveMode(kEnemy), 0);
    EXPECT_EQ(actors(kEnemy).state, stateHitStun);
    EXPECT_EQ(Motion(kEnemy), "edam1");
    EXPECT_EQ(hitStunFrames(kEnemy), 20);
    EXPECT_EQ(launchedFlag(kEnemy), 1.0);
    EXPECT_DOUBLE_EQ(launchSpeed(kEnemy), -6);
    EXPECT_DOUBLE_EQ(launchHeight(kEnemy), -16);  // the first step of the launch at once
    EXPECT_DOUBLE_EQ(knockbackSpeed(kEnemy), -4);  // negated: the target faces 1

    // A target facing 0 is pushed the other way, by its speed factor.
    SetUp();
    actors(kEnemy).facing = 0;
    actors(kEnemy).speedFactor = 0.5f;
    ResolvePlayerAttackHits();
    EXPECT_DOUBLE_EQ(knockbackSpeed(kEnemy), 2);
    EXPECT_DOUBLE_EQ(launchSpeed(kEnemy), -3);
}

TEST_F(SenMTest, LongCombosShortenTheStunAndWeakenLaunchAndPush) {
    struct Case {
        int32_t hitsBefore;
        int16_t stun;
    };
    // The hit makes h hits; the stun loses h / 2 rounded half to even.
    const Case cases[] = {{0, 20}, {10, 14}, {12, 14}, {13, 13}};
    for (const Case& c : cases) {
        SetUp();
        comboHits(kEnemy) = c.hitsBefore;
        actors(kEnemy).state = stateHitStun;  // the combo goes on
        ResolvePlayerAttackHits();
        const int32_t h = c.hitsBefore + 1;
        EXPECT_EQ(comboHits(kEnemy), h);
        EXPECT_EQ(hitStunFrames(kEnemy), c.stun) << h << " hits";
        EXPECT_DOUBLE_EQ(launchSpeed(kEnemy), (1 - (h - 1) / 150.0) * -6) << h << " hits";
        EXPECT_DOUBLE_EQ(knockbackSpeed(kEnemy), -(1 - (h - 1) / 150.0) * 4) << h << " hits";
    }
}

TEST_F(SenMTest, CombosScoreFromTheSecondHitAndRaiseTheBests) {
    attackDamage(1, 1) = 10;
    actors(1).powerFactor = 1.5f;
    comboSlot = 6;
    comboHits(6) = 2;
    comboShowFrames = 200;  // another combo is still fresh on the HUD

    ResolvePlayerAttackHits();  // on the ground: a new combo, no score
    EXPECT_EQ(comboHits(kEnemy), 1);
    EXPECT_EQ(comboDamage(kEnemy), 15);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(comboSlot, 6);

    PlayerHitsAgain("b");  // stunned and in the air: the combo goes on
    EXPECT_EQ(comboHits(kEnemy), 2);
    EXPECT_EQ(score, 20);
    EXPECT_EQ(comboDamage(kEnemy), 30);
    EXPECT_EQ(comboSlot, kEnemy);  // as long as the shown combo: it takes the HUD
    EXPECT_EQ(comboShowFrames, 300);

    PlayerHitsAgain("c");
    EXPECT_EQ(score, 50);
    EXPECT_EQ(bestComboHits, 3);
    EXPECT_EQ(bestComboDamage, 45);
    EXPECT_EQ(actors(kEnemy).hp, 55);

    // Survival: the combo runs, the score does not.
    SetUp();
    gameMode = 3;
    ResolvePlayerAttackHits();
    PlayerHitsAgain("b");
    EXPECT_EQ(comboHits(kEnemy), 2);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(bestComboHits, 2);
}

TEST_F(SenMTest, DamageIsFormedInSinglePrecisionAndRoundedHalfToEven) {
    struct Case {
        int16_t damage;
        float power;
        int16_t hp;
        int32_t comboDamage;
    };
    const Case cases[] = {
        {5, 1.5f, 92, 8},  // 7.5: 92.5 becomes 92, 7.5 becomes 8
        {3, 1.5f, 96, 4},  // 4.5: 95.5 becomes 96, 4.5 becomes 4
        // 5 × 0.7 is 3.4999999 in double precision but exactly 3.5 in single: 96.5 gives 96, 3.5 gives 4.
        {5, 0.7f, 96, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        attackDamage(1, 1) = c.damage;
        actors(1).powerFactor = c.power;
        ResolvePlayerAttackHits();
        EXPECT_EQ(actors(kEnemy).hp, c.hp) << c.damage << " x " << c.power;
        EXPECT_EQ(comboDamage(kEnemy), c.comboDamage) << c.damage << " x " << c.power;
    }

    // Hit points stay inside 16 bits.
    SetUp();
    actors(kEnemy).hp = -32760;
    actors(kEnemy).state = stateHitStun;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(kEnemy).hp, -32768);
}

TEST_F(SenMTest, FatalHitStartsTheDeathMotionButTheBossOnlyItsTalk) {
    actors(kEnemy).hp = 10;
    scriptMoveMode(kEnemy) = 1;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(kEnemy).state, stateDying);
    EXPECT_EQ(Motion(kEnemy), "esin2");
    EXPECT_EQ(scriptMoveMode(kEnemy), 0);
    EXPECT_EQ(hitStunFrames(kEnemy), 0);

    // The boss keeps its state and motion; its defeat starts the conversation.
    SetUp();
    Enemy(kEnemy, 150, "ボス");
    actors(kEnemy).hp = 10;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(kEnemy).hp, 0);
    EXPECT_EQ(actors(kEnemy).state, stateNeutral);
    EXPECT_EQ(Motion(kEnemy), "");
    EXPECT_EQ(launchedFlag(kEnemy), 0.0);
    EXPECT_EQ(conversationActive, 1);

    // While a conversation runs, nothing beyond the damage; the next step tries again.
    SetUp();
    Enemy(kEnemy, 150, "ボス");
    actors(kEnemy).hp = 10;
    conversationActive = 1;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(kEnemy).hp, 0);
    EXPECT_EQ(actors(kEnemy).state, stateNeutral);
    conversationActive = 0;
    PlayerHitsAgain("atk2");
    EXPECT_EQ(actors(kEnemy).hp, -10);
    EXPECT_EQ(conversationActive, 1);
}

// ---- Evades and counters ----------------------------------------------------------------------------

TEST_F(SenMTest, NamedKindsEvadeAboveTheirThresholdOnlyOnTheGround) {
    struct Case {
        const char* name;
        int32_t threshold;  // -1 never
    };
    const Case cases[] = {{"オリビア", 25}, {"オリビア3", 25}, {"スカルリーダー", 60}, {"リッチ影", 60},
                          {"ミノタウロス", 60}, {"エルク", 80},     {"エルク2", -1},      {"兵士", -1}};
    for (const Case& c : cases) {
        for (int32_t roll : {c.threshold, c.threshold + 1, 99}) {
            if (roll < 0) continue;
            SetUp();
            Enemy(kEnemy, 150, c.name);
            // Rolls that bring no counter.
            SeedWhere([&](int32_t r, int32_t c10, int32_t c8) { return r == roll && c10 != 1 && c8 != 1; });
            const uint64_t before = rt::RandomDrawCount();
            ResolvePlayerAttackHits();
            const bool evaded = c.threshold >= 0 && roll > c.threshold;
            EXPECT_EQ(actors(kEnemy).state, evaded ? stateEvading : stateHitStun) << c.name << " roll " << roll;
            EXPECT_EQ(actors(kEnemy).hp, evaded ? 100 : 90) << c.name << " roll " << roll;
            // One roll on every contact, two more after an evade.
            EXPECT_EQ(rt::RandomDrawCount() - before, evaded ? 3u : 1u) << c.name << " roll " << roll;
        }
    }

    // An evade: no damage, no sound, the evade motion (mis2 on the first stage), the push and a new combo.
    SetUp();
    Enemy(kEnemy, 150, "エルク");
    stageNumber = 1;
    comboHits(kEnemy) = 7;
    SeedWhere([](int32_t r, int32_t, int32_t) { return r == 81; });
    ResolvePlayerAttackHits();
    EXPECT_EQ(Motion(kEnemy), "emis2");
    EXPECT_EQ(lastHitId(kEnemy), "atk1");
    EXPECT_DOUBLE_EQ(knockbackSpeed(kEnemy), -4);
    EXPECT_EQ(comboHits(kEnemy), 1);
    EXPECT_EQ(comboDamage(kEnemy), 10);
    EXPECT_TRUE(Sounds().empty());

    // In the air the same roll is a hit; stunned on the ground it is an evade.
    for (double launched : {1.0, 0.0}) {
        SetUp();
        Enemy(kEnemy, 150, "エルク");
        actors(kEnemy).state = stateHitStun;
        launchedFlag(kEnemy) = launched;
        SeedWhere([](int32_t r, int32_t, int32_t) { return r == 99; });
        ResolvePlayerAttackHits();
        EXPECT_EQ(actors(kEnemy).state, launched != 0 ? stateHitStun : stateEvading);
    }
}

TEST_F(SenMTest, CountersAnswerAnEvadeByTheirOwnRolls) {
    struct Case {
        const char* name;
        int32_t counter10, counter8;
        int16_t state;
        const char* motion;
    };
    const Case cases[] = {
        {"オリビア2", 1, 0, stateActing, "ewazC"},  {"オリビア2", 2, 1, stateEvading, "emis1"},
        {"ミノタウロス", 0, 1, stateActing, "ecou1"}, {"ミノタウロス", 1, 2, stateEvading, "emis1"},
        {"オリビア", 1, 1, stateEvading, "emis1"},
    };
    for (const Case& c : cases) {
        SetUp();
        Enemy(kEnemy, 150, c.name);
        SeedWhere([&](int32_t r, int32_t c10, int32_t c8) {
            return r == 99 && c10 == c.counter10 && c8 == c.counter8;
        });
        ResolvePlayerAttackHits();
        EXPECT_EQ(actors(kEnemy).state, c.state) << c.name << " " << c.counter10 << " " << c.counter8;
        EXPECT_EQ(Motion(kEnemy), c.motion) << c.name << " " << c.counter10 << " " << c.counter8;
        EXPECT_EQ(actors(kEnemy).hp, 100);
    }
}

// ---- The companion -------------------------------------------------------------------------------

TEST_F(SenMTest, CompanionHitsWithoutReachLiftComboOrPowerFactor) {
    actors(4) = ActorRecord{};
    actors(4).state = stateNeutral;
    actorX(4) = 100;
    actorY(4) = 300;
    Arm(4, 1, "inu");
    attackIndex(1) = 0;
    attackActiveFrames(1) = 0;
    weaponReach(1) = 2.0f;       // not for the companion: x 100..200 still
    actors(1).powerFactor = 1.5f;  // nor this
    Enemy(6, 229);                 // inside a box scaled by the reach, outside the companion's
    actors(kEnemy).motionPrefix = "ztyo";
    launchHeight(kEnemy) = -60;  // no lift of 50 for the companion: its bottom -60 is inside the box
    comboHits(kEnemy) = 11;
    actors(kEnemy).state = stateHitStun;

    ResolveCompanionAttackHits();
    EXPECT_EQ(attackActiveFrames(4), 0);
    EXPECT_EQ(actors(6).hp, 100);
    EXPECT_EQ(actors(kEnemy).hp, 90);
    EXPECT_EQ(comboHits(kEnemy), 11);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(hitStunFrames(kEnemy), 20);
    EXPECT_DOUBLE_EQ(launchSpeed(kEnemy), (1 - 10 / 100.0) * -6);
    EXPECT_DOUBLE_EQ(knockbackSpeed(kEnemy), -4);
    EXPECT_EQ(Motion(kEnemy), "ztyodam1");
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].group, 1);

    // The player's attack lifts the same target by 50, out of the box.
    SetUp();
    actors(kEnemy).motionPrefix = "ztyo";
    launchHeight(kEnemy) = -60;
    ResolvePlayerAttackHits();
    EXPECT_EQ(actors(kEnemy).hp, 100);

    // The companion's evade draws only its roll and leaves the combo alone.
    SetUp();
    attackActiveFrames(1) = 0;
    actors(4).state = stateNeutral;
    actorX(4) = 100;
    actorY(4) = 300;
    Arm(4, 1, "inu");
    Enemy(kEnemy, 150, "オリビア2");
    comboHits(kEnemy) = 4;
    SeedWhere([](int32_t r, int32_t c10, int32_t) { return r == 99 && c10 == 1; });
    const uint64_t before = rt::RandomDrawCount();
    ResolveCompanionAttackHits();
    EXPECT_EQ(rt::RandomDrawCount() - before, 1u);
    EXPECT_EQ(actors(kEnemy).state, stateEvading);
    EXPECT_EQ(comboHits(kEnemy), 4);
}

// ---- Enemy attacks on the player -----------------------------------------------------------------

class EnemyAttackTest : public SenMTest {
protected:
    void SetUp() override {
        SenMTest::SetUp();
        // The player at (300, 300) facing 1, the enemy at (400, 300) facing 1 (towards it): the mirrored box
        // spans x 300..400 against the player's 250..350.
        attackActiveFrames(1) = 0;
        actorX(1) = 300;
        actors(1).facing = 1;
        guardGauge(1) = 250;
        actorX(kEnemy) = 400;
        Arm(kEnemy, 1, "e1 5");
    }
};

TEST_F(EnemyAttackTest, TheBoxCountsThePlayer100WideWithStrictBounds) {
    struct Case {
        const char* what;
        int16_t enemyFacing;
        double x, y, z;
        bool hit;
    };
    const Case cases[] = {
        {"inside", 1, 300, 300, 0, true},
        {"touching the box's left end", 1, 250, 300, 0, false},
        {"just inside it", 1, 250.5, 300, 0, true},
        {"unmirrored: the box is behind the player", 0, 350, 300, 0, false},
        {"unmirrored: just inside", 0, 351, 300, 0, true},
        {"depth at the near bound", 1, 300, 280, 0, false},
        {"depth inside", 1, 300, 281, 0, true},
        {"feet at the box's top", 1, 300, 300, -100, false},
        {"feet just below it", 1, 300, 300, -99.5, true},
        {"head at the box's bottom", 1, 300, 300, 138, false},
    };
    for (const Case& c : cases) {
        SetUp();
        actors(1).bodyWidth = 10;  // not used
        weaponReach(1) = 2.0f;     // not used
        actors(kEnemy).facing = c.enemyFacing;
        actorX(1) = c.x;
        actorY(1) = c.y;
        actorZ(1) = c.z;
        ResolveEnemyAttackHits(kEnemy);
        EXPECT_EQ(actors(1).hp == 240, c.hit) << c.what;
    }
}

TEST_F(EnemyAttackTest, HurtStunsPushesAndProtectsOnceAndKnockOutTakesALife) {
    chargeFrames = 30;
    afterimageOn(1) = 1;
    scriptMoveMode(1) = 1;
    actorZ(1) = -20;
    actors(1).speedFactor = 0.5f;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(actors(1).hp, 240);
    EXPECT_EQ(playerAction, "DAM");
    EXPECT_EQ(Motion(1), "tiadam1");
    EXPECT_EQ(actors(1).state, stateNeutral);
    EXPECT_EQ(hitStunFrames(1), 20);
    EXPECT_EQ(invulnerableFrames(1), 15);
    EXPECT_EQ(lastHitId(1), "e1 5");
    EXPECT_EQ(chargeFrames, 0);
    EXPECT_EQ(afterimageOn(1), 0);
    EXPECT_EQ(scriptMoveMode(1), 0);
    EXPECT_DOUBLE_EQ(launchSpeed(1), -3);
    EXPECT_EQ(launchedFlag(1), 1.0);
    EXPECT_DOUBLE_EQ(knockbackSpeed(1), 2);  // the attacker faces 1: not negated
    EXPECT_EQ(actorEffects(1, 1).y, 300 - 20 - 64);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name, "dam-sw1");
    EXPECT_EQ(Sounds()[0].group, kEnemy);

    // The same step again, or a new one while invulnerable or down, does nothing.
    invulnerableFrames(1) = 0;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(actors(1).hp, 240);
    attackHitId(kEnemy, 1) = "e2 5";
    invulnerableFrames(1) = 1;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(actors(1).hp, 240);
    invulnerableFrames(1) = 0;
    for (const char* down : {"SIN", "DOWN"}) {
        playerAction = down;
        ResolveEnemyAttackHits(kEnemy);
        EXPECT_EQ(actors(1).hp, 240) << down;
    }

    // A knock-out, for each character: the knock-out motion, a life gone; the charge is kept.
    for (const char* prefix : {"tia", "mor"}) {
        SetUp();
        actors(1).motionPrefix = prefix;
        actors(1).hp = 10;
        actors(kEnemy).facing = 0;
        actorX(1) = 500;
        chargeFrames = 30;
        ResolveEnemyAttackHits(kEnemy);
        EXPECT_EQ(actors(1).hp, 0);
        EXPECT_EQ(playerAction, "DOWN");
        EXPECT_EQ(Motion(1), std::string(prefix) + "sin1");
        EXPECT_EQ(livesLeft, 4);
        EXPECT_EQ(defeatCount, 1);
        EXPECT_EQ(chargeFrames, 30);
        EXPECT_EQ(invulnerableFrames(1), 0);
        EXPECT_DOUBLE_EQ(knockbackSpeed(1), -4);  // the attacker faces 0: negated
    }
}

TEST_F(EnemyAttackTest, GuardSpendsTheGaugeHalvesTheDamageAndRepeatsEachFrame) {
    playerAction = "DEF";
    attackDamage(kEnemy, 1) = 20;
    attackKnockbackX(kEnemy, 1) = -6;
    for (int frame = 0; frame < 4; ++frame) ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(guardGauge(1), 250 - 20 - 10 - 5 - 2);
    EXPECT_EQ(attackDamage(kEnemy, 1), 1);
    EXPECT_EQ(actors(1).hp, 250);
    EXPECT_EQ(lastHitId(1), "");
    // 40 at the first guard, then the damage before halving: 10, 5, 2.
    EXPECT_EQ(invulnerableFrames(1), 57);
    EXPECT_EQ(glowFrames(1), 57);
    EXPECT_EQ(playerScriptLine, 3);
    EXPECT_EQ(playerLineTimer, 0);
    EXPECT_DOUBLE_EQ(knockbackSpeed(1), -6);  // the player faces 1: not negated
    const std::vector<Played> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 8u);
    EXPECT_EQ(sounds[0].name, "tiamis1");
    EXPECT_EQ(sounds[0].volume, SoundBufferVolume(2));
    EXPECT_EQ(sounds[1].name, "ref1");
    EXPECT_EQ(sounds[1].volume, SoundBufferVolume(1));
    EXPECT_EQ(sounds[1].group, kEnemy);
    int sparks = 0;
    for (int16_t e = 1; e <= 20; ++e) {
        if (particleEmitters(e).state == 0) continue;
        ++sparks;
        EXPECT_EQ(particleEmitters(e).originX, 300);
        EXPECT_EQ(particleEmitters(e).originY, 300 - 84);
    }
    EXPECT_EQ(sparks, 4);

    // The second character: the voice one time in two, its own sound and line, a fixed push.
    for (int32_t roll : {0, 1}) {
        SetUp();
        playerAction = "DEF";
        actors(1).motionPrefix = "mor";
        actors(1).facing = 0;
        actors(kEnemy).facing = 0;
        actorX(1) = 500;
        SeedWhere([&](int32_t r, int32_t, int32_t) { return r / 50 == roll; });  // Int(Rnd × 2)
        ResolveEnemyAttackHits(kEnemy);
        std::vector<std::string> names;
        for (const Played& p : Sounds()) names.push_back(p.name);
        const std::vector<std::string> expected =
            roll == 0 ? std::vector<std::string>{"mormis1", "yoke1"} : std::vector<std::string>{"yoke1"};
        EXPECT_EQ(names, expected);
        EXPECT_EQ(playerScriptLine, 100);
        EXPECT_DOUBLE_EQ(knockbackSpeed(1), 10);
    }
}

TEST_F(EnemyAttackTest, BrokenOrUnguardableGuardsHurt) {
    struct Case {
        const char* what;
        double gauge;
        int16_t damage;
        int16_t guardable;
        int16_t playerFacing;
        double gaugeAfter;
        int16_t hpAfter;
    };
    const Case cases[] = {
        {"the gauge holds exactly the damage: 0 goes through", 20, 20, 1, 1, 0, 250},
        {"a gauge of 10 against 25: 15 goes through", 10, 25, 1, 1, -15, 235},
        {"the fraction is cut off towards zero", 10.75, 25, 1, 1, -14, 236},
        {"unguardable", 250, 20, 0, 1, 250, 230},
        {"the back turned", 250, 20, 1, 0, 250, 230},
    };
    for (const Case& c : cases) {
        SetUp();
        playerAction = "DEF";
        guardGauge(1) = c.gauge;
        attackDamage(kEnemy, 1) = c.damage;
        attackGuardable(kEnemy, 1) = c.guardable;
        actors(1).facing = c.playerFacing;
        ResolveEnemyAttackHits(kEnemy);
        EXPECT_EQ(guardGauge(1), c.gaugeAfter) << c.what;
        EXPECT_EQ(actors(1).hp, c.hpAfter) << c.what;
        EXPECT_EQ(playerAction, "DAM") << c.what;
        EXPECT_EQ(lastHitId(1), "e1 5") << c.what;
        EXPECT_EQ(hitStunFrames(1), 20) << c.what;
    }

    // While invulnerable a guard still spends the gauge, and a break hurts nobody.
    SetUp();
    playerAction = "DEF";
    invulnerableFrames(1) = 100;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(guardGauge(1), 240);
    EXPECT_EQ(invulnerableFrames(1), 110);
    guardGauge(1) = 3;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(attackDamage(kEnemy, 1), 2);
    EXPECT_EQ(actors(1).hp, 250);

    // The protection stays inside 16 bits.
    SetUp();
    playerAction = "DEF";
    invulnerableFrames(1) = 32760;
    glowFrames(1) = 32760;
    ResolveEnemyAttackHits(kEnemy);
    EXPECT_EQ(invulnerableFrames(1), 32767);
    EXPECT_EQ(glowFrames(1), 32767);
}

}  // namespace
