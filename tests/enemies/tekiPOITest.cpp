// The kinds table: every dispatch name reaches exactly one row, and the common small kinds' decisions at
// their band boundaries, walk-ends, facing and state rows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "KindCaseNames.h"
#include "enemies/tekiPOI.h"
#include "runtime/Text.h"
#include "support/CaseNames.h"

namespace {

// Feeds each test's own text back through RowsReached and expects a one-element vector with the
// owning row's label. A new row whose text also matches an older row makes that vector longer, and
// both the old and the new text show up in the failure.
TEST(EnemyKinds, NoNameReachesTwoRows) {
    // Each test's own text stands for every name it matches: two tests that share a name share the longer
    // of their two texts.
    for (const EnemyKind& kind : EnemyKinds()) {
        for (const KindName& test : kind.names) {
            // A non-zero firstChars has to equal the length of the text in characters, otherwise
            // the text could not stand for the names the test matches and the check below would
            // prove little.
            if (test.firstChars != 0) {
                EXPECT_EQ(rt::CharCount(test.text), static_cast<size_t>(test.firstChars)) << test.text;
            }
            EXPECT_EQ(RowsReached(test.text), std::vector<std::string>{kind.label}) << test.text;
        }
    }
}

// Works from literal names to labels, so it catches a mistyped text in the table itself, which the
// test above cannot see because it takes its input from there. スカルゴールド and スカルゴールド爆弾 share their
// first seven characters but must reach SkullGold and SkullBomb.
TEST(EnemyKinds, EveryKindIsReachedByItsNames) {
    const std::vector<std::pair<std::string, std::string>> names{
        {"テツruvo", "PoiA"},           {"イヌruvo", "PoiA"},           {"コネコruvo", "PoiB"},
        {"ネコruvo", "PoiB"},           {"ヒツジruvo", "PoiC"},         {"チョウruvo", "PoiD"},
        {"リッチ光", "Lich"},           {"リッチ炎", "Lich"},           {"リッチ影", "Lich"},
        {"アント", "Ant"},              {"パンジー", "Pansy"},          {"ジェリー", "Jelly"},
        {"スカルファイター", "SkullFighter"}, {"スカルゴールド", "SkullGold"}, {"スカルリーダー", "SkullGold"},
        {"ロスト", "Lost"},             {"ロストソウル", "Lost"},       {"サーバル", "Serval"},
        {"スコーピオン", "Scorpion"},   {"モスキート", "Mosquito"},     {"ビー", "Bee"},
        {"エルク", "Elk"},              {"シェル", "Shell"},            {"ビッグジェリー", "BigJelly"},
        {"オリビア", "Olivia"},         {"オリビア2", "Olivia"},        {"エルシア", "IdleNpc"},
        {"ミティ", "IdleNpc"},          {"スカルデーモン", "SkullDemon"}, {"ミノタウロス", "Minotaur"},
        {"頭骨", "FlyingSkull"},        {"スカルゴールド爆弾", "SkullBomb"}};
    for (const auto& [name, label] : names) EXPECT_EQ(RowsReached(name), std::vector<std::string>{label}) << name;
    // Whole names are whole; "ruvo" is case-sensitive; the long vowel mark is U+30FC.
    for (const std::string name : {"ロス", "アントA", "ジェリ", "ビ", "ミティ2", "テツRuvo", "ネコRUVO", "ruvo", "オリビ",
                                   "リッチ", "スカル", "スカルゴールド爆", "サ－バル", "サｰバル", "頭", "エルシアA"})
        EXPECT_TRUE(RowsReached(name).empty()) << name;
}

// ---- Thinks -------------------------------------------------------------------------------------------

struct ThinkCase {
    const char* name;
    // The number of possible rolls: a range of 100 gives 0 to 99.
    int16_t thinkRange;
    int roll;
    // Enemy position minus player position, so a negative dx puts the player to the right.
    double dx, dy;
    const char* motion;  // "" = no band fires
    // The same motion may lead to different states: ido1 gives 2 for アント but 5 for エルク.
    int16_t state;
};

// The range goes in beside the roll because パンジー has two cases with roll 89 at 0, 0 that differ
// only in range, 100 against 90, and GoogleTest needs distinct names within a suite.
std::string CaseName(const ThinkCase& c) {
    return support::JoinedName({KindWord(c.name), RollWord(c.roll, c.thinkRange), PlaceWord(c.dx, c.dy),
                                OutcomeWord(c.motion, c.state)});
}
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ThinkCase; without it a failure would print the struct's raw bytes.
void PrintTo(const ThinkCase& c, std::ostream* os) { *os << CaseName(c); }

// EnemyTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ThinkTest : public EnemyTest, public ::testing::WithParamInterface<ThinkCase> {};

TEST_P(ThinkTest, BandFiresAtItsBoundaries) {
    const ThinkCase& c = GetParam();
    actors(slot).name = c.name;
    actors(slot).thinkRange = c.thinkRange;
    Place(c.dx, c.dy);
    // Seeding comes last before the update, so that no other draw can use up the chosen roll.
    SeedDraws({{c.thinkRange, c.roll}});
    UpdateEnemy(slot);
    EXPECT_EQ(rt::RandomDrawCount(), 1u);  // exactly one roll, whatever fires
    // No motion is loaded beforehand, so an empty name means that no band started one.
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(actors(slot).state, c.state);
}

// Most cases sit on either side of a limit. アント attacks on roll 10 at 129, 29 with either sign,
// but not at 130 or -30, so both distances must be below 130 and 30. エルク walks on roll 0 when
// either distance is beyond 210 or 50 (211, 0 or 0, -51) and attacks on roll 10 only below both,
// so at exactly 210, 50 neither fires. シェル ignores the height: 400 still fires. パンジー needs exactly
// 80 or 90.
INSTANTIATE_TEST_SUITE_P(
    CommonKinds, ThinkTest,
    ::testing::Values(
        ThinkCase{"アント", 100, 0, 400, 0, "ido1", 2}, ThinkCase{"アント", 100, 1, 0, 0, "", 1},
        ThinkCase{"アント", 100, 10, 129, 29, "waz1", 5}, ThinkCase{"アント", 100, 10, -129, -29, "waz1", 5},
        ThinkCase{"アント", 100, 10, 130, 29, "", 1}, ThinkCase{"アント", 100, 10, 129, -30, "", 1},
        ThinkCase{"スコーピオン", 100, 0, 0, 0, "ido1", 2}, ThinkCase{"スコーピオン", 100, 10, -209, 49, "waz1", 5},
        ThinkCase{"スコーピオン", 100, 10, 210, 49, "", 1}, ThinkCase{"スコーピオン", 100, 10, 209, 50, "", 1},
        ThinkCase{"モスキート", 100, 0, 0, 0, "ido1", 2}, ThinkCase{"モスキート", 100, 10, 209, -119, "waz1", 5},
        ThinkCase{"モスキート", 100, 10, 210, 119, "", 1}, ThinkCase{"モスキート", 100, 10, 209, 120, "", 1},
        ThinkCase{"ビー", 100, 1, 0, 0, "ido1", 2}, ThinkCase{"ビー", 100, 2, 0, 0, "", 1},
        ThinkCase{"ビー", 100, 10, 219, 119, "waz1", 5}, ThinkCase{"ビー", 100, 10, -220, 119, "", 1},
        ThinkCase{"ビー", 100, 10, 219, 120, "", 1},
        ThinkCase{"エルク", 100, 0, 211, 0, "ido1", 5}, ThinkCase{"エルク", 100, 0, 0, -51, "ido1", 5},
        ThinkCase{"エルク", 100, 0, 210, 50, "", 1}, ThinkCase{"エルク", 100, 10, 210, 50, "", 1},
        ThinkCase{"エルク", 100, 10, 209, 49, "waz1", 5}, ThinkCase{"エルク", 100, 10, 209, 50, "", 1},
        ThinkCase{"シェル", 100, 0, -199, 400, "ido1", 5}, ThinkCase{"シェル", 100, 0, 200, 0, "", 1},
        ThinkCase{"シェル", 100, 0, 250, 0, "", 1}, ThinkCase{"シェル", 100, 1, 250, 0, "ido2", 5},
        ThinkCase{"シェル", 100, 1, 299, 400, "ido2", 5}, ThinkCase{"シェル", 100, 1, 300, 0, "", 1},
        ThinkCase{"パンジー", 100, 80, 900, 400, "waz1", 5}, ThinkCase{"パンジー", 100, 90, 900, 400, "waz2", 5},
        ThinkCase{"パンジー", 100, 79, 0, 0, "", 1}, ThinkCase{"パンジー", 100, 81, 0, 0, "", 1},
        ThinkCase{"パンジー", 100, 89, 0, 0, "", 1}, ThinkCase{"パンジー", 90, 89, 0, 0, "", 1},
        ThinkCase{"ロストソウル", 100, 0, 900, 400, "ido1", 5}, ThinkCase{"ロストソウル", 100, 1, 0, 0, "", 1},
        ThinkCase{"ロストソウル", 100, 10, 900, 400, "waz1", 5},
        ThinkCase{"ジェリー", 100, 10, 49, -49, "waz1", 5}, ThinkCase{"ジェリー", 100, 10, 50, 49, "", 1},
        ThinkCase{"ジェリー", 100, 10, 49, 50, "", 1}, ThinkCase{"ジェリー", 100, 0, 0, 0, "", 1},
        ThinkCase{"ビッグジェリー", 100, 1, 29, 29, "waz1", 5}, ThinkCase{"ビッグジェリー", 100, 0, -29, -29, "waz1", 5},
        ThinkCase{"ビッグジェリー", 100, 2, 0, 0, "", 1}, ThinkCase{"ビッグジェリー", 100, 0, 30, 29, "", 1},
        ThinkCase{"ビッグジェリー", 100, 0, 29, 30, "", 1}, ThinkCase{"ビッグジェリー", 100, 10, 0, 0, "", 1}),
    support::NamedByFunction());

using CommonKindTest = EnemyTest;

TEST_F(CommonKindTest, ThinkInThePauseFrameRollsAndStartsButDoesNotStep) {
    actors(slot).name = "アント";
    gameSubState = 1;
    SeedDraws({{100, 0}});
    UpdateEnemy(slot);
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
    EXPECT_EQ(Motion(), "ido1");
    // The decision takes effect in the pause frame too; only the stepping of the script waits.
    EXPECT_EQ(actors(slot).state, stateWalking);
    EXPECT_EQ(actors(slot).lineTimer, 0);  // shown at its first line, not stepped
}

TEST_F(CommonKindTest, ThinkRangeTenNeverRollsTen) {
    actors(slot).name = "アント";
    actors(slot).thinkRange = 10;
    // Well inside the attack distance of 130 by 30, so only the roll can keep waz1 from starting.
    Place(0, 0);
    rt::SeedRandom(5);
    // Stops at the first decision; the cap of 2000 frames keeps the loop finite if none ever
    // comes.
    for (int frame = 0; frame < 2000 && actors(slot).state == stateNeutral; ++frame) UpdateEnemy(slot);
    EXPECT_NE(Motion(), "waz1");  // r = 0 walks sooner or later; the attack band is out of reach
    EXPECT_EQ(Motion(), "ido1");
}

// ---- Walk-ends ----------------------------------------------------------------------------------------

struct WalkCase {
    const char* name;
    // The range of the walk-end draw, which is separate from thinkRange: 50 for ビー, 100 for the
    // others here.
    int n;
    int draw;
    // 0 means the walk's move has ended, which ends the walk whatever the draw.
    int16_t moveMode;
    const char* motion;  // "ido1" = the walk goes on
    int16_t state;
};

std::string CaseName(const WalkCase& c) {
    return support::JoinedName({KindWord(c.name), RollWord(c.draw, c.n), "Move" + support::NameNumber(c.moveMode),
                                OutcomeWord(c.motion, c.state)});
}
void PrintTo(const WalkCase& c, std::ostream* os) { *os << CaseName(c); }

class WalkEndTest : public EnemyTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkEndTest, WalkEndsOnADrawOfZeroOrWhenItsMoveHasEnded) {
    const WalkCase& c = GetParam();
    actors(slot).name = c.name;
    Load("ido1");
    actors(slot).state = stateWalking;
    scriptMoveMode(slot) = c.moveMode;
    SeedDraws({{c.n, c.draw}});
    UpdateEnemy(slot);
    // The draw is made even when the move mode is 0 and its result cannot matter, so later draws
    // keep their place in the random sequence.
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(actors(slot).state, c.state);
    // A walk that ends must also clear its move mode, or the old movement would carry over into
    // the next motion. The std::string makes this a comparison of text instead of pointers.
    EXPECT_EQ(scriptMoveMode(slot), std::string(c.motion) == "ido1" ? c.moveMode : 0);
}

