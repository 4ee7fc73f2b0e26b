// The first playable character, with the player state block shared by both characters.
#include "players/TIALACTION.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "actors/Actors.h"
#include "actors/tekiACT.h"
#include "platform/DX3DM.h"
#include "platform/sound.h"
#include "presentation/Particle.h"
#include "runtime/Convert.h"
#include "screens/KAIWA.h"
#include "screens/gameOVER.h"
#include "shell/FILELOAD.h"
#include "shell/angou.h"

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
std::string queuedAction;
std::string queuedMotion;
std::string pendingMoveName;
std::string shownMoveName;
int16_t moveNameTimer = 0;
int16_t chargeFlashFrames = 0;
int16_t livesLeft = 0;
int16_t topChargeMoveCount = 0;
int16_t defeatCount = 0;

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
    topChargeMoveCount = 0;
    defeatCount = 0;
}

// ---- The shared procedures for the first character ------------------------------------------------------------

void UpdateTialFrame() { UpdatePlayerFrame(tialCharacter); }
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
    playerAction = queuedAction;
    queuedAction.clear();
    LoadMotionScript(playerSlot, queuedMotion);
    glowFrames(playerSlot) = rt::SatI16(static_cast<int64_t>(glowFrames(playerSlot)) + 10);
    shownMoveName = pendingMoveName;
}

void ShowPendingMoveName() { shownMoveName = pendingMoveName; }

// ---- Input -----------------------------------------------------------------------------------------------------

