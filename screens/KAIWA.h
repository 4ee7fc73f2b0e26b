// The conversation script engine.
#pragma once
#include <cstdint>

extern int16_t conversationActive;  // 1 while a conversation runs
extern int16_t worldHidden;         // 1: the in-game frame draws no world, only the windows
// The shared key latch of the menus, the pause key and the conversations: a confirm key acts only while
// it is 0.
extern int16_t menuKeyLatch;
