/*
 * Runs the stage background code against a recording graphics backend and compares the sprite
 * calls it leaves behind: texture, position, source cell, colour and blend state. A test sets
 * shared globals such as the camera, the pan, the stage type, the effects level or the ambient
 * entries, calls a drawing function, and reads the records back in call order, so the indices also
 * pin the drawing order. Random effects become predictable by seeding: a test reads the numbers a
 * seed will give, works out the expected values, and lets the code draw the same numbers. Draw
 * counts are checked too, because one number more or less would shift what later effects receive.
 * Records and globals outlive a frame, so a test clears or sets them again between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Gives each test the same start: empty recording, reset tables, effects on, no conversation,
// stage type 1. Tests for another type or level change the globals after this.
class HaikeiHyoziTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetHaikeiHyoziState();
        ResetActorTables();
        // Blending starts enabled so that ExpectPassEnded, which wants it off, can tell a finished
        // additive pass from code that ran no pass.
        SetAlphaBlendEnable(true);
        SetDestBlend(DestBlend::InvSrcAlpha);
        sceneTint = 0xFFFFFF;
        effectsLevel = 0;
        conversationActive = 0;
        stageType = 1;
        stageNumber = 2;
        colourPreset = 1;
        walkMaxX = 2000;
        // Seeding also puts RandomDrawCount back to zero, so a test can compare the count with the
        // numbers drawn since this point.
        rt::SeedRandom(7);
    }

    // Places the player so that the camera lands on x (within the walk area).
    static void PlaceCamera(double x) {
        // A wide walk area keeps the right-hand limit out of play. The left limit still holds, so
        // x must not be negative: the camera is the player's x less 320 and stops at 0.
        walkMaxX = 100000;
        actorX(1) = x + 320;
        UpdateCameraAndMainLayer();
        ClearRecording();
    }
};

const std::vector<DrawRecord>& Draws() { return Recorded().draws; }

// The draws the generator would give after SeedRandom(seed).
std::vector<double> Stream(uint64_t seed, int count) {
    // Seeds twice: once to read the numbers ahead and once to rewind, so the code under test
    // receives exactly the values returned here. Call it after any set-up that draws random
    // numbers itself.
    rt::SeedRandom(seed);
    std::vector<double> v;
    for (int k = 0; k < count; ++k) v.push_back(rt::Rnd());
    rt::SeedRandom(seed);
    return v;
}
// Maps a draw in [0, 1) to a whole number from 0 to n - 1; with n = 3, a draw of 0.7 gives 2.
int IntOf(double r, int n) { return static_cast<int>(std::floor(r * n)); }

// The first seed whose first `count` draws satisfy the test; the generator is seeded with it.
uint64_t FindSeed(int count, const std::function<bool(const std::vector<double>&)>& wanted) {
    // The search has no upper limit, so a condition that cannot be met would hang the test. count
    // must cover the highest index that the condition reads.
    for (uint64_t seed = 1;; ++seed) {
        if (wanted(Stream(seed, count))) return seed;
    }
}

void ExpectAt(const DrawRecord& d, int texture, int x, int y, uint32_t colour) {
    EXPECT_EQ(d.texture, texture);
    EXPECT_EQ(d.destX, x);
    EXPECT_EQ(d.destY, y);
    EXPECT_EQ(d.colour, colour);
}

void ExpectCell(const DrawRecord& d, int left, int top, int right, int bottom) {
    EXPECT_FALSE(d.whole);
    EXPECT_EQ(d.srcLeft, left);
    EXPECT_EQ(d.srcTop, top);
    EXPECT_EQ(d.srcRight, right);
    EXPECT_EQ(d.srcBottom, bottom);
    EXPECT_EQ(d.centreX, 0);
    EXPECT_EQ(d.centreY, 0);
}

// Drawn inside an additive pass, or outside one (with whatever alpha blending the caller had).
void ExpectAdditive(const DrawRecord& d, bool additive) {
    // Alpha blending is checked only inside a pass. Outside one it depends on what ran before:
    // SetUp leaves it on, while an earlier pass leaves it off.
    if (additive) {
        EXPECT_TRUE(d.alphaBlend);
    }
    EXPECT_EQ(d.destBlend, additive ? DestBlend::One : DestBlend::InvSrcAlpha);
}

// An additive pass ends with alpha blending off and the destination blend back to inverse source alpha.
void ExpectPassEnded() {
    EXPECT_FALSE(AlphaBlendEnabled());
    EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
}

// ---- Phase alpha and camera ---------------------------------------------------------------------------

TEST(ComputePhaseAlpha, TableWithClampedEnds) {
    // Alpha bytes by phase. They are not an even ramp: phases 0 and 1 are both fully transparent,
    // 14 and 15 both opaque, and several tests below take their expected alpha from this table.
    const uint32_t expected[] = {0x00, 0x00, 0x11, 0x11, 0x22, 0x44, 0x55, 0x66,
                                 0x88, 0x99, 0xAA, 0xCC, 0xDD, 0xEE, 0xFF, 0xFF};
    for (int phase = 0; phase <= 15; ++phase) {
        // The alpha sits in the top byte, so from phase 8 (0x88) it sets the sign bit of a 32-bit
        // value; the cast makes the comparison unsigned.
        EXPECT_EQ(static_cast<uint32_t>(ComputePhaseAlpha(static_cast<int16_t>(phase))), expected[phase] << 24)
            << phase;
    }
    EXPECT_EQ(ComputePhaseAlpha(-3), 0);
    EXPECT_EQ(ComputePhaseAlpha(-32768), 0);
    EXPECT_EQ(static_cast<uint32_t>(ComputePhaseAlpha(17)), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(ComputePhaseAlpha(32767)), 0xFF000000u);
}

TEST_F(HaikeiHyoziTest, CameraFollowsThePlayerWithinTheWalkArea) {
    struct Case {
        double playerX;
        int32_t walkMax;
        double camera;
        int tileX;  // the first main tile: -(|camera rounded| mod 1024)
    };
    // The camera is the player's x less 320, held at 0 or more and then at walkMax - 550 or less.
    // The right limit wins: with walkMax 400, player 300 gives 0 and then -150. The tile takes the
    // rounded camera, so 2048.5 becomes 2048, a multiple of 1024, and the tile starts at 0.
    const Case cases[] = {
        {100, 2000, 0, 0},          {1900, 2000, 1450, -426}, {1000, 2000, 680, -680},
        {1820, 3000, 1500, -476},   {300, 400, -150, -150},   {320, 0, -550, -550},
        {1620.4, 5000, 1300.4, -276}, {2368.5, 5000, 2048.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        ClearRecording();
        actorX(1) = c.playerX;
        walkMaxX = c.walkMax;
        UpdateCameraAndMainLayer();
        EXPECT_DOUBLE_EQ(cameraX, c.camera);
        ASSERT_EQ(Draws().size(), 2u);
        ExpectAt(Draws()[0], 1, c.tileX, -20, kWhite);
        ExpectAt(Draws()[1], 1, c.tileX + 1024, -20, kWhite);
        EXPECT_TRUE(Draws()[0].whole);
    }
}

TEST_F(HaikeiHyoziTest, MainTileUsesTheOpaqueSceneTintAndThePan) {
    sceneTint = 0x224488;
    cameraPanX = 40;
    // Setting the target to the pan itself keeps the pan from easing during the update. The camera
    // is 1500, 1500 mod 1024 is 476, and -476 + 40 gives the first tile's -436.
    cameraPanTargetX = 40;
    actorX(1) = 1820;
    walkMaxX = 3000;
    UpdateCameraAndMainLayer();
    ExpectAt(Draws()[0], 1, -436, -20, 0xFF224488u);
    ExpectAt(Draws()[1], 1, 588, -20, 0xFF224488u);
}

TEST_F(HaikeiHyoziTest, PanEasesTwoPixelsAFrameAndAnOddTargetIsOvershotThenDropped) {
    cameraPanTargetX = 100;
    for (int frame = 1; frame <= 50; ++frame) UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanX, 100);
    EXPECT_EQ(cameraPanTargetX, 100);
    UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanX, 100);

    ResetHaikeiHyoziState();
    cameraPanTargetX = 101;
    // Fifty frames reach 100, and the 51st steps to 102, past the odd target. The target then
    // falls to 0, so the pan travels back instead of swinging around 101.
    for (int frame = 1; frame <= 51; ++frame) UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanX, 102);
    EXPECT_EQ(cameraPanTargetX, 0);
    for (int frame = 1; frame <= 51; ++frame) UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanX, 0);
    UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanX, 0);

    // Leftwards: overshooting -101 drops the target, and the second test walks back in the same frame.
    ResetHaikeiHyoziState();
    cameraPanX = -100;
    cameraPanTargetX = -101;
    // The pan steps from -100 to -102, which is past -101, and then takes one step of 2 back
    // towards the new target 0.
    UpdateCameraAndMainLayer();
    EXPECT_EQ(cameraPanTargetX, 0);
    EXPECT_EQ(cameraPanX, -100);
}

TEST_F(HaikeiHyoziTest, ShakeMovesTheMainTileForItsFramesThenStops) {
    screenShakeFrames = 10;
    const std::vector<double> v = Stream(11, 20);
    for (int frame = 0; frame < 10; ++frame) {
        ClearRecording();
        UpdateCameraAndMainLayer();
        // Each shaking frame draws two numbers, x before y. The offsets run from -25 to 24 and
        // from -20 to 19, and y is added to the tile's usual -20.
        const int sx = IntOf(v[2 * frame], 50) - 25;
        const int sy = IntOf(v[2 * frame + 1], 40) - 20;
        ExpectAt(Draws()[0], 1, sx, sy - 20, kWhite);
        ExpectAt(Draws()[1], 1, sx + 1024, sy - 20, kWhite);
    }
    EXPECT_EQ(screenShakeFrames, 0);
    EXPECT_EQ(rt::RandomDrawCount(), 20u);
    ClearRecording();
    UpdateCameraAndMainLayer();
    ExpectAt(Draws()[0], 1, 0, -20, kWhite);
    // With the shake counter at 0 the offsets are not drawn at all, so an idle frame leaves the
    // random sequence where it was.
    EXPECT_EQ(rt::RandomDrawCount(), 20u);
}

// ---- Far layers and birds -----------------------------------------------------------------------------

TEST_F(HaikeiHyoziTest, FarLayersDrawNothingOnOtherStageTypes) {
    for (int16_t type : {0, 2, 3, 4}) {
        stageType = type;
        DrawFarLayers();
    }
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
    EXPECT_EQ(pulseTimer, 0);
}

TEST_F(HaikeiHyoziTest, TypeOneFarLayersWithThePulsingCopy) {
    PlaceCamera(1000);
    // The pan is set after PlaceCamera, because the update inside it would ease the pan back
    // towards its target.
    cameraPanX = 10;
    pulseTimer = 3;  // this frame steps the pulse to 7
    pulseStep = 6;
    DrawFarLayers();
    EXPECT_EQ(pulseTimer, 0);
    EXPECT_EQ(pulseStep, 7);
    ASSERT_GE(Draws().size(), 3u);
    ExpectAt(Draws()[0], 4, -710, -30, kWhite);
    ExpectCell(Draws()[0], 0, 0, 1024, 256);
    // The pulsing copy lies 30 pixels left of the plain layer. Its alpha 0x66 belongs to phase 7,
    // the step reached in this same frame, so the pulse advances before the copy is drawn.
    ExpectAt(Draws()[1], 4, -740, -30, 0x66FFFFFFu);
    ExpectAt(Draws()[2], 3, -840, -30, kWhite);
    ExpectCell(Draws()[2], 0, 0, 1024, 256);
    for (size_t k = 3; k < Draws().size(); ++k) EXPECT_EQ(Draws()[k].texture, 5);
    // Twenty free entries, five rolls each, unless a bird was started.
    EXPECT_GE(rt::RandomDrawCount(), 100u);
}

TEST_F(HaikeiHyoziTest, PulseRisesThenFallsAsATriangle) {
    struct Case {
        int16_t timer, step, falling;
        int16_t stepAfter, fallingAfter;
        uint32_t alpha;  // of the pulsing copy
    };
    // While rising, the phase is the step itself; while falling, it is 15 minus the step. The step
    // wraps from 15 to 0 at the moment the direction flips, so the phase stays at 15 (15 - 0) at
    // the top and at 0 at the bottom, and the brightness does not jump. In the second row, timer 3
    // becomes 4 and steps 15 to 0, which gives alpha 0xFF.
    const Case cases[] = {
        {0, 5, 0, 5, 0, 0x44},   // not yet a step
        {3, 15, 0, 0, 1, 0xFF},  // wraps: phase 15 - 0
        {3, 8, 1, 9, 1, 0x55},   // falling: phase 6
        {3, 15, 1, 0, 0, 0x00},  // wraps back to rising
        {9, 2, 0, 3, 0, 0x11},   // a timer left past the period by a slower pulse still steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ClearRecording();
        pulseTimer = c.timer;
        pulseStep = c.step;
        pulseFalling = c.falling;
        DrawFarLayers();
        EXPECT_EQ(pulseStep, c.stepAfter);
        EXPECT_EQ(pulseFalling, c.fallingAfter);
        EXPECT_EQ(Draws()[1].colour, 0x00FFFFFFu + (c.alpha << 24));
    }
}

TEST_F(HaikeiHyoziTest, EffectsLevelTwoKeepsThePlainLayersAndThePulseOnTypeOne) {
    effectsLevel = 2;
    DrawFarLayers();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].texture, 4);
    EXPECT_EQ(Draws()[1].texture, 3);
    // The timer runs on although the pulsing copy is not drawn at this level.
    EXPECT_EQ(pulseTimer, 1);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);

    stageType = 30;
    ClearRecording();
    DrawFarLayers();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(pulseTimer, 1);  // the type 30 pulse runs only with the effects
}

TEST_F(HaikeiHyoziTest, TypeThirtyTileAtParallaxPointEightWithTheFlickeringLight) {
    stageType = 30;
    PlaceCamera(1500);  // m = 1500 mod 1280 = 220
    // Seeded after PlaceCamera, because on type 30 the update also draws the glow flicker, which
    // takes a number of its own.
    const std::vector<double> v = Stream(3, 1);
    DrawFarLayers();
    ASSERT_EQ(Draws().size(), 5u);
    // 220 × 0.8 = 176 gives the first tile's x. The camera wraps at 1280 because 1280 × 0.8 =
    // 1024, one tile width, so the layer repeats without a jump.
    ExpectAt(Draws()[0], 3, -176, 0, kWhite);
    ExpectAt(Draws()[1], 3, 848, 0, kWhite);
    ExpectAt(Draws()[2], 4, -206, -5, 0x00FFFFFFu);  // pulse phase 0
    ExpectAt(Draws()[3], 4, 818, -5, 0x00FFFFFFu);
    const uint32_t light[] = {0xAAFFFFFFu, 0xCCFFFFFFu, 0xBBFFFFFFu};
    ExpectAt(Draws()[4], 19, 250, -30, light[IntOf(v[0], 3)]);
    EXPECT_TRUE(Draws()[4].whole);
    ExpectAdditive(Draws()[3], false);
    ExpectAdditive(Draws()[4], true);
    ExpectPassEnded();

    // The pulse period is 3 here; a conversation puts the light out and draws no number for it.
    pulseTimer = 2;
    conversationActive = 1;
    ClearRecording();
    // Seeding again clears the draw count, so the check below covers this second call alone.
    rt::SeedRandom(3);
    DrawFarLayers();
    EXPECT_EQ(Draws().size(), 4u);
    EXPECT_EQ(pulseStep, 1);
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
}

TEST_F(HaikeiHyoziTest, BirdsMoveAndAreDrawnByKind) {
    // Kind 1 subtracts its speed and sinks 2 a frame, kind 2 adds it and rises 2, and kinds 3 and
    // 4 add signed speeds on both axes. For a flapping bird d is 1 facing left and -1 facing
    // right: 500 - 1.5 = 498.5, less 90 and 16, is 392.5 and rounds to the even 392. Past x 1000,
    // 999 + 2.5 - 90 + 16 = 927.5 rounds to 928. A row's speedXAfter is the value after the move,
    // so the new speed counts from the next frame.
    struct Case {
        int16_t kind;
        double x, y, speedX;
        int16_t speedY, frame;
        // after the frame
        int16_t kindAfter;
        double speedXAfter;
        int16_t frameAfter;
        int left;  // cell
        float scaleX;
        int screenX, screenY;
    };
    // cameraX 100, pan 10: screen x = x - 100 + 10 (flapping birds also - 16 × d).
    const Case cases[] = {
        {1, 500, 100, 3, 0, 0, 1, 3, 0, 0, 0.5f, 407, 102},
        {1, 500, 299, 4, 0, 0, 0, 4, 0, 0, 0.5f, 406, 301},  // past y 300: removed, still drawn this frame
        {2, 600, 200, 3, 0, 0, 2, 3, 0, 0, -0.5f, 513, 198},
        {2, 600, 1, 3, 0, 0, 0, 3, 0, 0, -0.5f, 513, -1},
        {3, 900, 50, -3, 2, 0, 3, -2.9, 0, 0, 0.5f, 791, 52},        // fast: no flap, faces left
        {3, 500, 50, -1.5, -2, 3, 3, -1.4, 4, 256, 0.5f, 392, 48},   // slow: flaps
        {3, 500, 50, 0.5, 1, 7, 3, 0.6, 8, 512, -0.5f, 426, 51},    // flying right: mirrored; cell 8 is the last
        {3, 500, 50, 0.5, 1, 8, 3, 0.6, 0, 0, -0.5f, 426, 51},      // the frame wraps from 8 to 0
        {3, 999, 50, 2.5, 1, 0, 0, 2.6, 0, 0, -0.5f, 928, 51},      // past x 1000: removed
        {4, 500, 50, -3, -2, 0, 4, -2.9, 0, 0, 0.5f, 391, 48},
        {4, 500, 50, -1, -1, 0, 4, -0.995, 1, 64, 0.5f, 393, 49},   // slow kind 4 speeds up gently
        {4, 1, 50, -1.5, -1, 0, 0, -1.495, 1, 64, 0.5f, -106, 49},  // past x 0: removed
    };
    PlaceCamera(100);
    cameraPanX = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " x " << c.x << " y " << c.y);
        ResetHaikeiHyoziState();
        cameraX = 100;
        cameraPanX = 10;
        for (int i = 1; i <= 20; ++i) ambientKind(i) = 1;  // no free entry: no rolls
        // The other birds sink 2 a frame, so they start far above the limit of 300 and stay in
        // their entries.
        for (int i = 2; i <= 20; ++i) ambientY(i) = -10000;
        ambientKind(1) = c.kind;
        ambientX(1) = c.x;
        ambientY(1) = c.y;
        ambientSpeedX(1) = c.speedX;
        ambientSpeedY(1) = c.speedY;
        ambientFrame(1) = c.frame;
        ClearRecording();
        rt::SeedRandom(1);
        DrawFarLayers();
        EXPECT_EQ(rt::RandomDrawCount(), 0u);
        EXPECT_EQ(ambientKind(1), c.kindAfter);
        EXPECT_NEAR(ambientSpeedX(1), c.speedXAfter, 1e-9);
        EXPECT_EQ(ambientFrame(1), c.frameAfter);
        // Three layer sprites come first and then the twenty birds in entry order, so record 3
        // belongs to entry 1.
        ASSERT_EQ(Draws().size(), 23u);
        const DrawRecord& d = Draws()[3];
        ExpectAt(d, 5, c.screenX, c.screenY, kWhite);
        // The source cell follows the frame number after the flap, 64 pixels a frame: frame 3
        // becomes 4, which starts at 256.
        ExpectCell(d, c.left, 0, c.left + 64, 64);
        EXPECT_EQ(d.scaleX, c.scaleX);
        EXPECT_EQ(d.scaleY, 0.5f);
    }
}

TEST_F(HaikeiHyoziTest, AFreeBirdEntryMakesAllFiveRollsAndTheLastSuccessWins) {
    // Entry 1: roll 3 and roll 5 succeed, rolls 1, 2 and 4 fail.
    const uint64_t seed = FindSeed(11, [](const std::vector<double>& v) {
        return IntOf(v[0], 2000) != 0 && IntOf(v[1], 2000) != 0 && IntOf(v[2], 400) == 0 && IntOf(v[6], 400) != 0 &&
               IntOf(v[7], 100) == 0;
    });
    // Places in the stream: v[0] and v[1] are the two failed rolls, and v[2] is roll 3, whose
    // success uses v[3] to v[5]. Roll 4 is v[6] and roll 5 is v[7], followed by its height, speed
    // and climb in v[8] to v[10]. Roll 3's bird is overwritten by kind 4.
    const std::vector<double> v = Stream(seed, 11);
    DrawFarLayers();
    const double speedX = -(IntOf(v[9], 2) + 3);
    // The floor of a negated draw is -1 for any draw above 0, so the climb is -2; only a draw of
    // exactly 0 gives -1.
    const int16_t speedY = static_cast<int16_t>(std::floor(-v[10]) - 1);
    EXPECT_EQ(ambientKind(1), 4);
    // A new bird is moved in the frame that creates it, so its start of 900 is already one step
    // behind.
    EXPECT_DOUBLE_EQ(ambientX(1), 900 + speedX);
    EXPECT_DOUBLE_EQ(ambientY(1), IntOf(v[8], 250) - 100 + speedY);
    EXPECT_EQ(ambientSpeedY(1), speedY);
    EXPECT_DOUBLE_EQ(ambientSpeedX(1), speedX + 0.1);
    EXPECT_EQ(ambientFrame(1), 0);
    ExpectAt(Draws()[3], 5, static_cast<int>(900 + speedX - 16), static_cast<int>(ambientY(1)), kWhite);
}

TEST_F(HaikeiHyoziTest, TheSecondRollStartsABirdFromBelowThatKeepsItsVerticalSpeed) {
    const uint64_t seed = FindSeed(8, [](const std::vector<double>& v) {
        return IntOf(v[0], 2000) != 0 && IntOf(v[1], 2000) == 0 && IntOf(v[4], 400) != 0 && IntOf(v[5], 400) != 0 &&
               IntOf(v[6], 100) != 0;
    });
    const std::vector<double> v = Stream(seed, 8);
    // Values planted as if left by an earlier bird. A kind 2 start does not write them, and the
    // checks at the end show that they survive.
    ambientSpeedY(1) = 7;
    ambientFrame(1) = 5;
    DrawFarLayers();
    // After the successful v[1] come the x offset v[2] and the speed v[3]; rolls 3, 4 and 5 are
    // then v[4] to v[6]. The bird starts at height 200 and its first move takes it to 198.
    const double speedX = IntOf(v[3], 2) + 3;
    EXPECT_EQ(ambientKind(1), 2);
    EXPECT_DOUBLE_EQ(ambientX(1), 600 + IntOf(v[2], 100) + speedX);
    EXPECT_DOUBLE_EQ(ambientY(1), 198);
    EXPECT_EQ(ambientSpeedY(1), 7);
    EXPECT_EQ(ambientFrame(1), 5);
}

TEST_F(HaikeiHyoziTest, NoBirdsWithoutTheEffectsOrOnTypeThirty) {
    ambientKind(1) = 1;
    ambientX(1) = 500;
    effectsLevel = 2;
    DrawFarLayers();
    stageType = 30;
    effectsLevel = 0;
    DrawFarLayers();
    for (const DrawRecord& d : Draws()) EXPECT_NE(d.texture, 5);
    // The bird is not merely hidden: its position stands still as well.
    EXPECT_DOUBLE_EQ(ambientX(1), 500);
}

// ---- Front layer and clouds ---------------------------------------------------------------------------

TEST_F(HaikeiHyoziTest, FrontStripAtOneAndAHalfTimesTheCameraSpeed) {
    struct Case {
        double camera;
        float pan;
        int x;
    };
    // The positions fit 640 - 1.5 × ((camera + 640) mod 1536), plus the pan. Camera 1000 leaves
    // 104, so x is 640 - 156 = 484. At 895.5 the sum 1535.5 rounds to 1536 before the wrap and
    // leaves 0, hence 640; wrapping first would put the strip far to the left.
    const Case cases[] = {{0, 0, -320}, {1000, 0, 484}, {1000, 6, 490}, {896, 0, 640}, {895.5, 0, 640}};
    stageType = 4;
    effectsLevel = 2;  // no clouds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        ClearRecording();
        cameraX = c.camera;
        cameraPanX = c.pan;
        DrawFrontLayer();
        ASSERT_EQ(Draws().size(), 1u);
        const DrawRecord& d = Draws()[0];
        ExpectAt(d, 2, c.x, 280, kWhite);
        ExpectCell(d, 0, 0, 1024, 128);
        EXPECT_EQ(d.scaleX, 1.5f);
        EXPECT_EQ(d.scaleY, 1.5f);
        EXPECT_EQ(d.rotation, 0);
    }
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
}

TEST_F(HaikeiHyoziTest, CloudsDriftLeftInScreenCoordinatesUnderAnAdditivePass) {
    stageType = 4;
    cameraX = 700;
    cameraPanX = 20;
    // Clouds use the first five ambient entries, the same storage as the birds, and read
    // ambientSpeedY as their speed to the left. Filling all five keeps any entry from rolling for
    // a new cloud.
    for (int i = 1; i <= 5; ++i) ambientKind(i) = 1, ambientX(i) = 2000, ambientSpeedY(i) = 1;
    ambientX(1) = 300;
    ambientY(1) = 40;
    ambientSpeedY(1) = 3;
    ambientFrame(1) = 1;
    ambientX(2) = -515;
    ambientY(2) = 10;
    ambientSpeedY(2) = 6;
    ambientFrame(2) = 0;
    ambientFrame(3) = 4;  // an entry left by a bird: moves but shows no cloud
    DrawFrontLayer();
    ASSERT_EQ(Draws().size(), 5u);  // clouds 1, 2, 4, 5 and the strip
    // 300 - 3 = 297: neither the camera at 700 nor the pan at 20 enters the position.
    ExpectAt(Draws()[0], 4, 297, 40, 0x55FFFFFFu);
    ExpectCell(Draws()[0], 0, 256, 512, 512);
    ExpectAdditive(Draws()[0], true);
    ExpectAt(Draws()[1], 4, -521, 10, 0x55FFFFFFu);
    ExpectCell(Draws()[1], 0, 0, 512, 256);
    EXPECT_EQ(ambientKind(2), 0);  // left the screen: drawn once more, then free
    EXPECT_EQ(ambientKind(3), 1);
    EXPECT_DOUBLE_EQ(ambientX(3), 1999);
    EXPECT_EQ(Draws()[4].texture, 2);
    ExpectAdditive(Draws()[4], false);
    ExpectPassEnded();
    EXPECT_EQ(rt::RandomDrawCount(), 0u);
}

TEST_F(HaikeiHyoziTest, ABirdLeftFromTheLastStageFinishesItsPathAsACloud) {
    stageType = 4;
    // At one pixel a frame these go from 300 to 99 over the test's 201 frames, so they stay taken
    // and do not roll.
    for (int i = 2; i <= 5; ++i) ambientKind(i) = 1, ambientX(i) = 300, ambientSpeedY(i) = 1;
    // A straight bird that kept the upward speed of an earlier flapping one moves right, never left: it is
    // dropped past the right edge instead of drifting until its position no longer fits a sprite call.
    ambientKind(1) = 1;
    ambientX(1) = 900;
    ambientSpeedY(1) = -2;
    // A leftward speed of -2 takes the entry from 900 to 902. Being right of the screen is not
    // enough to be dropped: clouds moving left from there must be kept, as the second half shows.
    DrawFrontLayer();
    EXPECT_EQ(ambientKind(1), 0);
    // One with a leftward speed comes on to the screen as a cloud.
    ambientKind(1) = 1;
    ambientX(1) = 900;
    ambientSpeedY(1) = 2;
    ambientFrame(1) = 0;
    for (int frame = 0; frame < 200; ++frame) DrawFrontLayer();
    EXPECT_EQ(ambientKind(1), 1);
    // 200 frames at 2 pixels each take it from 900 to 500.
    EXPECT_DOUBLE_EQ(ambientX(1), 500);
}

TEST_F(HaikeiHyoziTest, AFreeEntryStartsACloudAtTheRightEdge) {
    stageType = 4;
    // These entries keep a speed of 0 and stand at 5000, so entry 1 is the only one that rolls.
    for (int i = 2; i <= 5; ++i) ambientKind(i) = 1, ambientX(i) = 5000;
    const uint64_t seed = FindSeed(4, [](const std::vector<double>& v) { return IntOf(v[0], 500) == 0; });
    // v[0] is the 1 in 500 chance; height, speed and picture follow. Heights run from -50 to 461
    // and speeds from 1 to 4, so a new cloud always moves left.
    const std::vector<double> v = Stream(seed, 4);
    DrawFrontLayer();
    EXPECT_EQ(ambientKind(1), 1);
    EXPECT_DOUBLE_EQ(ambientX(1), 640);
    EXPECT_DOUBLE_EQ(ambientY(1), IntOf(v[1], 512) - 50);
    EXPECT_EQ(ambientSpeedY(1), IntOf(v[2], 4) + 1);
    EXPECT_EQ(ambientFrame(1), IntOf(v[3], 2));
    EXPECT_EQ(rt::RandomDrawCount(), 4u);
    EXPECT_EQ(Draws().size(), 5u);  // not drawn before its first move

    // A free entry that fails its roll draws one number and stays free.
    ambientKind(1) = 0;
    const uint64_t miss = FindSeed(1, [](const std::vector<double>& w) { return IntOf(w[0], 500) != 0; });
    rt::SeedRandom(miss);
    DrawFrontLayer();
    EXPECT_EQ(ambientKind(1), 0);
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
}

// ---- Water overlays and glow --------------------------------------------------------------------------

TEST_F(HaikeiHyoziTest, WaterOverlaysOnTheFirstFrameOfARun) {
    stageType = 3;
    walkMaxX = 5000;
    actorX(1) = 1620.4;  // cameraX 1300.4: m = 276
    screenShakeFrames = 1;
    cameraPanX = 4;
    cameraPanTargetX = 4;
    // One stream serves the whole frame, in this order: shake x, shake y, the jitter of the
    // drifting picture, the light flicker. Swapping two of these steps in the code would change
    // every expected value that depends on them.
    const std::vector<double> v = Stream(5, 4);
    UpdateCameraAndMainLayer();
    const int sx = IntOf(v[0], 50) - 25;
    const int sy = IntOf(v[1], 40) - 20;
    const int jitter = IntOf(v[2], 20) - 10;
    const uint32_t flicker[] = {0xAAFFFFFFu, 0xCCFFFFFFu, 0xFFFFFFFFu};
    // Shake and pan move the swaying tiles and the drifting picture sideways. The two lower rows
    // leave ox out, though the fading row still takes the vertical shake.
    const int ox = sx + 4;
    // Two main tiles, three swaying tiles, two sprites for each of the three moving layers, and
    // the light.
    ASSERT_EQ(Draws().size(), 12u);
    // Swaying tiles at pulse phase 0: transparent, lowest and rightmost.
    for (int k = 0; k < 3; ++k) ExpectAt(Draws()[2 + k], 4, ox - 276 + 512 * k, 15, 0x00FFFFFFu);
    // Drifting picture: y 1.5 rounds to 2, phase 16.
    ExpectAt(Draws()[5], 5, ox + jitter - 276, 2, kWhite);
    ExpectAt(Draws()[6], 5, ox + jitter - 276 + 1024, 2, kWhite);
    // Fading row: height sy + 2 × (2 mod 3) + 156, phase (150 - 1.5) / 20 = 7; the camera alone places it.
    ExpectAt(Draws()[7], 5, -276, sy + 4 + 156, 0x66FFFFFFu);
    ExpectAt(Draws()[8], 5, 748, sy + 4 + 156, 0x66FFFFFFu);
    // Slow row: 0 - 0.1 starts again at 150: y 165, phase 6.
    ExpectAt(Draws()[9], 5, -276, 165, 0x55FFFFFFu);
    ExpectAt(Draws()[10], 5, 748, 165, 0x55FFFFFFu);
    ExpectAt(Draws()[11], 19, 250, -50, flicker[IntOf(v[3], 3)]);
    for (size_t k = 0; k < 11; ++k) EXPECT_TRUE(Draws()[k].whole);
    ExpectAdditive(Draws()[10], false);
    ExpectAdditive(Draws()[11], true);
    ExpectPassEnded();
    EXPECT_DOUBLE_EQ(risingOverlayY(1), 1.5);
    EXPECT_DOUBLE_EQ(risingOverlayY(2), 1.5);
    EXPECT_DOUBLE_EQ(sinkingOverlayY, 150);
    EXPECT_EQ(pulseTimer, 1);
    EXPECT_EQ(rt::RandomDrawCount(), 4u);
}

TEST_F(HaikeiHyoziTest, WaterOverlayRowsRestartAndFade) {
    struct Case {
        double rising1, rising2, sinking;
        int16_t timer, step, falling;
        int tileY;
        uint32_t tileAlpha;
        int driftY;
        uint32_t driftAlpha;
        int rowY;  // sy 0: 156 + 2 × (rounded rising 1 mod 3)
        uint32_t rowAlpha;
        int slowY;
        uint32_t slowAlpha;
    };
    // Rising rows gain 1.5 a frame and the slow row loses 0.1. In the first case 109 becomes
    // 110.5, and (150 - 110.5) / 20 = 1.975 counts as phase 1, alpha 0: this fraction is cut off,
    // while the slow row's phase is rounded. The slow row's 125.1 becomes about 125 and starts
    // again at 150, drawn at 165.
    const Case cases[] = {
        // rising 1 at 148.5 restarts at -10 (phase 17, drawn at -10); -10 mod 3 = -1 lifts the row.
        {148.5, 109, 125.1, 4, 14, 0, 0, 0xFF, -10, 0xFF, 154, 0x00, 165, 0x55},
        // rising 2 at 148.5 restarts (phase 8); slow row at 140 (phase 5 rounded from 5.33).
        {98.5, 148.5, 125.05 + 15, 4, 14, 1, 15, 0x00, 100, 0xAA, 158, 0x88, 155, 0x44},
        // -8.5 rounds to -8 (halves to even): -8 mod 3 = -2.
        {-10, 0, 127, 0, 3, 0, 12, 0x11, -8, 0xFF, 152, 0x66, 142, 0x22},
    };
    stageType = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rising1);
        ResetHaikeiHyoziState();
        risingOverlayY(1) = c.rising1;
        risingOverlayY(2) = c.rising2;
        sinkingOverlayY = c.sinking;
        pulseTimer = c.timer;
        pulseStep = c.step;
        pulseFalling = c.falling;
        rt::SeedRandom(9);
        const int jitter = IntOf(Stream(9, 1)[0], 20) - 10;
        ClearRecording();
        // Called without the main layer and with zero offsets, so the records begin at the swaying
        // tiles and number ten instead of twelve.
        DrawType3Overlays(0, 0);
        ASSERT_EQ(Draws().size(), 10u);
        // Each phase lifts the swaying tiles by one pixel and shifts them one to the left, so the
        // phase can be read back from the height: y 12 means phase 3 and x -3.
        const int ph = 15 - c.tileY;
        ExpectAt(Draws()[0], 4, -ph, c.tileY, 0x00FFFFFFu + (c.tileAlpha << 24));
        ExpectAt(Draws()[3], 5, jitter, c.driftY, 0x00FFFFFFu + (c.driftAlpha << 24));
        ExpectAt(Draws()[5], 5, 0, c.rowY, 0x00FFFFFFu + (c.rowAlpha << 24));
        ExpectAt(Draws()[7], 5, 0, c.slowY, 0x00FFFFFFu + (c.slowAlpha << 24));
    }
}

TEST_F(HaikeiHyoziTest, WaterOverlaysGoOnInConversationsButNotWithoutTheEffects) {
    stageType = 3;
    conversationActive = 1;
    UpdateCameraAndMainLayer();
    EXPECT_EQ(Draws().size(), 12u);

    ClearRecording();
    effectsLevel = 2;
    UpdateCameraAndMainLayer();
    EXPECT_EQ(Draws().size(), 2u);
    // Still the value from the first call: without the effects the rows stop moving, so they would
    // resume from where they stood.
    EXPECT_DOUBLE_EQ(risingOverlayY(1), 1.5);
}

TEST_F(HaikeiHyoziTest, GlowFlickerOnTypeThirtyUnlessAConversationRuns) {
    stageType = 30;
    const std::vector<double> v = Stream(4, 1);
    UpdateCameraAndMainLayer();
    ASSERT_EQ(Draws().size(), 3u);
    const DrawRecord& d = Draws()[2];
    // The flicker changes the brightness of the colour and keeps the alpha at 0x22.
    const uint32_t glow[] = {0x22FFFFFFu, 0x22EEEEEEu, 0x22DDDDDDu};
    ExpectAt(d, 101, 480, 30, glow[IntOf(v[0], 3)]);
    ExpectCell(d, 0, 128, 128, 256);
    EXPECT_EQ(d.scaleX, 1);
    ExpectAdditive(d, true);
    ExpectPassEnded();

    ClearRecording();
    conversationActive = 1;
    UpdateCameraAndMainLayer();
    EXPECT_EQ(Draws().size(), 2u);
    ClearRecording();
    conversationActive = 0;
    effectsLevel = 2;
    UpdateCameraAndMainLayer();
    EXPECT_EQ(Draws().size(), 2u);
}

// ---- Light shaft, flares and smoke --------------------------------------------------------------------

TEST_F(HaikeiHyoziTest, LightShaftAndFlaresFollowTheCamera) {
    struct Case {
        double camera;
        int shaftX;
        int flareX[5];
    };
    // The shaft stands at 1600 minus the camera. The flares go the other way, at 0.15, 0.3, 0.5,
    // 0.8 and 1.2 times the camera: the first is at 455 + 217.5 = 672.5, rounded to the even 672.
    const Case cases[] = {
        {0, 1600, {455, 350, 280, 128, -180}},
        {1450, 150, {672, 785, 1005, 1288, 1560}},
    };
    const int flareCell[5][4] = {{0, 0, 128, 256}, {128, 0, 256, 128}, {0, 128, 128, 256}, {128, 0, 256, 128},
                                 {0, 128, 128, 256}};
    const float flareScale[5] = {0.75f, 1, 0.8f, 1.2f, 2};
    const uint32_t shaft[] = {0x77FFFFFFu, 0x88FFFFFFu, 0x99FFFFFFu};
    const uint32_t flare[] = {0x1BFFFFFFu, 0x16FFFFFFu, 0x11FFFFFFu};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        ClearRecording();
        cameraX = c.camera;
        cameraPanX = 30;  // the light ignores the pan
        // One draw chooses the shaft and the flare colour together. The flares fade as the shaft
        // brightens: index 0 pairs 0x77 with 0x1B, index 2 pairs 0x99 with 0x11.
        const int k = IntOf(Stream(21, 1)[0], 3);
        DrawLightEffects();
        ASSERT_EQ(Draws().size(), 6u);
        ExpectAt(Draws()[0], 19, c.shaftX, 0, shaft[k]);
        EXPECT_TRUE(Draws()[0].whole);
        for (int f = 0; f < 5; ++f) {
            SCOPED_TRACE(f);
            const DrawRecord& d = Draws()[1 + f];
            ExpectAt(d, 101, c.flareX[f], 30 * (f + 1) + (f == 4 ? 30 : 0), flare[k]);
            ExpectCell(d, flareCell[f][0], flareCell[f][1], flareCell[f][2], flareCell[f][3]);
            EXPECT_EQ(d.scaleX, flareScale[f]);
            EXPECT_EQ(d.scaleY, flareScale[f]);
            EXPECT_EQ(d.rotation, 0);
        }
        for (const DrawRecord& d : Draws()) ExpectAdditive(d, true);
        ExpectPassEnded();
        EXPECT_EQ(rt::RandomDrawCount(), 1u);
    }
}

TEST_F(HaikeiHyoziTest, WhichStagesGetWhichLight) {
    struct Case {
        int16_t type, preset, level, stage;
        size_t draws;
    };
    // Type 1 gets the shaft and five flares only with preset 1 and effects below level 2, and
    // stage 1 adds three smoke puffs, making nine. Type 2 gets its single shaft even at level 2.
    const Case cases[] = {
        {1, 1, 0, 2, 6}, {1, 1, 1, 1, 9}, {1, 1, 2, 1, 0}, {1, 2, 0, 1, 0}, {1, 3, 0, 1, 0}, {1, 4, 0, 1, 0},
        {2, 1, 0, 1, 1}, {2, 3, 2, 1, 1}, {3, 1, 0, 1, 0}, {30, 1, 0, 1, 0}, {4, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " preset " << c.preset << " level " << c.level);
        ClearRecording();
        stageType = c.type;
        colourPreset = c.preset;
        effectsLevel = c.level;
        stageNumber = c.stage;
        DrawLightEffects();
        EXPECT_EQ(Draws().size(), c.draws);
    }
    // The type 2 shaft stands on the screen.
    stageType = 2;
    cameraX = 900;
    const int k = IntOf(Stream(2, 1)[0], 3);
    ClearRecording();
    DrawLightEffects();
    const uint32_t shaft[] = {0x77FFFFFFu, 0x88FFFFFFu, 0x99FFFFFFu};
    ExpectAt(Draws()[0], 19, 320, 0, shaft[k]);
    ExpectAdditive(Draws()[0], true);
    ExpectPassEnded();
}

TEST_F(HaikeiHyoziTest, ChimneySmokeTurnsOnlyFromItsSixthFrame) {
    stageNumber = 1;
    // Both camera values used for the smoke fit b = 690 - 0.6 × camera: 100 gives 630, and 2.5
    // gives 688.5.
    cameraX = 100;  // b = 630
    for (int frame = 1; frame <= 13; ++frame) {
        SCOPED_TRACE(frame);
        ClearRecording();
        const std::vector<double> v = Stream(100 + frame, 6);
        DrawLightEffects();
        ASSERT_EQ(Draws().size(), 9u);
        const int16_t timer = static_cast<int16_t>(frame % 6);
        // The timer counts to 6, and then the rotation goes up by one: 0 for frames 1 to 5, 1 for
        // frames 6 to 11, 2 from frame 12. Both carry over between passes of this loop.
        const int16_t rotation = frame < 6 ? 0 : frame < 12 ? 1 : 2;
        EXPECT_EQ(smokeTimer, timer);
        EXPECT_EQ(smokeRotation, rotation);
        // v[0] picks the light colours; the smoke draws the next five.
        const DrawRecord& p1 = Draws()[6];
        const DrawRecord& p2 = Draws()[7];
        const DrawRecord& p3 = Draws()[8];
        ExpectAt(p1, 140, static_cast<int>(std::lrint(IntOf(v[1], 100) + 630.0 - 50)),
                 IntOf(v[2], 10) + 3 * timer + 60 + IntOf(v[3], 10) - 5, 0xFFAAAAAAu);
        ExpectAt(p2, 140, 630 + 8 * rotation, IntOf(v[4], 10) + 3 * rotation + 60, kWhite);
        ExpectAt(p3, 140, 630 - 8 * rotation, IntOf(v[5], 5) - 3 * rotation + 60, kWhite);
        const float scales[] = {0.2f, 0.3f, 0.4f};
        for (int k = 0; k < 3; ++k) {
            const DrawRecord& d = Draws()[6 + k];
            ExpectCell(d, 0, 64, 32, 96);
            EXPECT_EQ(d.scaleX, scales[k]);
            EXPECT_EQ(d.scaleY, scales[k]);
            EXPECT_EQ(d.rotation, rotation);
            ExpectAdditive(d, true);
        }
        EXPECT_EQ(rt::RandomDrawCount(), 6u);
    }
    // The rotation runs through 1..5 and starts again at 1.
    smokeTimer = 5;
    smokeRotation = 5;
    DrawChimneySmoke();
    EXPECT_EQ(smokeTimer, 0);
    EXPECT_EQ(smokeRotation, 1);
}

TEST_F(HaikeiHyoziTest, SmokePuffPositionsRoundHalvesToEven) {
    cameraX = 2.5;  // b = 688.5
    DrawChimneySmoke();
    EXPECT_EQ(Draws()[1].destX, 688);  // not yet turned: puffs 2 and 3 stand together
    EXPECT_EQ(Draws()[2].destX, 688);
    // With the timer at 5 the next frame turns the smoke, which moves puffs 2 and 3 apart by 8 on
    // either side of 688.5.
    smokeTimer = 5;
    ClearRecording();
    DrawChimneySmoke();
    EXPECT_EQ(smokeRotation, 1);
    EXPECT_EQ(Draws()[1].destX, 696);  // 696.5
    EXPECT_EQ(Draws()[2].destX, 680);  // 680.5
}

}  // namespace