namespace {

constexpr int keyShift = 16, keyEsc = 27, keySpace = 32, keyLeft = 37, keyUp = 38, keyRight = 39, keyDown = 40,
              keyC = 67, keyV = 86, keyX = 88, keyZ = 90;

// A combo step queued by the current action (name nullptr: the caption name is not changed).
struct QueuedStep {
    const char* current;
    const char* action;
    const char* motion;
    const char* name;
    bool unlessStarted = false;  // not when this release has just started the current action
};

// The attack key during a move.
constexpr QueuedStep comboQueue[] = {
    {"ATK1", "ATK2", "tiawaz2", "スウィングダウン"},    {"ATK2", "ATK3", "tiawaz3", "リボルヴ"},
    {"ATK3", "ATK4", "tiawaz1", "スウィングアップ"},    {"ATK4", "ATK5", "tiawaz2b", "スウィングダウン"},
    {"ATK5", "ATK6", "tiawaz6b", "ライジングピアス"},   {"ATKR1", "ATKCP1", "tiawaz7b", "チャージピアス"},
    {"ATKCP1", "ATKEND", "tiawaz6b", "ライジングピアス"}, {"ATKCP2", "ATKCP3", "tiawaz7b", "チャージピアス"},
    {"ATKCP3", "ATKEND", "tiawaz6b", "ライジングピアス"}, {"ATKR2", "ATKCC2", "tiawaz7b", "チャージピアス"},
    {"ATKCC2", "ATKR3", "tiawaz3", "リボルヴ"},         {"ATKR3", "ATKCP1", "tiawaz7b", "チャージピアス"},
    {"ATKTHF2", "ATK1B", "tiawaz1", "スウィングアップ"}, {"ATKTHF", "ATK1B", "tiawaz1", "スウィングアップ"},
    {"ATK1B", "ATK2B", "tiawaz2", "スウィングダウン"},   {"ATK2B", "ATK3", "tiawaz3", "リボルヴ"},
};

// A charge release below 40 frames during a move.
constexpr QueuedStep shortTapQueue[] = {
    {"ATKTHF", "ATKEND", "tiawazMet1", "シャイニングウィング"},
    {"ATKCP2", "ATKEND", "tiawaz6b", "ライジングピアス"},
    {"ATKCP3", "ATKR1", "tiawaz3", "リボルヴ"},
    {"ATKCP1", "ATKR2", "tiawaz7b", "チャージピアス"},
    {"ATKCC1", "ATKEND", "tiawaz10", "ムーンバード"},
    {"ATKR2", "ATK2", "tiawaz1", nullptr, true},
    {"ATK2B", "ATKEND", "tiawaz14", "トゥインクルピアス"},
};

const QueuedStep* StepFor(std::span<const QueuedStep> table, bool started) {
    for (const QueuedStep& step : table)
        if (playerAction == step.current && !(step.unlessStarted && started)) return &step;
    return nullptr;
}

void Queue(const QueuedStep& step) {
    queuedAction = step.action;
    queuedMotion = step.motion;
    if (step.name != nullptr) pendingMoveName = step.name;
}

// What a passed charge row does besides choosing the move; the effects of every passed row add up.
enum class ChargeEffect : uint8_t { None, Hop, StartedAndInvulnerable30, Invulnerable50, Vulnerable40, TopMove, Invulnerable15 };

struct ChargeRow {
    int16_t above;  // the row is passed when the count is above this
    const char* action;
    const char* motion;
    const char* name;
    ChargeEffect effect = ChargeEffect::None;
};

constexpr ChargeRow risingRows[] = {
    {0, "J-ATK1", "tiawazJ1", "ラッシュピアス"},   {40, "J-ATK1", "tiawazJ2", "ラッシュピアス"},
    {80, "J-ATK1", "tiawazJ3", "ラッシュピアス"},  {120, "J-ATK1", "tiawazJ4", "ラッシュピアス"},
    {160, "J-ATK1", "tiawazJ5", "ラッシュピアス"},
};
constexpr ChargeRow fallingRows[] = {
    {40, "J-ATK1", "tiawazJ1", "ラッシュピアス", ChargeEffect::Hop},
    {80, "J-ATK1", "tiawazJ2", "ラッシュピアス"},
    {120, "J-ATK1", "tiawazJ3", "ラッシュピアス"},
    {160, "J-ATK1", "tiawazJ4", "ラッシュピアス"},
    {200, "J-ATK1", "tiawazJ6", "ラッシュピアス"},
};
constexpr ChargeRow standingRows[] = {
    {0, "ATKEND", "tiawaz7", "チャージピアス"},
    {40, "ATKR2", "tiawaz3b", "リボルヴ", ChargeEffect::StartedAndInvulnerable30},
    {80, "ATKEND", "tiawaz6", "ライジングピアス"},
    {120, "ATKEND", "tiawaz10b", "ムーンバード", ChargeEffect::Invulnerable50},
    {160, "ATKEND", "tiawaz9", "トリプルチャージ", ChargeEffect::Vulnerable40},
    {200, "ATKR3", "tiawazTH", "サンダーストーム", ChargeEffect::TopMove},
};
constexpr ChargeRow comboRows[] = {
    {0, "ATKCP2", "tiawaz7b", "チャージピアス"},
    {40, "ATKR2", "tiawaz3", "リボルヴ"},
    {80, "ATKEND", "tiawaz6b", "ライジングピアス"},
    {120, "ATKEND", "tiawaz10", "ムーンバード", ChargeEffect::Invulnerable15},
    {160, "ATKCC1", "tiawaz9b", "トリプルチャージ"},
    {200, "ATKTHF2", "tiawazTH2", "サンダーフォール"},
};
// The follow-up of "ATKR3": below 40, 40 or more, 80 or more.
constexpr ChargeRow thunderFollowUps[] = {
    {0, "ATKEND", "tiawaz10", "ムーンバード"},
    {40, "ATKTHF", "tiawaz9b", "トリプルチャージ"},
    {80, "ATKTHF", "tiawazTH2", "サンダーフォール"},
};

int16_t AddSaturated(int16_t value, int32_t amount) { return rt::SatI16(static_cast<int64_t>(value) + amount); }

void ApplyChargeEffect(ChargeEffect effect, bool& started) {
    int16_t& invulnerable = invulnerableFrames(playerSlot);
    switch (effect) {
        case ChargeEffect::None: break;
        case ChargeEffect::Hop: playerVelocityZ = -2; break;
        case ChargeEffect::StartedAndInvulnerable30:
            started = true;
            invulnerable = std::max<int16_t>(invulnerable, 30);
            break;
        case ChargeEffect::Invulnerable50: invulnerable = AddSaturated(invulnerable, 50); break;
        case ChargeEffect::Vulnerable40: invulnerable = AddSaturated(invulnerable, -40); break;
        case ChargeEffect::TopMove:
            topChargeMoveCount = AddSaturated(topChargeMoveCount, 1);
            started = true;
            break;
        case ChargeEffect::Invulnerable15: invulnerable = AddSaturated(invulnerable, 15); break;
    }
}

// The rows passed by the count, in ascending order: the last decides the move, the effects add up.
const ChargeRow* PassChargeRows(std::span<const ChargeRow> rows, bool& started) {
    const ChargeRow* last = nullptr;
    for (const ChargeRow& row : rows) {
        if (chargeFrames <= row.above) continue;
        last = &row;
        ApplyChargeEffect(row.effect, started);
    }
    return last;
}

// A move that starts at once: it is loaded and its name shown when a row was passed.
void StartChargeMove(std::span<const ChargeRow> rows, bool& started) {
    queuedMotion.clear();
    if (const ChargeRow* row = PassChargeRows(rows, started)) {
        playerAction = row->action;
        queuedMotion = row->motion;
        pendingMoveName = row->name;
    }
    if (!queuedMotion.empty()) {
        LoadMotionScript(playerSlot, queuedMotion);
        ShowPendingMoveName();
    }
    chargeFrames = 0;
}

bool ActionIsOneOf(std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [](const char* n) { return playerAction == n; });
}

