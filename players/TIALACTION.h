// The first playable character and the player state shared by both characters.
#pragma once
#include <cstdint>
#include <string>

extern std::string playerAction;  // the player's action name ("", "ID", "ATKSTART", ...)
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;
extern int16_t livesLeft;

// The rest of the player state the conversations reset or read. (Placeholder definitions in
// screens/KAIWAPlaceholders.cpp until the player units land.)
extern int16_t rightKeyLatch;  // 1 while the arrow key is held
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t attackKeyLatch;      // 1 while the attack key is held
extern int16_t chargeFrames;        // frames the charge key has been held
extern int16_t chargeFlashFrames;   // the charge flash of the HUD and the body
extern int16_t topChargeMoveCount;  // top-level charge moves done in the run

void ResetTialActionState();
