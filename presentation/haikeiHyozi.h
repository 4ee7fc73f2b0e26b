// Camera, background layers with the ambient birds and clouds, the overlay pulse, and the stage-type light
// and overlay effects.
#pragma once
#include <cstdint>

#include "runtime/Arrays.h"

// ---- View ---------------------------------------------------------------------------------------------
// World x of the view's left edge; every world x is drawn at x - cameraX.
extern double cameraX;
// Horizontal pan added to the screen x of the layers and of everything in the world, eased 2 pixels a frame
// towards cameraPanTargetX (set by the conversations; the stage title card zeroes both).
extern float cameraPanX;
extern float cameraPanTargetX;
// Frames of screen shake left (set by the motion scripts' shake step).
extern double screenShakeFrames;

// ---- Pulse --------------------------------------------------------------------------------------------
// A 16-step triangle wave: the phase is pulseStep while pulseFalling is 0, else 15 - pulseStep.
extern int16_t pulseTimer;    // frames since the last step
extern int16_t pulseStep;     // 0..15
extern int16_t pulseFalling;  // 0 or 1, flipped each time the step wraps

// ---- Ambient sprites: birds (entries 1..20, stage type 1) and clouds (entries 1..5, stage type 4) -------
extern rt::Array1<int16_t, 1, 20> ambientKind;  // 0 free
extern rt::Array1<double, 1, 20> ambientX;
extern rt::Array1<double, 1, 20> ambientY;
extern rt::Array1<double, 1, 20> ambientSpeedX;
extern rt::Array1<int16_t, 1, 20> ambientSpeedY;
extern rt::Array1<int16_t, 1, 20> ambientFrame;

// ---- Stage-type effects -------------------------------------------------------------------------------
extern int16_t smokeTimer;     // 0..5
extern int16_t smokeRotation;  // radians, 1..5 once the smoke has run six frames (0 before)
extern rt::Array1<double, 0, 2> risingOverlayY;  // elements 1 and 2: -10 .. 150, 1.5 a frame
extern double sinkingOverlayY;                    // 150 .. 125, -0.1 a frame

// Phase -> ARGB value holding only an alpha byte (0 up to phase 1, 0xFF000000 from phase 14 on); added to a
// tint 0x00RRGGBB it gives a translucent colour.
int32_t ComputePhaseAlpha(int16_t phase);

// Places the view on the player, eases the pan, shakes and draws the 1024-pixel main tile (texture 1), then
// the water overlays (type 3) or the glow (type 30) unless effectsLevel is 2.
void UpdateCameraAndMainLayer();
// The far layers (textures 3 and 4) with their pulsing copies, the type 30 light, and the birds (type 1).
void DrawFarLayers();
// The clouds (type 4) and the front strip (texture 2), over the actors.
void DrawFrontLayer();

// The water overlays; ox is the shake's x offset plus the pan, sy the shake's y offset.
void DrawType3Overlays(double ox, double sy);
// The faint flickering glow of type 30 stages (none during a conversation).
void DrawGlowFlicker();
// Over the actors: light shaft, lens flares and smoke (type 1, neutral preset) and the type 2 shaft.
void DrawLightEffects();
// Three smoke puffs over the chimney of the first stage; drawn inside the light pass.
void DrawChimneySmoke();

// Every value of this module back to its start-up state.
void ResetHaikeiHyoziState();
