/*
 * Checks the particle emitters from outside: a test writes a 25-value definition to a temporary
 * folder, spawns it by name, runs frames and compares the recorded draws and the emitter and
 * particle records with worked-out values. Emitters, camera, blend state, effects level and random
 * generator are global, so the fixture resets them before each test, and tests that loop over
 * cases reset again where a case must not see the last one. A spawn has to come before the frame
 * that runs it, because the drawing pass does both the moving and the drawing. Seeds are fixed,
 * which makes exact draw counts and angles comparable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

namespace fs = std::filesystem;

namespace {

// Differs from pi by about 2e-13, far below the 1e-9 tolerance of the position checks.
constexpr double kPi = 3.14159265359;

// The 25 values of a .qvp definition. The defaults: a kind-2 emitter that starts one motionless particle
// at its origin on every tick, white, additive, living long.
struct Definition {
    int kind = 2;
    int srcLeft = 0, srcTop = 0, srcWidth = 32, srcHeight = 32;
    double drawWidth = 32, drawHeight = 32;
    int life = 1000;
    int fadeInEnd = 1, fadeOutStart = 1000, particleLife = 2000;
    double red = 1, green = 1, blue = 1, blend = 0.5;
    int followMode = 0;
    // param[0] is value 17 of the file and becomes the emitter's param1. param[3] to param[8] are
    // values 20 to 25, the ones where 999 is read as 0. For kind 2, a random draw times param[0]
    // below 1 emits, so the default 1 emits on every tick.
    double param[9] = {1, 0, 0, 0, 0, 1, 0, 0, 0};

    // Five values to a line, so both separators are read.
    std::string Text() const {
        std::ostringstream out;
        // 17 significant digits bring any double back unchanged from text, which the EXPECT_EQ
        // checks on parsed values and the very fine angle ranges rely on.
        out.precision(17);
        // The order here is the file format: a field moved in this list lands in another emitter
        // field.
        const double values[] = {double(kind), double(srcLeft), double(srcTop), double(srcWidth), double(srcHeight),
                                 drawWidth, drawHeight, double(life), double(fadeInEnd), double(fadeOutStart),
                                 double(particleLife), red, green, blue, blend, double(followMode), param[0],
                                 param[1], param[2], param[3], param[4], param[5], param[6], param[7], param[8]};
        // The 25th value ends with a line break, not a comma, so cutting the text at its last
        // comma removes exactly one value.
        for (int i = 0; i < 25; ++i) out << values[i] << (i % 5 == 4 ? "\r\n" : ",");
        return out.str();
    }
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // Saved before the folder is replaced, so TearDown can put the global setting back for
        // later tests.
        previousFolder_ = rt::ProgramFolder();
        // Process id and test name keep test processes that run at the same time out of each
        // other's files.
        folder_ = fs::temp_directory_path() /
                  ("particle-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_ / "stk");
        rt::SetProgramFolder(folder_.string());
    }
    void TearDown() override {
        // Restored before the delete, so the global setting doesn't point at a removed folder.
        rt::SetProgramFolder(previousFolder_);
        fs::remove_all(folder_);
    }
    // Start-up state of everything the particles read; tests of several cases call it before each case.
    static void ResetAll() {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetParticleState();
        ResetHaikeiHyoziState();
        effectsLevel = 0;
        actorX.Fill(0);
        actorY.Fill(0);
        // A fixed seed gives each case the same random sequence, whatever ran before it.
        rt::SeedRandom(12345);
        // Both blend settings start from known values; the blend test then sees that the pass
        // itself switches blending off.
        SetAlphaBlendEnable(true);
        SetDestBlend(DestBlend::InvSrcAlpha);
    }

    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a spawn reads it. Binary mode keeps the CR LF pairs as written.
        std::ofstream(folder_ / "stk" / (name + ".qvp"), std::ios::binary) << text;
    }
    // Calls share the name "fx" unless told otherwise, and each overwrites the file. The blend
    // test spawns eight different definitions this way without a reset, so it needs the file to be
    // read again at every spawn.
    void Spawn(const Definition& d, double x = 100, double y = 200, const std::string& name = "fx") {
        Write(name, d.Text());
        SpawnParticleEffect(name, x, y);
    }
    // One frame's particle pass; returns its draws.
    std::vector<DrawRecord> Frame() {
        // Without this the returned list would also hold the draws of earlier frames. The list is
        // returned as a copy, so it outlives the next call.
        ClearRecording();
        DrawParticleEmitters();
        return Recorded().draws;
    }
    // Collects the distinct directions of the live particles in the allocatable slots, which start
    // at 1. Rounding to six decimals keeps floating-point noise from making two set entries of one
    // direction.
    static std::set<double> LiveAngles(int emitter) {
        std::set<double> angles;
        for (int i = 1; i <= kAllocatableParticles; ++i)
            if (particleEmitters(emitter).particles(i).alive == 1)
                angles.insert(std::round(particleEmitters(emitter).particles(i).angle * 1e6) / 1e6);
        return angles;
    }

    fs::path folder_;
    std::string previousFolder_;
};

TEST_F(ParticleTest, ReadsTheTwentyFiveValuesAndTurns999IntoZeroInTheLastSix) {
    Definition d;
    d.kind = 3;
    d.srcLeft = 64, d.srcTop = 32, d.srcWidth = 16, d.srcHeight = 8;
    d.drawWidth = 24.5, d.drawHeight = 12;
    d.life = 70000;
    d.fadeInEnd = 3, d.fadeOutStart = 9, d.particleLife = 30;
    d.red = 0.25, d.green = 0.5, d.blue = 0.75, d.blend = -1;
    d.followMode = 1;
    // 999 stands on both sides of the boundary: param[0] and param[2] must keep it, while
    // param[3], param[5], param[7] and param[8] must become 0.
    const double params[9] = {999, 8, 999, 999, 90, 999, 1.5, 999, 999};
    std::copy(std::begin(params), std::end(params), d.param);
    Spawn(d, 321.5, -7);

    const ParticleEmitter& e = particleEmitters(1);
    // State 2 is spawned but not yet run; the first frame turns it into 1, and 0 marks a free
    // emitter.
    EXPECT_EQ(e.state, 2);
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.srcLeft, 64);
    EXPECT_EQ(e.srcTop, 32);
    EXPECT_EQ(e.srcWidth, 16);
    EXPECT_EQ(e.srcHeight, 8);
    EXPECT_EQ(e.drawWidth, 24.5);
    EXPECT_EQ(e.drawHeight, 12);
    EXPECT_EQ(e.life, 70000);
    EXPECT_EQ(e.fadeInEnd, 3);
    EXPECT_EQ(e.fadeOutStart, 9);
    EXPECT_EQ(e.particleLife, 30);
    EXPECT_EQ(e.red, 0.25);
    EXPECT_EQ(e.green, 0.5);
    EXPECT_EQ(e.blue, 0.75);
    EXPECT_EQ(e.blend, -1);
    EXPECT_EQ(e.followMode, 1);
    EXPECT_EQ(e.originX, 321.5);
    EXPECT_EQ(e.originY, -7);
    // Only values 20..25 take 999 for 0.
    const double expected[9] = {999, 8, 999, 0, 90, 0, 1.5, 0, 0};
    const double read[9] = {e.param1, e.param2, e.param3, e.param4, e.param5, e.param6, e.param7, e.param8, e.param9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(read[i], expected[i]) << "param" << i + 1;
}

TEST_F(ParticleTest, AMissingOrShortDefinitionIsARunTimeFailure) {
    EXPECT_THROW(SpawnParticleEffect("absent", 0, 0), rt::RuntimeFailure);
    std::string text = Definition().Text();
    Write("short", text.substr(0, text.rfind(',')));  // 24 values
    EXPECT_THROW(SpawnParticleEffect("short", 0, 0), rt::RuntimeFailure);
    // Only the first line is replaced, so there are enough values, but the sixth, the draw width,
    // is a word.
    Write("word", "2,0,0,32,32,spark" + text.substr(text.find("\r\n")));
    EXPECT_THROW(SpawnParticleEffect("word", 0, 0), rt::RuntimeFailure);
    Write("ok", text);
    EXPECT_NO_THROW(SpawnParticleEffect("OK", 0, 0));  // names are matched without regard to case
}

// A frame moves and draws every particle once per pass: a definition asking for a billion passes would hold
// the frame for ever, so more than 1000 passes is refused. Kind 2 has no passes, and a kind other than 1..4
// runs nothing at all; 999 stands for 0.
TEST_F(ParticleTest, ADefinitionAskingForMoreThanAThousandPassesAFrameIsARunTimeFailure) {
    struct Case {
        int kind;
        double passes;
        bool refused;
    };
    // 1000 and 1001 mark the two sides of the limit. The row {4, 999} passes because 999 becomes 0
    // passes, not because it is below 1000.
    const Case cases[] = {{1, 1000, false}, {1, 1001, true}, {3, 1e9, true}, {4, 1e300, true}, {4, 999, false},
                          {2, 1e9, false},  {5, 1e9, false}, {0, 1e9, false}, {-1, 1e300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.passes));
        ResetAll();
        Definition d;
        d.kind = c.kind;
        d.param[1] = 1;  // every kind-3 direction step...
        d.param[3] = 1;  // ...and the kind-1 and kind-4 phase steps are no division by zero
        d.param[5] = c.passes;
        if (c.refused) {
            EXPECT_THROW(Spawn(d), rt::RuntimeFailure);
            // A refused definition must leave the emitter free, or failed spawns would use up the
            // slots.
            EXPECT_EQ(particleEmitters(1).state, 0);
        } else {
            EXPECT_NO_THROW(Spawn(d));
        }
        if (c.kind < 1 || c.kind > 4) {
            EXPECT_TRUE(Frame().empty()) << "a kind without a step runs nothing";
        }
    }
}

// A spawn that finds all emitters busy goes to emitter 0, which the pass doesn't run. The running
// emitters must keep their state and origin.
TEST_F(ParticleTest, ASpawnBeyondTheEmitterCountIsNeverSeen) {
    struct Case {
        int effects;
        int emitters;
    } cases[] = {{0, 15}, {1, 8}, {2, 8}};
    for (const Case& c : cases) {
        ResetAll();
        effectsLevel = c.effects;
        for (int e = 1; e <= c.emitters; ++e) Spawn(Definition(), 100.0 * e, 200);
        // Moves the first emitters from state 2 to 1, so that the late spawn, still in state 2,
        // can be told from them.
        Frame();
        Spawn(Definition(), 5000, 200);
        EXPECT_EQ(particleEmitters(0).state, 2);
        EXPECT_EQ(particleEmitters(0).originX, 5000);
        const std::vector<DrawRecord> draws = Frame();
        // Default emitters add one particle per frame, so after two frames there are two each: 30
        // draws for 15 emitters, 16 for 8.
        EXPECT_EQ(draws.size(), 2u * c.emitters) << "effects level " << c.effects;
        for (int e = 1; e <= c.emitters; ++e) {
            EXPECT_EQ(particleEmitters(e).state, 1);
            EXPECT_EQ(particleEmitters(e).originX, 100.0 * e);
        }
        // The late particle would be drawn at 5000 - 16 = 4984, while the furthest regular one is
        // at 1500 - 16 = 1484.
        for (const DrawRecord& r : draws) EXPECT_LT(r.destX, 2000);
    }
}

TEST_F(ParticleTest, AFinishedEmitterIsReusedByTheNextSpawn) {
    Definition d;
    // Emission needs a tick below the life, and the tick is already 1 at the first update. Life 2
    // therefore emits once, and the emitter is freed when that particle has ended.
    d.life = 2;
    d.particleLife = 3;
    Spawn(d);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(particleEmitters(1).state, 0);
    Spawn(d, 400);
    EXPECT_EQ(particleEmitters(1).state, 2);
    EXPECT_EQ(particleEmitters(1).tick, 0);
    // The freed slot 1 must be taken before the untouched slot 2.
    EXPECT_EQ(particleEmitters(2).state, 0);
}

TEST_F(ParticleTest, ParticlesFadeInHoldTheirColourAndFadeOutToBlack) {
    // One particle (emitted on the first tick only), followed through its whole life.
    struct Case {
        int fadeInEnd;
        // Packed as alpha, red, green, blue. With a fade-in of 4, age 1 gives 255 / 4 = 63.75,
        // rounded to 0x40 in all channels; the particle's own colour appears only at age 4.
        std::vector<uint32_t> firstColours;  // ages 1, 2, ...
    } cases[] = {
        {1, {0xFFFF8000, 0xFFFF8000, 0xFFFF8000}},
        {4, {0x40404040, 0x80808080, 0xBFBFBFBF, 0xFFFF8000}},  // age / 4 on all four channels
    };
    for (const Case& c : cases) {
        ResetAll();
        Definition d;
        d.life = 2;
        d.fadeInEnd = c.fadeInEnd, d.fadeOutStart = 10, d.particleLife = 20;
        d.red = 1, d.green = 0.5, d.blue = 0;
        Spawn(d);
        std::vector<uint32_t> colours;
        // One frame more than the particle lives, to see that nothing is drawn after age 20.
        for (int frame = 1; frame <= 21; ++frame) {
            const std::vector<DrawRecord> draws = Frame();
            ASSERT_LE(draws.size(), 1u);
            if (!draws.empty()) colours.push_back(draws[0].colour);
        }
        ASSERT_EQ(colours.size(), 20u) << "drawn at ages 1..20";
        for (size_t i = 0; i < c.firstColours.size(); ++i) EXPECT_EQ(colours[i], c.firstColours[i]) << "age " << i + 1;
        for (int age = c.fadeInEnd; age <= 10; ++age) EXPECT_EQ(colours[age - 1], 0xFFFF8000u) << "age " << age;
        for (int age = 11; age <= 20; ++age) {
            const uint32_t colour = colours[age - 1];
            // The colour falls linearly while alpha stays full: at age 15 half is left, so red is
            // about 127.5 and green about 63.75. The tolerance of 0.51 accepts either way of
            // rounding a half.
            const double left = (20 - age) / 10.0;
            EXPECT_EQ(colour >> 24, 0xFFu);
            EXPECT_NEAR(double((colour >> 16) & 0xFF), 255 * left, 0.51) << "age " << age;
            EXPECT_NEAR(double((colour >> 8) & 0xFF), 127.5 * left, 0.51) << "age " << age;
            EXPECT_EQ(colour & 0xFF, 0u);
        }
        EXPECT_EQ(colours[19], 0xFF000000u) << "the last draw, at age 20, is black";
        EXPECT_EQ(particleEmitters(1).state, 0);
    }
}

TEST_F(ParticleTest, TheBlendValueSetsTheDestinationFactorPerEmitter) {
    struct Case {
        double blend;
        DestBlend expected;
    } cases[] = {{2, DestBlend::InvSrcColor}, {-1, DestBlend::InvSrcAlpha}, {0.5, DestBlend::One},
                 {1.5, DestBlend::One},  // outside every range: the previous emitter's factor stays
                 {0, DestBlend::One},    {1, DestBlend::One},
                 {-0.001, DestBlend::InvSrcAlpha}, {3, DestBlend::InvSrcAlpha}};
    const int n = int(std::size(cases));
    for (int i = 0; i < n; ++i) {
        Definition d;
        d.blend = cases[i].blend;
        Spawn(d, 100.0 * (i + 1));
    }
    const std::vector<DrawRecord> draws = Frame();
    ASSERT_EQ(draws.size(), size_t(n));
    for (int i = 0; i < n; ++i) {
        // The x position shows that draws come in emitter order: 100 less half the width of 32
        // gives 84 for the first, 184 for the second.
        EXPECT_EQ(draws[i].destX, 100 * (i + 1) - 16);
        EXPECT_EQ(draws[i].destBlend, cases[i].expected) << "blend " << cases[i].blend;
        EXPECT_TRUE(draws[i].alphaBlend);
    }
    // The pass must leave blending off and the usual factor set, whatever the last emitter used.
    EXPECT_FALSE(AlphaBlendEnabled());
    EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
}

TEST_F(ParticleTest, AParticleIsDrawnCentredOnItsPositionOnScreen) {
    struct Case {
        double cameraX;
        float panX;
        double drawWidth;
        int destX, centreX;
    } cases[] = {{800, 0, 32, 184, 16}, {800, 10, 32, 194, 16}, {800, 0, 33, 184, 16} /* 183.5 and 16.5 */};
    for (const Case& c : cases) {
        ResetAll();
        cameraX = c.cameraX;
        cameraPanX = c.panX;
        Definition d;
        d.srcLeft = 64, d.srcTop = 32, d.srcWidth = 32, d.srcHeight = 16;
        d.drawWidth = c.drawWidth, d.drawHeight = 48;
        d.param[8] = 0.25;  // spin per move
        Spawn(d, 1000, 300);
        const std::vector<DrawRecord> draws = Frame();
        ASSERT_EQ(draws.size(), 1u);
        const DrawRecord& r = draws[0];
        EXPECT_EQ(r.texture, 140);
        EXPECT_EQ(r.srcLeft, 64);
        EXPECT_EQ(r.srcTop, 32);
        EXPECT_EQ(r.srcRight, 96);
        EXPECT_EQ(r.srcBottom, 48);
        EXPECT_FLOAT_EQ(r.scaleX, float(c.drawWidth / 32));
        EXPECT_FLOAT_EQ(r.scaleY, 3);
        EXPECT_EQ(r.centreX, c.centreX);
        EXPECT_EQ(r.centreY, 24);
        // One spin step is already in the first draw, since a particle is moved before it is
        // drawn.
        EXPECT_FLOAT_EQ(r.rotation, 0.25f);
        EXPECT_EQ(r.destX, c.destX);
        EXPECT_EQ(r.destY, 276);
    }
}

