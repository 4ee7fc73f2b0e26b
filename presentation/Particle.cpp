// The particle system: .qvp definitions, emitters and their four emission kinds, the per-frame pass.
#include "presentation/Particle.h"

#include <cstdint>
#include <cmath>
#include <string>

#include "platform/DX3DM.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

rt::Array1<ParticleEmitter, 0, 20> particleEmitters;
int16_t effectMirror = 0;

namespace {

constexpr int kParticleTexture = 140;
constexpr int kEmittersFull = 15;
constexpr int kEmittersReduced = 8;
constexpr int kParticlesReduced = 60;
constexpr double kDegree = 0.01745329251994;
constexpr double kPi = 3.14159265359;
// Kinds 1, 3 and 4 move and draw every particle once per pass, param6 passes a tick. No effect asks for
// more than a few dozen; a definition asking for more than this many would hold the frame for minutes or
// for ever, and is refused like a definition with too few values.
constexpr double kMaxPassesPerTick = 1000;

// Particles moved, drawn and searched for life: all while the effects are full, the first 60 otherwise.
int ParticleLimit() { return effectsLevel == 0 ? kParticleSlots : kParticlesReduced; }

double Divide(double dividend, double divisor) {
    if (divisor == 0) rt::Fail("division by zero");
    return dividend / divisor;
}

// One byte of the drawing colour from a 0..1 component (values outside 0..1 are held at the ends).
uint32_t ColourByte(double component) {
    const double v = rt::RoundHalfEven(255 * component);
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v);
}

double Rnd() { return static_cast<double>(rt::Rnd()); }

void ReadDefinition(rt::DataFileReader& file, ParticleEmitter& em) {
    em.kind = file.ReadInt16();
    em.srcLeft = file.ReadInt32();
    em.srcTop = file.ReadInt32();
    em.srcWidth = file.ReadInt32();
    em.srcHeight = file.ReadInt32();
    em.drawWidth = file.ReadDouble();
    em.drawHeight = file.ReadDouble();
    em.life = file.ReadInt32();
    em.fadeInEnd = file.ReadInt16();
    em.fadeOutStart = file.ReadInt16();
    em.particleLife = file.ReadInt16();
    em.red = file.ReadDouble();
    em.green = file.ReadDouble();
    em.blue = file.ReadDouble();
    em.blend = file.ReadDouble();
    em.followMode = file.ReadInt16();
    for (double* param : {&em.param1, &em.param2, &em.param3, &em.param4, &em.param5, &em.param6, &em.param7,
                          &em.param8, &em.param9})
        *param = file.ReadDouble();
}

void IncrementTick(ParticleEmitter& em) { em.tick = rt::I32(int64_t{em.tick} + 1); }

bool KindRunsPasses(int16_t kind) { return kind == 1 || kind == 3 || kind == 4; }

// Passes per tick of kinds 1, 3 and 4: param6 of them, none below 1.
int64_t PassCount(const ParticleEmitter& em) {
    if (!(em.param6 >= 1)) return 0;
    if (em.param6 >= 9e18) return INT64_MAX;
    return static_cast<int64_t>(em.param6);
}

// One pass of kinds 1 and 4: after half the life the colour darkens; while the emitter emits, its phase
// advances, the emission point moves along the Lissajous path (kind 1) or the orbit (kind 4), and one
// particle starts there with random speeds.
void EmitOnPath(int16_t e, bool orbit) {
    ParticleEmitter& em = particleEmitters(e);
    if (em.tick > em.life / 2.0) {
        em.red /= 1.1;
        em.green /= 1.1;
        em.blue /= 1.1;
    }
    if (em.tick >= em.life) return;
    em.phase += Divide(3.14159, em.param4);
    if (em.phase >= 6.28318) em.phase = 0;
    const double dx = orbit ? std::cos(em.phase) * em.param1 : std::sin(em.param1 * em.phase) * em.param3;
    const double dy = orbit ? std::sin(em.phase) * em.param2 : std::sin(em.param2 * em.phase) * em.param3;
    em.emitX = em.originX + dx;
    em.emitY = em.originY + dy;
    if (em.followMode == 1) {
        em.emitX += actorX(em.followActor);
        em.emitY += actorY(em.followActor);
    }
    ParticleRecord& p = em.particles(AllocateParticle(e));
    p.vx = Rnd() * em.param5 - em.param5 / 2;
    p.vy = Rnd() * em.param5 - em.param5 / 2;
    p.spin = 0;
}

void AddGravity(ParticleEmitter& em, int lastParticle) {
    for (int i = 0; i <= lastParticle; ++i) em.particles(i).vy += em.param7;
}

// Kind 3: the direction a draw gives, one of the param2 steps of 360 / param2 degrees.
double BurstDirection(const ParticleEmitter& em, double draw) {
    return rt::Int(draw * em.param2) * Divide(360, em.param2);
}

