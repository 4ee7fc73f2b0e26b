// The player frame, knock-back and hit stun, movement and hand-made animations, the motion-script runner
// and the drawing, written once for both playable characters with each character's differences as data.
#include "players/PlayerCommon.h"

#include <algorithm>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/DX3DM.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/GameState.h"

namespace {
// The motion-script interpreter (actors/) spawns its water splashes through the hook.
[[maybe_unused]] const bool passedIn = spawnWaterSplashHook.Set(SpawnWaterSplash);
}  // namespace

namespace {

// The highest line the step loop may enter; it is tested before the line number is raised, so the
// runner stays within the script's lines.
constexpr int16_t lastScriptLine = 500;
constexpr int16_t figureTexture = 10;
constexpr int16_t weaponTexture = 11;
constexpr int16_t shadowTexture = 15;
constexpr int16_t plainWeapon = 10;  // the one weapon drawn untinted

// Fits the character's own ghost drawing to the signature stored in its PlayerCharacter. The slot
// is dropped because that drawing works on the player's slot.
void DrawTialGhost(int16_t, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                   int16_t weaponEntry) {
    DrawTialAfterimage(cellX, cellY, alpha, x, y, z, line, weaponEntry);
}
void DrawMoriGhost(int16_t, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                   int16_t weaponEntry) {
    DrawMoriAfterimage(cellX, cellY, alpha, x, y, z, line, weaponEntry);
}

}  // namespace

// ---- The two characters -----------------------------------------------------------------------------------

const PlayerCharacter tialCharacter = {
    "tia",
    true,
    {{-5, -3}, {-5, 3}, {-6, 0}, {5, -3}, {5, 3}, {6, 0}, {0, -3}, {0, 3}},
    4,
    false,
    false,
    false,
    false,
    true,
    {100, 128, -50, -128},
    {100, 128, -50, -128},
    {4, 10, 0, false},
    {{0, 0, 19, -53, 2.29},
     {100, 0, 19, -53, 2.26},
     {200, 0, 18, -56, 2.23},
     {300, 0, 16, -59, 2.16},
     {400, 0, 16, -61, 2.13},
     {500, 0, 16, -62, 2.1},
     {400, 0, 16, -61, 2.13},
     {300, 0, 16, -59, 2.16},
     {200, 0, 18, -56, 2.23},
     {100, 0, 19, -53, 2.26}},
    10,
    768,
    {{0, 768, 11, -52, 1.5},
     {100, 768, 8, -61, 1.66},
     {200, 768, 4, -61, 1.74},
     {300, 768, 0, -60, 1.74},
     {400, 768, 2, -60, 1.71},
     {500, 768, 7, -56, 1.71},
     {600, 768, 9, -60, 1.68},
     {700, 768, 14, -57, 1.6},
     {800, 768, 12, -53, 1.46}},
    false,
    {{700, 256, -47, -79, 5.9},
     {500, 128, -19, -53, 0.1},
     {600, 128, -28, -49, 6.19},
     {700, 128, -23, -40, 6.14},
     {800, 128, -22, -40, 6.14},
     {900, 128, -23, -40, 6.14}},
    0,
    {5, 3, 2},
    false,
    {{{400, 128, 19, -110, 1.49}, {900, 0, 53, -88, 2}, {400, 128, 19, -110, 1.49}},
     {{400, 128, 19, -110, 1.49}, {900, 0, 53, -88, 2}, {400, 128, 19, -110, 1.49}},
     {{0, 128, 19, -110, 1.49}, {900, 384, 53, -88, 2}, {0, 128, 19, -110, 1.49}},
     false},
    {0, 0, 0},
    {100, 128, -50, -128},
    {},
    {100, 128, 40, -60, 2.5},
    0,
    true,
    "tiahuk1",
    false,
    DrawTialGhost,
};

// The values are positional and must stay in the order of PlayerCharacter's fields. The eight walk
// steps are indexed by UpdatePlayerFrame as left-up, left-down, left, right-up, right-down, right,
// up, down. The idle animation has 12 frames of 3 ticks, a cycle of 36; its wrap limit, frame
// count and table length have to agree.
const PlayerCharacter moriCharacter = {
    "mor",
    false,
    {{-5, -4}, {-5, 4}, {-7, 0}, {5, -4}, {5, 4}, {7, 0}, {0, -4}, {0, 4}},
    4.5,
    true,
    true,
    true,
    true,
    false,
    {64, 128, -32, -128},
    {100, 128, -50, -128},
    {3, 12, 0, false},
    {{128, 0, 0, 0, 0},
     {192, 0, 0, 0, 0},
     {256, 0, 0, 0, 0},
     {384, 0, 0, 0, 0},
     {448, 0, 0, 0, 0},
     {512, 0, 0, 0, 0},
     {576, 0, 0, 0, 0},
     {512, 0, 0, 0, 0},
     {448, 0, 0, 0, 0},
     {384, 0, 0, 0, 0},
     {256, 0, 0, 0, 0},
     {192, 0, 0, 0, 0}},
    12,
    896,
    {{0, 896, 0, 0, 0},
     {100, 896, 0, 0, 0},
     {200, 896, 0, 0, 0},
     {300, 896, 0, 0, 0},
     {400, 896, 0, 0, 0},
     {500, 896, 0, 0, 0},
     {600, 896, 0, 0, 0},
     {700, 896, 0, 0, 0},
     {800, 896, 0, 0, 0}},
    true,
    {{192, 256, 0, 0, 0},
     {128, 128, 0, 0, 0},
     {64, 128, 0, 0, 0},
     {0, 128, 0, 0, 0},
     {256, 128, 0, 0, 0},
     {256, 128, 0, 0, 0}},
    1,
    {6, 4, 3},
    true,
    {{{960, 384, 0, 0, 0}, {960, 384, 0, 0, 0}, {960, 384, 0, 0, 0}},
     {{960, 384, 0, 0, 0}, {896, 384, 0, 0, 0}, {0, 512, 0, 0, 0}},
     {{960, 512, 0, 0, 0}, {896, 384, 0, 0, 0}, {0, 512, 0, 0, 0}},
     true},
    {5, 3, 2},
    {64, 64, -32, -64},
    {{512, 384, 0, 0, 0}, {512, 448, 0, 0, 0}, {576, 384, 0, 0, 0}, {576, 448, 0, 0, 0}},
    {64, 0, 0, 0, 0},
    -2,
    false,
    "morhuk1",
    true,
    DrawMoriGhost,
};

