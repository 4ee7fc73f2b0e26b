// The conversation windows and faces, and the scrolling glow.
#pragma once
#include <cstdint>

// One frame of the dialogue windows, their typewriter, the automatic advance and the advance keys.
void UpdateConversationWindows();
// The additive, slowly scrolling glow over the area (x, y, width, height).
void DrawScrollingFill(int16_t x, int16_t y, int16_t width, int16_t height);
