// The companion animal (slot 4): its motion-script runner and scripted moves, its drawing and its behaviour.
#include "players/INUACTION.h"

#include <cmath>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "enemies/tekiUGOKI.h"
#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/GameState.h"

int16_t companionTarget = playerSlot;

namespace {

constexpr int16_t slot4 = companionSlot;
constexpr int16_t kLastScriptLine = 500;
constexpr int16_t kPaused = 1;  // the pause menu's sub-state: the runner's clock and move stand still

ScriptLine& Line(int16_t line) { return scriptLines(slot4, line); }

// ---- The runner -------------------------------------------------------------------------------------

// How the line step goes on after the commands of a line just entered.
enum class Then { Hold, NextPass, Leave };

// END (and a motion that runs off the end of the table), by the state.
Then FinishCompanionMotion() {
    const int16_t state = actors(slot4).state;
    if (!ReturnToStanceAtEnd(slot4)) return Then::Hold;  // state 0: nothing
    // A move an attack or walk left running ends with it; a hit motion's goes on.
    if (state != stateHitStun && state != stateEvading) scriptMoveMode(slot4) = moveNone;
    return Then::Leave;
}

void StartCompanionMove(int16_t line, int16_t mode) {
    scriptMoveMode(slot4) = mode;
    SetUpCompanionMoveTarget(slot4, line);
}

// The command of a line just entered. One-shot commands are marked run, so a later pass over the line
// (a RET loop) finds it done.
Then RunCompanionCommand(int16_t line) {
    switch (Line(line).code) {
        case codeRET: RestartMotionScript(slot4, actors(slot4).scriptLine, actors(slot4).lineTimer); return Then::NextPass;
        case codeEND: return FinishCompanionMotion();
        case codeVOI:
            // A voice reached during a conversation stays silent, and is not played later.
            if (conversationActive == 0) PlayScriptLineSound(slot4, line, slot4, 500, 2);
            break;
        case codeWAV: PlayScriptLineSound(slot4, line, 11, 512, 1); break;
        case codeEFF: RunScriptEffectLine(slot4, line, actorZ(slot4)); break;
        case codeZISIN: RunScreenShakeLine(slot4, line); break;
        case codeEFFTO:
        case codeTOK:
        case codeSINI:
        case codeREN: break;
        case codeMOVC: StartCompanionMove(line, moveConstantSpeed); return Then::NextPass;
        case codeMOVB: StartCompanionMove(line, moveInFrames); return Then::NextPass;
        case codeMOVA: WarpNearActor(slot4, line, companionTarget); break;
        case codeMOVEND:
            if (EndScriptMove(slot4, 1)) PlaySoundEffect(slot4, dataBasePath + "\\def\\mizu", 500, 1);
            break;
        case codeZAN: StartAfterimages(slot4, line); break;
        case codeZANEND: StopAfterimages(slot4); break;
        case codeDAM:
            ArmScriptAttack(slot4);
            if (ActorInWater(slot4)) SpawnParticleEffect("EFPRLsib", actorX(slot4), actorY(slot4));
            break;
        default: return Then::Hold;  // display lines, and TAB, UMA, UMB, CHAIN, MUKI ... held like them
    }
    MarkScriptLineDone(slot4, line);
    return Then::Hold;
}

void ApplyCompanionMoveStep() {
    if (scriptMoveMode(slot4) < 1 || gameSubState == kPaused) return;
    actorX(slot4) += scriptMoveStepX(slot4);
    actorY(slot4) += scriptMoveStepY(slot4);
}

// The line step of one frame. It runs in every sub-state; under the pause menu the timer does not count.
void StepCompanionScriptLines() {
    ActorRecord& a = actors(slot4);
    const bool paused = gameSubState == kPaused;
    int retsPassed = 0;
    for (;;) {
        if (!paused) a.lineTimer = rt::I16(a.lineTimer + 1);
        bool entered = false;
        if (Line(a.scriptLine).duration <= a.lineTimer) {
            a.lineTimer = 0;
            // A motion without RET or END ends where the table ends, as END would end it.
            if (a.scriptLine >= kLastScriptLine) {
                FinishCompanionMotion();
                return;
            }
            a.scriptLine = rt::I16(a.scriptLine + 1);
            entered = true;
            const bool ret = Line(a.scriptLine).code == codeRET;
            switch (RunCompanionCommand(a.scriptLine)) {
                case Then::Leave: return;
                case Then::NextPass:
                    // A second RET in one frame means no line up to it holds: line 1 is held for this frame.
                    if (ret && ++retsPassed >= 2) {
                        ApplyCompanionMoveStep();
                        return;
                    }
                    continue;
                case Then::Hold: break;
            }
        }
        const int16_t code = Line(a.scriptLine).code;
        // Under the pause menu a pass that entered no line would find the same line again: the frame ends.
        if ((code == codeDone || code == codeEmpty) && (entered || !paused)) continue;
        ApplyCompanionMoveStep();
        return;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------------

constexpr int16_t kCompanionSheet = 12;
constexpr int16_t kShadowTexture = 15;
constexpr uint32_t kShadowColour = 0x88FFFFFF;
constexpr double kHighInTheAir = -100;  // at this height and above the shadow shrinks
constexpr int16_t kRimPreset = 2;       // presets above it give the body a rim

bool Mirrored(int16_t slot) { return actors(slot).facing != 0; }

void DrawCompanionCell(int16_t slot, int16_t cellX, int16_t cellY, const ScriptLine& line, double x, double y,
                       uint32_t colour) {
    DrawSprite(kCompanionSheet, cellX, cellY, cellX + line.cellWidth, cellY + line.cellHeight,
               Mirrored(slot) ? -1.0f : 1.0f, 1.0f, 0, 0, 0, x, y, colour);
}

}  // namespace

void RunCompanionMotionScript() {
    StepCompanionScriptLines();
    const ActorRecord& a = actors(slot4);
    if (afterimageOn(slot4) == 1 && gameSubState != kPaused) {
        RecordAfterimageStep(slot4, a.scriptLine);
        DrawAfterimageGhosts(slot4, DrawCompanionAfterimage);
    }
    const ScriptLine& shown = Line(a.scriptLine);
    DrawCompanion(slot4, shown.cellX, shown.cellY);
}

void SetUpCompanionMoveTarget(int16_t slot, int16_t line) {
    // The enemies' early stop near the destination never applies to this slot; size 4 is no splash
    // size, so only the splash's particles are made.
    SetUpMoveTowards(slot, line, companionTarget, 4);
}

void DrawCompanion(int16_t slot, int16_t cellX, int16_t cellY) {
    const ScriptLine& line = scriptLines(slot, actors(slot).scriptLine);
    // The shadow stays on the ground line; high in the air it is smaller.
    const bool nearGround = actorZ(slot) > kHighInTheAir;
    const float shadowScale = nearGround ? 1.0f : 0.6f;
    DrawSprite(kShadowTexture, 0, 0, 128, 128, shadowScale, shadowScale, 0, 0, 0,
               actorX(slot) - cameraX - (nearGround ? 64 : 38.4) + cameraPanX, actorY(slot) - (nearGround ? 118 : 70.8),
               kShadowColour);

    const uint32_t colour = static_cast<uint32_t>(actorTint) - 0x1000000u;  // 0x00RRGGBB with alpha 0xFF
    const double x = actorX(slot);
    const double bodyX =
        (Mirrored(slot) ? std::trunc(x - line.anchorX - cameraX) : std::trunc(line.anchorX + x - cameraX)) + cameraPanX;
    const double bodyY = std::trunc(line.anchorY + actorY(slot) + actorZ(slot)) + line.yAdjust + launchHeight(slot);
    if (colourPreset > kRimPreset) {
        BeginAdditivePass();
        DrawCompanionCell(slot, cellX, cellY, line, bodyX + 1, bodyY - 1, colour);
        EndAdditivePass();
    }
    DrawCompanionCell(slot, cellX, cellY, line, bodyX, bodyY, colour);
}

void DrawCompanionAfterimage(int16_t slot, int16_t cellX, int16_t cellY, uint32_t transparency, double x, double y,
                             double z, int16_t line, int16_t) {
    const ScriptLine& recorded = scriptLines(slot, line);
    const double ghostX = (Mirrored(slot) ? x - recorded.anchorX : x + recorded.anchorX) - cameraX + cameraPanX;
    const double ghostY = y + recorded.anchorY + z + launchHeight(slot) + recorded.yAdjust;
    DrawCompanionCell(slot, cellX, cellY, recorded, ghostX, ghostY, static_cast<uint32_t>(actorTint) + transparency);
}

// ---- Behaviour --------------------------------------------------------------------------------------

namespace {

// A box of a distance test: a along x, b in depth.
struct Box {
    double a;
    double b;
};

double Dx(int16_t slot, int16_t other) { return std::fabs(actorX(slot) - actorX(other)); }
double Dy(int16_t slot, int16_t other) { return std::fabs(actorY(slot) - actorY(other)); }
bool Within(int16_t slot, int16_t other, Box box) { return Dx(slot, other) < box.a && Dy(slot, other) < box.b; }
bool Beyond(int16_t slot, int16_t other, Box box) { return Dx(slot, other) > box.a || Dy(slot, other) > box.b; }

void FaceTowards(int16_t slot, int16_t other) { actors(slot).facing = actorX(other) < actorX(slot) ? 1 : 0; }

void StartMotion(int16_t slot, const char* suffix, int16_t state) {
    LoadMotionScript(slot, actors(slot).motionPrefix + suffix);
    actors(slot).state = state;
}

// A band of a decision: on its roll, a scan of enemy slots 5..10 in ascending order; every live enemy
// within the box starts the motion again, becomes the target (or the player does) and is faced, so the
// highest match wins.
struct ScanBand {
    RollRange roll;
    Box box;
    const char* motion;
    int16_t state = stateActing;
    bool targetsPlayer = false;  // the player becomes the target, while the companion faces the enemy
    bool stopsMove = false;      // scriptMoveMode := 0 at each match
};

// One animal. The idle decision follows the player when it strays beyond the follow box, then runs its
// bands on a roll of 100; the walk decision runs its bands on a roll of 150, faces its reference slot (the
// player, or the target) and arrives, back to "kam1", when not beyond the arrival box.
struct CompanionKind {
    const char* name;
    Box follow;
    const char* followMotion;
    std::vector<ScanBand> idleBands;
    std::vector<ScanBand> walkBands;
    bool walksToTarget;  // the walk measures against companionTarget, else against the player
    Box arrival;
};

// The cat's and the kitten's walk.
const std::vector<ScanBand> kCatWalkBands = {
    {RollBelow(2), {150, 35}, "waz1"},
    {RollIs(10), {130, 50}, "waz1", stateActing, false, true},
};

const std::vector<CompanionKind> kCompanionKinds = {
    {"イヌッピー", {150, 60}, "ido3",
     {{RollBelow(2), {180, 65}, "waz1"}, {RollIs(10), {85, 35}, "waz3"}},
     {{RollBelow(2), {150, 35}, "waz1"}, {RollIs(10), {120, 40}, "waz3b", stateActing, false, true}},
     false, {20, 20}},
    {"ヒツジッピー", {150, 50}, "ido3",
     {{RollBelow(2), {180, 50}, "waz1"}, {RollIs(10), {130, 50}, "waz3"}},
     {{RollBelow(2), {150, 35}, "waz1"}, {RollIs(10), {130, 50}, "waz3b"}},  // the walk's move keeps running
     false, {60, 30}},
    {"ネコッピー", {180, 150}, "ido1",
     {{RollIs(3), {300, 150}, "ido1", stateWalking},  // walks up to the enemy
      {RollBelow(2), {150, 55}, "waz1"},
      {RollIs(10), {130, 100}, "waz3", stateActing, true}},
     kCatWalkBands, true, {140, 50}},
    {"コネコッピー", {180, 150}, "ido1",
     {{RollIs(3), {300, 150}, "ido1", stateWalking}, {RollBelow(2), {150, 55}, "waz1"}},
     kCatWalkBands, true, {140, 50}},
    {"チョウッピー", {180, 150}, "ido3",
     {{RollBelow(2), {200, 35}, "wazT2"}, {RollIs(5), {200, 35}, "waz1"}, {RollIs(10), {250, 50}, "waz3"}},
     {{RollBelow(2), {200, 35}, "waz1"}, {RollIs(10), {220, 50}, "wazT2", stateActing, false, true}},
     false, {160, 50}},
};

// One roll per decision: Int(Rnd × n), held in single precision.
float Roll(int32_t n) { return static_cast<float>(rt::RndInt(n)); }

bool RollHolds(RollRange range, float r) { return r >= range.lo && r <= range.hi; }

void RunBands(int16_t slot, const std::vector<ScanBand>& bands, float r) {
    for (const ScanBand& band : bands) {
        if (!RollHolds(band.roll, r)) continue;
        for (int16_t i = firstEnemySlot; i <= lastEnemySlot; ++i) {
            if (!Within(slot, i, band.box) || actors(i).state <= 0) continue;
            StartMotion(slot, band.motion, band.state);
            companionTarget = band.targetsPlayer ? playerSlot : i;
            FaceTowards(slot, i);
            if (band.stopsMove) scriptMoveMode(slot) = moveNone;
        }
    }
}

// State 1. A band that fires overrides the follow decision of the same call.
void ThinkCompanionIdle(int16_t slot, const CompanionKind& kind) {
    const float r = Roll(100);
    if (Beyond(slot, playerSlot, kind.follow)) {
        StartMotion(slot, kind.followMotion, stateWalking);
        companionTarget = playerSlot;
        FaceTowards(slot, playerSlot);
    }
    RunBands(slot, kind.idleBands, r);
    RunCompanionMotionScript();
}

// State 2. The turn and the arrival come after the bands: an attack chosen here is replaced by "kam1"
// when the companion has arrived.
void ThinkCompanionWalk(int16_t slot, const CompanionKind& kind) {
    const float r = Roll(150);
    RunBands(slot, kind.walkBands, r);
    const int16_t reference = kind.walksToTarget ? companionTarget : playerSlot;
    FaceTowards(slot, reference);
    if (!Beyond(slot, reference, kind.arrival)) {
        StartMotion(slot, "kam1", stateNeutral);
        scriptMoveMode(slot) = moveNone;
    }
    RunCompanionMotionScript();
}

// The state dispatch of one animal. A state changed by a handler is not acted on again in this frame; a
// state without a row runs nothing, and the companion is not drawn.
void DispatchCompanion(int16_t slot, const CompanionKind& kind) {
    ApplyKnockbackPhysics(slot);
    // Nothing launches the companion in play; the dispatch below runs in any case.
    if (launchedFlag(slot) == 1.0) UpdateHitStun(slot);
    ActorRecord& a = actors(slot);
    switch (a.state) {
        case stateNeutral:
            // The player's sheets face left and the companion's right: opposite flags look the same way.
            if (actorX(playerSlot) < actorX(slot) || actorX(playerSlot) > actorX(slot))
                a.facing = static_cast<int16_t>(1 - actors(playerSlot).facing);
            ThinkCompanionIdle(slot, kind);
            break;
        case stateWalking: ThinkCompanionWalk(slot, kind); break;
        case stateActing:
        case stateHitStun: RunCompanionMotionScript(); break;
        default: break;
    }
}

void DrawCompanionEffects(int16_t layer) {
    for (int16_t entry = 1; entry <= 10; ++entry)
        if (actorEffects(slot4, entry).layer == layer) DrawActorEffect(slot4, entry);
}

}  // namespace

void UpdateCompanion(int16_t slot) {
    DrawCompanionEffects(2);
    if (conversationActive != 0) {
        RunCompanionMotionScript();  // no physics and no decisions: the current motion plays on
    } else {
        // A name that matches no animal gets no behaviour: the body is neither moved nor drawn.
        for (const CompanionKind& kind : kCompanionKinds)
            if (actors(slot).name == kind.name) DispatchCompanion(slot4, kind);
    }
    DrawCompanionEffects(3);
}

void ResetInuActionState() { companionTarget = playerSlot; }