bool Standing() { return playerAction.empty() || playerAction == "ID"; }

void ReleaseCharge() {
    bool started = false;
    moveNameTimer = 200;
    const int32_t most = static_cast<int32_t>(spLevel) * 40;
    if (chargeFrames > most) chargeFrames = rt::I16(most - 10);

    if (playerAction == "JUMP") StartChargeMove(risingRows, started);
    if (playerAction == "JUMB") StartChargeMove(fallingRows, started);
    if (playerAction == "J-ATK1") {
        if (chargeFrames > 40) {
            queuedMotion = "tiawazJ2";
            LoadMotionScript(playerSlot, queuedMotion);
        }
        chargeFrames = 0;
    }
    if (Standing()) StartChargeMove(standingRows, started);
    if (ActionIsOneOf({"ATK1", "ATK2", "ATK3", "ATK4", "ATK5"})) {
        if (const ChargeRow* row = PassChargeRows(comboRows, started)) {
            queuedAction = row->action;
            queuedMotion = row->motion;
            pendingMoveName = row->name;
        }
        chargeFrames = 0;
    }
    if (chargeFrames < 40)
        if (const QueuedStep* step = StepFor(shortTapQueue, started)) Queue(*step);
    if (playerAction == "ATKR3" && !started) {
        const ChargeRow* follow = &thunderFollowUps[0];
        for (const ChargeRow& row : thunderFollowUps)
            if (chargeFrames >= row.above) follow = &row;
        queuedAction = follow->action;
        queuedMotion = follow->motion;
        pendingMoveName = follow->name;
    }
    chargeFrames = 0;
}

// The gauge is spent on a move of its own: the glow, the sound and the invulnerability that go with it.
void SpendGauge(double gaugeLeft, int32_t glowAdded, int32_t invulnerableAdded) {
    guardGauge(playerSlot) = gaugeLeft;
    glowFrames(playerSlot) = AddSaturated(glowFrames(playerSlot), glowAdded);
    PlaySoundEffect(playerSlot, dataBasePath + "\\def\\REN1", 500, 1);
    invulnerableFrames(playerSlot) = AddSaturated(invulnerableFrames(playerSlot), invulnerableAdded);
}

