// Enemy update core: per-frame update and name dispatch, knock-back, hit stun, texture cache, kinds engine.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Arrays.h"

// ---- The enemy texture cache ----------------------------------------------------------------------
// Entry e (1..8) holds its body picture in texture slot e + 19; entries 0, 9 and 10 are not used.
extern rt::Array1<std::string, 0, 10> enemyTextureNames;  // "" while never filled
extern rt::Array1<int16_t, 0, 10> enemyTextureAges;        // calls since last use, 0 = just used

constexpr int16_t kEnemyTextureEntries = 8;
constexpr int16_t kEnemyTextureFirstSlot = 20;   // entry e is texture slot e + 19
constexpr int16_t kEnemyWeaponSlotBase = 29;     // enemy slot s holds its weapon in texture slot 29 + s
constexpr uint32_t kEnemyColourKey = 0xFF010010;  // red 1, green 0, blue 16 becomes transparent
constexpr int16_t kEnemyTexturePasses = 8;       // a spawn's search gives up after this many passes

// ---- The update core --------------------------------------------------------------------------------

// One frame of the enemy in slot 5..10 (state not 0): far despawn, the attached effects behind and in
// front, the live attack window, and its kind's update (or, while a conversation runs, only knock-back
// and its script).
void UpdateEnemy(int16_t slot);
// The knock-back slide and the launch arc of slot 0..10; stands still unless the game is playing.
void ApplyKnockbackPhysics(int16_t slot);
// The hit-stun countdown of slot 0..10 and the return to the stance motion, then its script.
void UpdateHitStun(int16_t slot);
// Body picture (through the cache) and weapon picture of a new enemy in slot 5..10 from template 1..20.
void AssignEnemyTextures(int16_t slot, int16_t templateIndex);

// ---- The kinds' vocabulary: one row of the kinds table (enemies/tekiPOI.h) per kind ----------------

// One name test of the dispatch: the whole name, or its first 3 or 4 characters.
struct KindName {
    const char* text = "";
    int16_t firstChars = 0;  // 0 = the whole name
};
bool KindNameMatches(const std::string& name, const KindName& test);

// Which way the kind turns, once per frame after the launch test.
enum class FacingRule : int16_t {
    EveryFrame,         // towards the player
    WhileStateAtMost2,  // towards the player while the state is 2 or less
    WhileNeutral,       // towards the player while the state is 1
    ItemElsePlayer,     // towards the pickup item while one lies on the ground, else the player
    DeadZone,           // turns only when the player is more than deadZone pixels on the other side
};

// What runs in a state. A state whose handler is None runs nothing: the actor is not drawn that frame.
enum class StateHandler : int16_t {
    None,
    Script,   // RunActorScript
    HitStun,  // UpdateHitStun
    Think,    // the kind's think decision
    WalkEnd,  // the kind's walk-end decision
    Flight,   // the homing flight (velocity steered towards the player), whatever the state
};

struct StateRows {
    StateHandler neutral = StateHandler::None;  // 1
    StateHandler walking = StateHandler::None;  // 2
    StateHandler acting = StateHandler::None;   // 5
    StateHandler hitStun = StateHandler::None;  // 41
    StateHandler evading = StateHandler::None;  // 43
    StateHandler dying = StateHandler::None;    // -1
    StateHandler other = StateHandler::None;    // any other state
};

// One side of a distance test: dx or dy compared with a bound; Any leaves that side untested.
enum class Compare : int16_t { Any, Less, Greater, LessOrEqual, GreaterOrEqual };
enum class Join : int16_t { And, Or };

