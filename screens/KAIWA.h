// The conversation script engine (interim header: only the state other modules read so far).
#pragma once
#include <cstdint>

// 1 while a conversation runs: player input, enemy decisions and spawning stop.
extern int16_t conversationActive;
