// The player's keyboard reader, written once for both playable characters with each character's timers,
// motions, move names, combo and charge tables as data.
#include "players/PlayerInput.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/DX3DM.h"
#include "players/PlayerCommon.h"
#include "players/TIALACTION.h"
#include "presentation/Particle.h"
#include "runtime/Convert.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/GameState.h"

namespace {

constexpr int keyShift = 16, keyEsc = 27, keySpace = 32, keyLeft = 37, keyUp = 38, keyRight = 39, keyDown = 40,
              keyC = 67, keyV = 86, keyX = 88, keyZ = 90;

// The link flag of one call: 0 none, 1 a standing release has started a move that takes no follow-up in
// this call, 2 an air link has been made in this call (its motion is then loaded).
enum : int16_t { noLink = 0, startedLink = 1, airLink = 2 };

constexpr double highestLink = -500;  // an air link above this height is put back to it

int16_t AddSaturated(int16_t value, int32_t amount) { return rt::SatI16(static_cast<int64_t>(value) + amount); }

bool ActionIsOneOf(std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [](const char* n) { return playerAction == n; });
}

bool Standing() { return playerAction.empty() || playerAction == "ID"; }

void HoldAtHighestLink() {
    if (actorZ(playerSlot) < highestLink) {
        actorZ(playerSlot) = highestLink;
        playerVelocityZ = 0;
    }
}

void ApplyEffect(MoveEffect effect, int16_t& link) {
    int16_t& invulnerable = invulnerableFrames(playerSlot);
    switch (effect) {
        case MoveEffect::None: break;
        case MoveEffect::Hop: playerVelocityZ = -2; break;
        case MoveEffect::Lift2: playerVelocityZ -= 2; break;
        case MoveEffect::Launch5: playerVelocityZ = -5; break;
        case MoveEffect::Rise4Capped:
            playerVelocityZ -= 4;
            HoldAtHighestLink();
            break;
        case MoveEffect::Rise3Capped:
            playerVelocityZ -= 3;
            HoldAtHighestLink();
            break;
        case MoveEffect::LinkAndInvulnerable30:
            link = startedLink;
            invulnerable = std::max<int16_t>(invulnerable, 30);
            break;
        case MoveEffect::Invulnerable50: invulnerable = AddSaturated(invulnerable, 50); break;
        case MoveEffect::Vulnerable40: invulnerable = AddSaturated(invulnerable, -40); break;
        case MoveEffect::Invulnerable15: invulnerable = AddSaturated(invulnerable, 15); break;
        case MoveEffect::TopMove:
            topChargeMoveCount = AddSaturated(topChargeMoveCount, 1);
            link = startedLink;
            break;
    }
}

bool RowApplies(const ActionRow& row, int16_t link) {
    if (playerAction != row.current) return false;
    if (row.onlyWithoutLink && link != noLink) return false;
    return !row.onlyHigh || actorZ(playerSlot) <= -60;
}

// The rows by the current action, each tested in turn on the action as the rows before it left it: a queue
// row sets the queued step; an air link changes the action at once and holds its motion in `queuedMotion`.
void RunActionRows(std::span<const ActionRow> rows, int16_t& link) {
    for (const ActionRow& row : rows) {
        if (!RowApplies(row, link)) continue;
        if (row.startsAtOnce) {
            playerAction = row.action;
            link = airLink;
        } else {
            queuedAction = row.action;
        }
        queuedMotion = row.motion;
        if (row.name != nullptr) pendingMoveName = row.name;
        ApplyEffect(row.effect, link);
    }
}

// The motion of an air link made by the rows just run.
bool StartAirLink(int16_t link) {
    if (link != airLink) return false;
    LoadMotionScript(playerSlot, queuedMotion);
    ShowPendingMoveName();
    return true;
}

// The rows passed by the count, in ascending order: the last decides the move, the effects add up.
const ChargeRow* PassChargeRows(std::span<const ChargeRow> rows, int16_t& link) {
    const ChargeRow* last = nullptr;
    for (const ChargeRow& row : rows) {
        if (chargeFrames <= row.above) continue;
        if (row.onlyWithNothingQueued && !queuedAction.empty()) continue;
        last = &row;
        ApplyEffect(row.effect, link);
    }
    return last;
}

