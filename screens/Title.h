// The title screen.
#pragma once
#include <cstdint>

// -1 after a start with the O key, 0 after a normal start.
extern int16_t quickStartFlag;

// The one key latch of every menu, the pause key and the conversations: a screen acts on a confirm key
// only while it is 0. (Placeholder definition in screens/KAIWAPlaceholders.cpp until the title lands.)
extern int16_t menuKeyLatch;

void EnterTitleScreen();
void RunTitleFrame();
void ResetTitleState();
