// Camera and background layers.
#pragma once

// World x of the view's left edge; every world x is drawn at x - cameraX.
extern double cameraX;
// Horizontal pan added to the screen x of the layers and of everything in the world.
extern float cameraPanX;
// The pan's target, set by the conversations; the stage title card zeroes both. (Placeholder definition
// in screens/KAIWAPlaceholders.cpp until the layers land.)
extern float cameraPanTargetX;

// Resets the module's state to start-up values (tests).
void ResetHaikeiHyoziState();
