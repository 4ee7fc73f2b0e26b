// Camera, background layers with the ambient birds and clouds, the overlay pulse, and the stage-type light
// and overlay effects.
#include "presentation/haikeiHyozi.h"

#include <cmath>
#include <cstdlib>

#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/GameState.h"

double cameraX = 0;
float cameraPanX = 0;
float cameraPanTargetX = 0;
double screenShakeFrames = 0;

int16_t pulseTimer = 0;
int16_t pulseStep = 0;
int16_t pulseFalling = 0;

rt::Array1<int16_t, 1, 20> ambientKind;
rt::Array1<double, 1, 20> ambientX;
rt::Array1<double, 1, 20> ambientY;
rt::Array1<double, 1, 20> ambientSpeedX;
rt::Array1<int16_t, 1, 20> ambientSpeedY;
rt::Array1<int16_t, 1, 20> ambientFrame;

int16_t smokeTimer = 0;
int16_t smokeRotation = 0;
rt::Array1<double, 0, 2> risingOverlayY;
double sinkingOverlayY = 0;

namespace {

// Texture slots of the layers and of the light pictures.
constexpr int kMainLayer = 1;
constexpr int kFrontLayer = 2;
constexpr int kFarLayer = 3;
constexpr int kStagePicture1 = 4;
constexpr int kStagePicture2 = 5;
constexpr int kLightShaft = 19;
constexpr int kLightSheet = 101;
constexpr int kParticleSheet = 140;

constexpr int32_t kAlphaOpaque = static_cast<int32_t>(0xFF000000u);

// The scene tint with an alpha byte added in 32-bit arithmetic.
uint32_t SceneColour(int32_t alpha) { return static_cast<uint32_t>(sceneTint) + static_cast<uint32_t>(alpha); }
uint32_t OpaqueScene() { return SceneColour(kAlphaOpaque); }

// One of three colours, picked by one random draw.
uint32_t FlickerColour(uint32_t k0, uint32_t k1, uint32_t k2) {
    const int32_t k = rt::RndInt(3);
    return k == 0 ? k0 : k == 1 ? k1 : k2;
}

// The x of the view rounded, modulo n (the remainder keeps the sign of the dividend).
int32_t CameraModulo(double x, int32_t n) { return rt::CLng(x) % n; }

void StepPulse(int16_t period) {
    pulseTimer = rt::I16(pulseTimer + 1);
    if (pulseTimer < period) return;
    pulseTimer = 0;
    pulseStep = rt::I16(pulseStep + 1);
    if (pulseStep > 15) {
        pulseStep = 0;
        pulseFalling = pulseFalling == 0 ? 1 : 0;
    }
}

int16_t PulsePhase() { return pulseFalling == 0 ? pulseStep : rt::I16(15 - pulseStep); }

// A strip of texture `slot`, rectangle (0, 0)-(1024, 256), unscaled and unturned.
void DrawWideStrip(int slot, double x, double y, uint32_t colour) {
    DrawSprite(slot, 0, 0, 1024, 256, 1, 1, 0, 0, 0, x, y, colour);
}

// ---- Birds ----

enum class StartSpeedY { Kept, OneOrTwo, MinusTwo };

// One of the five rolls a free bird entry makes each frame; a success (re)initialises the entry.
struct BirdStart {
    int32_t odds;  // 1 in odds
    int16_t kind;
    bool fromBelow;     // x 600 + random 0..99 at y 200, else x 900 at a random y
    double speedSign;   // +: 3 or 4, -: -3 or -4
    StartSpeedY speedY;
};

constexpr BirdStart kBirdStarts[] = {
    {2000, 1, false, 1, StartSpeedY::Kept},     {2000, 2, true, 1, StartSpeedY::Kept},
    {400, 3, false, -1, StartSpeedY::OneOrTwo}, {400, 3, false, -1, StartSpeedY::MinusTwo},
    {100, 4, false, -1, StartSpeedY::MinusTwo},
};

void RollBirdStarts(int i) {
    for (const BirdStart& start : kBirdStarts) {
        const int32_t roll = rt::RndInt(start.odds);
        if (roll != 0) continue;
        ambientKind(i) = start.kind;
        if (start.fromBelow) {
            ambientX(i) = 600 + rt::RndInt(100);
            ambientY(i) = 200;
        } else {
            ambientX(i) = 900;
            ambientY(i) = rt::RndInt(250) - 100;
        }
        ambientSpeedX(i) = start.speedSign * (rt::RndInt(2) + 3);
        if (start.speedY == StartSpeedY::Kept) continue;
        if (start.speedY == StartSpeedY::OneOrTwo) {
            ambientSpeedY(i) = rt::I16(rt::RndInt(2) + 1);
        } else {
            ambientSpeedY(i) = rt::CInt(rt::Int(-static_cast<double>(rt::Rnd())) - 1);
        }
        ambientFrame(i) = 0;
    }
}

// Kinds 3 and 4 flap through the nine cells 0..8 while slow and face their way of travel.
constexpr int16_t kLastBirdCell = 8;

void DrawFlappingBird(int i, double p) {
    const double d = ambientSpeedX(i) > 0 ? -1 : 1;
    if (std::fabs(ambientSpeedX(i)) < 2) {
        ambientFrame(i) = rt::I16(ambientFrame(i) + 1);
        if (ambientFrame(i) > kLastBirdCell) ambientFrame(i) = 0;
    }
    const double left = 64.0 * ambientFrame(i);
    DrawSprite(kStagePicture2, left, 0, left + 64, 64, static_cast<float>(0.5 * d), 0.5f, 0, 0, 0,
               ambientX(i) - cameraX - 16 * d + p, ambientY(i), OpaqueScene());
}

void MoveAndDrawBird(int i, double p) {
    switch (ambientKind(i)) {
    case 1:
        ambientX(i) -= ambientSpeedX(i);
        ambientY(i) += 2;
        if (ambientY(i) > 300) ambientKind(i) = 0;
        DrawSprite(kStagePicture2, 0, 0, 64, 64, 0.5f, 0.5f, 0, 0, 0, ambientX(i) - cameraX + p, ambientY(i),
                   OpaqueScene());
        break;
    case 2:
        ambientX(i) += ambientSpeedX(i);
        ambientY(i) -= 2;
        if (ambientY(i) < 0) ambientKind(i) = 0;
        DrawSprite(kStagePicture2, 0, 0, 64, 64, -0.5f, 0.5f, 0, 0, 0, ambientX(i) - cameraX + p, ambientY(i),
                   OpaqueScene());
        break;
    case 3:
    case 4:
        ambientX(i) += ambientSpeedX(i);
        ambientY(i) += ambientSpeedY(i);
        ambientSpeedX(i) += ambientKind(i) == 4 && std::fabs(ambientSpeedX(i)) < 2 ? 0.005 : 0.1;
        if (ambientX(i) > 1000 || ambientX(i) < 0) ambientKind(i) = 0;
        DrawFlappingBird(i, p);
        break;
    default:
        break;
    }
}

// ---- Clouds ----

void StepAndDrawCloud(int i) {
    if (ambientKind(i) != 1) {
        const int32_t roll = rt::RndInt(500);
        if (roll != 0) return;
        ambientKind(i) = 1;
        ambientX(i) = 640;
        ambientY(i) = rt::RndInt(512) - 50;
        ambientSpeedY(i) = rt::I16(rt::RndInt(4) + 1);
        ambientFrame(i) = rt::I16(rt::RndInt(2));
        return;
    }
    ambientX(i) -= ambientSpeedY(i);
    if (ambientX(i) < -520) ambientKind(i) = 0;
    // A bird left from a type 1 stage with an upward speed drifts right for ever; past the right edge it is
    // dropped before its x grows beyond what a sprite position can hold.
    if (ambientSpeedY(i) < 0 && ambientX(i) > 640) ambientKind(i) = 0;
    // Only the two cells of the cloud picture exist; an entry left by a bird with another frame shows nothing.
    if (ambientFrame(i) != 0 && ambientFrame(i) != 1) return;
    const double top = 256.0 * ambientFrame(i);
    DrawSprite(kStagePicture1, 0, top, 512, top + 256, 1, 1, 0, 0, 0, ambientX(i), ambientY(i),
               SceneColour(0x55000000));
}

// ---- Lens flares ----

// Cell (left, top)-(left + 128, bottom) of the light sheet, scale, and screen x = cameraFactor × cameraX + xOffset.
struct Flare {
    double left, top, bottom;
    float scale;
    double cameraFactor, xOffset, y;
};

constexpr Flare kFlares[] = {
    {0, 0, 256, 0.75f, 0.15, 455, 30},  {128, 0, 128, 1.0f, 0.3, 350, 60},  {0, 128, 256, 0.8f, 0.5, 280, 90},
    {128, 0, 128, 1.2f, 0.8, 128, 120}, {0, 128, 256, 2.0f, 1.2, -180, 180},
};

// ---- Smoke ----

void DrawSmokePuff(float scale, uint32_t colour, double x, double y) {
    DrawSprite(kParticleSheet, 0, 64, 32, 96, scale, scale, 0, 0, smokeRotation, x, y, colour);
}

}  // namespace

