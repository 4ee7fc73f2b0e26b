// Camera and background layers.
#pragma once

// World x of the view's left edge; every world x is drawn at x - cameraX.
extern double cameraX;
// Horizontal pan added to the screen x of the layers and of everything in the world.
extern float cameraPanX;

// Places the view on the player and draws the main layer; the far layers; the front layer over the actors.
void UpdateCameraAndMainLayer();
void DrawFarLayers();
void DrawFrontLayer();

// Resets the module's state to start-up values (tests).
void ResetHaikeiHyoziState();
