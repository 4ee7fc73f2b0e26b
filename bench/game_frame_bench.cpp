// The heaviest in-game frame the game allows, once on a type 1 stage (stage 1, neutral colours: far layers,
// twenty birds, the light shaft, five flares and the chimney smoke) and once on a water stage (type 3, the
// rim colours: swaying, drifting and fading water pictures and the flicker):
// - fifteen emitters each holding the 250 particles its allocator can hand out (slots 1..250 of 500),
//   drawn at 32 × 32 and turning;
// - every slot the frame runs: the player in a move with its glow, the pickup item, the companion walking,
//   and the six enemy slots; player, companion and enemies with the longest trail (ZAN 19: twenty ghosts
//   with their weapons) and ten attached frame animations each, half behind and half in front;
// - the whole HUD with a popping combo, the charge bar, the move caption and its glow, and ten damage
//   numbers in flight.
// Drawn through the recording backend (the game's own cost) and through the compositor on the offscreen
// driver (the whole frame, on one band and on the program's default bands); and the frame's draw list drawn
// in turns by the compositor and by SDL's software renderer, the yardstick. Counters, each beside its goal:
// ms per frame (goal 1 ms recording, 8 ms the compositor), the share of the 16.7 ms frame, the game's heap
// allocations per frame (global operator new, goal 0) and SDL's (SDL_malloc and friends, for information),
// draws per frame; beside SDL: sdl_ms and the ratio (goal 15).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include <new>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "bench/SdlRendererReference.h"
#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "platform/Compositor.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/INUACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/gameMain.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

// ---- Counting allocations: the game's (operator new) and SDL's (its memory functions) ----

namespace {
std::atomic<long> gameAllocations{0};
std::atomic<long> sdlAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gameAllocations.fetch_add(1, std::memory_order_relaxed);

    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gameAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
namespace {
// Out of line, so that the compiler sees no free of what it takes for a new expression's memory.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

void* SdlMalloc(size_t size) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* SdlCalloc(size_t count, size_t size) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(count, size);
}
void* SdlRealloc(void* p, size_t size) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, size);
}
void SdlFree(void* p) { std::free(p); }

// SDL's memory functions must be set before SDL allocates anything.
const bool sdlCounted = SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0;

namespace fs = std::filesystem;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kEmitters = 15;
constexpr long kRestartEvery = 500;  // frames after which the particles are put back to their full state
constexpr int16_t kGhostCount = 19;  // ZAN 19: ghosts at history steps 5, 10, ... 100
constexpr int16_t kEffectEntries = 10;
constexpr int kGameSlots[] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kEnemyTextureSlot = 20;
constexpr double kViewLeft = 680;  // the world x at the view's left edge while the frame runs  // enemy texture-cache entry e is slot e + 19

// Kind 3, one emission per tick in 16 directions, particles of 32 × 32 turning and circling for the run.
constexpr char kParticleDefinition[] =
    "3,32,0,32,32\r\n32,32,2000000000\r\n1,32000,32767\r\n1,1,0.6,0.5,0\r\n1,16,2,0,360,1,999,0.05,0.05\r\n";

struct Picture {
    const char* file;
    int slot;
    int width, height;
    uint32_t fill;  // ARGB; the sprite sheets are translucent everywhere, so every texel is blended
    uint32_t colorKey;
    TextureFilter filter;
};
// The pictures the frame draws, at the sizes and filters of the sample game. Slots 4 and 5 are the
// stage-type pictures and differ by stage type.
constexpr TextureFilter kNone = TextureFilter::None;
constexpr TextureFilter kLinear = TextureFilter::Linear;
constexpr Picture kPictures[] = {
    {"main.qpg", 1, 1024, 512, 0xFF4A6A4A, 0xAA000001, kNone},
    {"front.qnn", 2, 1024, 128, 0x802A3A2A, 0xAA000001, kNone},
    {"far.qpg", 3, 1024, 256, 0xFF3A5A7A, 0xAA000001, kNone},
    {"iconanim.qpg", 8, 256, 256, 0xFF304070, 0xFF000000, kLinear},
    {"place.qtt", 9, 256, 256, 0xFF404040, 0xFF000000, kNone},
    {"figtial1.qnn", 10, 1024, 1024, 0xC0C87850, 0x000000FF, kNone},
    {"W001.qnn", 11, 128, 128, 0xC0806040, 0xFF000000, kLinear},
    {"zinub1.qnn", 12, 512, 256, 0xC0706050, 0x000000FF, kNone},
    {"kage.qtt", 15, 128, 128, 0xC0202020, 0xFFFFFFFF, kNone},
    {"life.qtt", 16, 256, 64, 0xC0A08060, 0x000000FF, kNone},
    {"life2.qtt", 17, 256, 64, 0xC0A08060, 0x000000FF, kNone},
    {"sunlight.qpg", 19, 256, 480, 0xFF101010, 0x000000FF, kNone},
    {"mozi.qtt", 60, 256, 128, 0xC0A08060, 0x000000FF, kNone},
    {"face.qnn", 63, 256, 256, 0xFF203040, 0x000000FF, kNone},
    {"black.qpg", 98, 640, 30, 0xFF000000, 0x000000FF, kNone},
    {"normal1.qnn", 100, 256, 256, 0xC0FFC080, 0x000000FF, kLinear},
    {"light1.qnn", 101, 256, 256, 0xC0FFFFFF, 0x000000FF, kNone},
    {"particle.qnn", 140, 256, 128, 0xC0FFFFFF, 0xFF000000, kLinear},
};
constexpr Picture kType1Pictures[] = {
    {"marine-back.qpg", 4, 1024, 256, 0xFF5080B0, 0xAA000001, kNone},
    {"bird2.qnn", 5, 576, 64, 0xC0303030, 0xAA000001, kNone},
};
constexpr Picture kType3Pictures[] = {
    {"sea2.qtt", 4, 512, 256, 0x80306080, 0xAA000001, kNone},
    {"sea3.qtt", 5, 1024, 256, 0x80408090, 0xAA000001, kNone},
};