int32_t ComputePhaseAlpha(int16_t phase) {
    static constexpr uint32_t kAlpha[16] = {0x00, 0x00, 0x11, 0x11, 0x22, 0x44, 0x55, 0x66,
                                            0x88, 0x99, 0xAA, 0xCC, 0xDD, 0xEE, 0xFF, 0xFF};
    const int index = phase < 0 ? 0 : phase > 15 ? 15 : phase;
    return static_cast<int32_t>(kAlpha[index] << 24);
}

void UpdateCameraAndMainLayer() {
    cameraX = actorX(1) - 320;
    if (cameraX < 0) cameraX = 0;
    // 550, not 640: the view may show up to 90 pixels past the walk area's right bound.
    const double rightmost = static_cast<double>(walkMaxX) - 550;
    if (cameraX > rightmost) cameraX = rightmost;
    const int32_t phase = std::abs(CameraModulo(cameraX, 1024));

    double sx = 0;
    double sy = 0;
    if (screenShakeFrames > 0) {
        screenShakeFrames -= 1;
        sx = rt::RndInt(50) - 25;
        sy = rt::RndInt(40) - 20;
    }

    // A target an odd distance away is overshot once; the target then becomes 0 and the pan walks back.
    if (cameraPanTargetX < cameraPanX) {
        cameraPanX -= 2;
        if (cameraPanX < cameraPanTargetX) cameraPanTargetX = 0;
    }
    if (cameraPanTargetX > cameraPanX) {
        cameraPanX += 2;
        if (cameraPanX > cameraPanTargetX) cameraPanTargetX = 0;
    }

    const double ox = sx + cameraPanX;
    DrawSpriteAt(kMainLayer, ox - phase, sy - 20, OpaqueScene());
    DrawSpriteAt(kMainLayer, ox + 1024 - phase, sy - 20, OpaqueScene());

    if (stageType == 3 && effectsLevel < 2) DrawType3Overlays(ox, sy);
    if (stageType == 30 && effectsLevel < 2) DrawGlowFlicker();
}

