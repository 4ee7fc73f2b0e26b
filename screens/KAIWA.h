// The conversation script engine.
#pragma once
#include <cstdint>
#include <string>

extern int16_t conversationActive;  // 1 while a conversation runs
extern int16_t worldHidden;         // 1: the in-game frame draws no world, only the windows
// The shared key latch of the menus, the pause key and the conversations: a confirm key acts only while
// it is 0.
extern int16_t menuKeyLatch;

// Starts the conversation stk\<name>.kai and runs its first step; an empty name starts nothing.
// (Placeholder body in actors/stgFilePlaceholders.cpp until the engine is built.)
void StartConversation(const std::string& name);

void ResetKaiwaState();