// ---- Shared helpers -----------------------------------------------------------------------------------------

namespace {

// The reference belongs to the line current at the time of the call, so it must be fetched again
// after playerScriptLine changes or a script is loaded.
ScriptLine& CurrentLine() { return scriptLines(playerSlot, playerScriptLine); }

bool ActionBegins(const char* prefix) { return playerAction.starts_with(prefix); }

void PlayPlayerSound(const char* name, int volumeKind) {
    PlaySoundEffect(playerSlot, dataBasePath + "\\def\\" + name, 500, volumeKind);
}

// Hand-made animations have no script of their own, yet DrawPlayerSprite takes the cell size and
// anchor from the current script line. Their box is therefore written over the slot's line with
// the number of the frame.
void WriteBox(int16_t line, const CellBox& box) {
    ScriptLine& l = scriptLines(playerSlot, line);
    l.cellWidth = box.width;
    l.cellHeight = box.height;
    l.anchorX = box.anchorX;
    l.anchorY = box.anchorY;
}

// Four equal zeros satisfy both forms of the idle test in UpdatePlayerFrame.
void ReleaseDirectionLatches() {
    rightKeyLatch = 0;
    leftKeyLatch = 0;
    upKeyLatch = 0;
    downKeyLatch = 0;
}

// Layer 2 is drawn before the body and layer 3 after it, so the layer decides which side of the
// player an effect lies on. Entries run from 1 to 10.
void DrawAttachedEffects(int16_t layer) {
    for (int16_t entry = 1; entry <= 10; ++entry)
        if (actorEffects(playerSlot, entry).layer == layer) DrawActorEffect(playerSlot, entry);
}

// The tick of a hand-made animation, by its gating.
void TickAnimation(const FrameStep& step) {
    // A playOnly animation ticks in sub-state 0 alone; the others stop only in sub-state 1. The
    // sum saturates, so a long-held frame cannot wrap to a negative timer.
    const bool counting = step.playOnly ? gameSubState == 0 : gameSubState != 1;
    if (counting) playerLineTimer = rt::SatI16(static_cast<int64_t>(playerLineTimer) + 1);
}

// The advance of a hand-made animation: a new frame when the ticks are done, wrapped, with its box.
void AdvanceAnimation(const FrameStep& step, const CellBox& box) {
    // Walking, with 6 ticks, limit 9 and restart 0, goes from frame 8 back to 0. The guard, with
    // restart 6, plays 0 to 8 once and then repeats 6 to 8. The box is written on entry because
    // that line may still hold the box of a loaded motion.
    if (playerLineTimer < step.ticks) return;
    playerLineTimer = 0;
    playerScriptLine = rt::I16(playerScriptLine + 1);
    if (playerScriptLine >= step.wrapLimit) playerScriptLine = step.restartFrame;
    WriteBox(playerScriptLine, box);
}

void StepAnimation(const FrameStep& step, const CellBox& box) {
    // The tick comes before the test, so a timer preset to 100 brings the next frame in this same
    // call.
    TickAnimation(step);
    AdvanceAnimation(step, box);
}

// The entry of a frame table; a frame outside the table shows cell (0, 0) and keeps the weapon pose.
const CellPose* PoseOfFrame(const CellPose* frames, int16_t count, int16_t frame) {
    return frame >= 0 && frame < count ? &frames[frame] : nullptr;
}

// weaponInFront: 1 in front, 0 behind, -1 as it was.
void ShowPose(const PlayerCharacter& c, const CellPose* pose, int16_t weaponInFrontValue) {
    // The weapon pose has to be stored before the body is drawn, because DrawPlayerSprite draws
    // the weapon from these shared values. With no pose the earlier offsets and angle stay.
    if (c.hasWeapon) {
        if (pose != nullptr) {
            weaponOffsetX = pose->weaponX;
            weaponOffsetY = pose->weaponY;
            weaponAngle = pose->weaponAngle;
        }
        if (weaponInFrontValue >= 0) weaponInFront = weaponInFrontValue;
    }
    if (pose == nullptr)
        DrawPlayerSprite(c, 0, 0);
    else
        DrawPlayerSprite(c, pose->cellX, pose->cellY);
}

void SpawnPlayerSplashIfInWater(int16_t size) {
    if (ActorInWater(playerSlot)) SpawnWaterSplash(playerSlot, size);
}

void ApplyAirControl(const AirControl& control) {
    // A facing of 0 looks left, which makes the left key the forward one. The keys are applied
    // independently: with left and right both held, the difference between the forward and
    // backward speeds remains.
    const bool mirrored = actors(playerSlot).facing != 0;
    if (leftKeyLatch == 1) actorX(playerSlot) -= mirrored ? control.backward : control.forward;
    if (rightKeyLatch == 1) actorX(playerSlot) += mirrored ? control.forward : control.backward;
    if (upKeyLatch == 1) actorY(playerSlot) -= control.depth;
    if (downKeyLatch == 1) actorY(playerSlot) += control.depth;
}

// 0 neither, 1 the key away from the facing (it wins when both are held), 2 the key towards it.
int JumpKeyDirection() {
    // The result is used directly as the index into the three-cell rows of jumpCells, so its
    // values and the order of those cells belong together.
    const bool mirrored = actors(playerSlot).facing != 0;
    const int16_t backward = mirrored ? leftKeyLatch : rightKeyLatch;
    const int16_t forward = mirrored ? rightKeyLatch : leftKeyLatch;
    if (backward == 1) return 1;
    if (forward == 1) return 2;
    return 0;
}

// The falling jump cell; shared by the jump and the falling double jump.
void ShowFallingJump(const PlayerCharacter& c) {
    // Frames 0 and 1 show the alternate cell, 2 and 3 the plain one. The forward fall's wider box
    // goes into the current line before ShowPose, since the drawing reads it there.
    const int key = JumpKeyDirection();
    const JumpCells& cells = c.jumpCells;
    const CellPose& pose = playerScriptLine % 4 <= 1 ? cells.fallingAlternate[key] : cells.falling[key];
    if (key == 2 && cells.forwardFallWidensBox) {
        CurrentLine().cellWidth = 100;
        CurrentLine().cellHeight = 128;
    }
    ShowPose(c, &pose, 0);
}

}  // namespace

