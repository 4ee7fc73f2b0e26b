// The first playable character, with the player state block shared by both characters.
#include "players/TIALACTION.h"

#include "actors/tekiACT.h"
#include "players/PlayerInput.h"
#include "runtime/Convert.h"
#include "state/Actors.h"

// Holds the one set of player variables that both characters share, and the first character's side
// of the shared player code. The update, animation and drawing functions here hand their work to
// the common player procedures, in nearly every case with tialCharacter. Keyboard behaviour is
// data: the move tables are gathered in tialInput, which ReadTialInput passes to the common
// reader. A combo step waits in the queue variables until StartQueuedCombo makes it the current
// action and loads its motion.
std::string playerAction;
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t attackKeyLatch = 0;
int16_t jumpKeyLatch = 0;
int16_t chargeFrames = 0;
double playerVelocityZ = 0;
int16_t playerAirborne = 0;
// The queued action, its motion and the pending name belong together: StartQueuedCombo uses all
// three at once, so a step queued with only some of them would run with leftovers from an earlier
// one.
std::string queuedAction;
std::string queuedMotion;
std::string pendingMoveName;
std::string shownMoveName;
int16_t moveNameTimer = 0;
int16_t chargeFlashFrames = 0;
int16_t livesLeft = 0;
int16_t defeatCount = 0;
int16_t topChargeMoveCount = 0;

// Covers every variable defined above; one added to the block must be added here too, or its value
// survives the reset.
void ResetTialActionState() {
    playerAction.clear();
    rightKeyLatch = 0;
    leftKeyLatch = 0;
    upKeyLatch = 0;
    downKeyLatch = 0;
    attackKeyLatch = 0;
    jumpKeyLatch = 0;
    chargeFrames = 0;
    playerVelocityZ = 0;
    playerAirborne = 0;
    queuedAction.clear();
    queuedMotion.clear();
    pendingMoveName.clear();
    shownMoveName.clear();
    moveNameTimer = 0;
    chargeFlashFrames = 0;
    livesLeft = 0;
    defeatCount = 0;
    topChargeMoveCount = 0;
}

// ---- The shared procedures for the first character ------------------------------------------------------------

void UpdateTialFrame() { UpdatePlayerFrame(tialCharacter); }
// The slide takes no character data, so it is the same for both characters.
void ApplyTialKnockbackSlide() { ApplyPlayerKnockbackSlide(); }
void UpdateTialHitStun() { UpdatePlayerHitStun(tialCharacter); }
void UpdateTialAirborneHit() { UpdatePlayerAirborneHit(tialCharacter); }
void MoveTialWalk(float& dx, float& dy) { MovePlayerWalk(tialCharacter, dx, dy); }
void AnimateTialIdle() { AnimatePlayerIdle(tialCharacter); }
void AnimateTialWalk() { AnimatePlayerWalk(tialCharacter); }
void AnimateTialGuard() { AnimatePlayerGuard(tialCharacter); }
void UpdateTialJump() { UpdatePlayerJump(tialCharacter); }
void DrawTialDeadPose() { DrawPlayerDeadPose(tialCharacter); }
void FinishTialMotion() { FinishPlayerMotion(tialCharacter); }
void HandleTialKnockout() { HandlePlayerKnockout(tialCharacter); }
void DrawTialSprite(int16_t cellX, int16_t cellY) { DrawPlayerSprite(tialCharacter, cellX, cellY); }
void DrawTialAfterimage(int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                        int16_t) {
    DrawPlayerAfterimage(tialCharacter, cellX, cellY, alpha, x, y, z, line);
}
void RunTialMotionScript() { RunPlayerMotionScript(tialCharacter); }

// ---- Combo links -----------------------------------------------------------------------------------------------

