// The SDL backend: window, keyboard and pacing; every frame is drawn by the compositor into the 640 × 480
// back buffer in memory, and a present hands that one picture to SDL, scaled to the window with black bars.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "platform/Compositor.h"
#include "platform/GameFont.h"
#include "platform/LineCut.h"
#include "platform/TextPictureCache.h"
#include "runtime/Failure.h"

namespace {

using platform::kBackBufferHeight;
using platform::kBackBufferWidth;
using platform::Picture;

// Rendered text lines kept for reuse: 128 of them, 8 MiB of pictures at most.
constexpr size_t kTextCacheSize = 128;
constexpr size_t kTextCacheBytes = size_t{8} << 20;

// The picture of a line's visible part, how far right of the line's whole picture and how much lower than the
// line's top it is drawn.
struct LinePicture {
    const Picture* picture = nullptr;
    int column = 0;
    int drop = 0;
};

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER names the driver SDL chose (it may list several, separated by commas). Where no
// display can be reached SDL falls back to its offscreen driver by itself, and the game would run unseen.
bool VideoDriverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr || driver == nullptr) return false;
    const std::string_view list(asked);
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        if (end - start == std::strlen(driver) && SDL_strncasecmp(list.data() + start, driver, end - start) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// On a display the window is made borderless over the whole desktop before it asks for full screen, so it
// covers the display also where no window manager carries that request out (a bare X server, a kiosk).
// Headless it is 640 × 480.
SDL_Window* CreateWindow(bool headless) {
    SDL_Rect area{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBackBufferWidth, kBackBufferHeight};
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!headless) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) area = desktop;
    }
    return SDL_CreateWindow("sidebrawl", area.x, area.y, area.w, area.h, flags);
}

// Said once a run: a player without the fonts would otherwise see boxes and never learn why.
void ReportMissingFont(const std::string& found) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "the Japanese font %s was not found%s%s: the game's texts cannot be shown "
                 "(Debian: apt-get install fonts-ipafont-mincho)\n",
                 platform::kGameFontFamily, found.empty() ? "" : "; using ", found.c_str());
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

// The pixels of an SDL surface as a picture (ARGB8888); false when it cannot be read.
bool PictureFromSurface(SDL_Surface* surface, TextureFilter filter, Picture& picture) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return false;
    const bool locked = SDL_LockSurface(argb) == 0;
    if (locked) {
        picture.width = argb->w;
        picture.height = argb->h;
        picture.filter = filter;
        picture.texels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            std::memcpy(picture.texels.data() + static_cast<size_t>(y) * argb->w,
                        static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                        static_cast<size_t>(argb->w) * 4);
        }
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return locked;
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
    void SetBands(int count) { compositor_.SetBandCount(count); }

private:
    bool CreateRenderer(Uint32 flags);
    void DestroyRenderer();
    void OpenFont();
    const Picture* RenderedLine(std::string_view line, uint32_t rgb);
    LinePicture VisiblePart(std::string_view line, uint32_t rgb, int from, int to);
    void DrawLine(std::string_view line, const TextRecord& text, int y);
    void PaceFrame();

    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    bool headless_ = true;
    bool realDisplay_ = false;  // a display a message box can appear on
    bool vsync_ = false;
    bool open_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;  // the back buffer's copy on the renderer's side
    TTF_Font* font_ = nullptr;
    platform::Compositor compositor_;
    std::array<Picture, kTextureSlotCount> slots_{};
    platform::TextPictureCache textCache_{kTextCacheSize, kTextCacheBytes};
    platform::LineCut lineCut_;
    uint64_t nextPresent_ = 0;
};

// A renderer is usable when it can take the 640 × 480 picture as a streaming texture.
// Whether an "accelerated" renderer is OpenGL drawn by the processor (Mesa's llvmpipe or softpipe where there
// is no graphics card): scaling the picture to a large window that way costs more than SDL's own software
// renderer, which then presents instead.
bool DrawsWithTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) return false;
    const std::string rendererName(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (rendererName.find(software) != std::string::npos) return true;
    return false;
}

