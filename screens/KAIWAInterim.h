// Interim: the conversation flag, until the conversation engine's header lands (then include screens/KAIWA.h
// instead and delete this file and KAIWAInterim.cpp).
#pragma once
#include <cstdint>

extern int16_t conversationActive;  // 1 while a conversation runs
