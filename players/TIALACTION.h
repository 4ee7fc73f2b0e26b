// The first playable character and the player state shared by both characters. (So far only the state the
// conversations reset; placeholder definitions in screens/KAIWAPlaceholders.cpp until the unit lands.)
#pragma once
#include <cstdint>
#include <string>

extern std::string playerAction;  // the player's action name ("", "ID", "ATKSTART", "ATKPOSE", ...)
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;

// 1 while the arrow key, the attack key is held.
extern int16_t rightKeyLatch;
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t attackKeyLatch;

extern int16_t chargeFrames;       // frames the charge key has been held
extern int16_t chargeFlashFrames;  // the charge flash of the HUD and the body
extern int16_t topChargeMoveCount; // top-level charge moves done in the run
