// The particle system: .qvp definitions, emitters and their four emission kinds, the per-frame pass.
#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/Arrays.h"

// Highest particle index an emitter record holds, and the highest one AllocateParticle hands out.
constexpr int kParticleSlots = 500;
constexpr int kAllocatableParticles = 250;

struct ParticleRecord {
    double x = 0, y = 0;    // world x, screen y
    double vx = 0, vy = 0;  // added to the position every move
    double fadeRed = 0, fadeGreen = 0, fadeBlue = 0, fadeAlpha = 0;  // 1 / fadeInEnd, set at allocation
    double spin = 0;   // drawing rotation, radians
    double angle = 0;  // travel direction in degrees (kind 3)
    int32_t age = 0;   // moves since allocation
    int16_t alive = 0;  // 1 alive, 0 free
};

struct ParticleEmitter {
    int16_t kind = 0;  // emission kind 1..4
    double drawWidth = 0, drawHeight = 0;
    int16_t fadeInEnd = 0;     // age up to which a particle fades in
    int16_t fadeOutStart = 0;  // age after which it fades out
    int16_t particleLife = 0;  // age at which it dies
    double red = 0, green = 0, blue = 0;  // 0..1 per channel
    double blend = 0;          // 2 inverse source colour, below 0 inverse source alpha, 0..1 additive
    int16_t followActor = 0;   // actor slot follow mode 1 adds (never set: slot 0)
    int16_t followMode = 0;    // 1: emission point moved by the follow slot's position (kinds 1 and 4)
    double emitX = 0, emitY = 0;  // where the next particle starts
    int32_t life = 0;  // the kinds emit while tick < life
    int32_t tick = 0;  // updates since the spawn
    int16_t state = 0;  // 0 free, 2 just spawned, 1 running
    rt::Array1<ParticleRecord, 0, kParticleSlots> particles;
    double param1 = 0, param2 = 0, param3 = 0, param4 = 0, param5 = 0, param6 = 0, param7 = 0, param8 = 0,
           param9 = 0;  // shape parameters by kind; param9 is the spin per move
    double phase = 0;   // the kind's running angle or turn rate
    double originX = 0, originY = 0;  // spawn point: world x, screen y
    int32_t srcTop = 0, srcLeft = 0, srcWidth = 0, srcHeight = 0;  // the cell in texture 140
    // Kind 3: some draw gives a direction inside the angle range, so the redraw of a direction can end.
    // Worked out at the spawn.
    bool burstRangeReachable = false;
};

// Emitters 1..15 are used (1..8 while effectsLevel is not 0); emitter 0 takes spawns when none is free and
// is never updated or drawn.
extern rt::Array1<ParticleEmitter, 0, 20> particleEmitters;
// 2: spawns mirror the angle range of a kind-3 emitter. Only the motion scripts' effect step clears it.
extern int16_t effectMirror;

// Starts the effect stk\<name>.qvp of the program folder at world x, screen y. A missing definition, one
// with fewer than 25 readable values or one of kind 1, 3 or 4 asking for more than 1000 passes a frame is
// a run-time failure.
void SpawnParticleEffect(std::string_view name, double x, double y);
// Updates and draws every running emitter; each screen frame calls it once inside its sprite batch.
void DrawParticleEmitters();
void UpdateParticleEmitter(int16_t emitter);
// First free particle 1..250, or 0 when none is free.
int16_t AllocateParticle(int16_t emitter);
void MoveAndDrawParticles(int16_t emitter);
// Frees a running emitter that has no live particle.
void ReapParticleEmitter(int16_t emitter);

// The emission kinds: Lissajous drift, spray, radial burst, spiral.
void UpdateEmitterType1(int16_t emitter);
void UpdateEmitterType2(int16_t emitter);
void UpdateEmitterType3(int16_t emitter);
void UpdateEmitterType4(int16_t emitter);

// Resets the module's state to start-up values (tests).
void ResetParticleState();
