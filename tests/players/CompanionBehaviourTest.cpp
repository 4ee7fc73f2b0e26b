// The companion's behaviour: following and arriving, the scans for a target, the turn after a walk
// decision, the cat's target of its r = 10 attack, the enemies that count, the idle facing, the
// conversation, an unknown animal, the assist motion and the pause.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "players/CompanionFixture.h"

namespace {

// Adds a small effect script to the base fixture, plus helpers to start a companion walking and to
// read back a frame's decision.
class CompanionBehaviourTest : public CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        effectTextureNames(1) = "normal1.qnn";  // a cached picture: the effect lists load nothing
        folder_.Write("stk/EFFa.qvf", "\"normal1.qnn\"\r\n1,0,0,64,-32,-32,1,715,9\r\n");
    }
    // What the frame chose: the target, the state and the motion loaded.
    static std::tuple<int16_t, int16_t, std::string> Choice() {
        // Packed into one tuple so that a single comparison covers the whole decision and a
        // failure prints its three parts together. Motion() gives the script name without its
        // "tst" prefix.
        return {companionTarget, actors(slot).state, Motion()};
    }
    using C = std::tuple<int16_t, int16_t, std::string>;
    // Sets state and motion but leaves target and move mode alone, so a test that depends on those
    // sets them itself.
    static void Walk() {
        actors(slot).state = stateWalking;
        LoadMotionScript(slot, "tstido3");
    }
};

// Distances are measured to either side, with the limit itself still inside. The follow box is
// much larger than the arrival box, so a companion that has just arrived does not set off again at
// once: the dog stops within 20 and starts beyond 150.
struct AnimalBoxes {
    const char* name;
    double followX, followY;
    const char* followMotion;
    double arrivalX, arrivalY;
};

// Each animal follows the player beyond its follow box and arrives within its arrival box; the cat and
// the kitten measure the arrival against their target, here the player.
TEST_F(CompanionBehaviourTest, EachAnimalFollowsBeyondItsBoxAndArrivesWithinIts) {
    const AnimalBoxes animals[] = {
        {"イヌッピー", 150, 60, "ido3", 20, 20},   {"ヒツジッピー", 150, 50, "ido3", 60, 30},
        {"ネコッピー", 180, 150, "ido1", 140, 50}, {"コネコッピー", 180, 150, "ido1", 140, 50},
        {"チョウッピー", 180, 150, "ido3", 160, 50},
    };
    companionTarget = playerSlot;
    for (const AnimalBoxes& a : animals) {
        actors(slot).name = a.name;
        struct Case {
            double dx, dy;
            bool follows;
        };
        // Leaving the box on one axis is enough to follow. For the dog, 150 across stays put and
        // 151 walks, as does 60.5 down with no sideways distance.
        const Case follow[] = {{a.followX, 0, false},      {-a.followX, a.followY, false},
                               {a.followX + 1, 0, true},   {-(a.followX + 1), 0, true},
                               {0, a.followY + 0.5, true}, {0, -(a.followY + 0.5), true}};
        for (const Case& c : follow) {
            // The previous case may have left the companion walking, so stance and target are
            // reset; a target of 0 also proves that the follow itself picks the player.
            actors(slot).state = stateNeutral;
            LoadMotionScript(slot, "tstkam1");
            companionTarget = 0;
            Place(c.dx, c.dy);
            const uint64_t draws = rt::RandomDrawCount();
            UpdateCompanion(slot);
            EXPECT_EQ(rt::RandomDrawCount() - draws, 1u);  // one roll per decision
            EXPECT_EQ(actors(slot).state, c.follows ? stateWalking : stateNeutral) << a.name << " " << c.dx << "," << c.dy;
            EXPECT_EQ(Motion(), c.follows ? a.followMotion : "kam1") << a.name;
            if (c.follows) {
                EXPECT_EQ(companionTarget, playerSlot);
                // Place puts the companion at dx from the player, so a positive dx means the
                // player is to its left. Facing 1 is left and 0 is right.
                EXPECT_EQ(actors(slot).facing, c.dx > 0 ? 1 : 0);  // turned towards the player
            }
        }
        // These rows reuse the follows field to mean "has arrived". Arrival needs both axes inside
        // the box, and it must also cancel the constant-speed move set below, or the companion
        // would slide on in its stance.
        const Case arrival[] = {{a.arrivalX, a.arrivalY, true},
                                {-a.arrivalX, -a.arrivalY, true},
                                {a.arrivalX + 0.5, 0, false},
                                {0, -(a.arrivalY + 0.5), false}};
        for (const Case& c : arrival) {
            Walk();
            companionTarget = playerSlot;
            scriptMoveMode(slot) = moveConstantSpeed;
            Place(c.dx, c.dy);
            UpdateCompanion(slot);
            EXPECT_EQ(actors(slot).state, c.follows ? stateNeutral : stateWalking) << a.name << " " << c.dx << "," << c.dy;
            // "ido3" is expected even for the cats, whose own walk is "ido1": a companion still on
            // its way keeps the motion Walk() loaded.
            EXPECT_EQ(Motion(), c.follows ? "kam1" : "ido3") << a.name;
            EXPECT_EQ(scriptMoveMode(slot), c.follows ? moveNone : moveConstantSpeed) << a.name;
        }
    }
}

