// The companion: its motion-script runner, drawing and behaviour.
#pragma once
#include <cstdint>

// One frame of slot 4's motion script: step, move, afterimages, drawing.
void RunCompanionMotionScript();
// One frame of the companion (slot 4): behaviour, or the script alone during a conversation.
void UpdateCompanion(int16_t slot);
