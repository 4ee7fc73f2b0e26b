// The heaviest in-game frame: ten actor slots in play (player, item, companion, six enemies and a
// minion), all three layers named, fifteen emitters full of particles, the whole HUD with a popping combo,
// the charge bar and the move caption, and ten damage numbers in flight. Drawn through the recording
// backend and through SDL's software renderer on the offscreen driver (ms per frame; see the medians).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "actors/Actors.h"
#include "actors/gameMain.h"
#include "actors/stgFile.h"
#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/charaselect.h"
#include "shell/FILELOAD.h"
#include "shell/FormQV.h"
#include "shell/angou.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEmitters = 15;
constexpr long kRestartEvery = 500;  // frames after which the particles are put back to their full state

// Kind 3, one emission per tick in 16 directions, particles circling for the whole run.
constexpr char kDefinition[] =
    "3,32,0,32,32\r\n24,8,2000000000\r\n1,32000,32767\r\n1,1,0.6,0.5,0\r\n1,16,2,0,360,1,999,0.05,0.01\r\n";

struct Picture {
    const char* file;
    int slot, width, height;
    uint32_t colorKey;
};
// The pictures the frame draws, at the sizes of the sample game.
constexpr Picture kPictures[] = {
    {"mozi.qtt", 60, 256, 128, 0x000000FF}, {"face.qnn", 63, 256, 256, 0x000000FF},
    {"life.qtt", 16, 256, 64, 0x000000FF},  {"life2.qtt", 17, 256, 64, 0x000000FF},
    {"place.qtt", 9, 256, 256, 0xFF000000}, {"black.qpg", 98, 640, 30, 0x000000FF},
    {"particle.qnn", 140, 256, 128, 0xFF000000},
};

using Emitters = decltype(particleEmitters);

fs::path MakeProgramFolder() {
    char name[] = "/tmp/game-frame-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    const fs::path folder = name;
    fs::create_directories(folder / "stk");
    fs::create_directories(folder / "temp" / "cg");
    std::ofstream(folder / "stk" / "bench.qvp", std::ios::binary) << kDefinition;
    for (const Picture& p : kPictures) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xC0A08060);
        IMG_SavePNG(s, (folder / "temp" / "cg" / p.file).c_str());
        SDL_FreeSurface(s);
    }
    rt::SetProgramFolder(folder.string());
    dataBasePath = rt::ProgramFolder() + "\\temp";
    return folder;
}

void LoadPictures() {
    for (const Picture& p : kPictures)
        if (!LoadTexture(p.slot, dataBasePath + "\\cg\\" + p.file, p.colorKey)) abort();
}

// What changes from frame to frame and is put back before each one: the combo pops in afresh, the caption
// shows its glow, and the damage numbers stay in flight.
void RefreshHud() {
    comboShowFrames = 300;
    moveNameTimer = 200;
    for (int16_t i = 1; i <= 10; ++i) {
        popupActive(i) = 1;
        if (popupAge(i) >= 89) popupAge(i) = 0;
        popupY(i) = 300;
        popupX(i) = 100 + 40 * i;
    }
}

void SetUpPlay() {
    ResetActorTables();
    ResetGameMainState();
    ResetHukugouShoriState();
    ResetParticleState();
    ResetFormState();
    rt::SeedRandom(1);
    effectsLevel = 0;
    spLevel = 5;
    gameMode = 1;
    stageNumber = 3;
    conversationActive = 0;
    worldHidden = 0;
    farLayerImage = "far.qnn";
    mainLayerImage = "main.qpg";
    frontLayerImage = "front.qnn";
    sceneTint = actorTint = 0xFFFFFF;
    const int16_t slots[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 2};
    for (int n = 0; n < 10; ++n) {
        actors(slots[n]).state = stateNeutral;
        actorX(slots[n]) = 100 + 50 * n;
        actorY(slots[n]) = 420 - 13 * n;
    }
    actors(1).motionPrefix = "tia";
    actors(1).hp = 180;
    guardGauge(1) = 200;
    livesLeft = 3;
    score = 1234567;
    bestComboHits = 42;
    bestComboDamage = 98765;
    comboSlot = 6;
    comboHits(6) = 17;
    comboDamage(6) = 4321;
    chargeFrames = 150;
    shownMoveName = "疾風連斬";
    for (int16_t i = 1; i <= 10; ++i) {
        popupValue(i) = 60 * i;
        popupAge(i) = static_cast<int16_t>(8 * i);
    }
    for (int e = 1; e <= kEmitters; ++e) SpawnParticleEffect("bench", 60.0 + 35 * e, 240);
    for (int frame = 0; frame < kAllocatableParticles + 10; ++frame) {
        DrawParticleEmitters();
        ClearRecording();
    }
}

void RunFrames(benchmark::State& state) {
    const auto start = std::make_unique<Emitters>(particleEmitters);
    long frames = 0;
    size_t drawsPerFrame = 0;
    for (auto _ : state) {
        if (++frames % kRestartEvery == 0) {
            state.PauseTiming();
            particleEmitters = *start;
            state.ResumeTiming();
        }
        RefreshHud();
        RunGameFrame();
        Recording& r = Recorded();  // kept at their capacity: no allocation per frame
        benchmark::DoNotOptimize(r.draws.data());
        drawsPerFrame = r.draws.size();
        r.draws.clear();
        r.texts.clear();
        r.sounds.clear();
    }
    if (drawsPerFrame > 0) state.counters["draws"] = static_cast<double>(drawsPerFrame);
}

// The play state is built on the recording backend (the particles' warm-up frames draw outside any
// scene), then the frames run on the backend asked for.
void BenchmarkOn(benchmark::State& state, BackendKind backend) {
    ResetPlatformState();
    const fs::path folder = MakeProgramFolder();
    SetUpPlay();
    if (backend == BackendKind::Sdl) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SelectBackend(BackendKind::Sdl);
        Hooks().paced = false;
        InitDirect3D();
    }
    LoadPictures();
    RunFrames(state);
    ResetPlatformState();
    fs::remove_all(folder);
}

void BM_HeaviestGameFrameRecording(benchmark::State& state) { BenchmarkOn(state, BackendKind::Recording); }
void BM_HeaviestGameFrameSdlSoftware(benchmark::State& state) { BenchmarkOn(state, BackendKind::Sdl); }

}  // namespace

BENCHMARK(BM_HeaviestGameFrameRecording)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeaviestGameFrameSdlSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