// dx = |x(slot) - x(target)|, dy = |y(slot) - y(target)|, tested as (dx op a) join (dy op b).
struct DistanceTest {
    int16_t target = 1;  // 1 the player, 3 the pickup item
    Compare x = Compare::Any;
    double a = 0;
    Join join = Join::And;
    Compare y = Compare::Any;
    double b = 0;
};
constexpr DistanceTest Within(double a, double b) { return {1, Compare::Less, a, Join::And, Compare::Less, b}; }
constexpr DistanceTest Beyond(double a, double b) { return {1, Compare::Greater, a, Join::Or, Compare::Greater, b}; }
constexpr DistanceTest NotBeyond(double a, double b) {
    return {1, Compare::LessOrEqual, a, Join::And, Compare::LessOrEqual, b};
}
constexpr DistanceTest DxBelow(double a) { return {1, Compare::Less, a, Join::And, Compare::Any, 0}; }
// dx < a or dy < b; its opposite dx >= a or dy >= b; and dx > a and dy > b.
constexpr DistanceTest WithinEither(double a, double b) { return {1, Compare::Less, a, Join::Or, Compare::Less, b}; }
constexpr DistanceTest NotWithin(double a, double b) {
    return {1, Compare::GreaterOrEqual, a, Join::Or, Compare::GreaterOrEqual, b};
}
constexpr DistanceTest BeyondBoth(double a, double b) {
    return {1, Compare::Greater, a, Join::And, Compare::Greater, b};
}

// A text of the game compared with a constant (whole, or its first characters).
enum class TextOf : int16_t { None, StageName, StageTitle, TextureName };
struct TextTest {
    TextOf of = TextOf::None;
    int16_t firstChars = 0;  // 0 = the whole text
    bool equal = true;       // false: the text must differ
    const char* value = "";
};

// lo <= r <= hi.
struct RollRange {
    int32_t lo = INT32_MIN;
    int32_t hi = INT32_MAX;
};
constexpr RollRange RollIs(int32_t v) { return {v, v}; }
constexpr RollRange RollIn(int32_t lo, int32_t hi) { return {lo, hi}; }
constexpr RollRange RollBelow(int32_t v) { return {INT32_MIN, v - 1}; }

constexpr int32_t kNoRollChange = INT32_MIN;

// One band of a decision: when every test holds, its effects run in the order of the fields.
struct Band {
    // Tests.
    RollRange roll;                // on the call's roll r (as changed by earlier bands)
    bool orMoveEnded = false;      // the roll test, or else the slot's scripted move has ended (mode 0)
    DistanceTest near;             // untested unless one side compares
    TextTest text;
    int16_t itemKind = 0;          // actors(3).state must be this item kind; 0 = no test
    bool needsCoin = false;        // the coin drawn earlier in this call came up 0
    bool onlyWhilePlaying = false; // gameSubState = 0
    // Effects.
    int16_t drawCoin = 0;          // n > 0: a further draw, coin := (Int(Rnd × n) = 0)
    int32_t setRoll = kNoRollChange;
    bool zeroHp = false;
    const char* motion = nullptr;  // start motionPrefix & motion, then state := state
    int16_t state = 0;
    bool endMove = false;          // scriptMoveMode := 0
};

// The roll of a decision: Int(Rnd × thinkRange) in single precision, optionally stretched (× stretch in
// double precision), or Int(Rnd × n) for a constant n. Exactly one roll per call, then the bands in
// order, then RunActorScript.
enum class RollOf : int16_t { ThinkRange, Constant };
struct Decision {
    RollOf of = RollOf::ThinkRange;
    int16_t n = 0;        // Constant
    double stretch = 0;   // ThinkRange: 0 = none
    std::vector<Band> bands;
};

// The homing flight: each playing frame the velocity (summonVelX/Y) moves the actor, then is steered
// towards the player by `steer` per axis; beyond minX or maxX the leave motion starts in state -1; a
// motion back at line 1 re-arms its first attack box.
struct Flight {
    double steer = 0;
    double minX = 0;
    double maxX = 0;
    const char* leaveMotion = "";
};

struct EnemyKind {
    const char* label = "";  // for messages: "Ant", "Lost" ...
    std::vector<KindName> names;
    bool physics = true;     // ApplyKnockbackPhysics first
    bool launchTest = true;  // launchedFlag = 1.0 -> UpdateHitStun, and no state row this frame
    FacingRule facing = FacingRule::EveryFrame;
    double deadZone = 0;     // DeadZone
    StateRows rows;
    Decision think;
    Decision walkEnd;
    Flight flight;
};

// The kind-update skeleton run on one row: physics, launch test, facing, the state's handler.
void RunEnemyKind(int16_t slot, const EnemyKind& kind);
// One call of a decision (the think or the walk-end), ending with RunActorScript.
void RunDecision(int16_t slot, const Decision& decision);

// The module's state back to its start-up values (tests).
void ResetTekiUGOKIState();