// ---- Player frame and dispatch --------------------------------------------------------------------------------

void UpdatePlayerFrame(const PlayerCharacter& c) {
    // Set by a handler that has taken this pass; it then blocks walking, so an attack or a hit
    // cannot turn into "ID".
    bool handled = false;
    DrawAttachedEffects(2);
    // Invulnerability runs down in sub-state 0 alone, so time spent in a pause or a conversation
    // does not use it up.
    if (invulnerableFrames(playerSlot) > 0 && gameSubState == 0) --invulnerableFrames(playerSlot);
    if (knockbackSpeed(playerSlot) != 0 && gameSubState == 0) ApplyPlayerKnockbackSlide();

    // Each test sees the action as the handlers before it left it.
    if (playerAction == "DOWN") {
        UpdatePlayerHitStun(c);
        handled = true;
    }
    // A "DOWN" motion that ended in a revival has become "ATKHUK" by this point, so the revival's
    // script takes its first step in the same pass.
    if (ActionBegins("ATK")) {
        RunPlayerMotionScript(c);
        handled = true;
    }
    if (ActionBegins("J-A")) {
        RunPlayerMotionScript(c);
        handled = true;
    }
    // Covers "J-DAM", the hit reaction of a player still in the air. It must not share a prefix
    // with "J-A", which stands for air attacks.
    if (ActionBegins("J-D")) {
        UpdatePlayerHitStun(c);
        handled = true;
    }
    if (playerAction == "DAM") {
        UpdatePlayerHitStun(c);
        handled = true;
    }
    if (playerAction == "SIN") {
        DrawPlayerDeadPose(c);
        handled = true;
    }
    // The two rules differ when all four directions are latched: the equality rule calls that
    // idle, the other does not. Under the second rule, values other than 1 count as released.
    const bool latchesIdle = c.idleWhenLatchesEqual
                                 ? rightKeyLatch == leftKeyLatch && leftKeyLatch == upKeyLatch && upKeyLatch == downKeyLatch
                                 : rightKeyLatch != 1 && leftKeyLatch != 1 && upKeyLatch != 1 && downKeyLatch != 1;
    // An empty action is what lets AnimatePlayerIdle run at the end of this pass. With the
    // restart, frame 0 and a timer of 100 make it enter and box frame 1 at once.
    if (latchesIdle && playerAction == "ID") {
        playerAction.clear();
        if (c.idleRestartsAnimation) {
            playerScriptLine = 0;
            playerLineTimer = 100;
        }
    }
    // "JUMB" is the fall that FinishPlayerMotion starts. An air attack that ended above in this
    // pass is already "JUMB" here, so the jump handler draws it without a gap.
    if (playerAction == "JUMB" || playerAction == "JUMP") {
        UpdatePlayerJump(c);
        handled = true;
    }
    if (c.hasDoubleJump && playerAction == "JUMP2") {
        UpdatePlayerDoubleJump(c);
        handled = true;
    }
    if (playerAction == "DEF") {
        AnimatePlayerGuard(c);
        handled = true;
    }

    // The guard gauge, in every sub-state.
    double& gauge = guardGauge(playerSlot);
    // The gauge stays between 0 and 250. Guarding costs 0.8 a pass, so a full gauge lasts about
    // 313 passes; refilling from 0 at 0.5 takes 500.
    if (playerAction == "DEF")
        gauge -= 0.8;
    else
        gauge += 0.5;
    if (gauge < 0) {
        gauge = 0;
        // An empty gauge breaks the guard. The timer of 100 makes the animation that follows take
        // a new frame instead of waiting out its ticks.
        if (playerAction == "DEF") {
            playerAction.clear();
            if (c.emptyGuardForcesAdvance) playerLineTimer = 100;
        }
    }
    if (gauge > 250) gauge = 250;

    // Walking: at most one step per pass, none after a handler; Left before Right, Up before Down.
    auto walk = [&](int step) {
        if (handled) return;
        playerAction = "ID";
        // Copies, because MovePlayerWalk scales the step in place through its references and the
        // character's table must keep its values.
        float dx = c.walkSteps[step].dx;
        float dy = c.walkSteps[step].dy;
        MovePlayerWalk(c, dx, dy);
        handled = true;
    };
    if (leftKeyLatch == 1) {
        if (upKeyLatch == 1) walk(0);
        if (downKeyLatch == 1) walk(1);
        // Up and down are equal when both or neither are latched; either way they cancel and the
        // step is purely sideways.
        if (upKeyLatch == downKeyLatch) walk(2);
    }
    if (rightKeyLatch == 1) {
        if (upKeyLatch == 1) walk(3);
        if (downKeyLatch == 1) walk(4);
        if (upKeyLatch == downKeyLatch) walk(5);
    }
    // The two walk calls do nothing once a step or handler has taken the pass. The depth steering
    // below does not look at `handled`, so it still works after an attack's script has run.
    if (leftKeyLatch == rightKeyLatch) {
        if (upKeyLatch == 1) walk(6);
        if (downKeyLatch == 1) walk(7);
        // The depth is steered during a scripted move of an attack.
        if (upKeyLatch == 1 && scriptMoveMode(playerSlot) > 0) actorY(playerSlot) -= c.depthStep;
        if (downKeyLatch == 1 && scriptMoveMode(playerSlot) > 0) actorY(playerSlot) += c.depthStep;
    }

    // Supplies the body when a script ended in this pass: the runner returns without drawing then,
    // and a player left on the ground has an empty action.
    if (playerAction.empty()) AnimatePlayerIdle(c);
    DrawAttachedEffects(3);
}

