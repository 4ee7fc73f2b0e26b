// Colour fades, digits, the menu cursor, and frame animations with their picture cache.
#include "presentation/HukugouShori.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/DX3DM.h"
#include "runtime/Convert.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Text.h"
#include "state/Actors.h"
#include "state/GameState.h"

int32_t sceneTint = 0;
int32_t actorTint = 0;
int16_t fadeFramesLeft = 0;
int32_t fadeFromTint = 0;
int32_t fadeToTint = 0;
int32_t fadeR = 0, fadeG = 0, fadeB = 0;
int32_t fadeStepR = 0, fadeStepG = 0, fadeStepB = 0;
int32_t fadeSavedActorTint = 0;

rt::Array1<std::string, 0, 10> effectTextureNames;
rt::Array1<int16_t, 0, 10> effectTextureAges;

namespace {

// ---- Colour fades -------------------------------------------------------------------------------------

constexpr int16_t kFadeFrames = 30;

struct Channels {
    int32_t r, g, b;
};

Channels SplitTint(int32_t tint) {
    const int32_t r = tint / 65536;
    return {r, (tint - r * 65536) / 256, tint % 256};
}

// ---- Digits and cursor --------------------------------------------------------------------------------

constexpr int kDigitTexture = 60;
constexpr int kDigitWidth = 10;
constexpr int kDigitHeight = 16;
constexpr int kCursorTexture = 18;
constexpr int kCursorCell = 32;
constexpr float kQuarterTurn = 1.57f;

uint32_t DigitColour(int16_t style) {
    switch (style) {
        case 1: return 0xFFFFFFFF;
        case 2: return 0xFFFFFF66;
        default: return 0;
    }
}

// The decimal digits of |value| (callers pass whole numbers; anything else is rounded first).
std::string DigitsOf(double value) {
    if (!std::isfinite(value)) rt::Fail("overflow");
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::fabs(rt::RoundHalfEven(value)));
    return text;
}

void DrawDigits(double value, int16_t x, int16_t y, int16_t width, int16_t style, double zoom) {
    const std::string text = DigitsOf(value);
    const long n = static_cast<long>(text.size());
    const uint32_t colour = DigitColour(style);
    const float scale = static_cast<float>(1 + zoom);
    for (long i = 1; i <= n; ++i) {
        const int d = text[static_cast<size_t>(i - 1)] - '0';
        const double left = x + kDigitWidth * (width - n) + kDigitWidth * i - 5 * zoom;
        const double top = y - 8 * zoom;
        DrawSprite(kDigitTexture, kDigitWidth * d, 0, kDigitWidth * d + kDigitWidth, kDigitHeight, scale, scale, 0,
                   0, 0, left, top, colour);
    }
}

void DrawCursorCell(int16_t x, int16_t y, double centreX, float rotation) {
    const int left = kCursorCell * cursorFrame;
    DrawSprite(kCursorTexture, left, 0, left + kCursorCell, kCursorCell, 1, 1, centreX, 0, rotation, x, y,
               0xFFFFFFFF);
}

// ---- Frame animations ---------------------------------------------------------------------------------

constexpr int kLastFrame = 100;
constexpr int kLastEffectEntry = 10;
constexpr int kFirstReplacedEntry = 4;
constexpr int kEffectTextureBase = 99;  // entry e is texture slot e + 99

// Hue 1..7 of a colour code; any other hue keeps the previous frame's RGB.
constexpr std::array<uint32_t, 8> kHueRgb = {0, 0x6611FF, 0xFF4422, 0xCC33CC, 0xBBFF99, 0x66FFFF, 0xFFFF77, 0xFFFFFF};

// Colour code = hue × 100 + alpha step; steps 1..15 give the alpha byte step × 0x11, any other step an
// invisible frame.
uint32_t FrameColour(int32_t code, uint32_t& rgb) {
    const int32_t hue = code / 100;
    const int32_t step = code % 100;
    if (hue >= 1 && hue <= 7) rgb = kHueRgb[static_cast<size_t>(hue)];
    if (step < 1 || step > 15) return 0;
    return (static_cast<uint32_t>(step) * 0x11u) << 24 | rgb;
}

// The lists name pictures by their original file forms; the data folder holds them renamed.
std::string MapPictureName(std::string name) {
    const size_t count = rt::CharCount(name);
    const std::string ending = rt::Right(name, 3);
    const std::string stem = rt::Left(name, static_cast<long>(count) - 3);
    if (ending == "jpg") name = stem + "qpg";
    const std::string mapped = rt::Right(name, 3);
    if (mapped == "tga" || mapped == "png") name = stem + "qnn";
    return name;
}

// The texture slot holding the picture: a cached entry, else the oldest replaceable entry, loaded now.
// False when that load failed (the entry keeps the new name and its slot what it held).
bool UseEffectPicture(const std::string& picture, int16_t& texture) {
    for (int e = 1; e <= kLastEffectEntry; ++e) {
        if (effectTextureNames(e) == picture) {
            texture = static_cast<int16_t>(e + kEffectTextureBase);
            return true;
        }
    }
    int oldest = kFirstReplacedEntry;
    for (int e = kFirstReplacedEntry; e <= kLastEffectEntry; ++e) {
        effectTextureAges(e) = rt::I16(effectTextureAges(e) + 1);
        if (effectTextureAges(e) > effectTextureAges(oldest)) oldest = e;
    }
    effectTextureAges(oldest) = 0;
    effectTextureNames(oldest) = picture;
    texture = static_cast<int16_t>(oldest + kEffectTextureBase);
    return LoadTexture(texture, dataBasePath + "\\cg\\" + picture, 0xFF000000, TextureFilter::Linear);
}

