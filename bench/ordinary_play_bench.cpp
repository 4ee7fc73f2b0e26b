// Ordinary play, headless: the real program on the sample game folder, into the story by the quick start,
// through the opening talk, then walking both ways, combos, charges and jumps on the first stage. Of the
// play's frames 120..1920 (after the talk), each beside its goal or yardstick:
// - ms: the whole frame on the compositor (game logic, drawing, present; goal 2), on one band and on the
//   program's default bands;
// - logic_ms: the same frames on the recording backend (the game without drawing);
// - draw_ms and sdl_ms: the frames' draw lists drawn again by the compositor alone and by SDL's software
//   renderer (the yardstick), and their ratio.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/SampleGame.h"
#include "bench/SdlRendererReference.h"
#include "platform/Backend.h"
#include "platform/Compositor.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "runtime/Paths.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "shell/FormQV.h"
#include "tools/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

constexpr long kMeasuredFrom = 120;  // play frames, counted from the end of the opening talk
constexpr long kMeasuredFrames = 1800;
constexpr double kGoalMs = 2;

struct DrawList {
    std::vector<DrawRecord> draws;
    std::vector<TextRecord> texts;
};

// One run of the program; keys follow the screen as a player's would.
// A picture of a texture slot, kept past the shut-down that empties the slots.
struct SlotPicture {
    int slot = 0;
    TextureFilter filter = TextureFilter::None;
    std::shared_ptr<SDL_Surface> picture;
};

struct PlayRun {
    bool keepDrawLists = false;
    long lastFrame = -1;
    long playFrame = -1;  // frames in play since the opening talk ended
    bool talked = false;
    bool closing = false;
    std::chrono::steady_clock::time_point last{};
    std::chrono::steady_clock::duration measured{};
    std::vector<DrawList> drawLists;
    std::vector<SlotPicture> pictures;  // with the draw lists: the slots as the measured frames left them

    void Press(int key, bool down) { SetInjectedKey(key, down); }

