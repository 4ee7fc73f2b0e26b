// The title screen.
#pragma once
#include <cstdint>

// The one key latch of the menus, the pause key and the conversations: confirm keys act only while it is 0.
extern int16_t menuKeyLatch;

void EnterTitleScreen();
void RunTitleFrame();