TEST_F(ParticleTest, BurstDirectionsStayInTheAngleRange) {
    struct Case {
        double first, last;
        int mirror;
        std::set<double> expected;
    } cases[] = {
        {0, 360, 0, {0, 45, 90, 135, 180, 225, 270, 315}},
        {0, 0, 0, {0, 45, 90, 135, 180, 225, 270, 315}},  // both ends on the circle: any direction
        {0, 90, 0, {0, 45, 90}},
        {0, 90, 2, {270, 315}},  // mirrored to 270..360
        {999, 90, 0, {0, 45, 90}},
    };
    for (const Case& c : cases) {
        ResetAll();
        effectMirror = c.mirror;
        Definition d;
        d.kind = 3;
        d.param[0] = 1, d.param[1] = 8, d.param[2] = 2, d.param[3] = c.first, d.param[4] = c.last;
        // With 100 emissions the chance of missing a given one of eight directions is about 1.6 in
        // a million, and the fixed seed makes the outcome repeatable.
        d.param[5] = 100;  // passes per tick
        Spawn(d);
        Frame();
        EXPECT_EQ(LiveAngles(1), c.expected) << c.first << ".." << c.last << " mirror " << c.mirror;
        EXPECT_EQ(effectMirror, c.mirror);
    }
}

TEST_F(ParticleTest, BurstParticlesFlyStraightOrTurnByTheTurnRate) {
    struct Case {
        double turnRate;  // radians per tick
        double turnDegrees;
    } cases[] = {{0, 0}, {kPi / 18, 10}};
    for (const Case& c : cases) {
        ResetAll();
        Definition d;
        d.kind = 3;
        d.life = 2;  // one emission
        // First and last angle are both 90, so the random choice has a single possible result and
        // the path can be computed.
        d.param[0] = 1, d.param[1] = 4, d.param[2] = 3, d.param[3] = 90, d.param[4] = 90, d.param[7] = c.turnRate;
        Spawn(d, 100, 200);
        const DrawRecord first = Frame().at(0);
        EXPECT_NEAR(first.rotation, (90 - 360) * kPi / 180, 1e-5) << "the sprite points along its direction";
        // A reference into the emitter, so it shows the new position after each later frame.
        const ParticleRecord& p = particleEmitters(1).particles(1);
        double x = 100, y = 200;
        for (int tick = 1; tick <= 5; ++tick) {
            // The frame for tick 1 already ran when the first draw was taken.
            if (tick > 1) Frame();
            // Angle 90 flies along positive x, hence the - 90. With a turn of 10 degrees the
            // headings are -10, -20 and so on, and the first step already goes to x = 100 + 3 ×
            // cos(-10°), about 102.95.
            const double heading = (90 - c.turnDegrees * tick - 90) * kPi / 180;  // turned before the move
            x += 3 * std::cos(heading);
            y += 3 * std::sin(heading);
            EXPECT_NEAR(p.x, x, 1e-9) << "tick " << tick;
            EXPECT_NEAR(p.y, y, 1e-9) << "tick " << tick;
        }
    }
}