void DrawFarLayers() {
    const double p = cameraPanX;
    if (stageType == 1) {
        StepPulse(4);
        DrawWideStrip(kStagePicture1, -0.6 * cameraX - 120 + p, -30, OpaqueScene());
        if (effectsLevel < 2) {
            DrawWideStrip(kStagePicture1, -0.6 * cameraX - 150 + p, -30, SceneColour(ComputePhaseAlpha(PulsePhase())));
        }
        DrawWideStrip(kFarLayer, -0.7 * cameraX - 150 + p, -30, OpaqueScene());
    } else if (stageType == 30) {
        const int32_t m = CameraModulo(cameraX, 1280);  // 1024 / 0.8
        DrawWideStrip(kFarLayer, -0.8 * m + p, 0, OpaqueScene());
        DrawWideStrip(kFarLayer, -0.8 * m + 1024 + p, 0, OpaqueScene());
        if (effectsLevel < 2) {
            StepPulse(3);
            const uint32_t colour = SceneColour(ComputePhaseAlpha(PulsePhase()));
            DrawWideStrip(kStagePicture1, -0.8 * m - 30 + p, -5, colour);
            DrawWideStrip(kStagePicture1, -0.8 * m - 30 + 1024 + p, -5, colour);
            if (conversationActive == 0) {
                BeginAdditivePass();
                DrawSpriteAt(kLightShaft, 250, -30, FlickerColour(0xAAFFFFFFu, 0xCCFFFFFFu, 0xBBFFFFFFu));
                EndAdditivePass();
            }
        }
    }

    if (stageType == 1 && effectsLevel < 2) {
        for (int i = 1; i <= 20; ++i) {
            if (ambientKind(i) == 0) RollBirdStarts(i);
            MoveAndDrawBird(i, p);
        }
    }
}