const char* const kEnemyNames[] = {"アント", "ビッグジェリー", "ロストソウル", "エルク", "パンジー", "ビー"};

struct Stage {
    int16_t type, number, colourPreset;
    const Picture* pictures;  // slots 4 and 5
};
constexpr Stage kType1Stage{1, 1, 1, kType1Pictures};
constexpr Stage kType3Stage{3, 2, 3, kType3Pictures};

using Emitters = decltype(particleEmitters);

// A motion script: a shown first line, ZAN, `cells` display lines across a sheet, RET, and weapon poses.
std::string MotionScript(int cellWidth, int cellHeight, int cells, int columns, int lineFrames) {
    const std::string size = std::to_string(cellWidth) + "," + std::to_string(cellHeight) + "," +
                             std::to_string(-cellWidth / 2) + "," + std::to_string(-cellHeight);
    std::string text = "HY,0,0," + size + ",1,0,0\r\nZAN," + std::to_string(kGhostCount) + "\r\n";
    for (int i = 0; i < cells; ++i)
        text += "HY," + std::to_string(i % columns * cellWidth) + "," + std::to_string(i / columns * cellHeight) +
                "," + size + "," + std::to_string(lineFrames) + ",0,0\r\n";
    text += "RET,0,0\r\n";
    for (int i = 0; i < cells; ++i) text += "WY,0,0,20,-40,0.25," + std::to_string(lineFrames) + "\r\n";
    return text;
}

void WritePicture(const fs::path& folder, const Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, p.fill);
    IMG_SavePNG(s, (folder / "temp" / "cg" / p.file).c_str());
    SDL_FreeSurface(s);
}

fs::path MakeProgramFolder() {
    char name[] = "/tmp/game-frame-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    const fs::path folder = name;
    fs::create_directories(folder / "stk");
    fs::create_directories(folder / "temp" / "cg");
    std::ofstream(folder / "stk" / "bench.qvp", std::ios::binary) << kParticleDefinition;
    std::ofstream(folder / "stk" / "tiabench.qvn", std::ios::binary) << MotionScript(100, 128, 30, 10, 3);
    std::ofstream(folder / "stk" / "bnzido3.qvn", std::ios::binary) << MotionScript(64, 64, 8, 8, 6);
    std::ofstream(folder / "stk" / "bnekam1.qvn", std::ios::binary) << MotionScript(128, 128, 8, 4, 10);
    for (const Picture& p : kPictures) WritePicture(folder, p);
    for (const Picture* set : {kType1Pictures, kType3Pictures})
        for (int i = 0; i < 2; ++i) WritePicture(folder, set[i]);
    WritePicture(folder, {"zsmp1.qnn", 0, 512, 512, 0xC0305030, 0, kLinear});
    WritePicture(folder, {"Wsmp.qnn", 0, 128, 128, 0xC0605040, 0, kLinear});
    rt::SetProgramFolder(folder.string());
    dataBasePath = rt::ProgramFolder() + "\\temp";
    return folder;
}

void Load(const Picture& p) {
    if (!LoadTexture(p.slot, dataBasePath + "\\cg\\" + p.file, p.colorKey, p.filter)) abort();
}