// ---- Knock-back, airborne hits, hit stun, water splash ---------------------------------------------------------

void ApplyPlayerKnockbackSlide() {
    // Friction is 0.5 a call, 0.75 while walking, and stopping at zero keeps the slide from
    // reversing. A speed of 6 without walking moves 6, 5.5 and so on down to 0.5: 12 calls and 39
    // in total.
    double& speed = knockbackSpeed(playerSlot);
    const bool walking = playerAction == "ID";
    if (speed > 0) {
        actorX(playerSlot) += speed;
        speed -= 0.5;
        if (walking) speed -= 0.25;
        if (speed <= 0) speed = 0;
    }
    if (speed < 0) {
        actorX(playerSlot) += speed;
        speed += 0.5;
        if (walking) speed += 0.25;
        if (speed >= 0) speed = 0;
    }
    if (walking) {
        // Facing 0 looks left, so +50 puts the effect behind the player, and -50 does the same
        // when facing right.
        const double offset = actors(playerSlot).facing == 0 ? 50 : -50;
        if (rt::RndInt(5) == 0)
            StartActorEffect(playerSlot, "EFFKem2", actorX(playerSlot) + offset, actorY(playerSlot) - 32, 1, 1);
    }
}

void UpdatePlayerHitStun(const PlayerCharacter& c) {
    // Outside sub-state 0 the script alone goes on; stun, launch and knock-back keep their values
    // until play resumes.
    if (gameSubState >= 1) {
        RunPlayerMotionScript(c);
        return;
    }
    // The count is held at 0 once it runs out, so the branch below repeats on later passes while
    // the hit action lasts.
    hitStunFrames(playerSlot) = rt::SatI16(static_cast<int64_t>(hitStunFrames(playerSlot)) - 1);
    if (hitStunFrames(playerSlot) < 1) {
        hitStunFrames(playerSlot) = 0;
        lastHitId(playerSlot) = "";
        afterimageOn(playerSlot) = 0;
        // In the air the end of the stun does not free the player: the action becomes "J-DAM" and
        // the landing in UpdatePlayerAirborneHit clears it. "DOWN" is kept in both cases, because
        // EndPlayerMotion needs it to recognise a knock-out.
        if (launchedFlag(playerSlot) != 0) {
            if (playerAction != "DOWN") playerAction = "J-DAM";
        } else if (playerAction != "DOWN") {
            actors(playerSlot).state = stateNeutral;
            playerAction.clear();
        }
    }
    UpdatePlayerAirborneHit(c);
}

void UpdatePlayerAirborneHit(const PlayerCharacter& c) {
    if (gameSubState != 0) return;
    // Heights are negative above the ground. The speed grows by 0.5 before the move, so a launch
    // at -6 first rises 5.5.
    if (launchedFlag(playerSlot) == 1.0) {
        launchSpeed(playerSlot) += 0.5;
        actorZ(playerSlot) += launchSpeed(playerSlot);
    }
    // The ground of a launched player: the hit motion's first line and the body height.
    const double ground = static_cast<double>(scriptLines(playerSlot, actors(playerSlot).scriptLine).anchorY) +
                          actors(playerSlot).bodyHeight;
    if (actorZ(playerSlot) >= ground && launchedFlag(playerSlot) == 1.0) {
        launchSpeed(playerSlot) = 0;
        actorZ(playerSlot) = 0;
        launchedFlag(playerSlot) = 0;
        // Landing with stun left carries the hit on as a ground "DAM". With none left the player
        // is freed, while "DOWN" is left for its script to finish.
        if (hitStunFrames(playerSlot) > 0 && (playerAction == "J-DAM" || playerAction == "DAM")) {
            playerAction = "DAM";
            SpawnPlayerSplashIfInWater(3);
        } else if (playerAction != "DOWN") {
            playerAction.clear();
            lastHitId(playerSlot) = "";
            afterimageOn(playerSlot) = 0;
            SpawnPlayerSplashIfInWater(3);
        }
    }
    // UpdatePlayerFrame has already applied one slide in this pass, so during a hit the slide runs
    // twice: a speed of 6 moves the player 6 and then 5.5, leaving 5.
    if (knockbackSpeed(playerSlot) != 0) ApplyPlayerKnockbackSlide();
    RunPlayerMotionScript(c);
}

void SpawnWaterSplash(int16_t slot, int16_t size) {
    // The player's splash is shifted 20 against the facing; slots above the player's use the
    // opposite sign, and slots below it stay centred. Size 3 puts an effect on both sides, 2 and 1
    // a different one on one side, and other sizes leave just the particles.
    double offset = 0;
    if (slot == playerSlot)
        offset = actors(slot).facing == 0 ? 20 : -20;
    else if (slot > playerSlot)
        offset = actors(slot).facing == 0 ? -20 : 20;
    const double x = actorX(slot);
    const double y = actorY(slot) - 32;
    if (size == 3) {
        StartActorEffect(slot, "EFFKsib2", x + offset, y, 1, 1);
        StartActorEffect(slot, "EFFKsib1", x - offset, y, 1, 1);
    } else if (size == 2) {
        StartActorEffect(slot, "EFFKsib1", x + offset, y, 1, 1);
    } else if (size == 1) {
        StartActorEffect(slot, "EFFKsib2", x + offset, y, 1, 1);
    }
    SpawnParticleEffect("EFPRLsib", actorX(slot), actorY(slot));
}

// ---- Movement, hand-made animations, jumps, knock-out ---------------------------------------------------------

