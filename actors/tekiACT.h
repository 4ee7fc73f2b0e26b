// Motion scripts: the .qvn loader, the enemy interpreter with its command steps, scripted moves, actor
// drawing with the effect step, and the kill bookkeeping with the score, combo records and summons.
#pragma once
#include <cstdint>
#include <string>

// Command codes of motion-script lines.
constexpr int16_t codeEmpty = 0;
constexpr int16_t codeHY = 1;
constexpr int16_t codeRET = 2;
constexpr int16_t codeEND = 3;
constexpr int16_t codeChainSecond = 4;
constexpr int16_t codeHAN = 5;
constexpr int16_t codeVOI = 9;
constexpr int16_t codeWAV = 10;
constexpr int16_t codeEFF = 11;
constexpr int16_t codeEFFTO = 12;
constexpr int16_t codeTOK = 13;
constexpr int16_t codeMOVC = 15;
constexpr int16_t codeMOVB = 16;
constexpr int16_t codeMOVA = 17;
constexpr int16_t codeMOVEND = 18;
constexpr int16_t codeZAN = 19;
constexpr int16_t codeZANEND = 20;
constexpr int16_t codeDAM = 25;
constexpr int16_t codeSCR = 26;
constexpr int16_t codeChainFirst = 32;
constexpr int16_t codeSINI = 42;
constexpr int16_t codeERASE = 43;
constexpr int16_t codeZISIN = 44;
constexpr int16_t codeREN = 50;
constexpr int16_t codeDone = 98;  // a one-shot command already run
constexpr int16_t codeTAB = 123;
constexpr int16_t codeUMA = 200;
constexpr int16_t codeUMB = 201;
constexpr int16_t codeMUKI = 300;

// Scripted-move modes (scriptMoveMode).
constexpr int16_t moveNone = 0;
constexpr int16_t moveConstantSpeed = 1;  // MOVC
constexpr int16_t moveInFrames = 2;       // MOVB

// ---- The loader -------------------------------------------------------------------------------------

// Reads "\stk\" & name & ".qvn" of the program folder into the tables of script slot 0..10 and resets
// its cursor. A missing file leaves the previous motion in place. It never reports failure: a limit
// (500 lines, 10 DAM lines, 200 WY entries), an item that does not fit its field or an early end of the
// file ends the load, keeping what was stored so far.
void LoadMotionScript(int16_t slot, const std::string& name);

// ---- The enemy interpreter ------------------------------------------------------------------------

// One frame of an enemy's (or non-player character's) motion: the line step and its commands, the
// scripted move, the weapon pose, the afterimage trail, and the drawing of the actor. Steps only at game
// sub-state 0; otherwise the actor is only drawn.
void RunActorScript(int16_t slot);

// ---- Command steps, shared by the enemy interpreter and the player's and companion's runners ------
// Each works on script slot `slot` and its line `line`; the runners choose groups, positions and
// marks as their own rules say.

// Marks a one-shot line as run (code 98).
void MarkScriptLineDone(int16_t slot, int16_t line);

// RET: back to line 1 with timer 0, and the weapon pose list restarts. The cursor is passed in because
// the player's runners keep slot 1's cursor outside the actor record.
void RestartMotionScript(int16_t slot, int16_t& line, int16_t& timer);

// VOI, WAV: plays the line's sound dataBasePath & "\def\" & name in the given group.
void PlayScriptLineSound(int16_t slot, int16_t line, int16_t group, double panX, int16_t volumeKind);
// The pan position of an actor's script sound: its distance from the player, 512 the centre.
double ScriptSoundPan(int16_t slot);

// EFF: starts the line's effect at the actor's position plus the line's offsets (x mirrored with the
// actor's facing); heightOffset is added to y (0 for enemies, the actor's height for the others).
void RunScriptEffectLine(int16_t slot, int16_t line, double heightOffset);

// ZISIN: the screen shakes for the line's anchorX frames.
void RunScreenShakeLine(int16_t slot, int16_t line);

// MOVC (mode 1), MOVB (mode 2): starts the scripted move towards the destination SetUpMoveTarget works
// out.
void StartScriptMove(int16_t slot, int16_t line, int16_t mode);

// MOVA of the enemies and the companion: a warp next to actor `target` (997 a random place; 998 random
// offsets drawn anew each time).
void WarpNearActor(int16_t slot, int16_t line, int16_t target);

// MOVEND: ends the scripted move; in water (depth below 200 on a water stage) a splash of the given
// size. Returns whether the actor was in water.
bool EndScriptMove(int16_t slot, int16_t splashSize);

// True when the actor stands in water: depth below 200 on a water stage.
bool ActorInWater(int16_t slot);

// ZAN, ZANEND: the afterimage trail on (every history step takes the current values) and off (the
// history cleared).
void StartAfterimages(int16_t slot, int16_t line);
void StopAfterimages(int16_t slot);

// DAM: arms the attack box of the next column of the slot's attack tables.
void ArmScriptAttack(int16_t slot);

// END in a positive state: back to "kam1" in state 1; the end of a hit or evade motion (41, 43) also
// books the combo records and forgets the last hit. False, and nothing done, for any other state.
bool ReturnToStanceAtEnd(int16_t slot);

// TAB: the pickup item vanishes and the actor heals by 80 (held inside 16 bits).
void EatPickupItem(int16_t slot);

// ---- Weapon pose and afterimages, shared by every runner -------------------------------------------

