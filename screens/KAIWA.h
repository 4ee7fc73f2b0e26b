// The conversation script engine.
#pragma once
#include <cstdint>
#include <string>

extern int16_t conversationActive;  // 1 while a conversation runs

// Starts the conversation stk\<name>.kai and runs its first step; an empty name starts nothing.
void StartConversation(const std::string& name);