void MovePlayerWalk(const PlayerCharacter& c, float& dx, float& dy) {
    const float speed = actors(playerSlot).speedFactor;
    float k = speed;
    if (c.walkSpeedBoost) {
        // Both tests look at the original speed, so the second replaces the first: 0.85 becomes
        // 0.95 and 0.7 becomes 0.82. From 0.9 upwards nothing is added.
        if (speed < 0.9f) k = speed + 0.1f;
        if (speed < 0.8f) k = speed + 0.12f;
    }
    dx = dx * k;
    dy = dy * k;
    // In sub-state 1 the position stays as it is, but the walking cell is still drawn.
    if (gameSubState != 1) {
        actorX(playerSlot) += dx;
        actorY(playerSlot) += dy;
    }
    AnimatePlayerWalk(c);
}

void AnimatePlayerIdle(const PlayerCharacter& c) {
    StepAnimation(c.idleStep, c.standBox);
    ShowPose(c, PoseOfFrame(c.idleFrames, c.idleFrameCount, playerScriptLine), 1);
}

void AnimatePlayerWalk(const PlayerCharacter& c) {
    static constexpr FrameStep walkStep{6, 9, 0, false};
    TickAnimation(walkStep);
    // AdvanceAnimation writes a box only when the frame changes, so the first walking frame would
    // otherwise be cropped by the previous box. A line number left high by a motion returns to 0
    // here, before it can select a cell.
    if (c.walkWidensFirst) {
        CurrentLine().cellWidth = c.walkBox.width;
        CurrentLine().anchorX = c.walkBox.anchorX;
        if (playerScriptLine >= walkStep.wrapLimit) playerScriptLine = 0;
    }
    AdvanceAnimation(walkStep, c.walkBox);
    const int16_t frame = playerScriptLine;
    // While the timer counts, 0 marks the pass that has just entered the frame, so the footstep
    // splashes once and not for all 6 ticks.
    if ((frame == 4 || frame == 8) && playerLineTimer == 0 && ActorInWater(playerSlot)) {
        PlayPlayerSound("mizu", 1);
        SpawnWaterSplash(playerSlot, 1);
    }
    const CellPose* pose = PoseOfFrame(c.walkPoses, 9, frame);
    if (c.hasWeapon) {
        if (pose != nullptr) {
            weaponOffsetX = pose->weaponX;
            weaponOffsetY = pose->weaponY;
            weaponAngle = pose->weaponAngle;
        }
        weaponInFront = 1;
    }
    // A frame left high by a motion (up to 500) would put the cell past 16 bits: it is held at the edge.
    DrawPlayerSprite(c, rt::SatI16(100 * static_cast<int64_t>(frame)), c.walkRow);
}

void AnimatePlayerGuard(const PlayerCharacter& c) {
    static constexpr FrameStep guardStep{2, 9, 6, true};
    StepAnimation(guardStep, c.standBox);
    // A successful guard of the second character sets frame 100, past the guard's own frames, which no
    // step has boxed: the guard's box is written there, so the cell is not cropped by what a motion left.
    if (playerScriptLine >= guardStep.wrapLimit) WriteBox(playerScriptLine, c.standBox);
    // The table has six poses but the animation counts to 8: frames 6 to 8, and the 100 of a
    // successful guard, all show pose 5, the held guard.
    const int16_t frame = std::clamp<int16_t>(playerScriptLine, 0, 5);
    if (playerScriptLine == c.guardSoundFrame) PlayPlayerSound("step1", 1);
    ShowPose(c, &c.guardFrames[frame], -1);
}

void UpdatePlayerJump(const PlayerCharacter& c) {
    static constexpr FrameStep jumpStep{2, 4, 0, false};
    if (gameSubState != 1) {
        // The box is written only on a new frame, so the width and anchor a wider motion left are
        // replaced before the first jump cell is drawn.
        if (c.jumpNarrowsBoxFirst) {
            CurrentLine().cellWidth = c.standBox.width;
            CurrentLine().anchorX = c.standBox.anchorX;
        }
        StepAnimation(jumpStep, c.standBox);
        ApplyAirControl(c.jumpControl);
        ApplyPlayerGravity();
    }
    // The velocity is read after gravity has acted, so the falling cells begin in the pass in
    // which it reaches 0.
    if (playerVelocityZ < 0)
        ShowPose(c, &c.jumpCells.rising[JumpKeyDirection()], 0);
    else
        ShowFallingJump(c);
}

void UpdatePlayerDoubleJump(const PlayerCharacter& c) {
    static constexpr FrameStep jumpStep{2, 4, 0, false};
    if (gameSubState != 1) {
        StepAnimation(jumpStep, c.standBox);
        ApplyAirControl(c.doubleJumpControl);
        ApplyPlayerGravity();
    }
    if (playerVelocityZ < 0) {
        // Written on every rising pass, since StepAnimation has just given a newly entered frame
        // the standing box, which does not fit the spin cells.
        WriteBox(playerScriptLine, c.spinBox);
        ShowPose(c, PoseOfFrame(c.spinFrames, 4, playerScriptLine), -1);
    } else {
        ShowFallingJump(c);
    }
}

void DrawPlayerDeadPose(const PlayerCharacter& c) {
    // Fixes the line whose box the dead pose is drawn with. Clearing the glow and the charge flash
    // leaves DrawPlayerSprite with the plain tint and no bright second pass.
    playerScriptLine = 1;
    playerLineTimer = 0;
    glowFrames(playerSlot) = 0;
    chargeFlashFrames = 0;
    ShowPose(c, &c.deadPose, 1);
}

