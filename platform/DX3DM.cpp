// Graphics device, texture table, sprite primitives, text and the key test, over the selected backend.
#include "platform/DX3DM.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "platform/EndSignals.h"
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

namespace {

enum class PictureFormat { Jpeg, Png, Bmp, Tga };

// Pictures larger than this are refused before they are decoded (a header may claim any size).
constexpr uint64_t kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = 4096 * 4096;

uint32_t ByteAt(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }
uint32_t Be16(std::string_view b, size_t i) { return ByteAt(b, i) << 8 | ByteAt(b, i + 1); }
uint32_t Le16(std::string_view b, size_t i) { return ByteAt(b, i) | ByteAt(b, i + 1) << 8; }
uint32_t Be32(std::string_view b, size_t i) { return Be16(b, i) << 16 | Be16(b, i + 2); }
uint32_t Le32(std::string_view b, size_t i) { return Le16(b, i) | Le16(b, i + 2) << 16; }

// The first frame header of a JPEG stream, skipping stray bytes between markers as the decoder does.
bool JpegSize(std::string_view b, uint64_t& width, uint64_t& height) {
    size_t i = 2;
    while (i + 1 < b.size()) {
        if (ByteAt(b, i) != 0xFF || ByteAt(b, i + 1) == 0xFF) {
            ++i;
            continue;
        }
        const uint32_t marker = ByteAt(b, i + 1);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        if (i + 4 > b.size()) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            height = Be16(b, i + 5);
            width = Be16(b, i + 7);
            return true;
        }
        i += 2 + Be16(b, i + 2);
    }
    return false;
}

// The size the picture's header states; false when it states none.
bool HeaderSize(std::string_view b, PictureFormat format, uint64_t& width, uint64_t& height) {
    switch (format) {
        case PictureFormat::Jpeg:
            return JpegSize(b, width, height);
        case PictureFormat::Png:
            if (b.size() < 24) return false;
            width = Be32(b, 16);
            height = Be32(b, 20);
            return true;
        case PictureFormat::Bmp:
            if (b.size() < 26) return false;
            if (Le32(b, 14) == 12) {  // OS/2 core header
                width = Le16(b, 18);
                height = Le16(b, 20);
            } else {
                const auto signedWidth = static_cast<int32_t>(Le32(b, 18));
                const auto signedHeight = static_cast<int32_t>(Le32(b, 22));
                width = static_cast<uint64_t>(std::abs(static_cast<int64_t>(signedWidth)));
                height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(signedHeight)));
            }
            return true;
        case PictureFormat::Tga:
            if (b.size() < 18) return false;
            width = Le16(b, 12);
            height = Le16(b, 14);
            return true;
    }
    return false;
}

bool SizeAcceptable(std::string_view b, PictureFormat format) {
    uint64_t width = 0, height = 0;
    if (!HeaderSize(b, format, width, height)) return false;
    return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

// Only PNG's chunks are walked: its decoder would wait on the bytes a chunk claims. Past the size check the
// other formats are decoded whatever their length. BMP's decoder fails at the first read past the end; JPEG's
// and TGA's do not: a JPEG cut short is finished in grey and a TGA cut short keeps the pixels it lacks at zero,
// so a file of a hundred bytes claiming the largest size accepted becomes a 64 MB picture (a fifth of a second
// for a plain TGA). That is kept: a run-length TGA or a JPEG may honestly hold a large picture in a short file.
bool ClaimsAcceptable(std::string_view b, PictureFormat format) {
    return SizeAcceptable(b, format) && (format != PictureFormat::Png || PngChunksFit(b));
}

}  // namespace

bool PngChunksFit(std::string_view png) {
    constexpr size_t kSignature = 8, kLengthAndType = 8, kCheck = 4;
    for (size_t at = kSignature; png.size() >= at + kLengthAndType;) {
        const uint64_t length = Be32(png, at);
        if (length > png.size() - at - kLengthAndType) return false;
        if (png.substr(at + 4, 4) == "IEND") break;
        at += kLengthAndType + length + kCheck;
    }
    return true;
}

// The game's file endings (.qpg, .qnn, .qtt, .qvt) say nothing reliable about the content, so the format
// is found from the bytes. Only the formats the game's pictures come in are decoded (JPEG, PNG, BMP, and
// TGA, which has no signature and is tried last), so outside data never reaches SDL_image's other parsers.
SDL_Surface* DecodePicture(std::string_view bytes, uint32_t colorKey) {
    struct Format {
        PictureFormat format;
        int (*is)(SDL_RWops*);
        SDL_Surface* (*load)(SDL_RWops*);
    };
    static constexpr Format kFormats[] = {{PictureFormat::Jpeg, IMG_isJPG, IMG_LoadJPG_RW},
                                          {PictureFormat::Png, IMG_isPNG, IMG_LoadPNG_RW},
                                          {PictureFormat::Bmp, IMG_isBMP, IMG_LoadBMP_RW},
                                          {PictureFormat::Tga, nullptr, IMG_LoadTGA_RW}};
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* decoded = nullptr;
    for (const Format& format : kFormats) {
        if (format.is != nullptr && format.is(rw) == 0) continue;
        if (ClaimsAcceptable(bytes, format.format) && SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) decoded = format.load(rw);
        break;
    }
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
    platform::ReleaseEndSignals();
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
    platform::CatchEndSignals();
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

void LoadTextureOrFail(int slot, std::string_view gamePath, uint32_t colorKey, TextureFilter filter) {
    if (!LoadTexture(slot, gamePath, colorKey, filter)) rt::Fail("cannot load the picture " + rt::ShownPath(gamePath));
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

void BeginAdditivePass() {
    SetDestBlend(DestBlend::One);
    SetAlphaBlendEnable(true);
}

void EndAdditivePass() {
    SetAlphaBlendEnable(false);
    SetDestBlend(DestBlend::InvSrcAlpha);
}

void DrawTextLarge(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    Active().DrawText(TextRecord{std::string(utf8), colour, left, top, right, bottom, false});
}

void DrawTextLargeCentred(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    Active().DrawText(TextRecord{std::string(utf8), colour, left, top, right, bottom, true});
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
    const bool closed = Active().PollWindowEvents(deviceKeys);
    return platform::TakeEndRequest() || closed;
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

void ShowMessage(std::string_view title, std::string_view text, MessageKind kind) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    Active().ShowMessageBox(title, text, kind);
}