void StartQueuedCombo() {
    // The copy must come before the clear, or the current action would become empty. The motion
    // and pending name are not cleared and keep their last values.
    playerAction = queuedAction;
    queuedAction.clear();
    LoadMotionScript(playerSlot, queuedMotion);
    // The sum is formed in 64 bits because it can leave the 16-bit range: 32760 + 10 = 32770,
    // above 32767. SatI16 brings it back to the counter's type.
    glowFrames(playerSlot) = rt::SatI16(static_cast<int64_t>(glowFrames(playerSlot)) + 10);
    shownMoveName = pendingMoveName;
}

// Changes the caption alone and leaves the queue as it is. StartQueuedCombo makes the same copy
// itself, so a linked step needs no call to this.
void ShowPendingMoveName() { shownMoveName = pendingMoveName; }

// ---- Input -----------------------------------------------------------------------------------------------------

namespace {

constexpr ActionRow airAttacks[] = {
    {"JUMP", "J-ATK1", "tiawazJ1", nullptr},
};

// The attack key during a move.
constexpr ActionRow comboRows[] = {
    {"ATK1", "ATK2", "tiawaz2", "スウィングダウン"},    {"ATK2", "ATK3", "tiawaz3", "リボルヴ"},
    {"ATK3", "ATK4", "tiawaz1", "スウィングアップ"},    {"ATK4", "ATK5", "tiawaz2b", "スウィングダウン"},
    {"ATK5", "ATK6", "tiawaz6b", "ライジングピアス"},   {"ATKR1", "ATKCP1", "tiawaz7b", "チャージピアス"},
    {"ATKCP1", "ATKEND", "tiawaz6b", "ライジングピアス"}, {"ATKCP2", "ATKCP3", "tiawaz7b", "チャージピアス"},
    {"ATKCP3", "ATKEND", "tiawaz6b", "ライジングピアス"}, {"ATKR2", "ATKCC2", "tiawaz7b", "チャージピアス"},
    {"ATKCC2", "ATKR3", "tiawaz3", "リボルヴ"},         {"ATKR3", "ATKCP1", "tiawaz7b", "チャージピアス"},
    {"ATKTHF2", "ATK1B", "tiawaz1", "スウィングアップ"}, {"ATKTHF", "ATK1B", "tiawaz1", "スウィングアップ"},
    {"ATK1B", "ATK2B", "tiawaz2", "スウィングダウン"},   {"ATK2B", "ATK3", "tiawaz3", "リボルヴ"},
};

// Thresholds are strict and ascending: a count of 40 passes only the first row, 41 the first two,
// and 90 the rows 0, 40 and 80.
constexpr ChargeRow risingRows[] = {
    {0, "J-ATK1", "tiawazJ1", "ラッシュピアス"},   {40, "J-ATK1", "tiawazJ2", "ラッシュピアス"},
    {80, "J-ATK1", "tiawazJ3", "ラッシュピアス"},  {120, "J-ATK1", "tiawazJ4", "ラッシュピアス"},
    {160, "J-ATK1", "tiawazJ5", "ラッシュピアス"},
};
// Starts at 40, so a count of 40 or less passes no row. Effects add up, so the hop of the first
// row also comes with every longer charge: 130 passes the rows 40, 80 and 120.
constexpr ChargeRow fallingRows[] = {
    {40, "J-ATK1", "tiawazJ1", "ラッシュピアス", MoveEffect::Hop},
    {80, "J-ATK1", "tiawazJ2", "ラッシュピアス"},
    {120, "J-ATK1", "tiawazJ3", "ラッシュピアス"},
    {160, "J-ATK1", "tiawazJ4", "ラッシュピアス"},
    {200, "J-ATK1", "tiawazJ6", "ラッシュピアス"},
};
// Since effects accumulate, a longer charge also gets those of the rows below it: 170 passes the
// rows up to 160 and collects the link flag with its invulnerability, Invulnerable50 and
// Vulnerable40. Reordering rows or changing an effect therefore touches the higher charges too.
constexpr ChargeRow standingRows[] = {
    {0, "ATKEND", "tiawaz7", "チャージピアス"},
    {40, "ATKR2", "tiawaz3b", "リボルヴ", MoveEffect::LinkAndInvulnerable30},
    {80, "ATKEND", "tiawaz6", "ライジングピアス"},
    {120, "ATKEND", "tiawaz10b", "ムーンバード", MoveEffect::Invulnerable50},
    {160, "ATKEND", "tiawaz9", "トリプルチャージ", MoveEffect::Vulnerable40},
    {200, "ATKR3", "tiawazTH", "サンダーストーム", MoveEffect::TopMove},
};
// Here the row at 40 has no effect, so "ATKR2" reached from a combo does not set the link flag as
// the standing row does. Invulnerable15 also applies above 160 and 200.
constexpr ChargeRow comboChargeRows[] = {
    {0, "ATKCP2", "tiawaz7b", "チャージピアス"},
    {40, "ATKR2", "tiawaz3", "リボルヴ"},
    {80, "ATKEND", "tiawaz6b", "ライジングピアス"},
    {120, "ATKEND", "tiawaz10", "ムーンバード", MoveEffect::Invulnerable15},
    {160, "ATKCC1", "tiawaz9b", "トリプルチャージ"},
    {200, "ATKTHF2", "tiawazTH2", "サンダーフォール"},
};

// A charge release below 40 frames during a move.
constexpr ActionRow shortTapRows[] = {
    {"ATKTHF", "ATKEND", "tiawazMet1", "シャイニングウィング"},
    {"ATKCP2", "ATKEND", "tiawaz6b", "ライジングピアス"},
    {"ATKCP3", "ATKR1", "tiawaz3", "リボルヴ"},
    {"ATKCP1", "ATKR2", "tiawaz7b", "チャージピアス"},
    {"ATKCC1", "ATKEND", "tiawaz10", "ムーンバード"},
    {"ATKR2", "ATK2", "tiawaz1", nullptr, false, true},  // not when this release has just started it
    {"ATK2B", "ATKEND", "tiawaz14", "トゥインクルピアス"},
};

// The follow-up of "ATKR3": below 40, 40 or more, 80 or more.
constexpr ChargeRow thunderFollowUps[] = {
    {0, "ATKEND", "tiawaz10", "ムーンバード"},
    {40, "ATKTHF", "tiawaz9b", "トリプルチャージ"},
    {80, "ATKTHF", "tiawazTH2", "サンダーフォール"},
};

}  // namespace