// While an accelerated renderer is being tried, llvmpipe (Mesa's OpenGL on the processor, which the probe
// above always passes over) is told to start no drawing threads: Mesa keeps a driver's screen, and with it
// llvmpipe's two pools of a thread per processor, until the display connection closes, even once its last
// context is gone. No other driver reads the variable, and it is put back as it was afterwards.
class NoLlvmpipeThreads {
public:
    NoLlvmpipeThreads() {
        if (const char* set = std::getenv(kVariable)) saved_ = set;
        setenv(kVariable, "0", 1);
    }
    ~NoLlvmpipeThreads() {
        if (saved_) {
            setenv(kVariable, saved_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    NoLlvmpipeThreads(const NoLlvmpipeThreads&) = delete;
    NoLlvmpipeThreads& operator=(const NoLlvmpipeThreads&) = delete;

private:
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    std::optional<std::string> saved_;
};

// Whether this process can see a graphics card: a DRM device or the device of NVIDIA's own driver. Without
// one OpenGL can only draw with the processor, which is passed over anyway, so it is not tried at all: once
// loaded, Mesa and its LLVM stay mapped for the whole run (some 70 MB).
bool MaySeeAGraphicsCard() {
    std::error_code error;
    for (const char* device : {"/dev/dri", "/dev/nvidiactl"})
        if (std::filesystem::exists(device, error)) return true;
    return false;
}

bool SdlBackendImpl::CreateRenderer(Uint32 flags) {
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_ == nullptr) return false;
    if ((flags & SDL_RENDERER_SOFTWARE) == 0 && DrawsWithTheProcessor(renderer_)) {
        DestroyRenderer();
        return false;
    }
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kBackBufferWidth,
                                kBackBufferHeight);
    if (screen_ == nullptr || SDL_RenderSetLogicalSize(renderer_, kBackBufferWidth, kBackBufferHeight) != 0) {
        DestroyRenderer();
        return false;
    }
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeLinear);
    // Only a graphics card's presents wait for the retrace: the software renderer reports vsync but its
    // window updates do not wait.
    SDL_RendererInfo info{};
    vsync_ = (flags & SDL_RENDERER_PRESENTVSYNC) != 0 && SDL_GetRendererInfo(renderer_, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    return true;
}

void SdlBackendImpl::DestroyRenderer() {
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    screen_ = nullptr;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    vsync_ = false;
}

void SdlBackendImpl::OpenFont() {
    if (!ttfStarted_ && TTF_Init() == 0) ttfStarted_ = true;
    if (!ttfStarted_) return;
    const platform::FontFile file = platform::FindGameFont();
    font_ = platform::OpenGameFont(file);
    lineCut_.SetFont(font_);
    if (font_ == nullptr || !file.japanese) ReportMissingFont(font_ != nullptr ? file.path : "");
}

// The window covers the desktop, where the back buffer is shown scaled with black bars (letterbox); the
// renderer is whatever SDL gives, preferring a graphics card with vsync. Headless (offscreen or dummy
// video driver) the window is 640 × 480 and nothing is shown.
void SdlBackendImpl::OpenDevice() {
    if (open_) return;
    realDisplay_ = false;
    if (!videoStarted_ && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) videoStarted_ = true;
    if (videoStarted_) {
        const char* driver = SDL_GetCurrentVideoDriver();
        headless_ = IsHeadlessDriver(driver);
        realDisplay_ = !headless_;
        if (!headless_ || VideoDriverAskedFor(driver)) {
            window_ = CreateWindow(headless_);
        } else {
            std::fprintf(stderr, "sidebrawl: no display could be reached (DISPLAY is not set, or its server "
                                 "does not answer)\n");
        }
    }
    if (window_ != nullptr) {
        bool made = false;
        if (!headless_ && MaySeeAGraphicsCard()) {
            SDL_DisplayMode mode{};
            const int display = SDL_GetWindowDisplayIndex(window_);
            const bool at60 = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
                              mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
            const NoLlvmpipeThreads probing;
            made = (at60 && CreateRenderer(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) ||
                   CreateRenderer(SDL_RENDERER_ACCELERATED);
        }
        if (!made) {
            // The window's surface then is plain memory shown by the window system (or nobody, headless),
            // not an OpenGL texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            CreateRenderer(SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer_ == nullptr) {
        ReleaseDevices();
        ShowMessage("エラー？？", "DXが対応していない可能性があります‥？");
        rt::End(1);
    }
    open_ = true;
    compositor_.Clear();
    OpenFont();  // optional: without it text draws nothing
    nextPresent_ = 0;
    SDL_ShowWindow(window_);
}

void SdlBackendImpl::CloseDevice() {
    compositor_.Finish();
    textCache_.Clear();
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
    open_ = false;
}

void SdlBackendImpl::Reset() {
    CloseDevice();
    headless_ = true;
    realDisplay_ = false;
    nextPresent_ = 0;
}

bool SdlBackendImpl::StorePicture(int slot, SDL_Surface* picture, TextureFilter filter) {
    Picture made;
    const bool usable = open_ && PictureFromSurface(picture, filter, made);
    SDL_FreeSurface(picture);
    if (!usable) return false;
    compositor_.Finish();  // queued draws may show what the slot holds now
    slots_[static_cast<size_t>(slot)] = std::move(made);
    return true;
}

void SdlBackendImpl::ReleasePicture(int slot) {
    compositor_.Finish();
    slots_[static_cast<size_t>(slot)] = Picture{};
}

void SdlBackendImpl::MovePicture(int from, int to) {
    compositor_.Finish();
    slots_[static_cast<size_t>(to)] = std::move(slots_[static_cast<size_t>(from)]);
    slots_[static_cast<size_t>(from)] = Picture{};
}

void SdlBackendImpl::DrawSprite(const DrawRecord& draw) {
    if (!open_ || draw.texture < 0 || draw.texture >= kTextureSlotCount) return;
    const Picture& picture = slots_[static_cast<size_t>(draw.texture)];
    if (picture.texels.empty()) return;
    compositor_.DrawSprite(picture, draw);
}

const Picture* SdlBackendImpl::RenderedLine(std::string_view line, uint32_t rgb) {
    if (const Picture* kept = textCache_.Find(line, rgb)) return kept;
    const std::string text(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), ColourOf(rgb | 0xFF000000u));
    if (surface == nullptr) return nullptr;
    Picture picture;
    const bool read = PictureFromSurface(surface, TextureFilter::None, picture);
    SDL_FreeSurface(surface);
    if (!read) return nullptr;
    // A queued draw may show a picture the cache drops.
    return textCache_.Keep(line, rgb, std::move(picture), [this] { compositor_.Finish(); });
}

// A line seen only in the columns [from, to) of its whole picture: only the characters about them are
// rendered, with a margin past either edge (platform/LineCut), so that the pixels seen are those of the whole
// line's picture, drawn as far right and as much lower as they lie in it.
LinePicture SdlBackendImpl::VisiblePart(std::string_view line, uint32_t rgb, int from, int to) {
    platform::LineCut::Span span = lineCut_.Visible(line, from, to);
    const auto render = [&] {
        return span.first < span.last ? RenderedLine(line.substr(span.first, span.last - span.first), rgb) : nullptr;
    };
    const Picture* picture = render();
    while (picture != nullptr && span.last < line.size() && span.column + picture->width < span.reach) {
        span.last = platform::LineCut::Longer(line, span);
        picture = render();
    }
    if (picture == nullptr) return {};
    return {picture, span.column, lineCut_.Drop(line, span)};
}

// A line is placed by the width of its whole picture: a line rendered whole keeps it with its picture, any
// other is measured without rendering it.
void SdlBackendImpl::DrawLine(std::string_view line, const TextRecord& text, int y) {
    const platform::PixelRect clip{text.left, text.top, text.right, text.bottom};
    const uint32_t colour = (text.colour & 0xFF000000u) | 0x00FFFFFFu;
    const uint32_t rgb = text.colour & 0x00FFFFFFu;
    const Picture* whole = textCache_.Find(line, rgb);
    int x = text.left;  // where the line's whole picture begins
    if (text.centred) x += (text.right - text.left - (whole != nullptr ? whole->width : lineCut_.Width(line))) / 2;
    const int seenLeft = std::max(text.left, 0), seenRight = std::min(text.right, kBackBufferWidth);
    if (seenRight <= std::max(seenLeft, x)) return;
    const LinePicture part = whole != nullptr ? LinePicture{whole} : VisiblePart(line, rgb, seenLeft - x, seenRight - x);
    if (part.picture != nullptr) compositor_.DrawPicture(*part.picture, x + part.column, y + part.drop, colour, clip);
}

// Left (or centred) and top aligned in the rectangle and clipped to it; a line ends only at CR (CR LF is one break),
// a lone LF is no character of its own. Text is always drawn with normal alpha blending.
void SdlBackendImpl::DrawText(const TextRecord& text) {
    if (!open_ || font_ == nullptr) return;
    if (text.right <= text.left || text.bottom <= text.top || (text.colour >> 24) == 0) return;
    const int lineHeight = TTF_FontHeight(font_);
    const int bottom = std::min(text.bottom, kBackBufferHeight);
    std::string_view rest = text.text;
    std::string withoutLineFeeds;
    for (int y = text.top; y < bottom; y += lineHeight) {
        const size_t end = std::min(rest.find('\r'), rest.size());
        std::string_view line = rest.substr(0, end);
        if (line.find('\n') != std::string_view::npos) {
            withoutLineFeeds.assign(line);
            std::erase(withoutLineFeeds, '\n');
            line = withoutLineFeeds;
        }
        if (!line.empty()) DrawLine(line, text, y);
        if (end == rest.size()) break;
        rest.remove_prefix(rest.substr(end, 2) == "\r\n" ? end + 2 : end + 1);
    }
}

void SdlBackendImpl::Clear() {
    if (open_) compositor_.Clear();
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

// The back buffer goes to the renderer as one texture, drawn over the whole window keeping its shape.
// Headless the picture is made all the same (captures read it), but there is nobody to show it to.
void SdlBackendImpl::Present() {
    if (!open_) return;
    const uint32_t* frame = compositor_.Pixels();
    if (headless_) return;
    SDL_UpdateTexture(screen_, nullptr, frame, kBackBufferWidth * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    PaceFrame();
    SDL_RenderPresent(renderer_);
}

bool SdlBackendImpl::ReadBackBuffer(std::vector<uint32_t>& pixels) {
    if (!open_) return false;
    const uint32_t* frame = compositor_.Pixels();
    pixels.assign(frame, frame + static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight);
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

void SetDrawBands(int count) { static_cast<SdlBackendImpl&>(platform::SdlBackend()).SetBands(count); }
