// The heaviest particle frame: 15 emitters full of turning burst particles, moved and drawn through the
// recording backend. The emitters fill their 250 particles through play; the 500-particle case also
// wakes particles 251..500, which only the move-and-draw loop reaches.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "presentation/Particle.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "state/FILELOAD.h"

namespace {

constexpr int kEmitters = 15;

// Kind 3, one emission per tick in 16 directions, particles circling for the whole run.
constexpr char kDefinition[] =
    "3,32,0,32,32\r\n24,8,2000000000\r\n1,32000,32767\r\n1,1,0.6,0.5,0\r\n1,16,2,0,360,1,999,0.05,0.01\r\n";

using Emitters = decltype(particleEmitters);

// Fills every emitter and returns the state to run the frames from.
std::unique_ptr<Emitters> FullEmitters(int particlesPerEmitter) {
    char name[] = "/tmp/particle-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    const std::filesystem::path folder = name;
    std::filesystem::create_directories(folder / "stk");
    std::ofstream(folder / "stk" / "bench.qvp", std::ios::binary) << kDefinition;
    rt::SetProgramFolder(folder.string());
    SelectBackend(BackendKind::Recording);
    ResetParticleState();
    effectsLevel = 0;
    rt::SeedRandom(1);
    for (int e = 1; e <= kEmitters; ++e) SpawnParticleEffect("bench", 60.0 + 35 * e, 240);
    for (int frame = 0; frame < kAllocatableParticles + 10; ++frame) {
        DrawParticleEmitters();
        ClearRecording();
    }
    std::filesystem::remove_all(folder);
    for (int e = 1; e <= kEmitters; ++e)
        for (int i = kAllocatableParticles + 1; i <= particlesPerEmitter; ++i)
            particleEmitters(e).particles(i) = particleEmitters(e).particles(i - kAllocatableParticles);
    return std::make_unique<Emitters>(particleEmitters);
}

void BM_HeaviestParticleFrame(benchmark::State& state) {
    const int perEmitter = static_cast<int>(state.range(0));
    const std::unique_ptr<Emitters> start = FullEmitters(perEmitter);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearRecording();
        if (frames++ % 1000 == 0) particleEmitters = *start;  // keeps ages and positions in range
        state.ResumeTiming();
        DrawParticleEmitters();
        benchmark::DoNotOptimize(Recorded().draws.data());
    }
    const double particles = static_cast<double>(kEmitters) * perEmitter;
    state.counters["particles"] = particles;
    state.counters["time_per_particle"] = benchmark::Counter(
        particles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_HeaviestParticleFrame)->Arg(kAllocatableParticles)->Arg(kParticleSlots)->Unit(benchmark::kMicrosecond);
