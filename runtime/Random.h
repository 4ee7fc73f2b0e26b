// The one shared uniform random generator on [0, 1).
#pragma once
#include <cstdint>

namespace rt {

// The values a draw can take: RndValue(n) for n = 0 .. kRndValues - 1, that is n × 2^-24.
constexpr int32_t kRndValues = 1 << 24;
float RndValue(int32_t n);
// One draw: a multiple of 2^-24 in [0, 1), held in single precision.
float Rnd();
// Int(Rnd × n), computed in double so it never reaches n.
int32_t RndInt(int32_t n);
void SeedRandom(uint64_t seed);
// Seeds from the clock, unless a fixed seed was set (the replay driver and tests use one).
void SeedRandomFromClock();
void SetFixedSeed(bool fixed, uint64_t seed = 0);
// Number of draws since the last seeding (tests use it to check draw order).
uint64_t RandomDrawCount();

}  // namespace rt
