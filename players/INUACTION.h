// The companion animal (slot 4): its motion-script runner and scripted moves, its drawing and its behaviour.
#pragma once
#include <cstdint>

// The slot the companion walks to or attacks: 1 the player, 5..10 an enemy. The player at program start,
// so a warp or move before any decision goes to the player and not to slot 0, which takes no part in
// play; never cleared by play: it keeps the last target a decision gave it, across stages too.
extern int16_t companionTarget;

// ---- The runner -------------------------------------------------------------------------------------

// One frame of slot 4's motion script: the line step with its commands and the scripted move (standing
// still under the pause menu), the afterimage trail, and the body drawn with the line now current.
void RunCompanionMotionScript();
// The destination and per-frame step of the move the runner has put into scriptMoveMode(slot), relative
// to companionTarget; a mover on the ground in water makes the splash's particles.
void SetUpCompanionMoveTarget(int16_t slot, int16_t line);

// ---- Drawing (texture 12, cells facing right) -------------------------------------------------------

// The shadow, the rim on the night presets and the body cell (cellX, cellY) of the current line.
void DrawCompanion(int16_t slot, int16_t cellX, int16_t cellY);
// One ghost of the trail: the recorded line's cell at the recorded place, in actorTint with the ghost's
// alpha byte `transparency`. weaponEntry is not used.
void DrawCompanionAfterimage(int16_t slot, int16_t cellX, int16_t cellY, uint32_t transparency, double x, double y,
                             double z, int16_t line, int16_t weaponEntry);

// ---- Behaviour --------------------------------------------------------------------------------------

// One frame of the companion in its slot (always 4): attached animations behind, the behaviour of its
// animal (or, while a conversation runs, only its script), attached animations in front.
void UpdateCompanion(int16_t slot);

// The module's state back to its start-up values (tests).
void ResetInuActionState();