// A range no draw of the generator can meet gives the particle up without drawing a direction: one draw
// per pass, the emission chance.
TEST_F(ParticleTest, ABurstRangeWithoutAnyDirectionGivesTheParticleUp) {
    // More steps than the generator has values: only every 64th step is ever drawn, and the steps from
    // 64 × n + 1 to 64 × n + 63 (just below 100 degrees here) are never met.
    constexpr double kFine = 1 << 30;
    const double fineStep = 360 / kFine;
    const double n = 4660337;
    struct Case {
        double directions, first, last;
        int mirror;
    } cases[] = {
        {8, 10, 20, 0},
        {8, 350, 360, 0},  // 315 is the last of eight steps
        {8, 0, 10, 2},     // mirrored to 350..360
        {360, 100.25, 100.75, 0},
        {kFine, (64 * n + 1) * fineStep, (64 * n + 63) * fineStep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.directions << " directions, " << c.first << ".." << c.last);
        ResetAll();
        effectMirror = c.mirror;
        Definition d;
        d.kind = 3;
        d.param[0] = 1, d.param[1] = c.directions, d.param[2] = 2, d.param[3] = c.first, d.param[4] = c.last;
        d.param[5] = 4;  // passes per tick
        Spawn(d);
        const uint64_t before = rt::RandomDrawCount();
        EXPECT_TRUE(Frame().empty());
        // Four passes give four chance draws; a fifth draw would mean that a direction was tried.
        EXPECT_EQ(rt::RandomDrawCount() - before, 4u);
        EXPECT_TRUE(LiveAngles(1).empty());
        EXPECT_EQ(particleEmitters(1).particles(1).alive, 0);
    }
}