TEST_F(CompanionBehaviourTest, AScanTakesTheHighestMatchingEnemyAndFacesIt) {
    PlaceEnemy(6, 100, 10);
    PlaceEnemy(9, -150, -40);
    PlaceEnemy(10, 181, 0);  // outside the dog's box (180, 65)
    // The pair is the range of the roll and the result it gives. Slots 6 and 9 are both in reach,
    // so the higher one wins although 6 is nearer.
    SeedDraws({{100, 1}});
    UpdateCompanion(slot);
    EXPECT_EQ(Choice(), C(9, stateActing, "waz1"));
    EXPECT_EQ(actors(slot).facing, 1);

    // A band that fires overrides the follow of the same frame.
    actors(slot).state = stateNeutral;
    // At 200 away the dog would start to follow, setting the player as target and "ido3" as
    // motion; the attack replaces both. Enemy 9, 100 below, is out of reach, leaving 6.
    Place(-200, 0);
    PlaceEnemy(6, 20, 0);
    PlaceEnemy(9, 0, 100);
    SeedDraws({{100, 10}});
    UpdateCompanion(slot);
    EXPECT_EQ(Choice(), C(6, stateActing, "waz3"));
}

TEST_F(CompanionBehaviourTest, OnlyEnemiesAboveState0AreScanned) {
    struct Case {
        int16_t state;
        bool attacked;
    };
    const Case cases[] = {{stateFree, false}, {stateDying, false}, {stateNeutral, true},
                          {stateHitStun, true}, {stateEvading, true}};
    for (const Case& c : cases) {
        actors(slot).state = stateNeutral;
        LoadMotionScript(slot, "tstkam1");
        companionTarget = 0;
        PlaceEnemy(8, 50, 0, c.state);
        SeedDraws({{100, 0}});
        UpdateCompanion(slot);
        EXPECT_EQ(companionTarget, c.attacked ? 8 : 0) << c.state;
        EXPECT_EQ(actors(slot).state, c.attacked ? stateActing : stateNeutral) << c.state;
    }
}

struct WalkAttackCase {
    const char* name;
    double enemyDx;
    int16_t state;
    const char* motion;
    int16_t facing;
};

