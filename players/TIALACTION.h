// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player state block shared by both characters.
// The player's action as text: "", "ID", "DEF", "JUMP", "ATK…", "J-ATK…", "DAM", "DOWN", "SIN" ...
extern std::string playerAction;
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;
extern int16_t rightKeyLatch;  // 1 while the arrow key is held
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t chargeFrames;       // frames the charge key has been held
extern int16_t chargeFlashFrames;  // frames the charge flash still blinks
// The run: lives left (may reach 0 or below at a knock-out) and knock-outs suffered.
extern int16_t livesLeft;
extern int16_t defeatCount;

// The move caption and its timer.
extern std::string shownMoveName;
extern int16_t moveNameTimer;

// Back to standing after a hit: no action, latches released, on the ground, no afterimages or scripted
// move; the hit resolution then sets the hit action.
void ResetPlayerAction();

// The first character's keyboard reader.
void ReadTialInput();
// One pass of the player (slot 1) when its motion prefix is "tia": update and drawing.
void UpdateTialFrame();
// One pass of the pickup item (slot 3): bobbing, drawing, being taken.
void UpdatePickupItem();

// The water splash of an actor slot 0..15; size 1, 2 or 3 (any other size makes only the particles).
void SpawnWaterSplash(int16_t slot, int16_t size);

// Resets the module's state to start-up values (tests).
void ResetTialActionState();
