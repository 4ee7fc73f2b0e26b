// The one shared uniform random generator on [0, 1).
#include "runtime/Random.h"

#include <chrono>
#include <cmath>

namespace rt {

namespace {
// Advances one 64-bit state and turns its output into floats and integers. Every draw shares that
// state, so an added or reordered call changes what later callers get. A fixed seed takes effect
// only at the next SeedRandomFromClock.
uint64_t state = 0x9E3779B97F4A7C15ull;
uint64_t draws = 0;
bool seedFixed = false;
uint64_t fixedSeed = 0;

uint64_t NextBits() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

float RndValue(int32_t n) { return static_cast<float>(n) * (1.0f / kRndValues); }

float Rnd() {
    ++draws;
    // The shift keeps the top 24 bits, 0 to 16777215, which a float holds exactly.
    return RndValue(static_cast<int32_t>(NextBits() >> 40));
}

// For n = 4, a draw of 0.75 gives 3.
int32_t RndInt(int32_t n) { return static_cast<int32_t>(std::floor(static_cast<double>(Rnd()) * n)); }

void SeedRandom(uint64_t seed) {
    state = seed;
    draws = 0;
}

void SetFixedSeed(bool fixed, uint64_t seed) {
    seedFixed = fixed;
    fixedSeed = seed;
}

void SeedRandomFromClock() {
    if (seedFixed) {
        SeedRandom(fixedSeed);
        return;
    }
    SeedRandom(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

uint64_t RandomDrawCount() { return draws; }

}  // namespace rt