// Frames 1, 2, ... to the end of the list, nine items each. False for a list of more than 100 frames.
bool ReadEffectFrames(rt::DataFileReader& list, ActorEffect& effect) {
    uint32_t rgb = 0;
    for (int k = 1; !list.AtEnd(); ++k) {
        if (k > kLastFrame) return false;
        list.ReadText();
        effect.srcLeft(k) = list.ReadInt16();
        effect.srcTop(k) = list.ReadInt16();
        effect.srcSize(k) = list.ReadInt16();
        effect.offsetX(k) = list.ReadInt16();
        effect.offsetY(k) = list.ReadInt16();
        effect.scale(k) = list.ReadDouble();
        effect.colour(k) = FrameColour(list.ReadInt32(), rgb);
        effect.frameDuration(k) = list.ReadInt16();
    }
    return true;
}

void StartEffect(int16_t ownerSlot, const std::string& name, double x, double y, int16_t layer, int16_t additive) {
    int entry = 0;
    for (int e = 1; e <= kLastEffectEntry && entry == 0; ++e)
        if (actorEffects(ownerSlot, e).layer == 0) entry = e;
    if (entry == 0) return;
    ActorEffect& effect = actorEffects(ownerSlot, entry);
    for (int k = 1; k <= kLastFrame; ++k) effect.frameDuration(k) = 0;
    effect.texture = kEffectTextureBase;

    rt::DataFileReader list;
    if (!list.Open(rt::ProgramFolder() + "\\stk\\" + name + ".qvf")) return;
    if (!UseEffectPicture(MapPictureName(list.ReadText()), effect.texture)) return;
    if (!ReadEffectFrames(list, effect)) return;

    // The position is converted before anything marks the entry as running.
    const int16_t screenX = rt::CInt(x);
    const int16_t screenY = rt::CInt(y);
    effect.frame = 1;
    effect.frameTimer = 0;
    effect.layer = layer > 3 ? 3 : (layer <= 1 ? 2 : layer);
    effect.x = screenX;
    effect.y = screenY;
    effect.velocityX = 0;
    effect.velocityY = 0;
    effect.additive = additive;
}

}  // namespace

void StartColorFade(int32_t fromTint, int32_t toTint) {
    fadeSavedActorTint = actorTint;
    fadeFromTint = fromTint;
    fadeToTint = toTint;
    const Channels from = SplitTint(fromTint);
    const Channels to = SplitTint(toTint);
    fadeR = from.r;
    fadeG = from.g;
    fadeB = from.b;
    fadeStepR = (to.r - fadeR) / kFadeFrames;
    fadeStepG = (to.g - fadeG) / kFadeFrames;
    fadeStepB = (to.b - fadeB) / kFadeFrames;
    fadeFramesLeft = kFadeFrames;
}

void StepColorFade() {
    fadeFramesLeft = rt::I16(fadeFramesLeft - 1);
    fadeR = std::clamp(fadeR + fadeStepR, 0, 255);
    fadeG = std::clamp(fadeG + fadeStepG, 0, 255);
    fadeB = std::clamp(fadeB + fadeStepB, 0, 255);
    sceneTint = fadeR * 65536 + fadeG * 256 + fadeB;
    actorTint = sceneTint;
    if (fadeFramesLeft == 0) {
        sceneTint = fadeToTint;
        if (fadeToTint > 0) actorTint = fadeSavedActorTint;
    }
}

void DrawNumber(double value, int16_t x, int16_t y, int16_t width, int16_t style) {
    DrawDigits(value, x, y, width, style, 0);
}

void DrawNumberScaled(double value, int16_t x, int16_t y, int16_t width, int16_t style, double& zoom) {
    zoom -= 1;
    DrawDigits(value, x, y, width, style, zoom);
}

void DrawCursor(int16_t x, int16_t y) { DrawCursorCell(x, y, 0, 0); }
void DrawCursorLeft(int16_t x, int16_t y) { DrawCursorCell(x, y, 16, -kQuarterTurn); }
void DrawCursorRight(int16_t x, int16_t y) { DrawCursorCell(x, y, 16, kQuarterTurn); }

void StartActorEffect(int16_t ownerSlot, const std::string& name, double x, double y, int16_t layer,
                      int16_t additive) {
    // Any failure (an unreadable item, a list that ends inside a frame, a value out of range) leaves the
    // entry free: nothing marks it as running until the whole list has been read.
    try {
        StartEffect(ownerSlot, name, x, y, layer, additive);
    } catch (const rt::RuntimeFailure&) {
    }
}

void ResetHukugouShoriState() {
    sceneTint = 0;
    actorTint = 0;
    fadeFramesLeft = 0;
    fadeFromTint = 0;
    fadeToTint = 0;
    fadeR = fadeG = fadeB = 0;
    fadeStepR = fadeStepG = fadeStepB = 0;
    fadeSavedActorTint = 0;
    effectTextureNames.Fill("");
    effectTextureAges.Fill(0);
}