// A range that holds a direction step is redrawn into as long as it takes: a narrow range loses no particle,
// and the draws are the chance and then directions until one falls in the range.
TEST_F(ParticleTest, ANarrowBurstRangeIsRedrawnIntoWithoutLosingParticles) {
    struct Case {
        double directions, first, last;
        int mirror;
        std::set<double> angles;
    } cases[] = {
        {360, 100, 100, 0, {100}},
        {360, 100.5, 101.5, 0, {101}},
        {360, 259, 260, 2, {100, 101}},  // mirrored to 100..101
        {8, 0, 10, 0, {0}},
        {8, 350, 360, 2, {0}},           // mirrored to 0..10
        {-8, 350, 360, 0, {360}},        // a negative count steps down from 360 to 0
        {7.5, 330, 340, 0, {336}},       // step 48, seven of them past 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.directions << " directions, " << c.first << ".." << c.last);
        ResetAll();
        effectMirror = c.mirror;
        // The same mirroring as the emitter has to do: 259..260 becomes 100..101.
        const double first = c.mirror == 2 ? 360 - c.last : c.first;
        const double last = c.mirror == 2 ? 360 - c.first : c.last;
        // The draws the redraw makes for 250 emissions, from the same seed.
        rt::SeedRandom(99);
        for (int emission = 1; emission <= kAllocatableParticles; ++emission) {
            rt::Rnd();  // the emission chance
            double a = 0;
            do {
                // Must match the emitter's own formula and its inclusive range test, because one
                // redraw more or less shifts all later draws. The floor matters for negative
                // counts: with -8, a draw close to 1 gives -8 × -45 = 360.
                a = std::floor(static_cast<double>(rt::Rnd()) * c.directions) * (360 / c.directions);
            } while (a < first || a > last);
        }
        const uint64_t expectedDraws = rt::RandomDrawCount();
        // Reseeding also restarts the draw counter, which is why the absolute counts can be
        // compared below.
        rt::SeedRandom(99);
        Definition d;
        d.kind = 3;
        d.param[0] = 1, d.param[1] = c.directions, d.param[2] = 2, d.param[3] = c.first, d.param[4] = c.last;
        // Fills all 250 slots in a single frame and stays under the limit of 1000 passes.
        d.param[5] = kAllocatableParticles;  // passes per tick: one emission each
        Spawn(d);
        Frame();
        EXPECT_EQ(rt::RandomDrawCount(), expectedDraws);
        int alive = 0;
        for (int i = 1; i <= kAllocatableParticles; ++i) alive += particleEmitters(1).particles(i).alive;
        EXPECT_EQ(alive, kAllocatableParticles);
        EXPECT_EQ(LiveAngles(1), c.angles);
    }
}