void ApplyPlayerGravity() {
    // A smaller speed factor makes gravity stronger: 0.5 a frame at factor 1, 1.0 at factor 0.5.
    // The factor must not be 0. A jump has to start faster than -0.5 at factor 1, or this same
    // call lands it.
    playerVelocityZ += 0.5 / actors(playerSlot).speedFactor;
    actorZ(playerSlot) += playerVelocityZ;
    if (actorZ(playerSlot) < 0) return;
    // The height is set to 0 before the motion is finished, because FinishPlayerMotion takes a
    // negative height for the start of a fall.
    actorZ(playerSlot) = 0;
    playerAirborne = 0;
    PlayPlayerSound("step1", 1);
    launchedFlag(playerSlot) = 0;
    if (ActorInWater(playerSlot)) {
        SpawnWaterSplash(playerSlot, 3);
        PlayPlayerSound("mizu", 1);
    }
    // This function is not given a character, so the motion prefix in the actor record tells whose
    // finish to run.
    if (actors(playerSlot).motionPrefix == tialCharacter.prefix) FinishTialMotion();
    if (actors(playerSlot).motionPrefix == moriCharacter.prefix) FinishMoriMotion();
}

void FinishPlayerMotion(const PlayerCharacter& c) {
    // Read before the action is cleared, since the choice between the two falls below depends on
    // it.
    const bool airMove = ActionBegins("J-A");
    playerAction.clear();
    ReleaseDirectionLatches();
    playerAirborne = 0;
    afterimageOn(playerSlot) = 0;
    scriptMoveMode(playerSlot) = 0;
    if (airMove) {
        playerAction = "JUMB";  // the fall keeps its speed
        playerAirborne = 1;
    } else if (actorZ(playerSlot) < 0) {
        playerAirborne = 1;
        playerAction = "JUMB";
        playerVelocityZ = c.fallStartVelocity;
    }
    if (!playerAction.empty()) return;
    if (c.standWritesBox) {
        playerScriptLine = 1;
        WriteBox(1, c.standBox);
    } else {
        playerScriptLine = 0;
        playerLineTimer = 100;
    }
}

// Unlike FinishPlayerMotion this does not look at the height, so a player above the ground is not
// sent into a fall.
void ResetPlayerAction() {
    playerAction.clear();
    ReleaseDirectionLatches();
    playerAirborne = 0;
    afterimageOn(playerSlot) = 0;
    scriptMoveMode(playerSlot) = 0;
    WriteBox(playerScriptLine, tialCharacter.standBox);
}

void StartCompanionAssist(int16_t maxState) {
    // A companion whose state is above maxState is busy and is left alone; the knock-out passes
    // stateWalking as that limit.
    if (selectedCompanion <= 0 || actors(companionSlot).state > maxState) return;
    LoadMotionScript(companionSlot, actors(companionSlot).motionPrefix + "waz3");
    actors(companionSlot).state = stateActing;
    // A scripted move still running would carry on under the newly loaded script, so it is
    // cancelled.
    scriptMoveMode(companionSlot) = 0;
}

void HandlePlayerKnockout(const PlayerCharacter& c) {
    // One of three ways out is taken: without lives the game-over hook, with a down talk set a
    // conversation, otherwise the revival. Health is refilled for the last two.
    if (livesLeft <= 0) {
        enterGameOverHook();
        return;
    }
    actors(playerSlot).hp = actors(playerSlot).maxHp;
    if (!playerDownTalk.empty()) {
        startConversationHook(playerDownTalk);
        return;
    }
    LoadMotionScript(playerSlot, c.revivalMotion);
    StartCompanionAssist(stateWalking);
    invulnerableFrames(playerSlot) = 50;
    glowFrames(playerSlot) = 50;
    // The "ATK" prefix makes UpdatePlayerFrame run the revival motion like an attack.
    playerAction = "ATKHUK";
    SpawnParticleEffect("EFPREN1", actorX(playerSlot), actorY(playerSlot) - 180);
    SpawnParticleEffect("EFPREN1b", actorX(playerSlot), actorY(playerSlot) - 180);
    ReleaseDirectionLatches();
    jumpKeyLatch = 0;
    playerAirborne = 0;
    afterimageOn(playerSlot) = 0;
    scriptMoveMode(playerSlot) = 0;
}

// ---- Drawing ---------------------------------------------------------------------------------------------------

namespace {

// The height of a cell of height `height` left visible by wading: on a water stage the body is cut from
// below the nearer the far edge it stands, less in the air. The cut never shows more than the cell itself
// and never turns the source rectangle over.
double VisibleHeight(int16_t height, int16_t cellHeight) {
    double visible = height;
    if (stageType == 3 && actorY(playerSlot) < 210) {
        // At depth 170 on the ground the cut is (210 - 170) / 4 = 10, so 118 of 128 show. A height
        // of -6 gives back 6, for 124; at -30 the sum is 148 and is held to the cell's 128.
        visible = height - (210 - actorY(playerSlot)) / 4 - actorZ(playerSlot);
        visible = std::min<double>(visible, cellHeight);
    }
    return std::max(visible, 0.0);
}

// The held weapon at a body position, mirrored with the body.
void DrawWeaponAt(double bodyX, double bodyY, bool mirrored, uint32_t colour) {
    // Mirroring needs the scale, the centre, the angle and the horizontal offset negated together;
    // changing one alone would detach the weapon from the hand.
    if (mirrored)
        DrawSprite(weaponTexture, 0, 0, 128, 128, -1, 1, -64, 128, rt::CSng(-weaponAngle),
                   bodyX - weaponOffsetX, bodyY + weaponOffsetY, colour);
    else
        DrawSprite(weaponTexture, 0, 0, 128, 128, 1, 1, 64, 128, rt::CSng(weaponAngle),
                   bodyX + weaponOffsetX, bodyY + weaponOffsetY, colour);
}

}  // namespace

