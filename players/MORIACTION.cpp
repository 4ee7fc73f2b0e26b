// The second playable character: its moves for the keyboard reader, its frame, animations, runner and drawing.
#include "players/MORIACTION.h"

#include "players/PlayerCommon.h"
#include "players/PlayerInput.h"

// Gives the second character its named entry points, each handing moriCharacter to the shared
// player code, or moriInput to the shared keyboard reader. UpdateMoriFrame drives one pass: the
// shared frame picks a handler from playerAction, which moves, animates and draws. Two calls come
// back the other way: the shared gravity ends a landed motion through FinishMoriMotion, and the
// ghost drawing of the afterimage trail goes through DrawMoriAfterimage. The tables below hold the
// moves as data, linked by action names, so a renamed action has to change in each table that uses
// it.
void UpdateMoriFrame() { UpdatePlayerFrame(moriCharacter); }
// No character is passed: the shared slide has no per-character differences.
void ApplyMoriKnockbackSlide() { ApplyPlayerKnockbackSlide(); }
void UpdateMoriHitStun() { UpdatePlayerHitStun(moriCharacter); }
void UpdateMoriAirborneHit() { UpdatePlayerAirborneHit(moriCharacter); }
void MoveMoriWalk(float& dx, float& dy) { MovePlayerWalk(moriCharacter, dx, dy); }
void AnimateMoriIdle() { AnimatePlayerIdle(moriCharacter); }
void AnimateMoriWalk() { AnimatePlayerWalk(moriCharacter); }
void AnimateMoriGuard() { AnimatePlayerGuard(moriCharacter); }
void UpdateMoriJump() { UpdatePlayerJump(moriCharacter); }
void UpdateMoriDoubleJump() { UpdatePlayerDoubleJump(moriCharacter); }
void DrawMoriDeadPose() { DrawPlayerDeadPose(moriCharacter); }
void FinishMoriMotion() { FinishPlayerMotion(moriCharacter); }
void HandleMoriKnockout() { HandlePlayerKnockout(moriCharacter); }
void DrawMoriSprite(int16_t cellX, int16_t cellY) { DrawPlayerSprite(moriCharacter, cellX, cellY); }
// The unnamed last parameter keeps the signature that DrawMoriGhost calls; the shared drawing has
// no use for it.
void DrawMoriAfterimage(int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                        int16_t) {
    DrawPlayerAfterimage(moriCharacter, cellX, cellY, alpha, x, y, z, line);
}
void RunMoriMotionScript() { RunPlayerMotionScript(moriCharacter); }

// ---- Input -----------------------------------------------------------------------------------------------------

