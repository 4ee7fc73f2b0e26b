// The conversation windows: frames, faces and their cache, the typewriter, the automatic advance, and the
// scrolling glow shared with the HUD.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"

// A text rectangle: left, top, right, bottom.
struct TextRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Fixed textures of the windows.
constexpr int16_t kWindowFrameTexture = 6;
constexpr int16_t kWindowDecorTexture = 7;
constexpr int16_t kGlowTileTexture = 8;
// Face cache entry e (1..5) holds its picture in texture kFaceTextureBase + e.
constexpr int16_t kFaceTextureBase = 40;
constexpr int16_t kFaceCacheEntries = 5;

// Face animation of windows 1 and 2.
extern rt::Array1<int16_t, 0, 2> faceAnimTick;   // 0..4
extern rt::Array1<int16_t, 0, 2> faceAnimCount;  // steps since the last blink
extern rt::Array1<int16_t, 0, 2> faceCell;       // 0..4

// The face cache: names and ages (1 = most recently used) of entries 1..5.
extern rt::Array1<std::string, 0, 5> facePictureNames;
extern rt::Array1<int16_t, 0, 5> facePictureAges;

extern TextRect dialogueTextRect;

// One frame of the windows, the typewriter, the automatic advance and the advance keys.
void UpdateConversationWindows();

// The texture (41..45) holding the face picture name & ".qnn" of the data folder's cg folder, loading it
// into the least recently used entry when it is not cached. An empty name is no face: 0, nothing loaded.
// A picture that cannot be loaded is a run-time failure.
int16_t AcquireFacePicture(const std::string& name);

// The selection menu's portraits overwrite textures 41 and 42: entries 1 and 2 forget their names (their
// ages stay), so a later request for those faces loads them again.
void ForgetFacesUnderPortraits();

// The additive glow tile (texture 8) over an area, scrolling with frameClock and halfFrameClock.
void DrawScrollingFill(int16_t x, int16_t y, int16_t width, int16_t height);

// Every value of this module back to its start-up state.
void ResetWindowState();