TEST_F(ParticleTest, RandomDrawsFollowTheKindsOrderIncludingUnusedOnes) {
    // Draws per frame. Life 1 never emits (the tick is 1 at the first update), but kinds 2 and 3 still
    // draw their emission chance, and kind 2 its sideways jitter for every particle 0..250.
    struct Case {
        int kind;
        int life;
        double jitter, passes;
        uint64_t draws;
    } cases[] = {
        {1, 1, 0, 3, 0},   {2, 1, 0, 1, 1},    {2, 1, 1, 1, 252}, {3, 1, 0, 3, 3}, {4, 1, 0, 3, 0},
        {1, 50, 0, 2, 4},  // two speeds per pass
        {2, 50, 0, 1, 4},  // chance, band position, two speeds
        {3, 50, 0, 3, 6},  // chance and direction per pass
        {4, 50, 0, 2, 4},
    };
    for (const Case& c : cases) {
        ResetAll();
        Definition d;
        d.kind = c.kind;
        d.life = c.life;
        // For kind 3 the range 0..360 accepts any direction at the first try, so there is exactly
        // one direction draw per pass.
        d.param[0] = 1, d.param[1] = 8, d.param[2] = c.jitter, d.param[4] = 360, d.param[5] = c.passes;
        d.param[3] = c.kind == 1 || c.kind == 4 ? 8 : 0;  // the phase step divisor, or the first angle
        Spawn(d);
        // The count must stay the same over three frames, although more particles are alive in
        // each.
        for (int frame = 1; frame <= 3; ++frame) {
            const uint64_t before = rt::RandomDrawCount();
            Frame();
            EXPECT_EQ(rt::RandomDrawCount() - before, c.draws) << "kind " << c.kind << " life " << c.life;
        }
    }

    // The order itself, for a kind-2 emission: chance, band position, x speed, y speed.
    ResetAll();
    rt::SeedRandom(7);
    // Read in separate declarators, so the four draws happen in this order. The same seed is set
    // again below, and the emitter then receives the same four values.
    const double chance = rt::Rnd(), band = rt::Rnd(), sx = rt::Rnd(), sy = rt::Rnd();
    ASSERT_LT(chance * 2, 1.0) << "the seed must give an emission";
    rt::SeedRandom(7);
    Definition d;
    d.param[0] = 2, d.param[1] = 10, d.param[3] = 3, d.param[4] = 4;
    Spawn(d, 100, 200);
    Frame();
    const ParticleRecord& p = particleEmitters(1).particles(1);
    ASSERT_EQ(p.alive, 1);
    // The particle has moved once by the time it is read, so x less vx is its starting point.
    EXPECT_NEAR(p.x - p.vx, 100 + 10 + std::floor(band * 10.0 * 2), 1e-9);
    // A draw from 0 to 1 spreads to -3..3 here, and to 2..6 for the y speed below.
    EXPECT_EQ(p.vx, sx * 3.0 * 2 - 3);
    EXPECT_EQ(p.vy, sy * 4.0 + 4 * 0.5);
}

