// The first playable character and the player state shared by both characters.
#pragma once
#include <cstdint>
#include <string>

extern std::string playerAction;  // the player's action name ("", "ID", "ATKSTART", ...)
extern std::string queuedAction;  // the combo step queued for the running motion's link step
extern std::string queuedMotion;
extern int16_t livesLeft;

void ResetTialActionState();