// The player stands 100 to the right; an enemy to the left is attacked from the walk.
TEST_F(CompanionBehaviourTest, AfterAWalkAttackTheDogTurnsToThePlayerAndTheCatToItsNewTarget) {
    // Enemy distances are from the companion. The cat's player is 100 away, inside its 140 box, so
    // the attack at -145 survives just because arrival is measured against the new target. The dog
    // measures against the player, and 100 is far outside its 20.
    const WalkAttackCase cases[] = {
        {"イヌッピー", -60, stateActing, "waz1", 0},
        {"ネコッピー", -145, stateActing, "waz1", 1},
        {"ネコッピー", -100, stateNeutral, "kam1", 1},  // already within 140 of the new target: arrived
    };
    for (const WalkAttackCase& c : cases) {
        actors(slot).name = c.name;
        Walk();
        companionTarget = playerSlot;
        Place(-100, 0);
        PlaceEnemy(7, c.enemyDx, 0);
        SeedDraws({{150, 1}});
        UpdateCompanion(slot);
        EXPECT_EQ(Choice(), C(7, c.state, c.motion)) << c.name << c.enemyDx;
        EXPECT_EQ(actors(slot).facing, c.facing) << c.name << c.enemyDx;
    }
}

TEST_F(CompanionBehaviourTest, TheWalkBandsStopTheMoveOnlyWhereTheirRowsSaySo) {
    struct Case {
        const char* name;
        int roll;
        bool stopped;
    };
    const Case cases[] = {{"イヌッピー", 10, true}, {"ヒツジッピー", 10, false}, {"イヌッピー", 0, false},
                          {"チョウッピー", 10, true}};
    for (const Case& c : cases) {
        actors(slot).name = c.name;
        Walk();
        // The player is 300 away, beyond the arrival box of these three animals, so an arrival
        // cannot clear the move mode and be mistaken for the attack's stop.
        Place(-300, 0);
        PlaceEnemy(7, 30, 0);
        scriptMoveMode(slot) = moveInFrames;
        SeedDraws({{150, c.roll}});
        UpdateCompanion(slot);
        ASSERT_EQ(actors(slot).state, stateActing) << c.name << c.roll;
        EXPECT_EQ(scriptMoveMode(slot), c.stopped ? moveNone : moveInFrames) << c.name << c.roll;
    }
}

TEST_F(CompanionBehaviourTest, TheCatsCloseAttackTargetsThePlayerSoItsWarpGoesNextToThePlayer) {
    // The MOVA row places the actor relative to its target, so the final position reveals which
    // target was set before the script ran: 40 to the right of the player, not of enemy 7.
    Script("tstwaz3", "HY,5,0,64,64,-32,-64,1,0,0\r\nMOVA,0,40,0\r\nHY,0,0,64,64,-32,-64,9,0,0\r\n");
    actors(slot).name = "ネコッピー";
    PlaceEnemy(7, 120, 90);
    SeedDraws({{100, 10}});
    UpdateCompanion(slot);
    EXPECT_EQ(Choice(), C(playerSlot, stateActing, "waz3"));
    EXPECT_EQ(actors(slot).facing, 0);  // facing the enemy to the right
    EXPECT_EQ(actorX(slot), actorX(playerSlot) + 40);
    EXPECT_EQ(actorY(slot), actorY(playerSlot));

    // The kitten has no such band; its approach walks it up to the enemy.
    actors(slot).name = "コネコッピー";
    actors(slot).state = stateNeutral;
    LoadMotionScript(slot, "tstkam1");
    // At 30 from the player no follow is due, so the walk can come just from the approach to enemy
    // 7.
    Place(-30, 0);
    PlaceEnemy(7, -290, 140);
    SeedDraws({{100, 3}});
    UpdateCompanion(slot);
    EXPECT_EQ(Choice(), C(7, stateWalking, "ido1"));
}

TEST_F(CompanionBehaviourTest, TheIdleCompanionLooksTheWayThePlayerLooksUnlessTheyStandAtTheSameX) {
    struct Case {
        double dx;
        int16_t playerFacing;
        int16_t before;
        int16_t after;
    };
    // The expected facing is the opposite number to the player's: 0 gives 1 and 1 gives 0. With dx
    // 0 the companion keeps its own value, whatever the player's is.
    const Case cases[] = {{-30, 0, 0, 1}, {30, 1, 1, 0}, {0, 0, 0, 0}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        Place(c.dx, 0);
        actors(playerSlot).facing = c.playerFacing;
        actors(slot).facing = c.before;
        UpdateCompanion(slot);
        EXPECT_EQ(actors(slot).facing, c.after) << c.dx << " " << c.playerFacing;
    }
}