template <typename Each>
void ForEachPicture(const Stage& stage, Each each) {
    for (const Picture& p : kPictures) each(p);
    for (int i = 0; i < 2; ++i) each(stage.pictures[i]);
    for (int e = 0; e < 6; ++e) each({"zsmp1.qnn", kEnemyTextureSlot + e, 0, 0, 0, 0xFF000000, kLinear});
    for (int slot = 5; slot <= 10; ++slot) each({"Wsmp.qnn", 29 + slot, 0, 0, 0, 0xFF000000, kLinear});
}

void LoadPictures(const Stage& stage) { ForEachPicture(stage, Load); }

// Ten frame animations on a slot, half behind it and half in front, every other one additive; each
// frame lasts longer than a restart period.
void AttachEffects(int16_t slot) {
    for (int16_t e = 1; e <= kEffectEntries; ++e) {
        ActorEffect& r = actorEffects(slot, e);
        r.frame = 1;
        r.frameTimer = 0;
        r.layer = e % 2 == 0 ? 2 : 3;
        r.additive = e % 2;
        r.texture = 100;
        r.x = static_cast<int16_t>(actorX(slot) - 30 + 6 * e);
        r.y = static_cast<int16_t>(actorY(slot) - 120 + 4 * e);
        for (int16_t f = 1; f <= 100; ++f) {
            r.offsetX(f) = -32;
            r.offsetY(f) = -32;
            r.srcLeft(f) = static_cast<int16_t>(64 * (e % 4));
            r.srcTop(f) = static_cast<int16_t>(64 * (e / 4));
            r.srcSize(f) = 64;
            r.colour(f) = 0xCCFFFFFF;
            r.scale(f) = 1.5;
            r.frameDuration(f) = 1000;
        }
    }
}

// What the frame changes and is put back before each one, so that every frame is the same heaviest one:
// the actors stay in their states and places (their trails stay full), the move goes on with its glow,
// the effects stay on their first frame, twenty birds flap, the combo pops in afresh, the caption shows
// its glow and the damage numbers stay in flight.
void RefreshFrame() {
    for (int slot : kGameSlots) {
        const auto s = static_cast<int16_t>(slot);
        for (int16_t e = 1; e <= kEffectEntries; ++e) {
            ActorEffect& r = actorEffects(s, e);
            r.frame = 1;
            r.frameTimer = 0;
            r.layer = e % 2 == 0 ? 2 : 3;
        }
    }
    // The view shows world x 680..1320. The companion walks towards the player from 300 pixels away and
    // the enemies stand on both sides of it, none within reach of another.
    actorX(playerSlot) = 1000;
    actorY(playerSlot) = 380;
    actorX(itemSlot) = 900;
    actorY(itemSlot) = 420;
    actorX(companionSlot) = 700;
    actorY(companionSlot) = 340;
    for (int16_t slot = 5; slot <= 10; ++slot) {
        actorX(slot) = 760 + 100 * (slot - 5);
        actorY(slot) = 280 + 30 * (slot - 5);
    }
    for (int slot = 5; slot <= 10; ++slot) actors(static_cast<int16_t>(slot)).state = stateNeutral;
    actors(itemSlot).state = 1;
    actors(companionSlot).state = stateWalking;
    playerAction = "ATK1";
    glowFrames(playerSlot) = 10;
    for (int16_t i = 1; i <= 20; ++i) {
        ambientKind(i) = 3;
        ambientX(i) = 100 + 40 * i;
        ambientY(i) = 20 + 5 * i;
        ambientSpeedX(i) = -1;
        ambientSpeedY(i) = 0;
    }
    comboShowFrames = 300;
    moveNameTimer = 200;
    for (int16_t i = 1; i <= 10; ++i) {
        popupActive(i) = 1;
        if (popupAge(i) >= 89) popupAge(i) = 0;
        popupY(i) = 300;
        popupX(i) = 100 + 40 * i;
    }
}

