// Colour fades, digits, the menu cursor, and frame animations with their picture cache.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"

// ---- Colour fades -------------------------------------------------------------------------------------
// Tints are 0x00RRGGBB; a draw makes them opaque or translucent by adding an alpha byte.
extern int32_t sceneTint;  // backgrounds and screen pictures
extern int32_t actorTint;  // the actors

extern int16_t fadeFramesLeft;  // 30 at the start of a fade, 0 when none runs
extern int32_t fadeFromTint;
extern int32_t fadeToTint;
extern int32_t fadeR, fadeG, fadeB;              // the current channels, 0..255
extern int32_t fadeStepR, fadeStepG, fadeStepB;  // per-frame change of each channel
extern int32_t fadeSavedActorTint;               // actorTint when the fade started

// Sets up a 30-frame fade of both tints from one colour to another.
void StartColorFade(int32_t fromTint, int32_t toTint);
// One frame of the running fade; callers call it only while fadeFramesLeft > 0.
void StepColorFade();

// ---- Digits and menu cursor ---------------------------------------------------------------------------
// Draws the absolute value of a whole number right-aligned in a field of `width` digit positions of
// texture 60: the last digit ends at x + 10 × width + 10. Style 1 white, 2 pale yellow, else invisible.
void DrawNumber(double value, int16_t x, int16_t y, int16_t width, int16_t style);
// As DrawNumber, each digit enlarged about its own centre: zoom is first lowered by 1 (in the caller's
// variable too), then the digits are drawn at scale 1 + zoom.
void DrawNumberScaled(double value, int16_t x, int16_t y, int16_t width, int16_t style, double& zoom);

// The cursor cell cursorFrame of texture 18 with its top-left corner at (x, y): upright, or turned by
// -1.57 / +1.57 radians about the point (16, 0) of the cell.
void DrawCursor(int16_t x, int16_t y);
void DrawCursorLeft(int16_t x, int16_t y);
void DrawCursorRight(int16_t x, int16_t y);

// ---- Frame animations ---------------------------------------------------------------------------------
// The picture cache: entry e (1..10) holds the picture in texture slot e + 99. Entries 1..3 are the
// pictures loaded at start-up and are never replaced; 4..10 are filled on demand, oldest first.
extern rt::Array1<std::string, 0, 10> effectTextureNames;
extern rt::Array1<int16_t, 0, 10> effectTextureAges;  // loads since the entry was filled (4..10)

// Reads the list stk\<name>.qvf into the owner's lowest free entry of actorEffects and starts it at
// world x, screen y. Layer 2 draws behind the owner, 3 in front (above 3 becomes 3, below 2 becomes 2);
// additive 1 draws with destination blend one. A missing or bad list, a picture that cannot be loaded or
// a list of more than 100 frames starts nothing.
void StartActorEffect(int16_t ownerSlot, const std::string& name, double x, double y, int16_t layer,
                      int16_t additive);

// Every value of this module back to its start-up state.
void ResetHukugouShoriState();
