// Camera and background layers.
#pragma once
#include <cstdint>

// World x of the view's left edge; every world x is drawn at x - cameraX.
extern double cameraX;
// Horizontal pan added to the screen x of the layers and of everything in the world.
extern float cameraPanX;
// Frames of screen shake left, set by the motion scripts' shake step.
extern int16_t screenShakeFrames;

// Resets the module's state to start-up values (tests).
void ResetHaikeiHyoziState();
