// The title screen.
#pragma once
#include <cstdint>

// The shared key latch of the menus, the pause key and the conversations: a menu acts on a confirm key
// only while it is 0.
extern int16_t menuKeyLatch;
// -1 after a start with the O key, 0 after a normal start.
extern int16_t quickStartFlag;

void EnterTitleScreen();
void RunTitleFrame();
void ResetTitleState();