TEST_F(CompanionBehaviourTest, DuringAConversationOnlyTheMotionPlaysBetweenItsAttachedAnimations) {
    StartActorEffect(slot, "EFFa", 0, 0, 2, 0);
    StartActorEffect(slot, "EFFa", 0, 0, 3, 0);
    conversationActive = 1;
    Place(-400, 0);  // far enough to follow
    PlaceEnemy(6, 10, 0);
    // This roll with an enemy so close would normally attack. The count is read after seeding, so
    // it shows that the conversation skips the roll itself, not merely its outcome.
    SeedDraws({{100, 0}});
    const uint64_t draws = rt::RandomDrawCount();
    UpdateCompanion(slot);
    EXPECT_EQ(rt::RandomDrawCount(), draws);
    EXPECT_EQ(actors(slot).state, stateNeutral);
    EXPECT_EQ(Motion(), "kam1");
    EXPECT_EQ(actors(slot).lineTimer, 1);
    std::vector<int> textures;
    for (const DrawRecord& d : Recorded().draws) textures.push_back(d.texture);
    // The effects started with 2 and 3 draw texture 100 on either side of the motion's own two
    // draws; the order is what matters.
    EXPECT_EQ(textures, (std::vector<int>{100, 15, 12, 100}));
}

// The player is far enough away to be followed, yet even the script timer stays at 0: an unmatched
// name skips the motion as well as the decisions.
TEST_F(CompanionBehaviourTest, AnAnimalOfNoKnownNameIsNeitherMovedNorDrawn) {
    actors(slot).name = "ポチ";
    Place(-400, 0);
    UpdateCompanion(slot);
    EXPECT_TRUE(Recorded().draws.empty());
    EXPECT_EQ(actors(slot).lineTimer, 0);
    EXPECT_EQ(actors(slot).state, stateNeutral);
}

TEST_F(CompanionBehaviourTest, TheAssistMotionRunsAloneAndItsEndReturnsToTheStance) {
    Script("tstwaz3", "HY,5,0,64,64,-32,-64,1,0,0\r\nEND\r\n");
    LoadMotionScript(slot, "tstwaz3");
    actors(slot).state = stateActing;  // as the player's gauge moves leave it
    Place(-400, 0);
    PlaceEnemy(6, 10, 0);
    const uint64_t draws = rt::RandomDrawCount();
    // One update already reaches END and restores the stance, but that frame makes no new
    // decision: no roll is drawn although an enemy is near and the player is 400 away.
    UpdateCompanion(slot);
    EXPECT_EQ(rt::RandomDrawCount(), draws);
    EXPECT_EQ(actors(slot).state, stateNeutral);
    EXPECT_EQ(Motion(), "kam1");
    EXPECT_EQ(BodyDraws().size(), 1u);
}

TEST_F(CompanionBehaviourTest, UnderThePauseTheDecisionsRunWhileTimerAndKnockBackStandStill) {
    gameSubState = 1;
    Place(-300, 0);
    // A nonzero speed is needed to show the freeze: unpaused, it would shift the actor, whereas
    // here position and speed must both come back unchanged while the follow still switches state
    // and motion.
    knockbackSpeed(slot) = 2;
    const double x = actorX(slot);
    UpdateCompanion(slot);
    EXPECT_EQ(actors(slot).state, stateWalking);
    EXPECT_EQ(Motion(), "ido3");
    EXPECT_EQ(actors(slot).lineTimer, 0);
    EXPECT_EQ(actorX(slot), x);
    EXPECT_EQ(knockbackSpeed(slot), 2);
}

}  // namespace
