// The enemy kinds as data: one row per kind, run by the update core's engine.
#include "enemies/tekiPOI.h"

#include "state/Actors.h"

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

// A band that holds only while a text of the game passes its test.
Band Only(TextTest text, Band band) {
    band.text = text;
    return band;
}
// A band that holds only when the coin drawn earlier in the call came up 0.
Band OnCoin(Band band) {
    band.needsCoin = true;
    return band;
}
// The roll r := value, when the roll and the distance test hold.
Band SetRoll(RollRange roll, DistanceTest near, int32_t value) {
    return Band{.roll = roll, .near = near, .setRoll = value};
}
// The coin: a further draw, Int(Rnd × 2) = 0, made on every call whose text test holds.
Band DrawCoin(TextTest text) { return Band{.text = text, .drawCoin = 2}; }

TextTest StageNameIsNot(const char* name) { return {.of = TextOf::StageName, .equal = false, .value = name}; }
TextTest StageNameDoesNotBeginWith(const char* start, int16_t chars) {
    return {.of = TextOf::StageName, .firstChars = chars, .equal = false, .value = start};
}
TextTest StageTitleIsNot(const char* title) { return {.of = TextOf::StageTitle, .equal = false, .value = title}; }
TextTest TextureIs(const char* name) { return {.of = TextOf::TextureName, .value = name}; }

// The "ruvo" kinds decide on the roll stretched by 1.2 and end their walks on a draw of 0 out of 200.
constexpr double kRuvoStretch = 1.2;
Decision RuvoThink(std::vector<Band> bands) {
    return Decision{.of = RollOf::ThinkRange, .stretch = kRuvoStretch, .bands = std::move(bands)};
}

// Kinds that walk in state 2 until their walk-end ends the walk (the "ruvo" kinds' common move among them).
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

// Kinds that walk and act by their scripts alone, held by the hit-stun countdown.
constexpr StateRows kScriptedRows{.neutral = H::Think,
                                  .walking = H::Script,
                                  .acting = H::Script,
                                  .hitStun = H::HitStun,
                                  .evading = H::Script,
                                  .dying = H::Script};
// The minotaur and the skull demon: a hit motion holds them only until its own END.
constexpr StateRows kUnstunnedRows{.neutral = H::Think,
                                   .walking = H::Script,
                                   .acting = H::Script,
                                   .hitStun = H::Script,
                                   .evading = H::Script,
                                   .dying = H::Script};
// The idle figures play whatever motion they are given.
constexpr StateRows kIdleRows{.neutral = H::Script,
                              .walking = H::Script,
                              .acting = H::Script,
                              .hitStun = H::HitStun,
                              .evading = H::Script,
                              .dying = H::Script};
// The flying skull moves and steers in every state.
constexpr StateRows kFlightRows{H::Flight, H::Flight, H::Flight, H::Flight, H::Flight, H::Flight, H::Flight};

// The extra stage's title, on which the minotaur holds back its fourth attack.
constexpr const char* kExtraStageTitle = "！エキストラステージ　女神像の下";

