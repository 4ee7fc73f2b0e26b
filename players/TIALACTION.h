// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player state block shared by both characters.
extern std::string playerAction;  // the player's action name ("", "ID", "ATKSTART", ...)
extern int16_t rightKeyLatch;     // 1 while the arrow key is held
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t chargeFrames;       // frames the charge key has been held
extern int16_t chargeFlashFrames;  // frames the charge flash still blinks
extern int16_t livesLeft;

// The move caption and its timer.
extern std::string shownMoveName;
extern int16_t moveNameTimer;

// The first character's keyboard reader.
void ReadTialInput();
// One pass of the player (slot 1) when its motion prefix is "tia": update and drawing.
void UpdateTialFrame();
// One pass of the pickup item (slot 3): bobbing, drawing, being taken.
void UpdatePickupItem();