void DrawFrontLayer() {
    if (stageType == 4 && effectsLevel < 2) {
        BeginAdditivePass();
        for (int i = 1; i <= 5; ++i) StepAndDrawCloud(i);
        EndAdditivePass();
    }
    // 1.5 times the camera's speed; the strip comes round again every 1536 pixels of camera travel.
    const int32_t m = CameraModulo(cameraX + 640, 1536);
    DrawSprite(kFrontLayer, 0, 0, 1024, 128, 1.5f, 1.5f, 0, 0, 0, -1.5 * m + 640 + cameraPanX, 280, OpaqueScene());
}

void DrawType3Overlays(double ox, double sy) {
    const int32_t m = CameraModulo(cameraX, 512);

    StepPulse(5);
    const int16_t ph = PulsePhase();

    // Swaying tiles: transparent and lowest-rightmost at phase 0, opaque 15 pixels up and left at 15.
    const uint32_t swayColour = SceneColour(ComputePhaseAlpha(ph));
    for (int k = 0; k <= 2; ++k) DrawSpriteAt(kStagePicture1, ox - m - ph + 512.0 * k, 15 - ph, swayColour);

    risingOverlayY(1) += 1.5;
    if (risingOverlayY(1) >= 150) risingOverlayY(1) = -10;
    ox += rt::RndInt(20) - 10;
    sy += 2 * (rt::CInt(risingOverlayY(1)) % 3);

    // The drifting picture: opaque at the top, fading to 0x55 at the bottom, jittering sideways.
    const double y1 = rt::CInt(risingOverlayY(1));
    const uint32_t driftColour = SceneColour(ComputePhaseAlpha(rt::CInt(rt::Fix((250 - risingOverlayY(1)) / 15))));
    DrawSpriteAt(kStagePicture2, ox - m, y1, driftColour);
    DrawSpriteAt(kStagePicture2, ox - m + 1024, y1, driftColour);

    // The fading row: element 2 sets only its alpha; its height follows element 1 and the shake.
    risingOverlayY(2) += 1.5;
    if (risingOverlayY(2) >= 150) risingOverlayY(2) = -10;
    const uint32_t fadeColour = SceneColour(ComputePhaseAlpha(rt::CInt(rt::Fix((150 - risingOverlayY(2)) / 20))));
    DrawSpriteAt(kStagePicture2, -m, sy + 156, fadeColour);
    DrawSpriteAt(kStagePicture2, -m + 1024, sy + 156, fadeColour);

    // The slow row climbs from 165 to 140 while it fades from 0x55 to 0x22.
    sinkingOverlayY -= 0.1;
    if (sinkingOverlayY <= 125) sinkingOverlayY = 150;
    const double ys = rt::CInt(sinkingOverlayY + 15);
    const uint32_t slowColour = SceneColour(ComputePhaseAlpha(rt::CInt(sinkingOverlayY / 15 - 4)));
    DrawSpriteAt(kStagePicture2, -m, ys, slowColour);
    DrawSpriteAt(kStagePicture2, -m + 1024, ys, slowColour);

    BeginAdditivePass();
    DrawSpriteAt(kLightShaft, 250, -50, FlickerColour(0xAAFFFFFFu, 0xCCFFFFFFu, 0xFFFFFFFFu));
    EndAdditivePass();
}