// In dispatch order.
std::vector<EnemyKind> MakeKinds() {
    const Decision ruvoMove = WalkEnd(200, "kam1", stateNeutral);
    return {
        {.label = "PoiA",
         .names = {{"テツruvo"}, {"イヌruvo"}},
         .facing = FacingRule::WhileStateAtMost2,
         .rows = kWalkerRows,
         .think = RuvoThink({Start(RollIs(0), "ido1", stateWalking), Start(RollIs(1), "ido2", stateWalking),
                             Start(RollIn(10, 11), Within(150, 35), "waz1", stateActing)}),
         .walkEnd = ruvoMove},
        {.label = "PoiB",
         .names = {{"コネコruvo"}, {"ネコruvo"}},
         .rows = kWalkerRows,
         .think = RuvoThink({Start(RollIs(0), "ido1", stateWalking), Start(RollIn(1, 2), "ido2", stateWalking),
                             Start(RollIn(3, 4), Within(150, 35), "waz1", stateActing)}),
         .walkEnd = ruvoMove},
        {.label = "PoiC",
         .names = {{"ヒツジruvo"}},
         .facing = FacingRule::ItemElsePlayer,
         .rows = kWalkerRows,
         .think = RuvoThink({Start(RollIs(0), "ido1", stateWalking),
                             Start(RollIn(10, 11), Within(150, 25), "waz1", stateActing),
                             // Whatever the roll: an item of kind 1 close by is attacked.
                             Band{.near = {.target = itemSlot, .x = Compare::Less, .a = 150,
                                           .y = Compare::Less, .b = 15},
                                  .itemKind = 1,
                                  .motion = "waz2",
                                  .state = stateActing}}),
         .walkEnd = ruvoMove},
        {.label = "PoiD",
         .names = {{"チョウruvo"}},
         .rows = kWalkerRows,
         .think = RuvoThink({Start(RollIn(0, 1), "ido1", stateWalking),
                             Start(RollIn(10, 11), Within(210, 50), "waz1", stateActing),
                             Start(RollIn(15, 16), "wazT1", stateActing)}),
         .walkEnd = ruvoMove},
        {.label = "Lich",
         .names = {{"リッチ光"}, {"リッチ炎"}, {"リッチ影"}},
         .rows = kScriptedRows,
         // The variant is the texture name; the coin is drawn after any "wazL1" load of the same call.
         .think = Think({Start(RollIs(0), "ido1", stateWalking),
                         Only(TextureIs("zlic"), Start(RollIs(10), "wazL1", stateActing)),
                         DrawCoin(TextureIs("zlic")),
                         Only(TextureIs("zlic"), OnCoin(Start(RollIs(11), "wazL2", stateActing))),
                         Only(TextureIs("zlif"), Start(RollIs(10), "wazF1", stateActing)),
                         Only(TextureIs("zlii"), Start(RollIs(10), "wazL1", stateActing)),
                         DrawCoin(TextureIs("zlii")),
                         Only(TextureIs("zlii"), OnCoin(Start(RollIs(11), "wazL2", stateActing))),
                         Only(TextureIs("zlii"), Start(RollIs(12), "wazF1", stateActing))})},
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
        {.label = "SkullFighter",
         .names = {{"スカルファイター"}},
         .facing = FacingRule::WhileStateAtMost2,
         .rows = {.neutral = H::Think,
                  .walking = H::WalkEnd,
                  .acting = H::Script,
                  .hitStun = H::HitStun,
                  .evading = H::Script,
                  .dying = H::Script},
         .think = Think({Start(RollBelow(3), Beyond(200, 60), "ido3", stateWalking),
                         Start(RollIs(5), "ido2", stateActing),
                         Start(RollIn(10, 11), Within(150, 50), "waz1b", stateActing),
                         Start(RollIn(10, 11), WithinEither(120, 40), "waz1", stateActing),
                         Start(RollIs(15), Within(200, 80), "waz2", stateActing)}),
         // The draw is made first; reaching the player overrides it.
         .walkEnd = Decision{.of = RollOf::Constant,
                             .n = 900,
                             .bands = {SetRoll({}, Within(100, 30), 0),
                                       Band{.roll = RollIs(0), .orMoveEnded = true, .motion = "kam1",
                                            .state = stateNeutral, .endMove = true}}}},
        {.label = "SkullGold",
         .names = {{"スカルゴールド"}, {"スカルリーダー"}},
         .facing = FacingRule::WhileStateAtMost2,
         .rows = {.neutral = H::Think, .acting = H::Script, .hitStun = H::HitStun, .evading = H::Script,
                  .dying = H::Script},
         .think = Think({Start(RollIs(5), "kam2", stateNeutral),
                         Start(RollIn(0, 1), Beyond(200, 60), "ido1", stateActing),
                         Start(RollIn(0, 1), NotBeyond(200, 60), "ido2", stateActing),
                         Start(RollIn(10, 11), Within(100, 25), "waz1b", stateActing),
                         Start(RollIn(10, 11), NotWithin(100, 25), "waz1", stateActing),
                         Start(RollIn(20, 21), BeyondBoth(100, 50), "waz2", stateActing)})},
        {.label = "Lost",
         .names = {{"ロスト", 3}},
         .rows = kStanderRows,
         .think = Think({Start(RollBelow(1), "ido1", stateActing), Start(RollIs(10), "waz1", stateActing)})},
        {.label = "Serval",
         .names = {{"サーバル"}},
         // Its decisions start even its attacks in state 2. State 5 runs the script too, so a serval that
         // enters with its entrance motion (state 5) plays it out instead of standing frozen.
         .rows = {.neutral = H::Think, .walking = H::Script, .acting = H::Script, .hitStun = H::HitStun,
                  .dying = H::Script},
         // A walk roll close to the player becomes the attack roll.
         .think = Think({Start(RollIn(1, 2), Beyond(200, 60), "ido1", stateWalking),
                         SetRoll(RollIn(1, 2), NotBeyond(200, 60), 10),
                         Start(RollIn(3, 4), Beyond(200, 60), "ido2", stateWalking),
                         SetRoll(RollIn(3, 4), NotBeyond(200, 60), 10),
                         Start(RollIn(10, 12), Within(320, 56), "waz1", stateWalking),
                         Start(RollIn(15, 16), Within(250, 40), "waz2", stateWalking)})},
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
        {.label = "Olivia",
         .names = {{"オリビア", 4}},
         .rows = kScriptedRows,
         .think = Think({Start(RollBelow(3), Within(150, 105), "back", stateWalking),
                         Start(RollBelow(3), Beyond(160, 55), "ido1", stateWalking),
                         Only(StageNameIsNot("stg1-2"), Start(RollIn(71, 79), Beyond(140, 55), "waz1b", stateActing)),
                         Only(StageNameIsNot("stg1-2"), Start(RollIn(71, 79), Within(140, 55), "waz1", stateActing)),
                         Start(RollIn(181, 185), Within(200, 35), "waz2", stateActing),
                         Only(StageNameDoesNotBeginWith("stg1", 4),
                              Start(RollIn(166, 169), Within(250, 40), "waz3", stateActing))})},
        {.label = "IdleNpc",
         .names = {{"エルシア"}, {"ミティ"}},
         .physics = false,
         .launchTest = false,
         .rows = kIdleRows},
        {.label = "SkullDemon",
         .names = {{"スカルデーモン"}},
         .launchTest = false,
         .facing = FacingRule::WhileStateAtMost2,
         .rows = kUnstunnedRows,
         .think = Think({Start(RollIs(0), "waz2", stateWalking), Start(RollIs(1), "waz3", stateWalking),
                         Start(RollIs(10), "waz1", stateActing),
                         Start(RollIs(11), Within(280, 250), "waz4", stateActing),
                         Start(RollIn(12, 13), Within(100, 40), "waz5", stateActing),
                         Start(RollIn(14, 15), "waz6", stateActing), Start(RollIn(16, 17), "waz7", stateActing)})},
        {.label = "Minotaur",
         .names = {{"ミノタウロス"}},
         .launchTest = false,
         .facing = FacingRule::WhileStateAtMost2,
         .rows = kUnstunnedRows,
         // The minotaur walks in state 5.
         .think = Think({Start(RollIn(1, 2), Within(150, 40), "waz1", stateActing),
                         Start(RollIs(5), Within(350, 250), "waz2", stateActing),
                         Start(RollIs(10), Within(180, 50), "waz3", stateActing),
                         Start(RollIn(11, 12), Beyond(280, 50), "ido1", stateActing),
                         Only(StageTitleIsNot(kExtraStageTitle),
                              Start(RollIs(15), Within(450, 400), "waz4", stateActing))})},
        {.label = "FlyingSkull",
         .names = {{"頭骨"}},
         .launchTest = false,
         .facing = FacingRule::DeadZone,
         .deadZone = 100,
         .rows = kFlightRows,
         // Out beyond the stage's ends the death motion starts again in every frame, until it swings back.
         .flight = {.steer = 0.1, .minX = -250, .maxX = 1350, .leaveMotion = "sin2"}},
        {.label = "SkullBomb",
         .names = {{"スカルゴールド爆弾"}},
         .launchTest = false,
         .rows = {.neutral = H::Think, .walking = H::Script, .acting = H::Script, .hitStun = H::Script,
                  .evading = H::Think, .dying = H::Script},
         // The fuse: drawn in every frame, burnt only in play; 1 in 150 sets it off.
         .think = Decision{.of = RollOf::Constant,
                           .n = 150,
                           .bands = {Band{.roll = RollIs(0), .onlyWhilePlaying = true, .zeroHp = true,
                                          .motion = "sin2", .state = stateDying, .endMove = true}}}},
    };
}

}  // namespace

const std::vector<EnemyKind>& EnemyKinds() {
    static const std::vector<EnemyKind> kinds = MakeKinds();
    return kinds;
}