namespace {

// Both resulting actions begin with "J-A", the prefix by which the shared frame runs them as
// motion scripts and returns them to the "JUMB" fall when the script ends.
constexpr ActionRow airAttacks[] = {
    {"JUMP", "J-ATK1", "morwazJ1", nullptr},
    {"JUMP2", "J-ATKG", "morwaz2", "サプライズアロー", false, false, false, MoveEffect::Hop},
};

// The attack key during a move: the queued steps, then the air links that leave the kick chain.
constexpr ActionRow comboRows[] = {
    {"ATK1", "ATK2", "morwaz1b", "パンチ"},
    {"ATK2", "ATK3", "morwaz3", "ターンキック"},
    {"ATK3", "ATK4", "morwaz1", "パンチ"},
    {"ATK4", "ATK5", "morwaz1b", "パンチ"},
    {"ATK5", "ATK6", "morwaz12b", "アッパーキック"},
    {"ATKBRE", "ATKBRE2", "morwaz1c", "パンチ"},
    {"ATKBRE2", "ATKBRE3", "morwaz1d", "パンチ"},
    {"ATKBRE3", "ATK4", "morwaz3", "ターンキック"},
    {"ATKBR1", "ATKCA1", "morwaz6b", "チャージアタック"},
    {"ATKCA1", "ATKCA2", "morwaz6b", "チャージアタック"},
    {"ATKCA2", "ATKUK1", "morwaz12", "アッパーキック"},
    {"J-ATK2", "J-ATK1", "morwaz2b", "サプライズアロー", true, true, false, MoveEffect::Hop},
    {"J-ATK3", "J-ATK1", "morwaz2b", "サプライズアロー", true, true, false, MoveEffect::Hop},
};

// The leading number is the least charge in frames for its row, in rising order: a charge of 95
// passes 80 but not 120 and gives "morwazJ4".
constexpr ChargeRow risingRows[] = {
    {0, "J-ATK1", "morwazJ2", "チャージキック", MoveEffect::Lift2},
    {40, "J-ATK1", "morwazJ3", "チャージキック"},
    {80, "J-ATK1", "morwazJ4", "チャージキック"},
    {120, "J-ATK1", "morwazJ5", "チャージキック"},
    {160, "J-ATK1", "morwazJ6", "チャージキック"},
};
// The falling jump asks for more charge than the rising one: "morwazJ2" starts at 80 instead of 0,
// "morwazJ6" at 200 instead of 160, and there is no row below 80.
constexpr ChargeRow fallingRows[] = {
    {80, "J-ATK1", "morwazJ2", "チャージキック"},
    {120, "J-ATK1", "morwazJ3", "チャージキック"},
    {160, "J-ATK1", "morwazJ4", "チャージキック"},
    {200, "J-ATK1", "morwazJ6", "チャージキック"},
};
// Up to 199 frames the move ends in "ATKEND"; from 200 it becomes "ATKBR1", the followUpAction of
// moriInput, which opens blazingFollowUps.
constexpr ChargeRow standingRows[] = {
    {0, "ATKEND", "morwaz6", "チャージアタック"},
    {40, "ATKEND", "morwaz13", "スティング", MoveEffect::LinkAndInvulnerable30},
    {80, "ATKEND", "morwaz12b", "アッパーキック"},
    {120, "ATKEND", "morwaz7", "マシンガンパンチ"},
    {160, "ATKEND", "morwaz14", "トリプルチャージ"},
    {200, "ATKBR1", "morwaz16", "ブレイジングスナックル", MoveEffect::TopMove},
};
// The actions set here all reappear at the head of a row in shortTapRows, so a charged step can be
// carried on by a short tap.
constexpr ChargeRow comboChargeRows[] = {
    {0, "ATKCA1", "morwaz6b", "チャージアタック", MoveEffect::None, true},
    {40, "ATKST1", "morwaz13b", "スティング"},
    {80, "ATKUK1", "morwaz12", "アッパーキック"},
    {120, "ATKMP1", "morwaz7", "マシンガンパンチ"},
    {160, "ATKTC1", "morwaz14b", "トリプルチャージ"},
    {200, "ATKBRE", "morwaz16b", "ブレイジングスナックル"},
};

// A charge release below 40 frames during a move: the queued steps, then the air links of the kick chain.
constexpr ActionRow shortTapRows[] = {
    {"ATKMP1", "ATKUK1", "morwaz12", "アッパーキック"},
    {"ATKCA1", "ATKEND", "morwaz12b", "アッパーキック"},
    {"ATKCA2", "ATKCA1", "morwaz6b", "チャージアタック"},
    {"ATKST1", "ATKST2", "morwaz13c", "スティング-2"},
    {"ATKST2", "ATKST3", "morwaz13b", "スティング-3"},
    {"ATKST3", "ATKEND", "morwaz13", "スティング-4"},
    {"ATKTC1", "ATKEND", "morwaz15", "アッパーキックラッシュ"},
    {"ATKBRE", "ATKEND", "morwaz15", "アッパーキックラッシュ", false, true},
    {"ATKBRE3", "ATKEND", "morwazAR", "アサルトラッシュ", false, true},
    {"J-ATK3", "J-ATK2", "morwazJT1", "チャージキックラッシュ", true, true, false, MoveEffect::Rise4Capped},
    {"J-ATK2", "J-ATK3", "morwazJT2", "チャージキックラッシュ", true, true, false, MoveEffect::Rise3Capped},
    {"ATKUK1", "J-ATK2", "morwazJ3", "チャージキック", true, true, true, MoveEffect::Launch5},
};

// The follow-up of "ATKBR1": below 40, 40 or more, 80 or more.
constexpr ChargeRow blazingFollowUps[] = {
    {0, "ATKEND", "morwaz13", "スティング"},
    {40, "ATKUK1", "morwaz12", "アッパーキック"},
    {80, "ATKEND", "morwaz15", "アッパーキックラッシュ"},
};

}  // namespace

// Ties the tables to the shared reader. Upward speed is negative: from -13, with a speed factor of
// 1, gravity takes 26 frames to stop the rise, about 162 above the ground. The timers of 100 lie
// far beyond the 2 ticks of the shared guard and jump animations.
const PlayerInput moriInput = {
    .guardTurnLine = 1,
    .guardTurnTimer = 100,
    .jumpLineTimer = 100,
    .jumpSpeed = -13,
    .jumpSound = "morwaz1",
    .doubleJump = true,
    .guardStartTimer = 100,
    .guardReleaseForcesStep = true,
    .groundRecoveryMotion = "morwaz13",
    .airRecoveryMotion = "morwaz2",
    .airRecoveryInvulnerable = 45,
    .airRecoveryHops = true,
    .guardCounterMotion = "morwaz13",
    .airAttacks = airAttacks,
    .comboStartMotion = "morwaz1",
    .comboStartName = "パンチ",
    .comboRows = comboRows,
    .risingRows = risingRows,
    .fallingRows = fallingRows,
    .airAttackChargeMotion = "morwazJ2",
    .standingRows = standingRows,
    .comboChargeRows = comboChargeRows,
    .shortTapRows = shortTapRows,
    .followUpAction = "ATKBR1",
    .followUpRows = blazingFollowUps,
};

void ReadMoriInput() { ReadPlayerInput(moriInput); }
