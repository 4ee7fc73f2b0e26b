// Camera and background layers.
#pragma once

// World x of the view's left edge; every world x is drawn at x - cameraX.
extern double cameraX;
// Horizontal pan added to the screen x of the layers and of everything in the world.
extern float cameraPanX;

// Places the view on the player and draws the main background layer.
void UpdateCameraAndMainLayer();
// The far layers and the ambient sprites behind everything.
void DrawFarLayers();
// The front strip and the drifting clouds, over the actors.
void DrawFrontLayer();
// Over the actors: light shafts, lens flares and smoke.
void DrawLightEffects();

// Resets the module's state to start-up values (tests).
void ResetHaikeiHyoziState();