// アント with draw 57 and mode 0 ends although the draw is not zero, while draw 1 with mode 1 walks
// on. モスキート ends its walk in ido2 with state 5 instead of returning to kam1.
INSTANTIATE_TEST_SUITE_P(
    CommonKinds, WalkEndTest,
    ::testing::Values(WalkCase{"アント", 100, 0, 1, "kam1", 1}, WalkCase{"アント", 100, 1, 1, "ido1", 2},
                      WalkCase{"アント", 100, 57, 0, "kam1", 1}, WalkCase{"スコーピオン", 100, 0, 2, "kam1", 1},
                      WalkCase{"スコーピオン", 100, 99, 2, "ido1", 2}, WalkCase{"モスキート", 100, 0, 1, "ido2", 5},
                      WalkCase{"モスキート", 100, 3, 0, "ido2", 5}, WalkCase{"モスキート", 100, 3, 1, "ido1", 2},
                      WalkCase{"ビー", 50, 0, 1, "kam1", 1}, WalkCase{"ビー", 50, 1, 1, "ido1", 2},
                      WalkCase{"ビー", 50, 49, 0, "kam1", 1}),
    support::NamedByFunction());

// ---- Facing and state rows ----------------------------------------------------------------------------

TEST_F(CommonKindTest, PansyTurnsOnlyWhileThinkingTheOthersEveryFrame) {
    for (const char* name : {"パンジー", "アント", "エルク", "ジェリー"}) {
        actors(slot).name = name;
        // Loading again for each kind starts the line timer over, so the two updates below leave
        // it at 2 every time.
        Load("waz1");
        actors(slot).state = stateActing;
        actors(slot).facing = 0;
        Place(-200, 0);  // the player is to the right: facing 0
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).facing, 0) << name;
        Place(200, 0);  // now to the left
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).facing, std::string(name) == "パンジー" ? 0 : 1) << name;
        EXPECT_EQ(actors(slot).lineTimer, 2) << name;  // the attack's script runs
    }
    // The last pass left the enemy at 200, 0 with facing 1, so a thinking パンジー is expected to keep
    // 1 here and to turn back to 0 once the positions are equal.
    actors(slot).name = "パンジー";
    actors(slot).state = stateNeutral;
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).facing, 1);
    Place(0, 0);  // equal positions face as drawn
    UpdateEnemy(slot);
    EXPECT_EQ(actors(slot).facing, 0);
}