TEST_F(ParticleTest, LissajousPassesEmitAndMoveSeveralTimesPerFrame) {
    struct Case {
        double passes;
        size_t frame1Draws, frame2Draws;
    } cases[] = {{3, 1 + 2 + 3, 4 + 5 + 6}, {1, 1, 2}, {0, 0, 0}, {0.9, 0, 0}};
    for (const Case& c : cases) {
        ResetAll();
        Definition d;
        d.kind = 1;
        d.param[0] = 1, d.param[1] = 2, d.param[2] = 10, d.param[3] = 16, d.param[5] = c.passes;
        Spawn(d);
        EXPECT_EQ(Frame().size(), c.frame1Draws) << c.passes;
        EXPECT_EQ(Frame().size(), c.frame2Draws) << c.passes;
        if (c.passes == 3) {
            // Age counts passes, not frames: two frames of three passes make 6.
            EXPECT_EQ(particleEmitters(1).particles(1).age, 6);
        }
    }
}

TEST_F(ParticleTest, DriftAndSpiralDarkenAfterHalfTheirLife) {
    for (int kind : {1, 4}) {
        ResetAll();
        Definition d;
        d.kind = kind;
        d.life = 10;
        d.param[3] = 16;
        Spawn(d);
        double expected = 1;
        for (int tick = 1; tick <= 14; ++tick) {
            Frame();
            // Half of life 10 is 5, so tick 6 is the first to darken. The emitter's own red is
            // divided by 1.1 again on each tick, also beyond tick 10 while particles still live;
            // after tick 14 it is 1 / 1.1^9, about 0.42.
            if (tick > 5) expected /= 1.1;
            EXPECT_DOUBLE_EQ(particleEmitters(1).red, expected) << "kind " << kind << " tick " << tick;
        }
    }
}

