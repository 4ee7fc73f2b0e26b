// The conversation script engine. (Interim header: only the state other modules read so far; the
// conversation engine fills it in.)
#pragma once
#include <cstdint>

// 1 while a conversation runs: player input, enemy decisions and spawning stop.
extern int16_t conversationActive;
