// Graphics device, texture table, sprite primitives, text and the key test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Texture slots 0..200; slot 0 is never used.
constexpr int kTextureSlotCount = 201;

enum class TextureFilter { None, Linear };

// Destination blend factors the game uses; the source factor is always source alpha.
enum class DestBlend { InvSrcAlpha, One, InvSrcColor };

// Opens the window and renderer (640 × 480 logical, full-screen desktop, vsync) and the font. When no
// renderer can be made: releases what it made, shows "DXが対応していない可能性があります‥？" titled
// "エラー？？" and ends the program (rt::EndProgram with a non-zero status).
void InitDirect3D();

// Empties texture slots 1..200, stops and releases sound buffers 1..200, closes the device objects.
void ReleaseDevices();

// Loads a picture file (a game path, see rt::MapPath) into a slot, replacing and releasing what it held.
// The colour key (ARGB, alpha included) becomes transparent black at load. False when the file is missing
// or unreadable: the slot keeps what it held. A slot outside 0..200 is a run-time failure (also for
// ReleaseTexture); the queries answer false / 0 for it.
bool LoadTexture(int slot, std::string_view gamePath, uint32_t colorKey, TextureFilter filter = TextureFilter::None);
// The same for a picture the game cannot do without: one that cannot be loaded is a run-time failure naming
// the file it read ("cannot load the picture PATH").
void LoadTextureOrFail(int slot, std::string_view gamePath, uint32_t colorKey,
                       TextureFilter filter = TextureFilter::None);
void ReleaseTexture(int slot);
// Moves the texture of one slot into another, releasing what the destination held; the source slot is left
// empty. Nothing is copied and nothing is released twice. Moving a slot onto itself changes nothing.
void MoveTexture(int from, int to);
bool TextureLoaded(int slot);
int TextureWidth(int slot);   // 0 for an empty slot
int TextureHeight(int slot);

// The two sprite primitives. Coordinates and slot numbers are converted as the original's 16-bit
// parameters were (round half to even; a value that does not fit is an overflow failure). An empty or
// invalid slot draws nothing and reports nothing.
void DrawSpriteAt(double texture, double x, double y, uint32_t colour);
void DrawSprite(double texture, double srcLeft, double srcTop, double srcRight, double srcBottom, float scaleX,
                float scaleY, double centreX, double centreY, float rotation, double destX, double destY,
                uint32_t colour);

// Blend state: {alpha blending on/off, destination factor}. Normal drawing is on + InvSrcAlpha; with
// alpha blending off a sprite is alpha-tested (texels of alpha 0 skipped, the rest drawn opaque). The sprite
// batch sets the normal state when it begins and restores the state it found when it ends.
void SetAlphaBlendEnable(bool enabled);
void SetDestBlend(DestBlend factor);
bool AlphaBlendEnabled();
// An additive pass: destination blend one with alpha blending on; its end switches alpha blending off and
// puts the destination blend back to inverse source alpha, as the game's drawing conventions have it.
void BeginAdditivePass();
void EndAdditivePass();
DestBlend CurrentDestBlend();

// Text with fontLarge ("ＭＳ Ｐ明朝" bold 13): left and top aligned in the rectangle, clipped to it, lines
// broken only at CR (and CR LF).
void DrawTextLarge(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom);
// The same, centred horizontally in the rectangle (top aligned).
void DrawTextLargeCentred(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom);

// The frame: begin scene, clear to black, sprite batch, end, present.
void BeginScene();
void ClearBackBuffer();
void BeginSpriteBatch();
void EndSpriteBatch();
void EndScene();
void Present();

// Copies the keyboard into the 256-entry virtual-key table and reports whether the window was asked to
// close: by the window system, or by SIGHUP, SIGTERM or SIGINT (caught from InitDirect3D on). Only the
// shell calls it (through DoEvents).
bool ProcessWindowEvents();

// -1 when the key is down, else 0; 256 answers 0; a code below 0 or above 256 is a run-time failure.
int16_t IsKeyDown(int64_t keyCode);

void ShowMouseCursor(bool shown);
bool MouseCursorShown();
// The icon of a message box; every box has the one OK button.
enum class MessageKind { Plain, Information };
// A message box (when there is a display) and the same text on standard error.
void ShowMessage(std::string_view title, std::string_view text, MessageKind kind = MessageKind::Plain);
