// The title screen.
#pragma once
#include <cstdint>

// -1 after a start with the O key, 0 after a normal start.
extern int16_t quickStartFlag;

void EnterTitleScreen();
void RunTitleFrame();
void ResetTitleState();
