// Graphics device, texture table, sprite primitives, text and the key test, over the selected backend.
#include "platform/DX3DM.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "platform/Recording.h"
#include "platform/SoundRelease.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"

using platform::GraphicsBackend;

namespace {

struct TextureSlot {
    bool loaded = false;
    int width = 0;
    int height = 0;
};

struct BlendState {
    bool alphaBlend = true;
    DestBlend destBlend = DestBlend::InvSrcAlpha;
};

constexpr int8_t kNotInjected = -1;

BackendKind backendKind = BackendKind::Recording;
PlatformHooks hooks;
std::array<TextureSlot, kTextureSlotCount> textureSlots;
BlendState blend;
BlendState blendBeforeBatch;
platform::KeyTable deviceKeys{};
std::array<int8_t, 256> injectedKeys = [] {
    std::array<int8_t, 256> keys{};
    keys.fill(kNotInjected);
    return keys;
}();
long presented = 0;
bool cursorShown = true;

GraphicsBackend& Active() {
    return backendKind == BackendKind::Sdl ? platform::SdlBackend() : platform::RecordingBackend();
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kTextureSlotCount; }

void CheckSlot(int slot) {
    if (!ValidSlot(slot)) rt::Fail("texture slot out of range: " + std::to_string(slot));
}

void CheckKeyCode(int code) {
    if (code < 0 || code > 255) rt::Fail("invalid key code " + std::to_string(code));
}

void ReleaseAllTextures() {
    for (int slot = 0; slot < kTextureSlotCount; ++slot) ReleaseTexture(slot);
}

DrawRecord WithBlendState(DrawRecord draw) {
    draw.alphaBlend = blend.alphaBlend;
    draw.destBlend = blend.destBlend;
    return draw;
}

}  // namespace

namespace platform {

// The game's file endings (.qpg, .qnn, .qtt, .qvt) say nothing reliable about the content, so the format
// is found from the bytes; TGA has no signature and is tried last.
SDL_Surface* DecodePicture(std::string_view bytes, uint32_t colorKey) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* decoded = IMG_Load_RW(rw, 0);
    if (decoded == nullptr && SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) decoded = IMG_LoadTyped_RW(rw, 0, "TGA");
    SDL_RWclose(rw);
    if (decoded == nullptr) return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (picture == nullptr) return nullptr;
    if (SDL_LockSurface(picture) != 0) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    for (int y = 0; y < picture->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if (row[x] == colorKey) row[x] = 0x00000000;
        }
    }
    SDL_UnlockSurface(picture);
    return picture;
}

}  // namespace platform

// ---- backend selection, hooks, reset ----

void SelectBackend(BackendKind kind) {
    if (kind == backendKind) return;
    ReleaseAllTextures();
    Active().CloseDevice();
    backendKind = kind;
}

BackendKind CurrentBackend() { return backendKind; }
PlatformHooks& Hooks() { return hooks; }
long PresentedFrameCount() { return presented; }

bool ReadBackBufferPixels(std::vector<uint32_t>& pixels) { return Active().ReadBackBuffer(pixels); }

