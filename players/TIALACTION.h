// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player's action as text: "", "ID", "DEF", "JUMP", "ATK…", "J-ATK…", "DAM", "DOWN", "SIN" ...
extern std::string playerAction;
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;
// Frames the charge key has been held.
extern int16_t chargeFrames;
// The run: lives left (may reach 0 or below at a knock-out) and knock-outs suffered.
extern int16_t livesLeft;
extern int16_t defeatCount;

// Back to standing after a hit: no action, latches released, on the ground, no afterimages or scripted
// move; the hit resolution then sets the hit action.
void ResetPlayerAction();

// The water splash of an actor slot 0..15; size 1, 2 or 3 (any other size makes only the particles).
void SpawnWaterSplash(int16_t slot, int16_t size);

// Resets the module's state to start-up values (tests).
void ResetTialActionState();
