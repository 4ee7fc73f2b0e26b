// The conversation script engine.
#pragma once
#include <cstdint>

extern int16_t conversationActive;  // 1 while a conversation runs

// Runs the next step of the current conversation.
void RunConversationScript();