bool SaveBackBufferPng(const std::string& path) {
    std::vector<uint32_t> pixels;
    if (!ReadBackBufferPixels(pixels)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), platform::kBackBufferWidth, platform::kBackBufferHeight, 32,
        platform::kBackBufferWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return false;
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

void SetInjectedKey(int code, bool down) {
    CheckKeyCode(code);
    injectedKeys[static_cast<size_t>(code)] = down ? 1 : 0;
}

void ClearInjectedKeys() { injectedKeys.fill(kNotInjected); }

void SetRecordedKey(int code, bool down) {
    CheckKeyCode(code);
    deviceKeys[static_cast<size_t>(code)] = down;
}

void ReleaseAllRecordedKeys() { deviceKeys.fill(false); }

void ResetPlatformState() {
    ReleaseAllTextures();
    Active().CloseDevice();
    backendKind = BackendKind::Recording;
    platform::SdlBackend().Reset();
    platform::RecordingBackend().Reset();
    hooks = PlatformHooks{};
    blend = BlendState{};
    blendBeforeBatch = BlendState{};
    deviceKeys.fill(false);
    ClearInjectedKeys();
    presented = 0;
    cursorShown = true;
}

// ---- device ----

void InitDirect3D() {
    blend.destBlend = DestBlend::InvSrcAlpha;
    Active().OpenDevice();
    Active().ShowCursor(cursorShown);
}

// The original emptied texture slot i and then sound buffer i for each i; emptying all textures and then
// all sound buffers is the same, since the two tables do not depend on each other.
void ReleaseDevices() {
    for (int slot = 1; slot < kTextureSlotCount; ++slot) ReleaseTexture(slot);
    ReleaseSoundBuffers();
    Active().CloseDevice();
}

// ---- texture table ----

bool LoadTexture(int slot, std::string_view gamePath, uint32_t colorKey, TextureFilter filter) {
    CheckSlot(slot);
    const std::filesystem::path path = rt::MapPath(gamePath);
    std::string bytes;
    if (path.empty() || !rt::ReadWholeFile(path, bytes)) return false;
    SDL_Surface* picture = platform::DecodePicture(bytes, colorKey);
    if (picture == nullptr) return false;
    const TextureSlot loaded{true, picture->w, picture->h};
    if (!Active().StorePicture(slot, picture, filter)) return false;
    textureSlots[static_cast<size_t>(slot)] = loaded;
    return true;
}

void ReleaseTexture(int slot) {
    CheckSlot(slot);
    TextureSlot& entry = textureSlots[static_cast<size_t>(slot)];
    if (!entry.loaded) return;
    Active().ReleasePicture(slot);
    entry = TextureSlot{};
}

void MoveTexture(int from, int to) {
    CheckSlot(from);
    CheckSlot(to);
    if (from == to) return;
    ReleaseTexture(to);
    TextureSlot& source = textureSlots[static_cast<size_t>(from)];
    if (!source.loaded) return;
    Active().MovePicture(from, to);
    textureSlots[static_cast<size_t>(to)] = source;
    source = TextureSlot{};
}

bool TextureLoaded(int slot) { return ValidSlot(slot) && textureSlots[static_cast<size_t>(slot)].loaded; }
int TextureWidth(int slot) { return TextureLoaded(slot) ? textureSlots[static_cast<size_t>(slot)].width : 0; }
int TextureHeight(int slot) { return TextureLoaded(slot) ? textureSlots[static_cast<size_t>(slot)].height : 0; }

// ---- sprite primitives ----

void DrawSpriteAt(double texture, double x, double y, uint32_t colour) {
    DrawRecord draw;
    draw.texture = rt::CInt(texture);
    draw.destX = rt::CInt(x);
    draw.destY = rt::CInt(y);
    draw.colour = colour;
    draw.whole = true;
    draw.srcRight = TextureWidth(draw.texture);
    draw.srcBottom = TextureHeight(draw.texture);
    Active().DrawSprite(WithBlendState(draw));
}

void DrawSprite(double texture, double srcLeft, double srcTop, double srcRight, double srcBottom, float scaleX,
                float scaleY, double centreX, double centreY, float rotation, double destX, double destY,
                uint32_t colour) {
    DrawRecord draw;
    draw.texture = rt::CInt(texture);
    draw.srcLeft = rt::CInt(srcLeft);
    draw.srcTop = rt::CInt(srcTop);
    draw.srcRight = rt::CInt(srcRight);
    draw.srcBottom = rt::CInt(srcBottom);
    draw.scaleX = scaleX;
    draw.scaleY = scaleY;
    draw.centreX = rt::CInt(centreX);
    draw.centreY = rt::CInt(centreY);
    draw.rotation = rotation;
    draw.destX = rt::CInt(destX);
    draw.destY = rt::CInt(destY);
    draw.colour = colour;
    Active().DrawSprite(WithBlendState(draw));
}

void SetAlphaBlendEnable(bool enabled) { blend.alphaBlend = enabled; }
void SetDestBlend(DestBlend factor) { blend.destBlend = factor; }
bool AlphaBlendEnabled() { return blend.alphaBlend; }
DestBlend CurrentDestBlend() { return blend.destBlend; }

void DrawTextLarge(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    Active().DrawText(TextRecord{std::string(utf8), colour, left, top, right, bottom});
}

// ---- the frame ----

void BeginScene() {}
void ClearBackBuffer() { Active().Clear(); }

// The sprite batch draws with normal alpha blending from its start; render states the game sets inside it
// hold until it ends, which puts back the state it found.
void BeginSpriteBatch() {
    blendBeforeBatch = blend;
    blend = BlendState{};
}

void EndSpriteBatch() { blend = blendBeforeBatch; }
void EndScene() {}

void Present() {
    if (hooks.beforePresent) hooks.beforePresent();
    Active().Present();
    ++presented;
}

// ---- window events and keys ----

bool ProcessWindowEvents() {
    if (hooks.beforeWindowEvents) hooks.beforeWindowEvents();
    return Active().PollWindowEvents(deviceKeys);
}

int16_t IsKeyDown(int64_t keyCode) {
    if (keyCode < 0 || keyCode > 256) rt::Fail("invalid key code " + std::to_string(keyCode));
    if (keyCode == 256) return 0;
    const auto code = static_cast<size_t>(keyCode);
    const bool down = injectedKeys[code] != kNotInjected ? injectedKeys[code] == 1 : deviceKeys[code];
    return down ? -1 : 0;
}

// ---- cursor and messages ----

void ShowMouseCursor(bool shown) {
    cursorShown = shown;
    Active().ShowCursor(shown);
}

bool MouseCursorShown() { return cursorShown; }

void ShowMessage(std::string_view title, std::string_view text) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    Active().ShowMessageBox(title, text);
}
