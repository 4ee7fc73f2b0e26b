// The title screen.
#pragma once
#include <cstdint>

// The shared key latch of the menus, the pause key and the conversations: a menu acts on a confirm key
// only while it is 0.
extern int16_t menuKeyLatch;

void EnterTitleScreen();
void RunTitleFrame();
