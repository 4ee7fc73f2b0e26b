// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player state shared by both characters.
extern std::string playerAction;  // "", "ID", "DEF", "JUMP", "ATK…", "DAM", "DOWN", "SIN" ...
extern int16_t rightKeyLatch;     // 1 while the arrow key is held
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t chargeFlashFrames;

// The run: lives left and knock-outs so far.
extern int16_t livesLeft;
extern int16_t defeatCount;

// One pass of the first character: update and draw.
void UpdateTialFrame();
// The end of the knock-down motion: revival, the knock-out conversation, or game over.
void HandleTialKnockout();
// Update and draw of the pickup item (slot 3).
void UpdatePickupItem();
