// The SDL backend: window, renderer, 640 × 480 back buffer, textures, sprites, text, keyboard, pacing.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "runtime/Failure.h"

namespace {

using platform::kBackBufferHeight;
using platform::kBackBufferWidth;

// fontLarge, "ＭＳ Ｐ明朝" bold 13 points. At the 96 dots per inch the original ran at, 13 points are
// 13 × 96 / 72 = 17.3 pixels, which Windows rounds to a 17-pixel em; SDL_ttf sizes fonts at 72 dots per
// inch, so a size of 17 gives that 17-pixel em.
constexpr const char* kFontFamily = "IPAPMincho";
constexpr int kFontPixelSize = 17;

// Rendered text lines kept for reuse, least recently used first out.
constexpr size_t kTextCacheSize = 128;

struct SdlSlot {
    SDL_Texture* texture = nullptr;
    // The same picture with every alpha forced to 0 or 255, for drawing with alpha blending off: drawn
    // with source-alpha blending and an opaque vertex alpha it skips the texels of alpha 0 and puts the
    // rest down opaque, as an alpha-tested draw without blending does.
    SDL_Texture* alphaTested = nullptr;
    int width = 0;
    int height = 0;
};

struct CachedText {
    std::string text;
    uint32_t rgb = 0;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUse = 0;
};

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string FindFontFile(const char* family) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern == nullptr) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The original's virtual-key codes the game tests, from SDL's keyboard state.
void FillKeyTable(platform::KeyTable& keys) {
    keys.fill(false);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (state == nullptr) return;
    auto down = [&](SDL_Scancode code) { return code > SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0; };
    struct FixedKey {
        int code;
        SDL_Scancode first, second;
    };
    static constexpr FixedKey kFixedKeys[] = {
        {13, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, {16, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
        {27, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},  {32, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
        {37, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},    {38, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
        {39, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},   {40, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    };
    for (const FixedKey& key : kFixedKeys) keys[static_cast<size_t>(key.code)] = down(key.first) || down(key.second);
    // Letters and digits by the key that carries them in the current layout, as virtual keys are.
    for (int i = 0; i < 26; ++i) keys[static_cast<size_t>('A' + i)] = down(SDL_GetScancodeFromKey(SDLK_a + i));
    for (int i = 0; i < 10; ++i) keys[static_cast<size_t>('0' + i)] = down(SDL_GetScancodeFromKey(SDLK_0 + i));
}

SDL_Color ColourOf(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

class SdlBackendImpl final : public platform::GraphicsBackend {
public:
    void OpenDevice() override;
    void CloseDevice() override;
    void Reset() override;
    bool StorePicture(int slot, SDL_Surface* picture, TextureFilter filter) override;
    void ReleasePicture(int slot) override;
    void MovePicture(int from, int to) override;
    void DrawSprite(const DrawRecord& draw) override;
    void DrawText(const TextRecord& text) override;
    void Clear() override;
    void Present() override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels) override;
    bool PollWindowEvents(platform::KeyTable& keys) override;
    void ShowCursor(bool shown) override;
    void ShowMessageBox(std::string_view title, std::string_view text, MessageKind kind) override;

private:
    bool CreateRenderer(Uint32 flags);
    void DestroyRenderer();
    SDL_BlendMode BlendModeFor(const DrawRecord& draw) const;
    const CachedText* RenderedLine(std::string_view line, uint32_t rgb);
    void PaceFrame();

    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    bool headless_ = true;
    bool realDisplay_ = false;  // a display a message box can appear on
    bool vsync_ = false;
    bool invSrcColorSupported_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* backBuffer_ = nullptr;
    TTF_Font* font_ = nullptr;
    std::array<SdlSlot, kTextureSlotCount> slots_{};
    std::vector<CachedText> textCache_;
    uint64_t textUse_ = 0;
    uint64_t nextPresent_ = 0;
};

const SDL_BlendMode kInvSrcColorBlend =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);

// A renderer is usable when it can draw into the 640 × 480 back buffer texture.
bool SdlBackendImpl::CreateRenderer(Uint32 flags) {
    renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) return false;
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
        backBuffer_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, kBackBufferWidth,
                                        kBackBufferHeight);
        if (backBuffer_ != nullptr) break;
    }
    if (backBuffer_ == nullptr || SDL_RenderSetLogicalSize(renderer_, kBackBufferWidth, kBackBufferHeight) != 0 ||
        SDL_SetRenderTarget(renderer_, backBuffer_) != 0) {
        DestroyRenderer();
        return false;
    }
    SDL_SetTextureScaleMode(backBuffer_, SDL_ScaleModeLinear);
    // Only a graphics card's presents wait for the retrace: the software renderer reports vsync but its
    // window updates do not wait.
    SDL_RendererInfo info{};
    vsync_ = (flags & SDL_RENDERER_PRESENTVSYNC) != 0 && SDL_GetRendererInfo(renderer_, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    return true;
}

void SdlBackendImpl::DestroyRenderer() {
    if (backBuffer_ != nullptr) SDL_DestroyTexture(backBuffer_);
    backBuffer_ = nullptr;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    vsync_ = false;
}

// The window covers the desktop; the 640 × 480 back buffer is scaled into it with black bars (letterbox).
// Headless (offscreen or dummy video driver) the window is 640 × 480, the renderer is software and no
// present waits for anything.
void SdlBackendImpl::OpenDevice() {
    if (renderer_ != nullptr) return;
    realDisplay_ = false;
    if (!videoStarted_ && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) videoStarted_ = true;
    if (videoStarted_) {
        headless_ = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
        realDisplay_ = !headless_;
        // Headless, the window's surface is a plain block of memory. Left to itself SDL would back it
        // with an OpenGL texture (a software OpenGL where there is no graphics card), which costs
        // milliseconds and helper threads per present for a picture nobody sees.
        if (headless_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const Uint32 windowFlags = SDL_WINDOW_HIDDEN | (headless_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        window_ = SDL_CreateWindow("sidebrawl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBackBufferWidth,
                                   kBackBufferHeight, windowFlags);
    }
    if (window_ != nullptr) {
        bool made = false;
        if (!headless_) {
            SDL_DisplayMode mode{};
            const int display = SDL_GetWindowDisplayIndex(window_);
            const bool at60 = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
                              mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
            made = (at60 && CreateRenderer(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) ||
                   CreateRenderer(SDL_RENDERER_ACCELERATED);
        }
        if (!made) CreateRenderer(SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        ReleaseDevices();
        ShowMessage("エラー？？", "DXが対応していない可能性があります‥？");
        rt::End(1);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // The font is optional: without it text draws nothing.
    if (!ttfStarted_ && TTF_Init() == 0) ttfStarted_ = true;
    if (ttfStarted_) {
        const std::string fontFile = FindFontFile(kFontFamily);
        if (!fontFile.empty()) font_ = TTF_OpenFont(fontFile.c_str(), kFontPixelSize);
        if (font_ != nullptr) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
    }

    // Inverse source colour needs a custom blend mode, which not every renderer has (the software one
    // does not); without it such draws are additive.
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    invSrcColorSupported_ = probe != nullptr && SDL_SetTextureBlendMode(probe, kInvSrcColorBlend) == 0;
    if (probe != nullptr) SDL_DestroyTexture(probe);

    nextPresent_ = 0;
    SDL_ShowWindow(window_);
}

void SdlBackendImpl::CloseDevice() {
    for (CachedText& entry : textCache_) SDL_DestroyTexture(entry.texture);
    textCache_.clear();
    for (int slot = 0; slot < kTextureSlotCount; ++slot) ReleasePicture(slot);
    if (font_ != nullptr) TTF_CloseFont(font_);
    font_ = nullptr;
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
    DestroyRenderer();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void SdlBackendImpl::Reset() {
    CloseDevice();
    headless_ = true;
    realDisplay_ = false;
    invSrcColorSupported_ = false;
    textUse_ = 0;
    nextPresent_ = 0;
}

bool SdlBackendImpl::StorePicture(int slot, SDL_Surface* picture, TextureFilter filter) {
    SdlSlot made;
    made.width = picture->w;
    made.height = picture->h;
    if (renderer_ != nullptr) made.texture = SDL_CreateTextureFromSurface(renderer_, picture);
    if (made.texture != nullptr && SDL_LockSurface(picture) == 0) {
        for (int y = 0; y < picture->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < picture->w; ++x) row[x] = (row[x] & 0xFF000000u) != 0 ? row[x] | 0xFF000000u : 0;
        }
        SDL_UnlockSurface(picture);
        made.alphaTested = SDL_CreateTextureFromSurface(renderer_, picture);
    }
    SDL_FreeSurface(picture);
    if (made.alphaTested == nullptr) {
        if (made.texture != nullptr) SDL_DestroyTexture(made.texture);
        return false;
    }
    const SDL_ScaleMode scale = filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    for (SDL_Texture* texture : {made.texture, made.alphaTested}) {
        SDL_SetTextureScaleMode(texture, scale);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ReleasePicture(slot);
    slots_[static_cast<size_t>(slot)] = made;
    return true;
}

void SdlBackendImpl::ReleasePicture(int slot) {
    SdlSlot& entry = slots_[static_cast<size_t>(slot)];
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    if (entry.alphaTested != nullptr) SDL_DestroyTexture(entry.alphaTested);
    entry = SdlSlot{};
}

void SdlBackendImpl::MovePicture(int from, int to) {
    ReleasePicture(to);
    slots_[static_cast<size_t>(to)] = slots_[static_cast<size_t>(from)];
    slots_[static_cast<size_t>(from)] = SdlSlot{};
}

SDL_BlendMode SdlBackendImpl::BlendModeFor(const DrawRecord& draw) const {
    if (!draw.alphaBlend) return SDL_BLENDMODE_BLEND;  // on the alpha-tested copy
    switch (draw.destBlend) {
        case DestBlend::InvSrcAlpha:
            return SDL_BLENDMODE_BLEND;
        case DestBlend::One:
            return SDL_BLENDMODE_ADD;  // source × source alpha + destination
        case DestBlend::InvSrcColor:
            return invSrcColorSupported_ ? kInvSrcColorBlend : SDL_BLENDMODE_ADD;
    }
    return SDL_BLENDMODE_BLEND;
}

// A texel at (u, v) from the source rectangle's top-left corner lands at
// R(rotation) · ((u · scaleX, v · scaleY) − centre) + centre + dest: the scaled rectangle placed at dest
// (extending left of destX or above destY when its scale is negative, and then mirrored), turned about
// centre + dest. SDL_RenderCopyExF does exactly this; drawing the two triangles through SDL_RenderGeometry
// would be the same on a graphics card, but the software renderer's triangle sampler maps a picture of
// width w with a factor (w − 1) / w and so doubles and drops texels. The part of the source rectangle
// outside the picture draws nothing.
void SdlBackendImpl::DrawSprite(const DrawRecord& draw) {
    if (renderer_ == nullptr || draw.texture < 0 || draw.texture >= kTextureSlotCount) return;
    const SdlSlot& slot = slots_[static_cast<size_t>(draw.texture)];
    if (slot.texture == nullptr) return;
    SDL_Color colour = ColourOf(draw.colour);
    SDL_Texture* texture = slot.texture;
    if (!draw.alphaBlend) {
        if (colour.a == 0) return;  // every texel fails the alpha test
        texture = slot.alphaTested;
        colour.a = 255;
    }
    auto clip = [](int from, int to, int size, int& low, int& high) {
        low = std::clamp(std::min(from, to), 0, size);
        high = std::clamp(std::max(from, to), 0, size);
        return low < high;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!clip(draw.srcLeft, draw.srcRight, slot.width, left, right) ||
        !clip(draw.srcTop, draw.srcBottom, slot.height, top, bottom))
        return;
    const SDL_Rect source{left, top, right - left, bottom - top};
    // The clipped rectangle's edges in the scaled frame (origin at dest).
    const double x0 = (left - draw.srcLeft) * static_cast<double>(draw.scaleX);
    const double x1 = (right - draw.srcLeft) * static_cast<double>(draw.scaleX);
    const double y0 = (top - draw.srcTop) * static_cast<double>(draw.scaleY);
    const double y1 = (bottom - draw.srcTop) * static_cast<double>(draw.scaleY);
    const SDL_FRect dest{static_cast<float>(std::min(x0, x1) + draw.destX),
                         static_cast<float>(std::min(y0, y1) + draw.destY), static_cast<float>(std::abs(x1 - x0)),
                         static_cast<float>(std::abs(y1 - y0))};
    const int flip = (draw.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (draw.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);

    SDL_SetTextureBlendMode(texture, BlendModeFor(draw));
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    if (draw.rotation == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &source, &dest);
        return;
    }
    const SDL_FPoint centre{static_cast<float>(draw.centreX + draw.destX - dest.x),
                            static_cast<float>(draw.centreY + draw.destY - dest.y)};
    // A single-precision quarter turn is 90.0000025 degrees; it is taken as the exact quarter turn it
    // stands for (no visible difference on a graphics card, and the software renderer's exact path).
    double degrees = static_cast<double>(draw.rotation) * 180.0 / std::numbers::pi;
    const double quarters = std::round(degrees / 90.0);
    if (std::abs(degrees - quarters * 90.0) < 1e-3) degrees = quarters * 90.0;
    SDL_RenderCopyExF(renderer_, texture, &source, &dest, degrees, &centre, static_cast<SDL_RendererFlip>(flip));
}

const CachedText* SdlBackendImpl::RenderedLine(std::string_view line, uint32_t rgb) {
    ++textUse_;
    for (CachedText& entry : textCache_) {
        if (entry.rgb == rgb && entry.text == line) {
            entry.lastUse = textUse_;
            return &entry;
        }
    }
    const std::string text(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), ColourOf(rgb | 0xFF000000u));
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    CachedText made{text, rgb, texture, surface->w, surface->h, textUse_};
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (textCache_.size() < kTextCacheSize) {
        textCache_.push_back(std::move(made));
        return &textCache_.back();
    }
    auto oldest = std::min_element(textCache_.begin(), textCache_.end(),
                                   [](const CachedText& a, const CachedText& b) { return a.lastUse < b.lastUse; });
    SDL_DestroyTexture(oldest->texture);
    *oldest = std::move(made);
    return &*oldest;
}

// Left and top aligned in the rectangle and clipped to it; a line ends only at CR (CR LF is one break),
// a lone LF is no character of its own. Text is always drawn with normal alpha blending.
void SdlBackendImpl::DrawText(const TextRecord& text) {
    if (renderer_ == nullptr || font_ == nullptr) return;
    if (text.right <= text.left || text.bottom <= text.top || (text.colour >> 24) == 0) return;
    const SDL_Rect clip{text.left, text.top, text.right - text.left, text.bottom - text.top};
    SDL_RenderSetClipRect(renderer_, &clip);
    const uint8_t alpha = static_cast<uint8_t>(text.colour >> 24);
    const uint32_t rgb = text.colour & 0x00FFFFFFu;
    const int lineHeight = TTF_FontHeight(font_);
    std::string line;
    int y = text.top;
    const std::string_view all = text.text;
    for (size_t i = 0; i <= all.size() && y < text.bottom; ++i) {
        if (i < all.size() && all[i] != '\r') {
            if (all[i] != '\n') line += all[i];
            continue;
        }
        if (!line.empty()) {
            if (const CachedText* rendered = RenderedLine(line, rgb)) {
                SDL_SetTextureAlphaMod(rendered->texture, alpha);
                const int x = text.centred ? text.left + (text.right - text.left - rendered->width) / 2 : text.left;
                const SDL_Rect dest{x, y, rendered->width, rendered->height};
                SDL_RenderCopy(renderer_, rendered->texture, nullptr, &dest);
            }
        }
        line.clear();
        y += lineHeight;
        if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n') ++i;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlBackendImpl::Clear() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

// Presents wait for the vertical retrace where the renderer has vsync on a 60 Hz display; otherwise they
// are spaced to 60 per second, unless the run is headless or the hooks ask for no pacing.
void SdlBackendImpl::PaceFrame() {
    if (vsync_ || headless_ || !Hooks().paced) return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / 60;
    uint64_t now = SDL_GetPerformanceCounter();
    if (nextPresent_ == 0 || now > nextPresent_ + period) {
        nextPresent_ = now + period;  // first frame, or too far behind to catch up
        return;
    }
    while (now < nextPresent_) {
        const uint64_t milliseconds = (nextPresent_ - now) * 1000 / frequency;
        if (milliseconds > 1) SDL_Delay(static_cast<Uint32>(milliseconds - 1));
        now = SDL_GetPerformanceCounter();
    }
    nextPresent_ += period;
}

void SdlBackendImpl::Present() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, backBuffer_, nullptr, nullptr);
    PaceFrame();
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, backBuffer_);
}

bool SdlBackendImpl::ReadBackBuffer(std::vector<uint32_t>& pixels) {
    if (renderer_ == nullptr) return false;
    pixels.assign(static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kBackBufferWidth * 4) != 0)
        return false;
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    return true;
}

bool SdlBackendImpl::PollWindowEvents(platform::KeyTable& keys) {
    if (!videoStarted_) return false;
    bool close = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) close = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
    }
    FillKeyTable(keys);
    return close;
}

void SdlBackendImpl::ShowCursor(bool shown) {
    if (videoStarted_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackendImpl::ShowMessageBox(std::string_view title, std::string_view text, MessageKind kind) {
    if (!realDisplay_) return;
    const std::string titleText(title), bodyText(text);
    const Uint32 icon = kind == MessageKind::Information ? SDL_MESSAGEBOX_INFORMATION : 0;
    SDL_ShowSimpleMessageBox(icon, titleText.c_str(), bodyText.c_str(), window_);
}

}  // namespace

namespace platform {
GraphicsBackend& SdlBackend() {
    static SdlBackendImpl backend;
    return backend;
}
}  // namespace platform