// While a jump key is held: recoveries, the guard counter and the attack cancel.
void RunGaugeMoves() {
    const double gauge = guardGauge(playerSlot);
    if (playerAction == "DAM" && launchedFlag(playerSlot) == 0 && gauge > 70) {
        playerAction = "ATKREC";
        LoadMotionScript(playerSlot, "tiahuk1");
        SpendGauge(0, 20, 20);
        StartCompanionAssist(stateActing);
    }
    if (playerAction == "J-DAM" && launchedFlag(playerSlot) > 0 && guardGauge(playerSlot) > 70 &&
        actorZ(playerSlot) < -30) {
        playerAction = "J-ATKREV";
        LoadMotionScript(playerSlot, "tiawazJ6");
        glowFrames(playerSlot) = 0;  // the air recovery sets the glow, it does not add to it
        SpendGauge(0, 20, 15);
        StartCompanionAssist(stateActing);
    }
    if (playerAction == "DEF" && guardGauge(playerSlot) > 70 && jumpKeyLatch < 2) {
        playerAction = "ATKREC";
        LoadMotionScript(playerSlot, "tiawaz3b");
        chargeFrames = 0;
        SpendGauge(0, 20, 30);
        StartCompanionAssist(stateActing);
    }
    if (playerAction.starts_with("ATK") && guardGauge(playerSlot) > 170 && actorZ(playerSlot) == 0) {
        playerAction.clear();
        jumpKeyLatch = 2;
        scriptMoveMode(playerSlot) = 0;
        SpendGauge(100, 20, 10);
        SpawnParticleEffect("EFPRS5", actorX(playerSlot), actorY(playerSlot) - 70);
    }
}

bool KeyDown(int code) { return IsKeyDown(code) != 0; }

// An arrow key that turns the player while standing, walking or guarding.
void ReadTurningKey(int code, int16_t& latch, int16_t facing) {
    if (!KeyDown(code)) {
        latch = 0;
        return;
    }
    latch = 1;
    if (Standing()) actors(playerSlot).facing = facing;
    if (playerAction == "DEF") {
        actors(playerSlot).facing = facing;
        playerScriptLine = 3;
        playerLineTimer = 0;
    }
}

}  // namespace

void ReadTialInput() {
    // Pause.
    if (KeyDown(keyShift) || KeyDown(keyEsc)) {
        if (menuKeyLatch == 0)
            OpenPauseMenu();
        else
            menuKeyLatch = 1;
    } else {
        menuKeyLatch = 0;
    }

    // Directions.
    ReadTurningKey(keyRight, rightKeyLatch, 1);
    ReadTurningKey(keyLeft, leftKeyLatch, 0);
    upKeyLatch = KeyDown(keyUp) ? 1 : 0;
    downKeyLatch = KeyDown(keyDown) ? 1 : 0;

    // Jump, and the gauge moves in every frame a jump key is held.
    if (KeyDown(keySpace) || KeyDown(keyV)) {
        if (jumpKeyLatch == 0) {
            jumpKeyLatch = 1;
            if (Standing()) {
                if (playerAirborne == 0) {
                    playerAirborne = 1;
                    playerScriptLine = 0;
                    playerLineTimer = 0;
                    playerVelocityZ = -12;
                    actorZ(playerSlot) = 0;
                }
                playerAction = "JUMP";
                PlaySoundEffect(playerSlot, dataBasePath + "\\def\\tiaido1", 500, 2);
            }
        }
        RunGaugeMoves();
    } else {
        jumpKeyLatch = 0;
    }

    // Guard.
    if (KeyDown(keyC)) {
        if (Standing() && guardGauge(playerSlot) > 70) {
            playerAction = "DEF";
            playerScriptLine = 0;
            playerLineTimer = 0;
        }
    } else if (playerAction == "DEF") {
        playerAction.clear();
    }

    // Attack: only the press acts.
    if (KeyDown(keyZ)) {
        if (attackKeyLatch == 0) {
            attackKeyLatch = 1;
            moveNameTimer = 200;
            if (playerAction == "JUMP") {
                playerAction = "J-ATK1";
                LoadMotionScript(playerSlot, "tiawazJ1");
            }
            if (Standing() || playerAction == "ATKREC") {
                playerAction = "ATK1";
                LoadMotionScript(playerSlot, "tiawaz1");
                pendingMoveName = "スウィングアップ";
                ShowPendingMoveName();
            } else if (const QueuedStep* step = StepFor(comboQueue, false)) {
                Queue(*step);
            }
        }
    } else {
        attackKeyLatch = 0;
    }

    // Charge.
    if (KeyDown(keyX))
        chargeFrames = AddSaturated(chargeFrames, 1);
    else if (chargeFrames > 0)
        ReleaseCharge();
}