void DrawPlayerSprite(const PlayerCharacter& c, int16_t cellX, int16_t cellY) {
    // References, so the clamping below also corrects the stored position. The walks, slides and
    // scripted moves in this code add to it unchecked and rely on this to stay inside the walking
    // area.
    double& x = actorX(playerSlot);
    double& y = actorY(playerSlot);
    if (x < walkMinX) x = walkMinX;
    if (x > walkMaxX) x = walkMaxX;
    if (y < walkMinY) y = walkMinY;
    if (y > walkMaxY) y = walkMaxY;

    // Uses the depth without the height, so the shadow stays on the ground during a jump.
    DrawSprite(shadowTexture, 0, 0, 128, 128, 1, 1, 0, 0, 0, x - cameraX - 64 + cameraPanX, y - 117, 0x88FFFFFFu);

    uint32_t body = 0xFF000000u + static_cast<uint32_t>(actorTint);
    // The charge flash replaces the tint on even counts only, which makes it blink. Its colour
    // changes once the charge reaches 200 frames, and a glow suppresses it.
    if (glowFrames(playerSlot) == 0 && chargeFlashFrames > 0 && chargeFlashFrames % 2 == 0)
        body = chargeFrames < 200 ? 0xFF777700u : 0xFF880000u;

    const ScriptLine& box = CurrentLine();
    const int16_t w = box.cellWidth;
    const int16_t h = box.cellHeight;
    const bool mirrored = actors(playerSlot).facing != 0;
    const float scaleX = mirrored ? -1.0f : 1.0f;
    // At x 300 with an anchor of -50 the cell starts at 250; mirrored it starts at 350 and the
    // negative scale extends it leftwards over the same 100 pixels.
    const double x0 = (mirrored ? x - box.anchorX : x + box.anchorX) - cameraX + cameraPanX;
    const double y0 = y - h + actorZ(playerSlot);

    // Drawn before the body and one pixel up and to the right, so the body covers it except along
    // that edge.
    if (colourPreset >= 0 && screenMode != 3) {
        BeginAdditivePass();
        DrawSprite(figureTexture, cellX, cellY, cellX + w, cellY + h, scaleX, 1, 0, 0, 0, x0 + 1, y0 - 1, body);
        EndAdditivePass();
    }

    // The source rectangle is shortened from below while y0 keeps the full cell height, so the
    // head stays in place and the feet disappear.
    const double visible = VisibleHeight(h, h);
    const uint32_t weapon = selectedWeapon(1) == plainWeapon ? 0xFFFFFFFFu : body;
    auto drawBody = [&](uint32_t colour) {
        DrawSprite(figureTexture, cellX, cellY, cellX + w, cellY + visible, scaleX, 1, 0, 0, 0, x0, y0, colour);
    };
    // The order of the draw calls is the layering: weaponInFront puts the weapon before or after
    // the body.
    auto drawFigure = [&](uint32_t bodyColour, uint32_t weaponColour) {
        if (c.hasWeapon && weaponInFront == 0) DrawWeaponAt(x0, y0, mirrored, weaponColour);
        drawBody(bodyColour);
        if (c.hasWeapon && weaponInFront != 0) DrawWeaponAt(x0, y0, mirrored, weaponColour);
    };
    drawFigure(body, weapon);

    if (glowFrames(playerSlot) >= 1) {
        // Counted down by the drawing itself, so the glow also fades on passes in which play
        // stands still.
        --glowFrames(playerSlot);
        BeginAdditivePass();
        drawFigure(0xFFFFFFFFu, body);
        EndAdditivePass();
    }
}

void DrawPlayerAfterimage(const PlayerCharacter& c, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y,
                          double z, int16_t line) {
    // The cell size and anchor come from the recorded line, but the facing and the weapon pose are
    // the present ones, so turning round mirrors the whole trail.
    const ScriptLine& ghost = scriptLines(playerSlot, line);
    const double visible = VisibleHeight(CurrentLine().cellHeight, ghost.cellHeight);
    const bool mirrored = actors(playerSlot).facing != 0;
    const double bodyX = (mirrored ? x - ghost.anchorX : x + ghost.anchorX) - cameraX;
    const double bodyY = y - ghost.cellHeight + z;
    // The alpha is added unshifted, so it has to arrive in the top byte, like the 0xFF000000 of
    // the body.
    const uint32_t colour = static_cast<uint32_t>(actorTint) + alpha;
    DrawSprite(figureTexture, cellX, cellY, cellX + ghost.cellWidth, cellY + visible, mirrored ? -1.0f : 1.0f, 1, 0, 0,
               0, bodyX, bodyY, colour);
    if (c.hasWeapon) DrawWeaponAt(bodyX, bodyY, mirrored, colour);
}

// ---- Motion-script runner ----------------------------------------------------------------------------------------

