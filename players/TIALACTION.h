// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player's action as text: "", "ID", "DEF", "JUMP", "ATK…", "J-ATK…", "DAM", "DOWN", "SIN" ...
extern std::string playerAction;
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;
// 1 while the arrow key is held; written by the keyboard readers, cleared by resets and screen set-ups.
extern int16_t rightKeyLatch;
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
// Frames of the charge flash left.
extern int16_t chargeFlashFrames;
// Frames the charge key has been held.
extern int16_t chargeFrames;
// The run: lives left (may reach 0 or below at a knock-out) and knock-outs suffered.
extern int16_t livesLeft;
extern int16_t defeatCount;

// Back to standing after a hit: no action, latches released, on the ground, no afterimages or scripted
// move; the hit resolution then sets the hit action.
void ResetPlayerAction();

// One pass of the first character: update and draw.
void UpdateTialFrame();
// The end of the knock-down motion: revival, the knock-out conversation, or game over.
void HandleTialKnockout();
// Update and draw of the pickup item (slot 3).
void UpdatePickupItem();

// The water splash of an actor slot 0..15; size 1, 2 or 3 (any other size makes only the particles).
void SpawnWaterSplash(int16_t slot, int16_t size);

// Resets the module's state to start-up values (tests).
void ResetTialActionState();