// The spans only point at the tables above, which exist for the whole program; a table local to a
// function would leave them dangling. Designated initialisers must keep the order of the struct's
// fields. With doubleJump false, risingRows serve "JUMP" alone. "ATKR3" is the action of the
// standing row above 200, and its follow-up thresholds are inclusive: 40 already passes the second
// row.
const PlayerInput tialInput = {
    .guardTurnLine = 3,
    .guardTurnTimer = 0,
    .jumpLineTimer = 0,
    .jumpSpeed = -12,
    .jumpSound = "tiaido1",
    .doubleJump = false,
    .guardStartTimer = 0,
    .guardReleaseForcesStep = false,
    .groundRecoveryMotion = "tiahuk1",
    .airRecoveryMotion = "tiawazJ6",
    .airRecoveryInvulnerable = 15,
    .airRecoveryHops = false,
    .guardCounterMotion = "tiawaz3b",
    .airAttacks = airAttacks,
    .comboStartMotion = "tiawaz1",
    .comboStartName = "スウィングアップ",
    .comboRows = comboRows,
    .risingRows = risingRows,
    .fallingRows = fallingRows,
    .airAttackChargeMotion = "tiawazJ2",
    .standingRows = standingRows,
    .comboChargeRows = comboChargeRows,
    .shortTapRows = shortTapRows,
    .followUpAction = "ATKR3",
    .followUpRows = thunderFollowUps,
};

void ReadTialInput() { ReadPlayerInput(tialInput); }