void SetUpPlay(const Stage& stage) {
    ResetActorTables();
    ResetGameMainState();
    ResetHukugouShoriState();
    ResetParticleState();
    ResetFormState();
    ResetHaikeiHyoziState();
    ResetInuActionState();
    ResetTialActionState();
    ResetSoundState();  // each run has a folder of its own, so the sound names of the last one are stale
    rt::SeedRandom(1);
    effectsLevel = 0;
    spLevel = 5;
    gameMode = 1;
    gameSubState = 0;
    stageType = stage.type;
    stageNumber = stage.number;
    colourPreset = stage.colourPreset;
    walkMinX = 0;
    walkMaxX = 2000;
    walkMinY = 250;
    walkMaxY = 460;
    conversationActive = 0;
    worldHidden = 0;
    farLayerImage = "far.qpg";
    mainLayerImage = "main.qpg";
    frontLayerImage = "front.qnn";
    sceneTint = actorTint = 0xFFFFFF;
    selectedCompanion = 1;
    selectedWeapon(1) = 1;

    ActorRecord& player = actors(playerSlot);
    player.name = "ティアル";
    player.motionPrefix = "tia";
    player.state = stateNeutral;
    player.hp = 180;
    player.maxHp = 250;
    player.speedFactor = 1.0f;
    player.facing = 1;
    guardGauge(playerSlot) = 200;
    ActorRecord& dog = actors(companionSlot);
    dog.name = "イヌッピー";
    dog.motionPrefix = "bnz";
    for (int16_t slot = 5; slot <= 10; ++slot) {
        ActorRecord& a = actors(slot);
        a.name = kEnemyNames[slot - 5];
        a.motionPrefix = "bne";
        a.textureIndex = static_cast<int16_t>(kEnemyTextureSlot + slot - 5);
        a.weaponTexture = "Wsmp";
        a.thinkRange = 30000;  // the bands rarely fire: the enemies stay on their idle motion
        a.hp = 100;
    }
    RefreshFrame();
    LoadMotionScript(playerSlot, "tiabench");
    LoadMotionScript(companionSlot, "bnzido3");
    for (int16_t slot = 5; slot <= 10; ++slot) LoadMotionScript(slot, "bnekam1");
    for (int slot : kGameSlots) AttachEffects(static_cast<int16_t>(slot));

    livesLeft = 3;
    score = 1234567;
    bestComboHits = 42;
    bestComboDamage = 98765;
    comboSlot = 6;
    comboHits(6) = 17;
    comboDamage(6) = 4321;
    shownMoveName = "疾風連斬";
    SetInjectedKey(88, true);  // the charge key held: the charge bar fills and flashes at each level
    for (int16_t i = 1; i <= 10; ++i) {
        popupValue(i) = 60 * i;
        popupAge(i) = static_cast<int16_t>(8 * i);
    }
    // Spread over the view (world x 680..1320), each circling within forty pixels of its point.
    for (int e = 1; e <= kEmitters; ++e) SpawnParticleEffect("bench", kViewLeft + 60.0 + 35 * e, 140 + 15 * e);
    // The particles fill their emitters and every trail fills its hundred history steps.
    for (int frame = 0; frame < kAllocatableParticles + 10; ++frame) {
        RefreshFrame();
        RunGameFrame();
        Recording& r = Recorded();  // emptied, but kept at its capacity
        r.draws.clear();
        r.texts.clear();
        r.sounds.clear();
    }
}

void RunFrames(benchmark::State& state, double goalMs) {
    const auto start = std::make_unique<Emitters>(particleEmitters);
    long frames = 0;
    size_t drawsPerFrame = 0;
    long gameAllocs = 0, sdlAllocs = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        if (++frames % kRestartEvery == 0) {
            state.PauseTiming();
            particleEmitters = *start;
            state.ResumeTiming();
        }
        const long gameBefore = gameAllocations.load(std::memory_order_relaxed);
        const long sdlBefore = sdlAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        RefreshFrame();
        RunGameFrame();
        Present();  // the drawing is carried out by then
        spent += std::chrono::steady_clock::now() - t0;
        Recording& r = Recorded();  // kept at their capacity: the recording allocates nothing per frame
        benchmark::DoNotOptimize(r.draws.data());
        if (!r.draws.empty()) drawsPerFrame = r.draws.size();
        r.draws.clear();
        r.texts.clear();
        r.sounds.clear();
        gameAllocs += gameAllocations.load(std::memory_order_relaxed) - gameBefore;
        sdlAllocs += sdlAllocations.load(std::memory_order_relaxed) - sdlBefore;
    }
    const double n = static_cast<double>(state.iterations());
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / n;
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = goalMs;
    state.counters["of_frame"] = ms / kFrameMs;
    state.counters["goal_of_frame"] = goalMs / kFrameMs;
    state.counters["allocs"] = static_cast<double>(gameAllocs) / n;
    state.counters["goal_allocs"] = 0;
    if (sdlCounted) state.counters["sdl_allocs"] = static_cast<double>(sdlAllocs) / n;
    if (drawsPerFrame > 0) state.counters["draws"] = static_cast<double>(drawsPerFrame);
    state.counters["particles"] = static_cast<double>(kEmitters * kAllocatableParticles);
}