// Kind 3: whether some value of the generator gives a direction inside [param4, param5]. The direction
// never falls as the drawn value grows (for either sign of param2), so the smallest value whose direction
// is not below the range decides.
bool BurstRangeReachable(const ParticleEmitter& em) {
    if (em.param2 == 0) return true;  // the first draw is a division by zero
    const auto direction = [&](int32_t n) { return BurstDirection(em, rt::RndValue(n)); };
    int32_t low = 0, high = rt::kRndValues;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (direction(middle) < em.param4) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < rt::kRndValues && !(direction(low) > em.param5);
}

// Kind 3: draws the direction of a new particle into scratchAngle, again and again while it falls outside
// the angle range. False, with no draw, when no draw could ever fall inside (the particle is given up).
bool DrawBurstDirection(const ParticleEmitter& em) {
    const bool firstOnCircle = rt::CLng(em.param4) % 360 <= 0;
    const bool lastOnCircle = rt::CLng(em.param5) % 360 <= 0;
    const bool anyDirection = firstOnCircle && lastOnCircle;
    if (!anyDirection && !em.burstRangeReachable) return false;
    do {
        scratchAngle = BurstDirection(em, Rnd());
        DoEvents();
    } while (!anyDirection && (scratchAngle < em.param4 || scratchAngle > em.param5));
    return true;
}

void SetBurstVelocity(ParticleRecord& p, double angle, double speed) {
    p.vx = std::cos((angle - 90) * kDegree) * speed;
    p.vy = std::sin((angle - 90) * kDegree) * speed;
}

}  // namespace

void ResetParticleState() {
    particleEmitters.Fill(ParticleEmitter{});
    effectMirror = 0;
}

void SpawnParticleEffect(std::string_view name, double x, double y) {
    const int count = effectsLevel == 0 ? kEmittersFull : kEmittersReduced;
    int16_t chosen = 0;
    for (int16_t e = 1; e <= count; ++e) {
        ReapParticleEmitter(e);
        if (particleEmitters(e).state == 0) {
            particleEmitters(e).tick = 0;
            chosen = e;
            break;
        }
    }
    ParticleEmitter& em = particleEmitters(chosen);
    em.state = 2;
    for (int i = 0; i <= kAllocatableParticles; ++i) {
        ParticleRecord& p = em.particles(i);
        p.age = 0;
        p.vx = 0;
        p.vy = 0;
    }
    rt::DataFileReader file;
    file.OpenOrFail(rt::ProgramFolder() + "\\stk\\" + std::string(name) + ".qvp");
    ReadDefinition(file, em);
    em.originX = x;
    em.originY = y;
    for (double* param : {&em.param4, &em.param5, &em.param6, &em.param7, &em.param8, &em.param9})
        if (*param == 999) *param = 0;
    if (KindRunsPasses(em.kind) && em.param6 > kMaxPassesPerTick) {
        em.state = 0;
        rt::Fail("particle definition " + std::string(name) + " asks for " + std::to_string(em.param6) +
                 " passes a frame");
    }
    if (effectMirror == 2 && em.kind == 3) {
        const double first = em.param4;
        em.param4 = 360 - em.param5;
        em.param5 = 360 - first;
    }
    em.burstRangeReachable = em.kind == 3 && BurstRangeReachable(em);
}

void DrawParticleEmitters() {
    for (int16_t e = 1; e <= kEmittersFull; ++e) {
        const double blend = particleEmitters(e).blend;
        if (blend == 2) {
            SetDestBlend(DestBlend::InvSrcColor);
        } else if (blend < 0) {
            SetDestBlend(DestBlend::InvSrcAlpha);
        } else if (blend <= 1) {
            SetDestBlend(DestBlend::One);
        }
        SetAlphaBlendEnable(true);
        if (particleEmitters(e).state > 0) UpdateParticleEmitter(e);
    }
    EndAdditivePass();
}

void UpdateParticleEmitter(int16_t emitter) {
    switch (particleEmitters(emitter).kind) {
        case 1: UpdateEmitterType1(emitter); break;
        case 2: UpdateEmitterType2(emitter); break;
        case 3: UpdateEmitterType3(emitter); break;
        case 4: UpdateEmitterType4(emitter); break;
        default: break;
    }
    if (particleEmitters(emitter).state == 2) particleEmitters(emitter).state = 1;
}

int16_t AllocateParticle(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    for (int16_t i = 1; i <= kAllocatableParticles; ++i) {
        ParticleRecord& p = em.particles(i);
        if (p.alive != 0) continue;
        p.alive = 1;
        p.age = 0;
        const double fade = Divide(1, em.fadeInEnd);
        p.fadeRed = fade;
        p.fadeGreen = fade;
        p.fadeBlue = fade;
        p.fadeAlpha = fade;
        p.x = em.emitX;
        p.y = em.emitY;
        return i;
    }
    return 0;
}

