// Graphics device, texture table, sprite primitives, text and the key test.
// (Interim: records draws only; the SDL backend replaces this.)
#include "platform/DX3DM.h"

#include <array>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"

namespace {
Recording recording;
std::array<bool, 256> keys{};
bool closeRequested = false;
bool alphaBlend = true;
DestBlend destBlend = DestBlend::InvSrcAlpha;
BackendKind backend = BackendKind::Recording;
PlatformHooks hooks;
long presented = 0;
}  // namespace

void SelectBackend(BackendKind kind) { backend = kind; }
BackendKind CurrentBackend() { return backend; }
PlatformHooks& Hooks() { return hooks; }
bool SaveBackBufferPng(const std::string&) { return false; }
long PresentedFrameCount() { return presented; }

Recording& Recorded() { return recording; }
void ClearRecording() { recording = Recording{}; }
void SetRecordedKey(int code, bool down) { keys.at(static_cast<size_t>(code)) = down; }
void ReleaseAllRecordedKeys() { keys.fill(false); }
void RequestRecordedWindowClose() { closeRequested = true; }

void InitDirect3D() {}
void ReleaseDevices() {}
bool LoadTexture(int, std::string_view, uint32_t, TextureFilter) { return false; }
void ReleaseTexture(int) {}
bool TextureLoaded(int) { return false; }
int TextureWidth(int) { return 0; }
int TextureHeight(int) { return 0; }

void DrawSpriteAt(double texture, double x, double y, uint32_t colour) {
    DrawRecord r;
    r.texture = rt::CInt(texture);
    r.destX = rt::CInt(x);
    r.destY = rt::CInt(y);
    r.colour = colour;
    r.whole = true;
    r.alphaBlend = alphaBlend;
    r.destBlend = destBlend;
    recording.draws.push_back(r);
}

void DrawSprite(double texture, double srcLeft, double srcTop, double srcRight, double srcBottom, float scaleX,
                float scaleY, double centreX, double centreY, float rotation, double destX, double destY,
                uint32_t colour) {
    DrawRecord r{rt::CInt(texture), rt::CInt(srcLeft), rt::CInt(srcTop), rt::CInt(srcRight), rt::CInt(srcBottom),
                 scaleX, scaleY, rt::CInt(centreX), rt::CInt(centreY), rotation, rt::CInt(destX), rt::CInt(destY),
                 colour, alphaBlend, destBlend, false};
    recording.draws.push_back(r);
}

void SetAlphaBlendEnable(bool enabled) { alphaBlend = enabled; }
void SetDestBlend(DestBlend factor) { destBlend = factor; }
bool AlphaBlendEnabled() { return alphaBlend; }
DestBlend CurrentDestBlend() { return destBlend; }

void DrawTextLarge(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    recording.texts.push_back(TextRecord{std::string(utf8), colour, left, top, right, bottom});
}

void BeginScene() {}
void ClearBackBuffer() { ++recording.clears; }
void BeginSpriteBatch() {}
void EndSpriteBatch() {}
void EndScene() {}
void Present() {
    if (hooks.beforePresent) hooks.beforePresent();
    ++recording.presents;
    ++presented;
}

bool ProcessWindowEvents() {
    if (hooks.beforeWindowEvents) hooks.beforeWindowEvents();
    bool close = closeRequested;
    closeRequested = false;
    return close;
}

int16_t IsKeyDown(int64_t keyCode) {
    if (keyCode < 0 || keyCode > 256) rt::Fail("invalid key code " + std::to_string(keyCode));
    if (keyCode == 256) return 0;
    return keys[static_cast<size_t>(keyCode)] ? -1 : 0;
}

void ShowMouseCursor(bool) {}
void ShowMessage(std::string_view, std::string_view) {}
