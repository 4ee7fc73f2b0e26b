// The enemy kinds as data: one row per kind, run by the update core's engine.
#include "enemies/tekiPOI.h"

#include "actors/Actors.h"

// The rows are written with designated initializers, leaving every other member at its default; this
// compiler warns about each member so left out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using H = StateHandler;

// Start a motion in a state when the roll (and the distance test, if any) holds.
Band Start(RollRange roll, const char* motion, int16_t state) {
    return Band{.roll = roll, .motion = motion, .state = state};
}
Band Start(RollRange roll, DistanceTest near, const char* motion, int16_t state) {
    return Band{.roll = roll, .near = near, .motion = motion, .state = state};
}

Decision Think(std::vector<Band> bands) { return Decision{.of = RollOf::ThinkRange, .bands = std::move(bands)}; }

// A walk ends when its scripted move has ended, or on a draw of 0 out of n: the end motion and state
// start and the scripted move is cleared.
Decision WalkEnd(int16_t n, const char* motion, int16_t state) {
    return Decision{.of = RollOf::Constant,
                    .n = n,
                    .bands = {Band{.roll = RollIs(0), .orMoveEnded = true, .motion = motion, .state = state,
                                   .endMove = true}}};
}

// The common small kinds' state rows.
constexpr StateRows kWalkerRows{.neutral = H::Think,
                                .walking = H::WalkEnd,
                                .acting = H::Script,
                                .hitStun = H::HitStun,
                                .dying = H::Script};
constexpr StateRows kEvaderRows{.neutral = H::Think,
                                .acting = H::Script,
                                .hitStun = H::HitStun,
                                .evading = H::Script,
                                .dying = H::Script};
constexpr StateRows kStanderRows{.neutral = H::Think, .acting = H::Script, .hitStun = H::HitStun, .dying = H::Script};

std::vector<EnemyKind> MakeKinds() {
    return {
        {.label = "Ant",
         .names = {{"アント"}},
         .rows = kWalkerRows,
         .think = Think({Start(RollIs(0), "ido1", stateWalking),
                         Start(RollIs(10), Within(130, 30), "waz1", stateActing)}),
         .walkEnd = WalkEnd(100, "kam1", stateNeutral)},
        {.label = "Pansy",
         .names = {{"パンジー"}},
         .facing = FacingRule::WhileNeutral,
         .rows = kStanderRows,
         .think = Think({Start(RollIs(80), "waz1", stateActing), Start(RollIs(90), "waz2", stateActing)})},
        {.label = "Jelly",
         .names = {{"ジェリー"}},
         .rows = kStanderRows,
         .think = Think({Start(RollIs(10), Within(50, 50), "waz1", stateActing)})},
        {.label = "Lost",
         .names = {{"ロスト", 3}},
         .rows = kStanderRows,
         .think = Think({Start(RollBelow(1), "ido1", stateActing), Start(RollIs(10), "waz1", stateActing)})},
        {.label = "Scorpion",
         .names = {{"スコーピオン"}},
         .rows = kWalkerRows,
         .think = Think({Start(RollIs(0), "ido1", stateWalking),
                         Start(RollIs(10), Within(210, 50), "waz1", stateActing)}),
         .walkEnd = WalkEnd(100, "kam1", stateNeutral)},
        {.label = "Mosquito",
         .names = {{"モスキート"}},
         .rows = kWalkerRows,
         .think = Think({Start(RollIs(0), "ido1", stateWalking),
                         Start(RollIs(10), Within(210, 120), "waz1", stateActing)}),
         .walkEnd = WalkEnd(100, "ido2", stateActing)},
        {.label = "Bee",
         .names = {{"ビー"}},
         .rows = kWalkerRows,
         .think = Think({Start(RollBelow(2), "ido1", stateWalking),
                         Start(RollIs(10), Within(220, 120), "waz1", stateActing)}),
         .walkEnd = WalkEnd(50, "kam1", stateNeutral)},
        {.label = "Elk",
         .names = {{"エルク"}},
         .rows = kEvaderRows,
         .think = Think({Start(RollIs(0), Beyond(210, 50), "ido1", stateActing),
                         Start(RollIs(10), Within(210, 50), "waz1", stateActing)})},
        {.label = "Shell",
         .names = {{"シェル"}},
         .rows = kEvaderRows,
         .think = Think({Start(RollIs(0), DxBelow(200), "ido1", stateActing),
                         Start(RollIs(1), DxBelow(300), "ido2", stateActing)})},
        {.label = "BigJelly",
         .names = {{"ビッグジェリー"}},
         .rows = kStanderRows,
         .think = Think({Start(RollBelow(2), Within(30, 30), "waz1", stateActing)})},
    };
}

}  // namespace

const std::vector<EnemyKind>& EnemyKinds() {
    static const std::vector<EnemyKind> kinds = MakeKinds();
    return kinds;
}
