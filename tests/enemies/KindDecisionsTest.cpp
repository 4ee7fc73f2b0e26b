// The decisions of the "ruvo" kinds, the bosses and the skull troop at their band boundaries: fixed draws,
// the distances, the stage-name, stage-title and texture gates, the sheep's item, the lich's coin, the
// serval's roll change, the walk-ends and the bomb's fuse; every call makes exactly the draws listed.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "KindCaseNames.h"
#include "enemies/tekiPOI.h"
#include "support/CaseNames.h"

namespace {

// What surrounds the call.
struct Scene {
    // These defaults are the plain scene. They are written into the actor, the item and the
    // globals as they stand, so a case names only what its gate depends on; an empty current is
    // the exception and loads nothing.
    const char* stageName = "";
    const char* stageTitle = "";
    const char* texture = "";
    int16_t item = 0;  // the pickup item's kind, 0 = none
    double itemDx = 0, itemDy = 0;  // the item's place, from the enemy
    // Most cases think from the neutral state. Walking and evading starts are for the walk-ends
    // and the fuse, which make their own draw in place of the think roll.
    int16_t from = stateNeutral;    // the state before the call
    const char* current = "";       // the motion before the call
    // For the walks, 1 means the move is still going on and 0 that it has ended, which stops the
    // walk whatever the draw gives.
    int16_t moveMode = 0;
    int16_t subState = 0;
};

// One call of UpdateEnemy with its expected result. The tables fill it by position, so a new field
// in the middle would shift every row; scene comes last and has a default so that plain rows can
// leave it out. Scene's own fields are given by name, in the order they are declared.
struct DecisionCase {
    const char* name;
    // The think roll is drawn out of this range, so it matches the n of the first draw in the
    // thinking rows. The walk-end and fuse rows draw out of 200, 900 or 150 whatever is given
    // here.
    int16_t thinkRange;
    std::vector<SeededDraw> draws;  // every draw of the call, in order
    // A positive dx puts the enemy to the right of the player. Either sign may be used to probe a
    // band, since the distances are compared by size.
    double dx, dy;                  // the enemy from the player
    const char* motion;             // the motion in the slot afterwards ("" = none loaded)
    // 1 is neutral, 2 walking, 5 acting, 43 evading and -1 dying. Some kinds attack in state 2 or
    // walk in state 5, so the number has to be checked apart from the motion.
    int16_t state;
    Scene scene = {};
};

constexpr double k12 = 1.2;  // the "ruvo" kinds' stretch

// This title is the beginning of the next one. The minotaur keeps its waz4 under this title and
// loses it under the longer one, so a gate that compared only the common beginning would fail its
// row.
constexpr const char* kExtraStage = "！エキストラステージ";
constexpr const char* kExtraTitle = "！エキストラステージ　女神像の下";

// The titles are Japanese, while test names need plain letters and digits, so the known titles are
// mapped by hand. A title added to the tables without a line here still runs, but its case reads
// as TitleUnnamed.
std::string TitleWord(const char* title) {
    if (*title == '\0') return "";
    if (std::strcmp(title, kExtraTitle) == 0) return "TitleExtraStageBelowTheStatue";
    if (std::strcmp(title, kExtraStage) == 0) return "TitleExtraStage";
    return "TitleUnnamed";
}

// What differs from the plain scene: "FromWalking_InIdo1_Move1", "Item1AtMinus149x14", "StageStg1_2".
std::string SceneWords(const Scene& s) {
    // Parts equal to the plain scene become empty strings and drop out of the joined name. A walk
    // whose move has ended therefore reads FromWalking_InIdo1, with no Move part, because its mode
    // 0 is also the default.
    return support::JoinedName({
        *s.stageName != '\0' ? "Stage" + support::NameWord(s.stageName) : "",
        TitleWord(s.stageTitle),
        *s.texture != '\0' ? "Texture" + support::NameWord(s.texture) : "",
        s.item != 0 ? "Item" + support::NameNumber(s.item) + PlaceWord(s.itemDx, s.itemDy) : "",
        s.from != stateNeutral ? "From" + StateWord(s.from) : "",
        *s.current != '\0' ? "In" + support::NameWord(s.current) : "",
        s.moveMode != 0 ? "Move" + support::NameNumber(s.moveMode) : "",
        s.subState != 0 ? "SubState" + support::NameNumber(s.subState) : "",
    });
}

// Builds the name from the whole case in the order kind, draws, place, scene, outcome, so that
// rows differing in a single boundary value can be told apart in the test output.
std::string CaseName(const DecisionCase& c) {
    std::string draws;
    for (const SeededDraw& d : c.draws) draws = support::JoinedName({draws, RollWord(d.value, d.n)});
    return support::JoinedName(
        {KindWord(c.name), draws, PlaceWord(c.dx, c.dy), SceneWords(c.scene), OutcomeWord(c.motion, c.state)});
}
// GoogleTest finds this through the parameter's namespace and prints the readable name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << CaseName(c); }

class DecisionTest : public EnemyTest, public ::testing::WithParamInterface<DecisionCase> {};

// Sets up one scene, makes a single UpdateEnemy call and checks the number of draws, the motion,
// the state and the move mode. Every row of the tables below goes through this one body.
TEST_P(DecisionTest, BandsAtTheirBoundaries) {
    const DecisionCase& c = GetParam();
    const Scene& s = c.scene;
    actors(slot).name = c.name;
    actors(slot).thinkRange = c.thinkRange;
    actors(slot).textureName = s.texture;
    actors(slot).state = s.from;
    stageName = s.stageName;
    stageTitle = s.stageTitle;
    gameSubState = s.subState;
    // The enemy must be placed before the item, whose position is taken from the enemy's. With dx
    // 400 and itemDx -149 the item lies 251 to the right of the player; in the other order it
    // would be measured from the enemy's old place.
    Place(c.dx, c.dy);
    actors(itemSlot).state = s.item;
    actorX(itemSlot) = actorX(slot) + s.itemDx;
    actorY(itemSlot) = actorY(slot) + s.itemDy;
    if (*s.current != '\0') Load(s.current);
    // Set after the load, so that the call starts from the case's own mode whatever loading a
    // motion does to it.
    scriptMoveMode(slot) = s.moveMode;
    // Seeding comes last, directly before the call, so that no setup step can use up a draw meant
    // for the decision.
    SeedRolls(c.draws);
    UpdateEnemy(slot);
    // The count catches a missing or extra draw that leaves the outcome unchanged, such as the
    // lich's coin after a roll that starts nothing. Such a draw would still shift every later
    // random result.
    EXPECT_EQ(rt::RandomDrawCount(), c.draws.size());
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(actors(slot).state, c.state);
    // A walk that goes on keeps its move; the walk-ends and the fuse clear it.
    EXPECT_EQ(scriptMoveMode(slot), std::string(c.motion) == s.current ? s.moveMode : 0);
}

// A walk in progress: of the 200 values only 0 among those tried ends it, giving kam1 and state 1,
// while 1 and 199 let it go on.
const Scene kWalking{.from = stateWalking, .current = "ido1", .moveMode = 1};
// With the move over, even a draw of 57, which would otherwise let the walk go on, returns the
// enemy to its stance.
const Scene kWalkingMoveEnded{.from = stateWalking, .current = "ido1", .moveMode = 0};

// Distance limits are exclusive: (149, 34) starts type A's waz1, while 150 in x or 35 in y does
// not. Walk rolls ignore distance, and so do type D's rolls 15 and 16. For the sheep, roll 10 at
// (0, 0) with a kind 1 item nearby satisfies both attack bands and the item's waz2 wins because it
// is tested last; with an item of kind 3 the same roll leaves waz1.
INSTANTIATE_TEST_SUITE_P(
    Ruvo, DecisionTest,
    ::testing::Values(
        // Type A: thinkRange 10 stretched to 12 rolls, so 10 and 11 are reached.
        DecisionCase{"テツruvo", 10, {{10, 0, k12}}, 400, 0, "ido1", 2},
        DecisionCase{"イヌruvo", 10, {{10, 1, k12}}, 400, 0, "ido2", 2},
        DecisionCase{"テツruvo", 10, {{10, 2, k12}}, 0, 0, "", 1},
        DecisionCase{"テツruvo", 10, {{10, 10, k12}}, 149, 34, "waz1", 5},
        DecisionCase{"イヌruvo", 10, {{10, 11, k12}}, -149, -34, "waz1", 5},
        DecisionCase{"テツruvo", 10, {{10, 11, k12}}, 150, 0, "", 1},
        DecisionCase{"テツruvo", 10, {{10, 10, k12}}, 0, 35, "", 1},
        // Type B.
        DecisionCase{"コネコruvo", 10, {{10, 0, k12}}, 400, 0, "ido1", 2},
        DecisionCase{"ネコruvo", 10, {{10, 1, k12}}, 400, 0, "ido2", 2},
        DecisionCase{"ネコruvo", 10, {{10, 2, k12}}, 0, 0, "ido2", 2},
        DecisionCase{"コネコruvo", 10, {{10, 3, k12}}, 149, -34, "waz1", 5},
        DecisionCase{"コネコruvo", 10, {{10, 4, k12}}, -149, 34, "waz1", 5},
        DecisionCase{"ネコruvo", 10, {{10, 4, k12}}, 150, 0, "", 1},
        DecisionCase{"ネコruvo", 10, {{10, 3, k12}}, 0, -35, "", 1},
        DecisionCase{"ネコruvo", 10, {{10, 5, k12}}, 0, 0, "", 1},
        // Type C, the sheep: its item band comes last and needs an item of kind 1 within 150 / 15.
        DecisionCase{"ヒツジruvo", 10, {{10, 0, k12}}, 400, 0, "ido1", 2},
        DecisionCase{"ヒツジruvo", 10, {{10, 10, k12}}, 149, 24, "waz1", 5},
        DecisionCase{"ヒツジruvo", 10, {{10, 11, k12}}, 149, 25, "", 1},
        DecisionCase{"ヒツジruvo", 10, {{10, 11, k12}}, 150, 0, "", 1},
        DecisionCase{"ヒツジruvo", 10, {{10, 5, k12}}, 400, 0, "waz2", 5, {.item = 1, .itemDx = -149, .itemDy = 14}},
        DecisionCase{"ヒツジruvo", 10, {{10, 5, k12}}, 400, 0, "", 1, {.item = 1, .itemDx = 150, .itemDy = 0}},
        DecisionCase{"ヒツジruvo", 10, {{10, 5, k12}}, 400, 0, "", 1, {.item = 1, .itemDx = 0, .itemDy = -15}},
        DecisionCase{"ヒツジruvo", 10, {{10, 5, k12}}, 400, 0, "", 1, {.item = 2, .itemDx = 10, .itemDy = 0}},
        DecisionCase{"ヒツジruvo", 10, {{10, 10, k12}}, 0, 0, "waz2", 5, {.item = 1, .itemDx = 10, .itemDy = 0}},
        DecisionCase{"ヒツジruvo", 10, {{10, 10, k12}}, 0, 0, "waz1", 5, {.item = 3, .itemDx = 10, .itemDy = 0}},
        // Type D.
        DecisionCase{"チョウruvo", 20, {{20, 1, k12}}, 400, 0, "ido1", 2},
        DecisionCase{"チョウruvo", 20, {{20, 2, k12}}, 400, 0, "", 1},
        DecisionCase{"チョウruvo", 20, {{20, 11, k12}}, 209, 49, "waz1", 5},
        DecisionCase{"チョウruvo", 20, {{20, 10, k12}}, 210, 0, "", 1},
        DecisionCase{"チョウruvo", 20, {{20, 10, k12}}, 0, 50, "", 1},
        DecisionCase{"チョウruvo", 20, {{20, 15, k12}}, 900, 400, "wazT1", 5},
        DecisionCase{"チョウruvo", 20, {{20, 16, k12}}, 900, 400, "wazT1", 5},
        DecisionCase{"チョウruvo", 20, {{20, 17, k12}}, 0, 0, "", 1},
        // The common move: one draw out of 200, made also when the move has already ended.
        DecisionCase{"テツruvo", 10, {{200, 0}}, 400, 0, "kam1", 1, kWalking},
        DecisionCase{"ネコruvo", 10, {{200, 1}}, 400, 0, "ido1", 2, kWalking},
        DecisionCase{"ヒツジruvo", 10, {{200, 199}}, 400, 0, "ido1", 2, kWalking},
        DecisionCase{"チョウruvo", 10, {{200, 57}}, 400, 0, "kam1", 1, kWalkingMoveEnded}),
    support::NamedByFunction());

// Rolls 71 to 79 choose by distance: waz1 needs both |dx| < 140 and |dy| < 55, waz1b needs either
// one beyond its limit, so the exact limit starts neither. The stage name stg1-2 blocks both, but
// stg1-2b does not, so that gate compares the whole name. The waz3 gate differs: stg1 and stg1c
// block it while stg and stg2 let it through, so there the beginning of the name counts. Rolls 70,
// 80, 165, 170, 180 and 186 lie just outside the attack bands.
INSTANTIATE_TEST_SUITE_P(
    Olivia, DecisionTest,
    ::testing::Values(
        DecisionCase{"オリビア1", 200, {{200, 0}}, 149, 55, "back", 2},
        DecisionCase{"オリビア2", 200, {{200, 2}}, 149, 104, "ido1", 2},  // both walks fire; the later runs
        DecisionCase{"オリビア", 200, {{200, 1}}, 161, 0, "ido1", 2},
        DecisionCase{"オリビア1", 200, {{200, 1}}, 150, 55, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 3}}, 0, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 71}}, 139, 54, "waz1", 5},
        DecisionCase{"オリビア1", 200, {{200, 79}}, 141, 0, "waz1b", 5},
        DecisionCase{"オリビア1", 200, {{200, 75}}, 0, 56, "waz1b", 5},
        DecisionCase{"オリビア1", 200, {{200, 75}}, 140, 0, "", 1},  // at dx 140 exactly neither fires
        DecisionCase{"オリビア1", 200, {{200, 75}}, 0, 55, "", 1},   // nor at dy 55 exactly
        DecisionCase{"オリビア1", 200, {{200, 70}}, 0, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 80}}, 0, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 75}}, 0, 0, "", 1, {.stageName = "stg1-2"}},
        DecisionCase{"オリビア1", 200, {{200, 75}}, 141, 0, "", 1, {.stageName = "stg1-2"}},
        DecisionCase{"オリビア1", 200, {{200, 75}}, 0, 0, "waz1", 5, {.stageName = "stg1-2b"}},
        DecisionCase{"オリビア1", 200, {{200, 181}}, 199, 34, "waz2", 5},
        DecisionCase{"オリビア1", 200, {{200, 181}}, 199, 34, "waz2", 5, {.subState = 1}},  // the pause frame too
        DecisionCase{"オリビア1", 200, {{200, 185}}, -199, -34, "waz2", 5},
        DecisionCase{"オリビア1", 200, {{200, 183}}, 200, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 183}}, 0, 35, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 180}}, 0, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 186}}, 0, 0, "", 1},
        DecisionCase{"オリビア1", 200, {{200, 166}}, 249, 39, "waz3", 5, {.stageName = "stg2"}},
        DecisionCase{"オリビア1", 200, {{200, 169}}, 0, 0, "waz3", 5, {.stageName = "stg"}},
        DecisionCase{"オリビア1", 200, {{200, 166}}, 0, 0, "", 1, {.stageName = "stg1"}},
        DecisionCase{"オリビア1", 200, {{200, 169}}, 0, 0, "", 1, {.stageName = "stg1c"}},
        DecisionCase{"オリビア1", 200, {{200, 167}}, 250, 0, "", 1, {.stageName = "stg2"}},
        DecisionCase{"オリビア1", 200, {{200, 167}}, 0, 40, "", 1, {.stageName = "stg2"}},
        DecisionCase{"オリビア1", 200, {{200, 165}}, 0, 0, "", 1, {.stageName = "stg2"}},
        DecisionCase{"オリビア1", 200, {{200, 170}}, 0, 0, "", 1, {.stageName = "stg2"}}),
    support::NamedByFunction());