namespace {

// How the step loop goes on after the command tests of a line just entered.
enum class AfterCommands { TestLine, NextPass, CallOver };

void EndPlayerMotion(const PlayerCharacter& c) {
    if (playerAction == "DOWN")
        HandlePlayerKnockout(c);
    else
        FinishPlayerMotion(c);
}

// The command tests on the line just entered, in their fixed order; each tests the line current at that
// moment. `wentBack` is set when the motion went back to an earlier line without leaving the pass.
AfterCommands RunPlayerCommands(const PlayerCharacter& c, bool& endedMotion, bool& wentBack) {
    // Reads the code afresh for each test, since a command before it may have changed the line or
    // loaded another script.
    auto code = [] { return CurrentLine().code; };
    auto runOnce = [] { MarkScriptLineDone(playerSlot, playerScriptLine); };

    if (code() == codeRET) {
        RestartMotionScript(playerSlot, playerScriptLine, playerLineTimer);
        return AfterCommands::NextPass;
    }
    if (!c.chainBeforeEnd && code() == codeEND) {
        EndPlayerMotion(c);
        return AfterCommands::CallOver;
    }
    if (code() == codeChainFirst) {
        // Copied first, because the name lives in the lines that LoadMotionScript is about to
        // replace.
        const std::string next = CurrentLine().name;
        LoadMotionScript(playerSlot, next);
        RestartMotionScript(playerSlot, playerScriptLine, playerLineTimer);
        return AfterCommands::NextPass;
    }
    // Here the call goes on after the end, and the tests below see whatever line the finish left
    // current. The emptied queue keeps a combo step from being started by that line, and
    // endedMotion makes the runner skip the drawing.
    if (c.chainBeforeEnd && code() == codeEND) {
        EndPlayerMotion(c);
        queuedAction.clear();
        endedMotion = true;
        wentBack = true;
    }
    if (code() == codeVOI) {
        runOnce();
        // During a conversation the voice is not played, but its line is used up all the same.
        if (conversationActive == 0) PlayScriptLineSound(playerSlot, playerScriptLine, playerSlot, 500, 2);
    }
    if (code() == codeWAV) {
        runOnce();
        PlayScriptLineSound(playerSlot, playerScriptLine, 11, 512, 1);
    }
    if (code() == codeEFF) {
        runOnce();
        RunScriptEffectLine(playerSlot, playerScriptLine, actorZ(playerSlot));
    }
    if (code() == codeZISIN) {
        runOnce();
        RunScreenShakeLine(playerSlot, playerScriptLine);
    }
    // These two codes have no effect on the player here; marking them done lets the step loop move
    // past.
    if (code() == codeEFFTO || code() == codeTOK) runOnce();
    if (code() == codeMOVC) {
        runOnce();
        StartScriptMove(playerSlot, playerScriptLine, moveConstantSpeed);
    }
    if (code() == codeMOVB) {
        runOnce();
        StartScriptMove(playerSlot, playerScriptLine, moveInFrames);
    }
    if (code() == codeMOVA) {
        runOnce();
        scriptMoveMode(playerSlot) = moveConstantSpeed;
        // The line's duration serves as the distance per frame: 6 moves the player 6 along x on
        // each step, towards larger x whatever the facing.
        scriptMoveStepX(playerSlot) = CurrentLine().duration;
    }
    if (code() == codeSINI) runOnce();
    if (code() == codeMUKI) {
        runOnce();
        actors(playerSlot).facing = actors(playerSlot).facing == 0 ? 1 : 0;
    }
    if (code() == codeREN) {
        runOnce();  // before the combo's load replaces the script
        if (!queuedAction.empty()) StartQueuedCombo();
    }
    if (code() == codeMOVEND) {
        runOnce();
        if (EndScriptMove(playerSlot, 1)) PlayPlayerSound("mizu", 1);
    }
    if (code() == codeZAN) {
        runOnce();
        StartAfterimages(playerSlot, playerScriptLine);
    }
    if (code() == codeZANEND) {
        runOnce();
        StopAfterimages(playerSlot);
    }
    if (code() == codeDAM) {
        runOnce();
        ArmScriptAttack(playerSlot);
        if (ActorInWater(playerSlot)) SpawnParticleEffect("EFPRLsib", actorX(playerSlot), actorY(playerSlot));
    }
    return AfterCommands::TestLine;
}

// The line step of one call. False when the call is over (the first character's END).
bool StepPlayerScriptLines(const PlayerCharacter& c, bool& endedMotion) {
    int wentBackCount = 0;
    for (;;) {
        const bool counting = gameSubState != 1;
        if (counting) playerLineTimer = rt::SatI16(static_cast<int64_t>(playerLineTimer) + 1);
        bool entered = false;
        // Paused, the timer does not grow, but a line of duration 0 can still be left because 0 <=
        // 0 holds.
        if (CurrentLine().duration <= playerLineTimer) {
            playerLineTimer = 0;
            if (playerScriptLine >= lastScriptLine) return true;  // no line after the last: it is held
            playerScriptLine = rt::I16(playerScriptLine + 1);
            entered = true;
            bool wentBack = false;
            const AfterCommands next = RunPlayerCommands(c, endedMotion, wentBack);
            if (next == AfterCommands::CallOver) return false;
            if (next == AfterCommands::NextPass) wentBack = true;
            // Going back a second time in one call means no line up to there holds: the line is held for
            // this frame.
            if (wentBack && ++wentBackCount >= 2) return true;
            if (next == AfterCommands::NextPass) continue;
        }
        const int16_t code = CurrentLine().code;
        // Another code means a line to show, which ends the call. A done or empty line takes no
        // frame: the loop ticks its duration away within this call, so a duration of 3 costs three
        // more passes and no screen time.
        if (code != codeDone && code != codeEmpty) return true;
        // Paused, the timer stands still: a pass that enters no line would be repeated for ever.
        if (!counting && !entered) return true;
    }
}

}  // namespace

void RunPlayerMotionScript(const PlayerCharacter& c) {
    bool endedMotion = false;
    // Nothing is drawn after such an end; UpdatePlayerFrame shows the idle or falling cell later
    // in the same pass.
    if (!StepPlayerScriptLines(c, endedMotion)) return;
    // The sub-state is read at each step: a command of this call may have changed it.
    auto stepping = [] { return gameSubState != 1; };
    // A script's move acts along x alone here; depth during it is steered by the up and down keys
    // in UpdatePlayerFrame.
    if (stepping() && scriptMoveMode(playerSlot) >= 1) actorX(playerSlot) += scriptMoveStepX(playerSlot);
    AdvanceWeaponPose(playerSlot, stepping());
    if (endedMotion) return;
    // The trail is drawn before the body so that its ghosts lie behind it.
    if (stepping() && afterimageOn(playerSlot) == 1) {
        RecordAfterimageStep(playerSlot, playerScriptLine);
        DrawAfterimageGhosts(playerSlot, c.drawGhost);
    }
    // On the ground the line's anchor sets the height: -128 gives 0 and -160 raises the body to
    // -32. An air attack falls by gravity instead, and a launched player is left to
    // UpdatePlayerAirborneHit.
    if (stepping() && CurrentLine().code == codeHY) {
        if (!ActionBegins("J-A") && launchedFlag(playerSlot) == 0)
            actorZ(playerSlot) = static_cast<double>(CurrentLine().anchorY) + 128;
        else if (ActionBegins("J-A"))
            ApplyPlayerGravity();
    }
    // Must come before the drawing, which takes the weapon's pose from the shared values.
    SetWeaponPoseForDrawing(playerSlot);
    DrawPlayerSprite(c, CurrentLine().cellX, CurrentLine().cellY);
}