TEST_F(ParticleTest, SpiralOrbitWidensByItsGrowthPerTick) {
    struct Case {
        double growth;
        int follow;
        double actor0X;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 40}, {0, 0, 40}};
    for (const Case& c : cases) {
        ResetAll();
        actorX(0) = c.actor0X;
        Definition d;
        d.kind = 4;
        d.followMode = c.follow;
        // param[0] and param[1] are equal, so the distance from the centre doesn't depend on the
        // phase.
        d.param[0] = 50, d.param[1] = 50, d.param[2] = c.growth, d.param[3] = 8;
        Spawn(d, 300, 200);
        for (int tick = 1; tick <= 5; ++tick) Frame();
        EXPECT_DOUBLE_EQ(particleEmitters(1).param1, 50 + 5 * c.growth);
        const double centreX = 300 + (c.follow == 1 ? c.actor0X : 0);
        for (int k = 1; k <= 5; ++k) {
            const ParticleRecord& p = particleEmitters(1).particles(k);
            // Growth is added after the emission, and a particle keeps the radius it was emitted
            // with. With growth 1, particle 1 stays at 50 and particle 5 at 54, while param1 has
            // already reached 55.
            EXPECT_NEAR(std::hypot(p.x - centreX, p.y - 200), 50 + (k - 1) * c.growth, 1e-9) << "particle " << k;
        }
    }
}