// The minotaur's walk is the reverse of an attack band: it starts when either distance is beyond
// its limit, so 281 in x or 51 in y is enough and (280, 50) is not. The skull demon's rows at
// (900, 400) show the moves that have no distance limit. Its waz2 and waz3 run in state 2 but its
// other attacks in state 5, so the state cannot be worked out from the motion's name.
INSTANTIATE_TEST_SUITE_P(
    MinotaurAndSkullDemon, DecisionTest,
    ::testing::Values(
        DecisionCase{"ミノタウロス", 100, {{100, 1}}, 149, 39, "waz1", 5},
        DecisionCase{"ミノタウロス", 100, {{100, 2}}, 150, 0, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 2}}, 0, 40, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 0}}, 0, 0, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 5}}, -349, 249, "waz2", 5},
        DecisionCase{"ミノタウロス", 100, {{100, 5}}, 350, 0, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 10}}, 179, 49, "waz3", 5},
        DecisionCase{"ミノタウロス", 100, {{100, 10}}, 180, 49, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 11}}, 281, 0, "ido1", 5},  // it walks in state 5
        DecisionCase{"ミノタウロス", 100, {{100, 12}}, 0, -51, "ido1", 5},
        DecisionCase{"ミノタウロス", 100, {{100, 12}}, 280, 50, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 15}}, 449, 399, "waz4", 5},
        DecisionCase{"ミノタウロス", 100, {{100, 15}}, 0, 0, "", 1, {.stageTitle = kExtraTitle}},
        DecisionCase{"ミノタウロス", 100, {{100, 15}}, 0, 0, "waz4", 5, {.stageTitle = kExtraStage}},
        DecisionCase{"ミノタウロス", 100, {{100, 15}}, 450, 0, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 15}}, 0, 400, "", 1},
        DecisionCase{"ミノタウロス", 100, {{100, 14}}, 0, 0, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 0}}, 900, 400, "waz2", 2},
        DecisionCase{"スカルデーモン", 100, {{100, 1}}, 900, 400, "waz3", 2},
        DecisionCase{"スカルデーモン", 100, {{100, 2}}, 0, 0, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 10}}, 900, 400, "waz1", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 11}}, 279, 249, "waz4", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 11}}, 280, 0, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 11}}, 0, 250, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 12}}, 99, 39, "waz5", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 13}}, 100, 0, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 13}}, 0, 40, "", 1},
        DecisionCase{"スカルデーモン", 100, {{100, 14}}, 900, 400, "waz6", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 15}}, 900, 400, "waz6", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 16}}, 900, 400, "waz7", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 17}}, 900, 400, "waz7", 5},
        DecisionCase{"スカルデーモン", 100, {{100, 18}}, 0, 0, "", 1}),
    support::NamedByFunction());

