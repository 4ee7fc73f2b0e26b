// The title screen.
#pragma once
#include <cstdint>

#include "state/GameState.h"

extern int16_t titleItem;        // 1 start, 2 options, 3 quit; also the sound group of the title's sounds
extern int16_t titleUpRepeat;    // repeat counters of the Up and Down keys
extern int16_t titleDownRepeat;
extern int16_t titleQuitFlag;    // 1 once quitting was chosen: the program ends as the fade to black ends
// (quickStartFlag is declared with the game state.)

// Enters the title screen (screen mode 2): fade-in, menu on its first item, the title music and picture.
// A title picture that cannot be loaded is a run-time failure.
void EnterTitleScreen();
// One frame of the title screen.
void RunTitleFrame();
// The title's keys for one frame.
void HandleTitleInput();

// Resets the module's state to start-up values (tests).
void ResetTitleState();