TEST_F(ParticleTest, FewerEffectsMoveAndDrawOnlySixtyParticles) {
    effectsLevel = 1;
    Spawn(Definition());
    std::vector<DrawRecord> draws;
    // One emission per frame fills 70 slots, and no particle dies in that time.
    for (int frame = 1; frame <= 70; ++frame) draws = Frame();
    EXPECT_EQ(draws.size(), 60u);
    EXPECT_EQ(particleEmitters(1).particles(70).alive, 1) << "still handed out, never moved";
    EXPECT_EQ(particleEmitters(1).particles(70).age, 0);
}

TEST_F(ParticleTest, DivisionsByZeroAreRunTimeFailures) {
    Definition driftWithoutStep;
    driftWithoutStep.kind = 1;
    driftWithoutStep.param[3] = 999;  // read as 0
    Definition burstWithoutDirections;
    burstWithoutDirections.kind = 3;
    burstWithoutDirections.param[1] = 0;
    Definition noFadeIn;
    noFadeIn.fadeInEnd = 0;
    Definition noCell;
    noCell.srcWidth = 0;
    for (const Definition& d : {driftWithoutStep, burstWithoutDirections, noFadeIn, noCell}) {
        ResetAll();
        // Outside the EXPECT_THROW on purpose: these definitions are accepted at the spawn and
        // fail when the first frame divides. Plain floating-point division would yield infinity
        // without an error, so the failure has to be raised explicitly.
        Spawn(d);
        EXPECT_THROW(Frame(), rt::RuntimeFailure) << d.Text();
    }
}

TEST_F(ParticleTest, TheSampleDefinitionsRunToTheirEnd) {
    // ResetAll leaves the program folder alone, so this holds for the whole loop; TearDown sets
    // the earlier folder again.
    rt::SetProgramFolder(SIDEBRAWL_SOURCE_DIR "/sample/game");
    std::set<int> kinds;
    for (const fs::directory_entry& entry : fs::directory_iterator(SIDEBRAWL_SOURCE_DIR "/sample/game/stk")) {
        if (entry.path().extension() != ".qvp") continue;
        ResetAll();
        const std::string name = entry.path().stem().string();
        SpawnParticleEffect(name, 320, 240);
        kinds.insert(particleEmitters(1).kind);
        size_t drawn = 0;
        // Ends when the emitter frees itself; the cap of 600 frames keeps an endless definition
        // from hanging the test.
        for (int frame = 0; frame < 600 && particleEmitters(1).state != 0; ++frame) drawn += Frame().size();
        EXPECT_GT(drawn, 0u) << name;
        EXPECT_EQ(particleEmitters(1).state, 0) << name << " still runs after 600 frames";
    }
    // The samples together have to cover all four kinds, which also makes an empty folder fail
    // here.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
}

}  // namespace