// The texture, not the name, selects the lich's attacks and whether a coin is drawn: the same name
// with zlix makes one draw and only walks. Coin 0 is needed for wazL2, while wazL1 ignores the
// coin. For the serval, walk rolls 1 and 2 start ido1 beyond 200 in x or 60 in y and otherwise
// turn into the waz1 roll. At (200, 60) nothing runs, since 60 is not beyond the walk limit nor
// below the attack's 56.
INSTANTIATE_TEST_SUITE_P(
    LichAndServal, DecisionTest,
    ::testing::Values(
        // The coin is drawn on every call of the "zlic" and "zlii" variants, after the roll.
        DecisionCase{"リッチ光", 100, {{100, 0}, {2, 1}}, 400, 0, "ido1", 2, {.texture = "zlic"}},
        DecisionCase{"リッチ光", 100, {{100, 10}, {2, 1}}, 400, 0, "wazL1", 5, {.texture = "zlic"}},
        DecisionCase{"リッチ光", 100, {{100, 11}, {2, 0}}, 400, 0, "wazL2", 5, {.texture = "zlic"}},
        DecisionCase{"リッチ光", 100, {{100, 11}, {2, 1}}, 400, 0, "", 1, {.texture = "zlic"}},
        DecisionCase{"リッチ光", 100, {{100, 12}, {2, 0}}, 400, 0, "", 1, {.texture = "zlic"}},
        DecisionCase{"リッチ光", 100, {{100, 11}, {2, 0}}, 400, 0, "wazL2", 5, {.texture = "zlic", .subState = 1}},
        DecisionCase{"リッチ光", 100, {{100, 3}, {2, 0}}, 400, 0, "", 1, {.texture = "zlic", .subState = 2}},
        DecisionCase{"リッチ炎", 100, {{100, 0}}, 400, 0, "ido1", 2, {.texture = "zlif"}},
        DecisionCase{"リッチ炎", 100, {{100, 10}}, 400, 0, "wazF1", 5, {.texture = "zlif"}},
        DecisionCase{"リッチ炎", 100, {{100, 11}}, 400, 0, "", 1, {.texture = "zlif"}},
        DecisionCase{"リッチ炎", 100, {{100, 12}}, 400, 0, "", 1, {.texture = "zlif"}},
        DecisionCase{"リッチ影", 100, {{100, 10}, {2, 0}}, 400, 0, "wazL1", 5, {.texture = "zlii"}},
        DecisionCase{"リッチ影", 100, {{100, 11}, {2, 0}}, 400, 0, "wazL2", 5, {.texture = "zlii"}},
        DecisionCase{"リッチ影", 100, {{100, 11}, {2, 1}}, 400, 0, "", 1, {.texture = "zlii"}},
        DecisionCase{"リッチ影", 100, {{100, 12}, {2, 1}}, 400, 0, "wazF1", 5, {.texture = "zlii"}},
        DecisionCase{"リッチ影", 100, {{100, 10}}, 400, 0, "", 1, {.texture = "zlix"}},  // only walks
        DecisionCase{"リッチ影", 100, {{100, 0}}, 400, 0, "ido1", 2, {.texture = "zlix"}},
        // The serval: a walk roll close to the player becomes the attack roll; every move is state 2.
        DecisionCase{"サーバル", 100, {{100, 1}}, 201, 0, "ido1", 2},
        DecisionCase{"サーバル", 100, {{100, 2}}, 0, -61, "ido1", 2},
        DecisionCase{"サーバル", 100, {{100, 1}}, 150, 40, "waz1", 2},
        DecisionCase{"サーバル", 100, {{100, 2}}, 200, 55, "waz1", 2},
        DecisionCase{"サーバル", 100, {{100, 1}}, 200, 60, "", 1},  // not beyond, not within (320, 56)
        DecisionCase{"サーバル", 100, {{100, 3}}, -201, 0, "ido2", 2},
        DecisionCase{"サーバル", 100, {{100, 4}}, 150, 40, "waz1", 2},
        DecisionCase{"サーバル", 100, {{100, 10}}, 319, 55, "waz1", 2},
        DecisionCase{"サーバル", 100, {{100, 12}}, 320, 0, "", 1},
        DecisionCase{"サーバル", 100, {{100, 11}}, 0, 56, "", 1},
        DecisionCase{"サーバル", 100, {{100, 15}}, 249, 39, "waz2", 2},
        DecisionCase{"サーバル", 100, {{100, 16}}, 250, 0, "", 1},
        DecisionCase{"サーバル", 100, {{100, 16}}, 0, 40, "", 1},
        DecisionCase{"サーバル", 100, {{100, 13}}, 0, 0, "", 1},
        DecisionCase{"サーバル", 100, {{100, 5}}, 0, 0, "", 1}),
    support::NamedByFunction());