    void Keys() {
        const long frame = PresentedFrameCount();
        if (frame == lastFrame) return;  // events are also processed inside a frame
        lastFrame = frame;
        constexpr int kO = 'O', kZ = 'Z', kX = 'X', kEnter = 13, kSpace = 32, kLeft = 37, kRight = 39;
        for (int key : {kO, kZ, kX, kEnter, kSpace, kLeft, kRight}) Press(key, false);
        if (screenMode == 2) {
            Press(kO, titleItem == 1 && frame % 20 < 2);
            return;
        }
        if (screenMode != 1) return;
        if (conversationActive != 0) {
            talked = true;
            Press(kEnter, playFrame < 0);
            return;
        }
        if (!talked) return;  // the opening talk has not begun yet
        ++playFrame;
        const long t = playFrame % 480;
        Press(kRight, t < 150);
        Press(kZ, (t >= 160 && t < 162) || (t >= 166 && t < 168) || (t >= 172 && t < 174) || (t >= 440 && t < 442));
        Press(kX, t >= 200 && t < 260);
        Press(kLeft, t >= 280 && t < 430);
        Press(kSpace, t >= 460 && t < 462);
        if (playFrame >= kMeasuredFrom + kMeasuredFrames && !closing) {
            closing = true;
            if (keepDrawLists) KeepPictures();
            if (CurrentBackend() == BackendKind::Recording) {
                RequestRecordedWindowClose();
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    }

    void KeepPictures() {
        for (int slot = 1; slot < kTextureSlotCount; ++slot) {
            TextureFilter filter = TextureFilter::None;
            if (SDL_Surface* picture = RecordedPicture(slot, &filter))
                pictures.push_back({slot, filter, {SDL_DuplicateSurface(picture), SDL_FreeSurface}});
        }
    }

    void Frame() {
        const auto now = std::chrono::steady_clock::now();
        const bool inWindow = playFrame >= kMeasuredFrom && playFrame < kMeasuredFrom + kMeasuredFrames;
        if (inWindow && playFrame > kMeasuredFrom) measured += now - last;
        last = now;
        Recording& r = Recorded();
        if (inWindow && keepDrawLists) drawLists.push_back(DrawList{r.draws, r.texts});
        r.draws.clear();
        r.texts.clear();
        r.sounds.clear();
    }

    double MsPerFrame() const {
        return std::chrono::duration<double, std::milli>(measured).count() / static_cast<double>(kMeasuredFrames - 1);
    }
};

PlayRun* current = nullptr;

// Plays the sample game once on the backend; the pictures of the recording backend stay for the caller.
PlayRun Play(BackendKind backend, int bands, bool keepDrawLists) {
    ResetPlatformState();
    StartHeadlessGame(bench::SampleGame().string(), 1, backend);
    if (bands > 0) SetDrawBands(bands);
    PlayRun run;
    run.keepDrawLists = keepDrawLists;
    current = &run;
    Hooks().beforeWindowEvents = [] { current->Keys(); };
    Hooks().beforePresent = [] { current->Frame(); };
    RunProgram();
    Hooks() = PlatformHooks{};
    current = nullptr;
    return run;
}

int Bands(const benchmark::State& state) {
    return state.range(0) > 0 ? static_cast<int>(state.range(0)) : platform::DefaultBandCount();
}

void BM_OrdinaryPlay(benchmark::State& state) {
    if (bench::SampleGame().empty()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    double ms = 0, logicMs = 0;
    for (auto _ : state) {
        ms = Play(BackendKind::Sdl, Bands(state), false).MsPerFrame();
        logicMs = Play(BackendKind::Recording, 0, false).MsPerFrame();
    }
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["logic_ms"] = logicMs;
    state.counters["bands"] = Bands(state);
    ResetPlatformState();
}

// The pictures the measured frames drew, as files the compositor can load and as the yardstick's textures
// (the stage does not change in those frames).
void TakePictures(const std::vector<SlotPicture>& pictures, const fs::path& folder, SdlRendererReference& reference) {
    fs::create_directories(folder / "cg");
    for (const SlotPicture& p : pictures) {
        IMG_SavePNG(p.picture.get(), (folder / "cg" / ("slot" + std::to_string(p.slot) + ".qnn")).c_str());
        reference.SetPicture(p.slot, p.picture.get(), p.filter);
    }
}

void BM_OrdinaryPlayDrawListsBesideSdl(benchmark::State& state) {
    if (bench::SampleGame().empty()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    const PlayRun recorded = Play(BackendKind::Recording, 0, true);
    const fs::path pictures = bench::Folder().root / "ordinary-play-pictures";
    auto reference = std::make_unique<SdlRendererReference>();
    TakePictures(recorded.pictures, pictures, *reference);

    ResetPlatformState();
    OpenCompositorHeadless(Bands(state));
    rt::SetProgramFolder(pictures.string());
    for (const SlotPicture& p : recorded.pictures)
        LoadTexture(p.slot, rt::ProgramFolder() + "\\cg\\slot" + std::to_string(p.slot) + ".qnn", 0, p.filter);
    std::chrono::steady_clock::duration ours{}, theirs{};
    long frames = 0;
    for (auto _ : state) {
        for (const DrawList& list : recorded.drawLists) {
            const auto t0 = std::chrono::steady_clock::now();
            DrawThroughPlatform(list.draws, list.texts);
            const auto t1 = std::chrono::steady_clock::now();
            reference->Draw(list.draws, list.texts);
            theirs += std::chrono::steady_clock::now() - t1;
            ours += t1 - t0;
            ++frames;
        }
    }
    const double n = static_cast<double>(frames);
    const double drawMs = std::chrono::duration<double, std::milli>(ours).count() / n;
    const double sdlMs = std::chrono::duration<double, std::milli>(theirs).count() / n;
    state.counters["draw_ms"] = drawMs;
    state.counters["sdl_ms"] = sdlMs;
    state.counters["ratio"] = sdlMs / drawMs;
    state.counters["bands"] = Bands(state);
    reference.reset();
    ResetPlatformState();
}

}  // namespace

// Argument: the compositor's bands (1: one thread; 0: the program's default, the processors up to 8).
BENCHMARK(BM_OrdinaryPlay)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryPlayDrawListsBesideSdl)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