void DrawGlowFlicker() {
    if (conversationActive > 0) return;
    BeginAdditivePass();
    DrawSprite(kLightSheet, 0, 128, 128, 256, 1, 1, 0, 0, 0, 480, 30,
               FlickerColour(0x22FFFFFFu, 0x22EEEEEEu, 0x22DDDDDDu));
    EndAdditivePass();
}

void DrawLightEffects() {
    if (stageType == 1 && colourPreset == 1 && effectsLevel < 2) {
        BeginAdditivePass();
        // A brighter shaft goes with fainter flares.
        const int32_t k = rt::RndInt(3);
        static constexpr uint32_t kShaft[3] = {0x77FFFFFFu, 0x88FFFFFFu, 0x99FFFFFFu};
        static constexpr uint32_t kFlare[3] = {0x1BFFFFFFu, 0x16FFFFFFu, 0x11FFFFFFu};
        // The shaft stands in the world 400 pixels before the walk area's right bound.
        DrawSpriteAt(kLightShaft, (static_cast<double>(walkMaxX) - 400) - cameraX, 0, kShaft[k]);
        for (const Flare& f : kFlares) {
            DrawSprite(kLightSheet, f.left, f.top, f.left + 128, f.bottom, f.scale, f.scale, 0, 0, 0,
                       f.cameraFactor * cameraX + f.xOffset, f.y, kFlare[k]);
        }
        if (stageNumber == 1) DrawChimneySmoke();
        EndAdditivePass();
    }
    if (stageType == 2) {
        BeginAdditivePass();
        DrawSpriteAt(kLightShaft, 320, 0, FlickerColour(0x77FFFFFFu, 0x88FFFFFFu, 0x99FFFFFFu));
        EndAdditivePass();
    }
}

void DrawChimneySmoke() {
    smokeTimer = rt::I16(smokeTimer + 1);
    if (smokeTimer > 5) {
        smokeTimer = 0;
        smokeRotation = rt::I16(smokeRotation + 1);
        if (smokeRotation > 5) smokeRotation = 1;
    }
    const double r1 = rt::Rnd();
    const double r2 = rt::Rnd();
    const double r3 = rt::Rnd();
    // The chimney moves with the type 1 far picture, at 0.6 of the camera's speed.
    const double b = 690 - 0.6 * cameraX;
    DrawSmokePuff(0.2f, 0xFFAAAAAAu, rt::Int(r1 * 100) + b - 50,
                  rt::Int(r2 * 10) + 3 * smokeTimer + 60 + rt::Int(r3 * 10) - 5);
    const double r4 = rt::Rnd();
    DrawSmokePuff(0.3f, 0xFFFFFFFFu, b + 8 * smokeRotation, rt::Int(r4 * 10) + 3 * smokeRotation + 60);
    const double r5 = rt::Rnd();
    DrawSmokePuff(0.4f, 0xFFFFFFFFu, b - 8 * smokeRotation, rt::Int(r5 * 5) - 3 * smokeRotation + 60);
}

void ResetHaikeiHyoziState() {
    cameraX = 0;
    cameraPanX = 0;
    cameraPanTargetX = 0;
    screenShakeFrames = 0;
    pulseTimer = 0;
    pulseStep = 0;
    pulseFalling = 0;
    ambientKind.Fill(0);
    ambientX.Fill(0);
    ambientY.Fill(0);
    ambientSpeedX.Fill(0);
    ambientSpeedY.Fill(0);
    ambientFrame.Fill(0);
    smokeTimer = 0;
    smokeRotation = 0;
    risingOverlayY.Fill(0);
    sinkingOverlayY = 0;
}
