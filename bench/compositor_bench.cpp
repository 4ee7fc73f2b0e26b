// The compositor's cost per pixel drawn, by kind of draw, on one band: a turned, linearly sampled, tinted
// additive particle; a turned sprite sampled nearest; a plain translucent sheet cell; an opaque layer; and
// the cost of a draw wholly outside the back buffer (ns_per_draw, which should be next to nothing). The
// argument is the arithmetic: 0 plain integers a pixel at a time, 1 SSE2, 2 AVX2 (where there is none, the
// best there is).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Compositor.h"

namespace {

using platform::Compositor;
using platform::Picture;

Picture MakePicture(int width, int height, TextureFilter filter, uint32_t alpha) {
    Picture p{width, height, filter, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.texels.push_back(alpha << 24 | static_cast<uint32_t>(x * 255 / width) << 16 | static_cast<uint32_t>(y * 255 / height) << 8 | 0x40);
    return p;
}

struct Kind {
    int size;
    float scale, rotation;
    TextureFilter filter;
    uint32_t alpha, colour;
    DestBlend blend;
};

void Run(benchmark::State& state, const Kind& kind, bool offScreen) {
    Compositor compositor;
    compositor.SetBandCount(1);
    compositor.SetArithmetic(static_cast<Compositor::Arithmetic>(state.range(0)));
    // A cell inside a sheet, as the game's pictures are cut.
    const Picture picture = MakePicture(kind.size + 32, kind.size + 32, kind.filter, kind.alpha);
    std::vector<DrawRecord> draws;
    for (int i = 0; i < 1000; ++i) {
        DrawRecord d;
        d.srcLeft = d.srcTop = 16;
        d.srcRight = d.srcBottom = 16 + kind.size;
        d.scaleX = d.scaleY = kind.scale;
        d.centreX = d.centreY = kind.size / 2;
        d.rotation = kind.rotation == 0 ? 0.0f : kind.rotation + 0.01f * static_cast<float>(i);
        d.destX = offScreen ? -2000 - i : (i * 37) % (640 - kind.size);
        d.destY = offScreen ? 100 : (i * 53) % (480 - kind.size);
        d.colour = kind.colour;
        d.destBlend = kind.blend;
        draws.push_back(d);
    }
    long pixels = 0;
    for (auto _ : state) {
        compositor.Clear();
        compositor.Finish();
        for (const DrawRecord& d : draws) compositor.DrawSprite(picture, d);
        compositor.Finish();
        benchmark::DoNotOptimize(compositor.Pixels());
        pixels += static_cast<long>(draws.size()) * static_cast<long>(kind.size * kind.scale * kind.size * kind.scale);
    }
    const double count = static_cast<double>(offScreen ? state.iterations() * 1000 : pixels);
    state.counters[offScreen ? "ns_per_draw" : "ns_per_pixel"] =
        benchmark::Counter(count / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr Kind kParticle{32, 1, 0.5f, TextureFilter::Linear, 0xC0, 0xC0FF8040, DestBlend::One};
constexpr Kind kTurned{64, 1.5f, 0.3f, TextureFilter::None, 0xC0, 0xFFFFFFFF, DestBlend::InvSrcAlpha};
constexpr Kind kCell{128, 1, 0, TextureFilter::None, 0xC0, 0xFFFFFFFF, DestBlend::InvSrcAlpha};
constexpr Kind kOpaque{128, 1, 0, TextureFilter::None, 0xFF, 0xFFFFFFFF, DestBlend::InvSrcAlpha};

void BM_TurnedLinearTintedAdditive(benchmark::State& state) { Run(state, kParticle, false); }
void BM_TurnedNearestScaled(benchmark::State& state) { Run(state, kTurned, false); }
void BM_PlainTranslucentCell(benchmark::State& state) { Run(state, kCell, false); }
void BM_PlainOpaqueCell(benchmark::State& state) { Run(state, kOpaque, false); }
void BM_TurnedWhollyOutside(benchmark::State& state) { Run(state, kParticle, true); }

}  // namespace

BENCHMARK(BM_TurnedLinearTintedAdditive)->DenseRange(0, 2);
BENCHMARK(BM_TurnedNearestScaled)->DenseRange(0, 2);
BENCHMARK(BM_PlainTranslucentCell)->DenseRange(0, 2);
BENCHMARK(BM_PlainOpaqueCell)->DenseRange(0, 2);
BENCHMARK(BM_TurnedWhollyOutside)->DenseRange(0, 2);