// The fighter walks with ido3 and has its own walk-end, so the common walking scene with ido1 does
// not serve here.
const Scene kSkullWalking{.from = stateWalking, .current = "ido3", .moveMode = 1};

// The fighter's waz1 needs only one short distance, |dx| < 120 or |dy| < 40, while waz1b needs
// both |dx| < 150 and |dy| < 50. At (119, 49) both hold and waz1, tested later, replaces waz1b.
// The gold skull's waz2 needs both distances to be large: (101, 51) fires, but (150, 50) and (100,
// 60) do not. The bomb's last row shows that in sub-state 1 the draw is still made although its 0
// has no effect.
INSTANTIATE_TEST_SUITE_P(
    SkullTroop, DecisionTest,
    ::testing::Values(
        DecisionCase{"スカルファイター", 100, {{100, 0}}, 201, 0, "ido3", 2},
        DecisionCase{"スカルファイター", 100, {{100, 2}}, 0, 61, "ido3", 2},
        DecisionCase{"スカルファイター", 100, {{100, 2}}, 200, 60, "", 1},
        DecisionCase{"スカルファイター", 100, {{100, 3}}, 900, 0, "", 1},
        DecisionCase{"スカルファイター", 100, {{100, 5}}, 0, 0, "ido2", 5},
        DecisionCase{"スカルファイター", 100, {{100, 11}}, 130, 45, "waz1b", 5},
        DecisionCase{"スカルファイター", 100, {{100, 10}}, 400, 39, "waz1", 5},  // level in depth
        DecisionCase{"スカルファイター", 100, {{100, 10}}, 119, 400, "waz1", 5},
        DecisionCase{"スカルファイター", 100, {{100, 10}}, 119, 49, "waz1", 5},  // both fire; the later runs
        DecisionCase{"スカルファイター", 100, {{100, 10}}, 120, 40, "waz1b", 5},
        DecisionCase{"スカルファイター", 100, {{100, 11}}, 150, 45, "", 1},
        DecisionCase{"スカルファイター", 100, {{100, 11}}, 130, 50, "", 1},
        DecisionCase{"スカルファイター", 100, {{100, 15}}, 199, 79, "waz2", 5},
        DecisionCase{"スカルファイター", 100, {{100, 15}}, 200, 0, "", 1},
        DecisionCase{"スカルファイター", 100, {{100, 15}}, 0, 80, "", 1},
        // Its walk-end: the draw out of 900 comes first, then reaching the player overrides it.
        DecisionCase{"スカルファイター", 100, {{900, 5}}, 99, 29, "kam1", 1, kSkullWalking},
        DecisionCase{"スカルファイター", 100, {{900, 5}}, 100, 29, "ido3", 2, kSkullWalking},
        DecisionCase{"スカルファイター", 100, {{900, 5}}, 99, 30, "ido3", 2, kSkullWalking},
        DecisionCase{"スカルファイター", 100, {{900, 0}}, 500, 0, "kam1", 1, kSkullWalking},
        DecisionCase{"スカルファイター", 100, {{900, 899}}, 500, 0, "ido3", 2, kSkullWalking},
        DecisionCase{"スカルファイター", 100, {{900, 5}}, 500, 0, "kam1", 1,
                     {.from = stateWalking, .current = "ido3", .moveMode = 0}},
        DecisionCase{"スカルゴールド", 100, {{100, 5}}, 0, 0, "kam2", 1},  // a second stance; thinking goes on
        DecisionCase{"スカルリーダー", 100, {{100, 0}}, 201, 0, "ido1", 5},
        DecisionCase{"スカルリーダー", 100, {{100, 1}}, 0, 61, "ido1", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 1}}, 200, 60, "ido2", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 10}}, 99, 24, "waz1b", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 11}}, 100, 24, "waz1", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 10}}, 0, 25, "waz1", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 20}}, 150, 60, "waz2", 5},
        DecisionCase{"スカルリーダー", 100, {{100, 21}}, 101, 51, "waz2", 5},
        DecisionCase{"スカルゴールド", 100, {{100, 21}}, 150, 50, "", 1},
        DecisionCase{"スカルゴールド", 100, {{100, 20}}, 100, 60, "", 1},
        DecisionCase{"スカルゴールド", 100, {{100, 2}}, 0, 0, "", 1},
        DecisionCase{"スカルゴールド", 100, {{100, 22}}, 0, 0, "", 1},
        // The bomb's fuse: one draw out of 150 in states 1 and 43, burnt only in play.
        DecisionCase{"スカルゴールド爆弾", 100, {{150, 0}}, 0, 0, "sin2", -1, {.moveMode = 2}},
        DecisionCase{"スカルゴールド爆弾", 100, {{150, 0}}, 0, 0, "sin2", -1,
                     {.from = stateEvading, .current = "dam1", .moveMode = 1}},
        DecisionCase{"スカルゴールド爆弾", 100, {{150, 1}}, 0, 0, "dam1", 43,
                     {.from = stateEvading, .current = "dam1", .moveMode = 1}},
        DecisionCase{"スカルゴールド爆弾", 100, {{150, 0}}, 0, 0, "kam1", 1,
                     {.current = "kam1", .moveMode = 1, .subState = 1}}),
    support::NamedByFunction());

}  // namespace