// The pose list's own timeline: the timer counts when countFrame is true; the cursor advances when the
// timer reaches the entry's duration and stays on the last entry with a positive duration (and on 200).
void AdvanceWeaponPose(int16_t slot, bool countFrame);
// weaponOffsetX, weaponOffsetY and weaponAngle from a pose entry of the slot.
void SetWeaponPoseFromEntry(int16_t slot, int16_t entry);
// All four weapon-pose values from the slot's current pose, just before the actor is drawn.
void SetWeaponPoseForDrawing(int16_t slot);

// The trail moves on by one frame; its newest step takes the actor's position, the line shown and the
// current weapon pose entry.
void RecordAfterimageStep(int16_t slot, int16_t line);

// Draws one ghost: the slot, the recorded line's cell, the ghost's alpha byte alone (0xBB000000 ...),
// the recorded position, line and weapon pose entry.
using AfterimageDrawer = void (*)(int16_t slot, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y,
                                  double z, int16_t line, int16_t weaponEntry);
// The ghosts of the trail at history steps 5, 10, ... 5 × afterimageCount + 5 in that order (never beyond
// step 100), skipping steps whose recorded line is not a display line; the weapon offset and angle
// come from each step's recorded pose.
void DrawAfterimageGhosts(int16_t slot, AfterimageDrawer draw);
// The alpha byte of the ghost k history steps behind.
uint32_t AfterimageAlpha(int16_t step);

// ---- Scripted moves ---------------------------------------------------------------------------------

// Works out the destination and the per-frame step of the move the runner has put into scriptMoveMode,
// relative to actor `target` where the line's mode asks for one; an enemy already within 50 pixels of
// its destination does not move; a mover on the ground in water splashes with the given size.
void SetUpMoveTowards(int16_t slot, int16_t line, int16_t target, int16_t splashSize);
// The same relative to the player (or, for the sheep kind, the pickup item while one lies on the stage)
// with a splash of size 2: the moves of the enemies and the player.
void SetUpMoveTarget(int16_t slot, int16_t line);
// The direction of (dx, dy) in degrees, 0 <= angle < 360, growing from +x towards +y.
double ComputeAngleDegrees(double dx, double dy);

// ---- Actor drawing and the effect step (tekiACTDraw.cpp) ------------------------------------------

// One actor of the enemy interpreter: the walk-area clamp (stages below 6; the stored position moves),
// the shadow, the rim on presets 3 and 4, the weapon behind or in front and the body cell (cellX, cellY)
// of its current line, mirrored by its facing.
void DrawActor(int16_t slot, int16_t cellX, int16_t cellY);
// One ghost of the trail at (x, y, z) with the cell of the recorded line and the given ARGB colour; the
// weapon, when the actor holds one, after the ghost's body. weaponEntry is not used: the caller has set
// the weapon pose from it.
void DrawActorAfterimage(int16_t slot, int16_t cellX, int16_t cellY, uint32_t colour, double x, double y, double z,
                         int16_t line, int16_t weaponEntry);
// Advances and draws the attached animation actorEffects(slot, entry), entry 1..10, mirrored with its
// owner. The frame that ends it is drawn once more, invisibly, and frees the entry; a list of 100 frames
// ends after its frame 100.
void DrawActorEffect(int16_t slot, int16_t entry);
// EFF of every runner: yAdjust 3.0 a particle effect (mode 0 at the point, 1 from the anchor slot, 3 on
// the other side's active actors), anything else a frame animation at the point on layer mode + 1,
// additive when yAdjust rounds to 1.
void RunEffectStep(int16_t slot, int16_t line, const std::string& name, double x, double y);

// ---- Kill bookkeeping, combo records and summons (tekiACTKill.cpp) --------------------------------

// The run's score: kills add their score values, the player's hits their damage times the combo; held
// inside 32 bits.
extern int32_t score;
// Kills by enemy kind over the whole run of the program (never reset by play, never saved), held inside
// 16 bits; the conversations test them for their unlocks. Survival kills do not count.
extern int16_t killsKoneko;      // "コネコruvo"
extern int16_t killsSkullGold;   // "スカルゴールド"
extern int16_t killsLichShadow;  // "リッチ影"
extern int16_t killsChou;        // "チョウruvo"
extern int16_t killsTetsu;       // "テツruvo"
extern int16_t killsMinotaur;    // "ミノタウロス"
extern int16_t killsScorpion;    // "スコーピオン"

// The END of a death motion of slot 5..10: the item drops (two draws at every kill), the combo records,
// the slot freed, score, the count still to defeat, the kill counters and the skull leader's weight.
void BookEnemyKill(int16_t slot);
// Raises bestComboHits and bestComboDamage to the combo the HUD shows (comboSlot): always for a dying
// slot, otherwise unless the slot is airborne from a hit or in hit stun.
void UpdateComboRecords(int16_t slot);
// UMA: every free slot 6..10 takes a minion of template 2 at the leader's (slot 5) place, drifting 1..4
// pixels a frame towards the player.
void SummonMinionsNearLeader();
// UMB: every free slot 6..10 takes a minion of template 3 at a random place, drifting 1..4 pixels a frame
// down and to the right.
// A template the stage does not have spawns nothing and leaves the slot as it was; both draw their
// random numbers for every free slot all the same.
void SummonMinionsAtRandom();

// The score and the kill counters back to their start-up values; the motion scripts themselves live in
// the actor tables (ResetActorTables).
void ResetTekiACTState();