TEST_F(CommonKindTest, StatesWithoutARowRunNothing) {
    struct Row {
        const char* name;
        int16_t state;
        // Whether the kind has a row for this state, seen by its script advancing one step.
        bool runs;
    };
    // The same state can differ by kind: evading runs for エルク and シェル but not for アント. State 7
    // shows that a state without a row leaves the enemy untouched.
    for (const Row& row : {Row{"エルク", stateEvading, true}, Row{"シェル", stateEvading, true},
                           Row{"アント", stateEvading, false}, Row{"ジェリー", stateWalking, false},
                           Row{"パンジー", stateWalking, false}, Row{"ビー", stateDying, true},
                           Row{"ロストソウル", 7, false}}) {
        actors(slot).name = row.name;
        Load("dam1");
        actors(slot).state = row.state;
        // This test seeds nothing, so the draw count is compared with its value before the update
        // instead of with a fixed number.
        const uint64_t draws = rt::RandomDrawCount();
        UpdateEnemy(slot);
        EXPECT_EQ(actors(slot).lineTimer, row.runs ? 1 : 0) << row.name;
        EXPECT_EQ(actors(slot).state, row.state) << row.name;
        EXPECT_EQ(rt::RandomDrawCount(), draws) << row.name;
    }
}

}  // namespace