// A move that starts at once: it is loaded and its name shown when a row was passed.
void StartChargeMove(std::span<const ChargeRow> rows, int16_t& link) {
    queuedMotion.clear();
    if (const ChargeRow* row = PassChargeRows(rows, link)) {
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

void ReleaseCharge(const PlayerInput& c, int16_t& link) {
    moveNameTimer = 200;
    const int32_t most = static_cast<int32_t>(spLevel) * 40;
    if (chargeFrames > most) chargeFrames = rt::I16(most - 10);

    if (playerAction == "JUMP" || (c.doubleJump && playerAction == "JUMP2")) StartChargeMove(c.risingRows, link);
    if (playerAction == "JUMB") StartChargeMove(c.fallingRows, link);
    if (playerAction == "J-ATK1") {
        if (chargeFrames > 40) {
            queuedMotion = c.airAttackChargeMotion;
            LoadMotionScript(playerSlot, queuedMotion);
        }
        chargeFrames = 0;
    }
    if (Standing()) StartChargeMove(c.standingRows, link);
    if (ActionIsOneOf({"ATK1", "ATK2", "ATK3", "ATK4", "ATK5"})) {
        if (const ChargeRow* row = PassChargeRows(c.comboChargeRows, link)) {
            queuedAction = row->action;
            queuedMotion = row->motion;
            pendingMoveName = row->name;
        }
        chargeFrames = 0;
    }
    if (chargeFrames < 40) {
        RunActionRows(c.shortTapRows, link);
        if (StartAirLink(link)) chargeFrames = 0;
    }
    if (playerAction == c.followUpAction && link == noLink) {
        const ChargeRow* follow = &c.followUpRows.front();
        for (const ChargeRow& row : c.followUpRows)
            if (chargeFrames >= row.above) follow = &row;
        queuedAction = follow->action;
        queuedMotion = follow->motion;
        pendingMoveName = follow->name;
    }
    chargeFrames = 0;
}

void PlayPlayerSound(const char* name, int volumeKind) {
    PlaySoundEffect(playerSlot, dataBasePath + "\\def\\" + name, 500, volumeKind);
}

// The gauge is spent on a move of its own: the glow, the sound and the invulnerability that go with it.
void SpendGauge(double gaugeLeft, int32_t glowAdded, int32_t invulnerableAdded) {
    guardGauge(playerSlot) = gaugeLeft;
    glowFrames(playerSlot) = AddSaturated(glowFrames(playerSlot), glowAdded);
    PlayPlayerSound("REN1", 1);
    invulnerableFrames(playerSlot) = AddSaturated(invulnerableFrames(playerSlot), invulnerableAdded);
}

// While a jump key is held: recoveries, the guard counter and the attack cancel.
void RunGaugeMoves(const PlayerInput& c) {
    if (playerAction == "DAM" && launchedFlag(playerSlot) == 0 && guardGauge(playerSlot) > 70) {
        playerAction = "ATKREC";
        LoadMotionScript(playerSlot, c.groundRecoveryMotion);
        SpendGauge(0, 20, 20);
        StartCompanionAssist(stateActing);
    }
    if (playerAction == "J-DAM" && launchedFlag(playerSlot) > 0 && guardGauge(playerSlot) > 70 &&
        actorZ(playerSlot) < -30) {
        playerAction = "J-ATKREV";
        LoadMotionScript(playerSlot, c.airRecoveryMotion);
        glowFrames(playerSlot) = 0;  // the air recovery sets the glow, it does not add to it
        SpendGauge(0, 20, c.airRecoveryInvulnerable);
        if (c.airRecoveryHops) playerVelocityZ = -2;
        StartCompanionAssist(stateActing);
    }
    if (playerAction == "DEF" && guardGauge(playerSlot) > 70 && jumpKeyLatch < 2) {
        playerAction = "ATKREC";
        LoadMotionScript(playerSlot, c.guardCounterMotion);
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
void ReadTurningKey(const PlayerInput& c, int code, int16_t& latch, int16_t facing) {
    if (!KeyDown(code)) {
        latch = 0;
        return;
    }
    latch = 1;
    if (Standing()) actors(playerSlot).facing = facing;
    if (playerAction == "DEF") {
        actors(playerSlot).facing = facing;
        playerScriptLine = c.guardTurnLine;
        playerLineTimer = c.guardTurnTimer;
    }
}

// A jump key's press: the jump from standing, then the double jump while falling.
void PressJump(const PlayerInput& c) {
    if (Standing()) {
        if (playerAirborne == 0) {
            playerAirborne = 1;
            playerScriptLine = 0;
            playerLineTimer = c.jumpLineTimer;
            playerVelocityZ = c.jumpSpeed;
            actorZ(playerSlot) = 0;
        }
        playerAction = "JUMP";
        PlayPlayerSound(c.jumpSound, 2);
    }
    if (c.doubleJump && ActionIsOneOf({"J-ATK3", "J-ATK2", "JUMB", "JUMP"}) && playerVelocityZ > 0) {
        playerScriptLine = 0;
        playerLineTimer = 100;
        playerVelocityZ = -10;
        playerAction = "JUMP2";
        PlayPlayerSound("morwaz2", 2);
    }
}

// The attack key's press.
void PressAttack(const PlayerInput& c, int16_t& link) {
    moveNameTimer = 200;
    for (const ActionRow& row : c.airAttacks) {
        if (playerAction != row.current) continue;
        playerAction = row.action;
        LoadMotionScript(playerSlot, row.motion);
        ApplyEffect(row.effect, link);
        if (row.name != nullptr) {
            pendingMoveName = row.name;
            ShowPendingMoveName();
        }
    }
    if (Standing() || playerAction == "ATKREC") {
        playerAction = "ATK1";
        LoadMotionScript(playerSlot, c.comboStartMotion);
        pendingMoveName = c.comboStartName;
        ShowPendingMoveName();
        return;
    }
    RunActionRows(c.comboRows, link);
    StartAirLink(link);
}

}  // namespace

void ReadPlayerInput(const PlayerInput& c) {
    int16_t link = noLink;

    // Pause.
    if (KeyDown(keyShift) || KeyDown(keyEsc)) {
        if (menuKeyLatch == 0)
            openPauseMenuHook();
        else
            menuKeyLatch = 1;
    } else {
        menuKeyLatch = 0;
    }

    // Directions.
    ReadTurningKey(c, keyRight, rightKeyLatch, 1);
    ReadTurningKey(c, keyLeft, leftKeyLatch, 0);
    upKeyLatch = KeyDown(keyUp) ? 1 : 0;
    downKeyLatch = KeyDown(keyDown) ? 1 : 0;

    // Jump, and the gauge moves in every frame a jump key is held.
    if (KeyDown(keySpace) || KeyDown(keyV)) {
        if (jumpKeyLatch == 0) {
            jumpKeyLatch = 1;
            PressJump(c);
        }
        RunGaugeMoves(c);
    } else {
        jumpKeyLatch = 0;
    }

    // Guard.
    if (KeyDown(keyC)) {
        if (Standing() && guardGauge(playerSlot) > 70) {
            playerAction = "DEF";
            playerScriptLine = 0;
            playerLineTimer = c.guardStartTimer;
        }
    } else if (playerAction == "DEF") {
        playerAction.clear();
        if (c.guardReleaseForcesStep) playerLineTimer = 100;
    }

    // Attack: only the press acts.
    if (KeyDown(keyZ)) {
        if (attackKeyLatch == 0) {
            attackKeyLatch = 1;
            PressAttack(c, link);
        }
    } else {
        attackKeyLatch = 0;
    }
    link = noLink;

    // Charge.
    if (KeyDown(keyX))
        chargeFrames = AddSaturated(chargeFrames, 1);
    else if (chargeFrames > 0)
        ReleaseCharge(c, link);
}