void MoveAndDrawParticles(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    const int limit = ParticleLimit();
    for (int i = 1; i <= limit; ++i) {
        ParticleRecord& p = em.particles(i);
        if (p.alive != 1) continue;
        p.age = rt::I32(int64_t{p.age} + 1);
        if (p.age >= em.particleLife) {
            p.alive = 0;
            ReapParticleEmitter(emitter);
        }
        double red = 0, green = 0, blue = 0, alpha = 0;
        if (em.fadeInEnd <= p.age && p.age <= em.fadeOutStart) {
            red = em.red;
            green = em.green;
            blue = em.blue;
            alpha = 1;
        }
        if (p.age < em.fadeInEnd) {
            red = p.age * p.fadeRed;
            green = p.age * p.fadeGreen;
            blue = p.age * p.fadeBlue;
            alpha = p.age * p.fadeAlpha;
        }
        if (p.age > em.fadeOutStart) {
            const double k = static_cast<double>(p.age) - em.fadeOutStart;
            const double n = static_cast<double>(em.particleLife) - em.fadeOutStart;
            red = em.red - Divide(k * em.red, n);
            green = em.green - Divide(k * em.green, n);
            blue = em.blue - Divide(k * em.blue, n);
            alpha = 1;
        }
        const uint32_t colour =
            ColourByte(alpha) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
        p.spin += em.param9;
        p.x += p.vx;
        p.y += p.vy;
        DrawSprite(kParticleTexture, em.srcLeft, em.srcTop, static_cast<double>(int64_t{em.srcLeft} + em.srcWidth),
                   static_cast<double>(int64_t{em.srcTop} + em.srcHeight), rt::CSng(Divide(em.drawWidth, em.srcWidth)),
                   rt::CSng(Divide(em.drawHeight, em.srcHeight)), em.drawWidth / 2, em.drawHeight / 2,
                   rt::CSng(p.spin), p.x - em.drawWidth / 2 - cameraX + cameraPanX, p.y - em.drawHeight / 2, colour);
    }
}

void ReapParticleEmitter(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    if (em.state != 1) return;
    const int limit = ParticleLimit();
    for (int i = 1; i <= limit; ++i)
        if (em.particles(i).alive == 1) return;
    em.state = 0;
}

void UpdateEmitterType1(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    IncrementTick(em);
    const int64_t passes = PassCount(em);
    for (int64_t pass = 1; pass <= passes; ++pass) {
        EmitOnPath(emitter, false);
        MoveAndDrawParticles(emitter);
    }
    AddGravity(em, kAllocatableParticles);
}

void UpdateEmitterType2(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    IncrementTick(em);
    const double chance = rt::Int(Rnd() * em.param1);  // drawn on every tick, emitting or not
    if (em.tick < em.life && chance == 0) {
        em.emitX = em.originX + std::fabs(em.param2) + rt::Int(Rnd() * em.param2 * 2);
        em.emitY = em.originY;
        ParticleRecord& p = em.particles(AllocateParticle(emitter));
        p.vx = Rnd() * em.param4 * 2 - em.param4;
        p.vy = Rnd() * em.param5 + em.param5 * 0.5;
        p.spin = 0;
    }
    for (int i = 0; i <= kAllocatableParticles; ++i) {
        ParticleRecord& p = em.particles(i);
        if (em.param3 != 0) p.vx = Rnd() * em.param3 * 2 - em.param3;
        p.vy += em.param7;
    }
    MoveAndDrawParticles(emitter);
}

void UpdateEmitterType3(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    IncrementTick(em);
    const int64_t passes = PassCount(em);
    for (int64_t pass = 1; pass <= passes; ++pass) {
        const double chance = rt::Int(Rnd() * em.param1);  // drawn in every pass, emitting or not
        if (em.tick >= em.life || chance != 0) continue;
        em.emitX = em.originX;
        em.emitY = em.originY;
        ParticleRecord& p = em.particles(AllocateParticle(emitter));
        if (!DrawBurstDirection(em)) {
            p.alive = 0;
            continue;
        }
        const double a = scratchAngle;
        em.phase = em.param8 / kPi * 180;
        SetBurstVelocity(p, a, em.param3);
        p.angle = a;
        p.spin = (a - 360) * kPi / 180;
    }
    for (int i = 0; i <= kAllocatableParticles; ++i) {
        ParticleRecord& p = em.particles(i);
        p.angle -= em.phase;
        SetBurstVelocity(p, p.angle, em.param3);
    }
    MoveAndDrawParticles(emitter);
}

void UpdateEmitterType4(int16_t emitter) {
    ParticleEmitter& em = particleEmitters(emitter);
    IncrementTick(em);
    const int64_t passes = PassCount(em);
    for (int64_t pass = 1; pass <= passes; ++pass) EmitOnPath(emitter, true);
    em.param1 += em.param3;
    em.param2 += em.param3;
    AddGravity(em, kParticleSlots);
    MoveAndDrawParticles(emitter);
}