// The play state is built and warmed up on the recording backend, then the frames run on the backend
// asked for.
// The benchmark's argument: the compositor's bands, 0 for the program's default.
int DrawBands(const benchmark::State& state) {
    return state.range(0) > 0 ? static_cast<int>(state.range(0)) : platform::DefaultBandCount();
}

// The SDL backend headless, unpaced, on the benchmark's bands.
void OpenCompositor(const benchmark::State& state) { OpenCompositorHeadless(DrawBands(state)); }

void BenchmarkOn(benchmark::State& state, BackendKind backend, const Stage& stage, double goalMs) {
    ResetPlatformState();
    const fs::path folder = MakeProgramFolder();
    SetUpPlay(stage);
    if (backend == BackendKind::Sdl) OpenCompositor(state);
    SetInjectedKey(88, true);
    LoadPictures(stage);
    RunFrames(state, goalMs);
    ResetPlatformState();
    fs::remove_all(folder);
}

// The frame's draw list, recorded once on the recording backend, drawn in turns by the compositor and by
// SDL's software renderer in the same run: ms (the compositor) beside sdl_ms and their ratio.
void DrawListBeside(benchmark::State& state, const Stage& stage) {
    ResetPlatformState();
    const fs::path folder = MakeProgramFolder();
    SetUpPlay(stage);
    SetInjectedKey(88, true);
    LoadPictures(stage);
    Recording& r = Recorded();
    RefreshFrame();
    RunGameFrame();
    const std::vector<DrawRecord> draws = r.draws;
    const std::vector<TextRecord> texts = r.texts;

    OpenCompositor(state);
    LoadPictures(stage);
    auto reference = std::make_unique<SdlRendererReference>();  // gone before the platform closes SDL_ttf
    ForEachPicture(stage, [&](const Picture& p) {
        std::string bytes;
        rt::ReadWholeFile(rt::MapPath(dataBasePath + "\\cg\\" + p.file), bytes);
        if (SDL_Surface* decoded = platform::DecodePicture(bytes, p.colorKey)) {
            reference->SetPicture(p.slot, decoded, p.filter);
            SDL_FreeSurface(decoded);
        }
    });
    std::chrono::steady_clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        DrawThroughPlatform(draws, texts);
        const auto t1 = std::chrono::steady_clock::now();
        reference->Draw(draws, texts);
        theirs += std::chrono::steady_clock::now() - t1;
        ours += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations());
    const double ms = std::chrono::duration<double, std::milli>(ours).count() / n;
    const double sdlMs = std::chrono::duration<double, std::milli>(theirs).count() / n;
    state.counters["ms"] = ms;
    state.counters["sdl_ms"] = sdlMs;
    state.counters["ratio"] = sdlMs / ms;
    state.counters["goal_ratio"] = 15;
    state.counters["draws"] = static_cast<double>(draws.size());
    state.counters["bands"] = DrawBands(state);
    reference.reset();
    ResetPlatformState();
    fs::remove_all(folder);
}

void BM_HeaviestFrameType1Recording(benchmark::State& state) {
    BenchmarkOn(state, BackendKind::Recording, kType1Stage, 1.0);
}
void BM_HeaviestFrameType3Recording(benchmark::State& state) {
    BenchmarkOn(state, BackendKind::Recording, kType3Stage, 1.0);
}
void BM_HeaviestFrameType1Compositor(benchmark::State& state) {
    BenchmarkOn(state, BackendKind::Sdl, kType1Stage, 8.0);
}
void BM_HeaviestFrameType3Compositor(benchmark::State& state) {
    BenchmarkOn(state, BackendKind::Sdl, kType3Stage, 8.0);
}
void BM_HeaviestDrawListType1BesideSdl(benchmark::State& state) { DrawListBeside(state, kType1Stage); }
void BM_HeaviestDrawListType3BesideSdl(benchmark::State& state) { DrawListBeside(state, kType3Stage); }

}  // namespace

// Argument: the compositor's bands (1: one thread; 0: the program's default, the processors up to 8).
#define FRAME_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
FRAME_BENCHMARK(BM_HeaviestFrameType1Recording);
FRAME_BENCHMARK(BM_HeaviestFrameType3Recording);
FRAME_BENCHMARK(BM_HeaviestFrameType1Compositor)->Arg(1)->Arg(0);
FRAME_BENCHMARK(BM_HeaviestFrameType3Compositor)->Arg(1)->Arg(0);
FRAME_BENCHMARK(BM_HeaviestDrawListType1BesideSdl)->Arg(1)->Arg(0);
FRAME_BENCHMARK(BM_HeaviestDrawListType3BesideSdl)->Arg(1)->Arg(0);
