// The companion's motion-script runner and its drawing: voices in conversations, the pause and the
// cut-scene bars, the loop bounds, warps and moves relative to its target, END by state, water, effects at
// its height; shadow, rim, mirroring and the ghosts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/CompanionFixture.h"
#include "support/PlayedSounds.h"

namespace {

std::string Hy(int duration, int cellX = 0, int cellY = 0, int anchorX = -32, double yAdjust = 0) {
    return "HY," + std::to_string(cellX) + "," + std::to_string(cellY) + ",64,64," + std::to_string(anchorX) +
           ",-64," + std::to_string(duration) + "," + std::to_string(yAdjust) + ",0\r\n";
}

const std::string kEffectList = "\"normal1.qnn\"\r\n1,0,0,64,-32,-32,1,715,4\r\n";

class CompanionRunnerTest : public CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        effectTextureNames(1) = "normal1.qnn";  // a cached picture: the effect lists load nothing
        folder_.Write("stk/EFFa.qvf", kEffectList);
        folder_.Write("stk/EFPRLsib.qvp", "2,64,0,32,32\r\n12,12,8\r\n2,15,30\r\n0.6,0.8,1,0.5,0\r\n1,-12,0,1.5,-4,999,0.3,999,0\r\n");
    }
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) RunCompanionMotionScript();
    }
    static std::vector<int> ShownLines(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            RunCompanionMotionScript();
            shown.push_back(actors(slot).scriptLine);
        }
        return shown;
    }
    static bool ParticlesAt(double x, double y) {
        for (int e = 1; e <= 15; ++e)
            if (particleEmitters(e).state != 0 && particleEmitters(e).originX == x && particleEmitters(e).originY == y)
                return true;
        return false;
    }
};

TEST_F(CompanionRunnerTest, VoicesStaySilentDuringAConversationAndAreNotPlayedLater) {
    Start(Hy(1) + "VOI,\"cv\",\"cv\",\"cv\"\r\n" + Hy(1) + "RET,0,0\r\n");
    conversationActive = 1;
    Run(1);
    EXPECT_EQ(scriptLines(slot, 2).code, codeDone);
    conversationActive = 0;
    Run(6);
    EXPECT_TRUE(support::PlayedSounds().empty());

    Start(Hy(1) + "VOI,\"cv\",\"cv\",\"cv\"\r\nWAV,\"cw\"\r\n" + Hy(5));
    Run(1);
    EXPECT_EQ(support::PlayedSounds(), (std::vector<std::string>{"4:cv", "11:cw"}));
    std::vector<SoundRecord> sounds;
    for (const SoundRecord& r : Recorded().sounds)
        if (r.call == "play") sounds.push_back(r);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].pan, SoundBufferPan(500));
    EXPECT_EQ(sounds[0].volume, SoundBufferVolume(2));  // the voice volume
    EXPECT_EQ(sounds[1].pan, SoundBufferPan(512));
    EXPECT_EQ(sounds[1].volume, SoundBufferVolume(1));  // the effects volume
}

TEST_F(CompanionRunnerTest, ThePauseFreezesTimerMoveAndTrailWhileTheCutSceneBarsLetThemRun) {
    Start(Hy(1) + "ZAN,0\r\nMOVB,0,10,0,10\r\n" + Hy(3, 64) + Hy(3, 128) + Hy(30, 192));
    const double x0 = actorX(slot);
    Run(1);
    ASSERT_EQ(actors(slot).scriptLine, 4);
    const double x = actorX(slot);
    ASSERT_DOUBLE_EQ(x, x0 + 1);

    gameSubState = 1;
    ClearRecording();
    Run(5);
    EXPECT_EQ(actors(slot).scriptLine, 4);
    EXPECT_EQ(actors(slot).lineTimer, 0);
    EXPECT_EQ(actorX(slot), x);
    EXPECT_EQ(afterimageX(slot, 1), x);  // nothing recorded since the first frame
    EXPECT_EQ(afterimageX(slot, 2), x0);
    EXPECT_EQ(BodyDraws().size(), 5u);   // the body alone, every frame

    gameSubState = 2;
    ClearRecording();
    Run(5);
    EXPECT_EQ(actors(slot).scriptLine, 5);
    EXPECT_DOUBLE_EQ(actorX(slot), x + 5);
    // Five bodies, and on the last two frames the ghost five steps back: the first frame's step, then
    // the first of these.
    EXPECT_EQ(BodyDraws().size(), 7u);
}

TEST_F(CompanionRunnerTest, TheLineStepIsBoundedUnderThePauseOnALoopAndAtTheEndOfTheTable) {
    // Under the pause a one-shot line with a duration, entered from a line of duration 0, is held.
    gameSubState = 1;
    Start(Hy(0) + "TOK,5,0,0,0\r\n" + Hy(5));
    EXPECT_EQ(ShownLines(3), (std::vector<int>{2, 2, 2}));
    // In play the passes over the marked line count its timer up within one frame.
    gameSubState = 0;
    EXPECT_EQ(ShownLines(1), (std::vector<int>{3}));

    // A loop in which nothing holds shows line 1 for the frame.
    Start(Hy(1) + "SINI\r\nRET,0,0\r\n");
    EXPECT_EQ(ShownLines(2), (std::vector<int>{1, 1}));

    // A motion without RET or END ends where the table ends, as its END would.
    actors(slot).state = stateActing;
    Start(Hy(1) + Hy(1));
    scriptMoveMode(slot) = moveConstantSpeed;
    Run(2);
    EXPECT_EQ(actors(slot).state, stateNeutral);
    EXPECT_EQ(Motion(), "kam1");
    EXPECT_EQ(scriptMoveMode(slot), moveNone);
}

struct WarpCase {
    const char* line;
    int16_t target;
    int16_t facing;
    double x, y;
};

TEST_F(CompanionRunnerTest, MovaWarpsNextToTheTargetThePlayerBeforeAnyDecision) {
    Start(Hy(1) + "MOVA,0,40,10\r\n" + Hy(5));
    Run(1);
    EXPECT_EQ(actorX(slot), 440);  // not beside slot 0 at (0, 0)
    EXPECT_EQ(actorY(slot), 310);

    actorX(7) = 700;
    actorY(7) = 310;
    const WarpCase cases[] = {
        {"MOVA,0,40,10", 1, 0, 440, 310},   // beside the player
        {"MOVA,0,40,10", 1, 1, 360, 310},   // the x offset mirrored by the companion's facing
        {"MOVA,0,-20,-5", 7, 0, 680, 305},  // beside an enemy
    };
    for (const WarpCase& c : cases) {
        companionTarget = c.target;
        actors(slot).facing = c.facing;
        Start(Hy(1) + c.line + "\r\n" + Hy(5));
        Run(1);
        EXPECT_EQ(actorX(slot), c.x) << c.line << " target " << c.target;
        EXPECT_EQ(actorY(slot), c.y) << c.line << " target " << c.target;
    }
    companionTarget = 1;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        rt::SeedRandom(seed);
        Start(Hy(1) + "MOVA,0,997,0\r\n" + Hy(5));
        Run(1);
        EXPECT_GE(actorX(slot), 100);
        EXPECT_LE(actorX(slot), 899);
        EXPECT_GE(actorY(slot), 250);
        EXPECT_LE(actorY(slot), 369);
        Start(Hy(1) + "MOVA,0,998,998\r\n" + Hy(5));
        Run(1);
        EXPECT_GE(actorX(slot) - actorX(playerSlot), -250);
        EXPECT_LE(actorX(slot) - actorX(playerSlot), 249);
        EXPECT_GE(actorY(slot) - actorY(playerSlot), -150);
        EXPECT_LE(actorY(slot) - actorY(playerSlot), 150);
    }
}

TEST_F(CompanionRunnerTest, MovesAreRelativeToTheTargetNeverStopEarlyAndArriveInOneFrameForZeroFrames) {
    companionTarget = 7;
    actors(7).facing = 1;
    actorX(7) = 600;
    actorY(7) = 320;
    actorX(slot) = 560;
    actorY(slot) = 320;
    // Beside the target by its facing: 20 pixels on its far side, 20 pixels away (an enemy would not
    // move), in 0 frames.
    Start(Hy(1) + "MOVB,-1,20,0,0\r\n" + Hy(1) + "MOVEND\r\n" + Hy(9));
    Run(1);
    EXPECT_EQ(scriptMoveTargetX(slot), 580);
    EXPECT_EQ(scriptMoveTargetY(slot), 320);
    EXPECT_DOUBLE_EQ(actorX(slot), 580);
    Run(3);
    EXPECT_DOUBLE_EQ(actorX(slot), 580);  // MOVEND has ended it
}

struct EndCase {
    int16_t state;
    int16_t moveModeAfter;
    bool bestComboRaised;
};

TEST_F(CompanionRunnerTest, EndReturnsToTheStanceByState) {
    const EndCase cases[] = {
        {stateActing, moveNone, false},               // an attack's move ends with it
        {stateWalking, moveNone, false},
        {stateHitStun, moveConstantSpeed, false},     // the records are asked while still in hit stun
        {stateEvading, moveConstantSpeed, true},
    };
    for (const EndCase& c : cases) {
        comboSlot = 6;
        comboHits(6) = 5;
        bestComboHits = 0;
        actors(slot).state = c.state;
        lastHitId(slot) = "a4";
        Start(Hy(1) + "END\r\n");
        scriptMoveMode(slot) = moveConstantSpeed;
        scriptMoveStepX(slot) = 3;
        const double x = actorX(slot);
        Run(1);
        EXPECT_EQ(actors(slot).state, stateNeutral) << c.state;
        EXPECT_EQ(Motion(), "kam1") << c.state;
        EXPECT_EQ(scriptMoveMode(slot), c.moveModeAfter) << c.state;
        EXPECT_EQ(actorX(slot), x) << c.state;  // no move step in the frame of the END
        EXPECT_EQ(bestComboHits == 5, c.bestComboRaised) << c.state;
        const bool hitMotion = c.state == stateHitStun || c.state == stateEvading;
        EXPECT_EQ(lastHitId(slot), hitMotion ? "" : "a4") << c.state;
    }
}

TEST_F(CompanionRunnerTest, InWaterMovendPlaysTheSplashSoundAndDamAddsParticlesAtTheFeet) {
    for (const int16_t type : {3, 1}) {
        ClearRecording();
        ResetParticleState();
        ResetSoundState();
        stageType = type;
        actorX(slot) = 320;
        actorY(slot) = 150;
        Start(Hy(1) + "MOVEND\r\nDAM,0,80,-20,20,-80,0,6,20,8,3.0,0,1,\"c\"\r\n" + Hy(5));
        Run(1);
        const bool water = type == 3;
        EXPECT_EQ(support::PlayedSounds(), water ? std::vector<std::string>{"4:mizu"} : std::vector<std::string>{});
        EXPECT_EQ(ParticlesAt(320, 150), water);
        EXPECT_EQ(attackActiveFrames(slot), 6);  // DAM armed its box in both
        EXPECT_EQ(attackIndex(slot), 1);
    }
}

TEST_F(CompanionRunnerTest, AnEffectLineOfARaisedCompanionIsPlacedAtItsHeight) {
    actorX(slot) = 300;
    actorY(slot) = 320;
    actorZ(slot) = -40;
    actors(slot).facing = 1;
    Start(Hy(1) + "EFF,\"EFFa\",10,-20,2,0\r\n" + Hy(5));
    Run(1);
    const ActorEffect& e = actorEffects(slot, 1);
    EXPECT_EQ(e.layer, 3);
    EXPECT_EQ(e.x, 290);
    EXPECT_EQ(e.y, 260);
    EXPECT_EQ(scriptLines(slot, 2).code, codeDone);
}

// ---- Drawing ----------------------------------------------------------------------------------------

TEST_F(CompanionRunnerTest, TheRimLiesOnePixelRightAndAboveOnTheNightPresetsDrawnAdditivelyBeforeTheBody) {
    actorX(slot) = 300;
    actorY(slot) = 320;
    for (const int16_t preset : {1, 2, 3, 4}) {
        ClearRecording();
        colourPreset = preset;
        DrawCompanion(slot, 64, 0);
        const auto bodies = BodyDraws();
        const bool rim = preset > 2;
        ASSERT_EQ(bodies.size(), rim ? 2u : 1u) << preset;
        // The rim pass ends with alpha blending off: the body after it is drawn alpha-tested.
        const DrawRecord& body = bodies.back();
        EXPECT_EQ(body.alphaBlend, !rim);
        EXPECT_EQ(body.destBlend, DestBlend::InvSrcAlpha);
        if (rim) {
            EXPECT_EQ(bodies[0].destX, body.destX + 1);
            EXPECT_EQ(bodies[0].destY, body.destY - 1);
            EXPECT_TRUE(bodies[0].alphaBlend);
            EXPECT_EQ(bodies[0].destBlend, DestBlend::One);
        }
    }
}

struct BodyCase {
    int16_t facing;
    float scaleX;
    int destX;
};

TEST_F(CompanionRunnerTest, TheBodyIsPlacedByTheLinesAnchorsAndMirroredAboutItsAnchor) {
    Start(Hy(10, 128, 64, -32, 2.5));
    actorX(slot) = 300.7;
    actorY(slot) = 300.6;
    cameraX = 100;
    cameraPanX = 0.5f;
    actorTint = 0x00AAAAFF;
    // Facing 0: the cell's left edge 32 left of the companion; facing 1: its right edge 32 right of it.
    // trunc(168.7) + 0.5 and trunc(232.7) + 0.5 round to even.
    const BodyCase cases[] = {{0, 1, 168}, {1, -1, 232}};
    for (const BodyCase& c : cases) {
        ClearRecording();
        actors(slot).facing = c.facing;
        DrawCompanion(slot, 128, 64);
        const auto bodies = BodyDraws();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].destX, c.destX);
        EXPECT_EQ(bodies[0].destY, 238);  // trunc(-64 + 300.6) + 2.5 rounds to even
        EXPECT_EQ(bodies[0].scaleX, c.scaleX);
        EXPECT_EQ(bodies[0].srcLeft, 128);
        EXPECT_EQ(bodies[0].srcRight, 192);
        EXPECT_EQ(bodies[0].srcBottom, 128);
        EXPECT_EQ(bodies[0].colour, 0xFFAAAAFFu);
    }
}

TEST_F(CompanionRunnerTest, TheShadowStaysOnTheGroundAndShrinksHighInTheAir) {
    actorX(slot) = 300;
    actorY(slot) = 320;
    cameraX = 100;
    for (const double z : {-99.0, -100.0}) {
        ClearRecording();
        actorZ(slot) = z;
        DrawCompanion(slot, 0, 0);
        const auto shadows = DrawsOf(15);
        ASSERT_EQ(shadows.size(), 1u);
        const bool near = z > -100;
        EXPECT_EQ(shadows[0].scaleX, near ? 1.0f : 0.6f);
        EXPECT_EQ(shadows[0].destX, near ? 136 : 162);  // 161.6 rounded
        EXPECT_EQ(shadows[0].destY, near ? 202 : 249);  // 249.2 rounded
        EXPECT_EQ(shadows[0].colour, 0x88FFFFFFu);
    }
}

TEST_F(CompanionRunnerTest, GhostsUseTheRecordedLineOfTheCurrentScriptAndTheTint) {
    actorTint = 0x00AAAAFF;
    actorX(slot) = 300;
    actorY(slot) = 320;
    Start(Hy(1) + "ZAN,0\r\n" + Hy(20, 64, 0, -32, 3));
    std::vector<size_t> bodies;
    for (int frame = 1; frame <= 5; ++frame) {
        ClearRecording();
        actorX(slot) = 300 + frame;
        RunCompanionMotionScript();
        bodies.push_back(BodyDraws().size());
    }
    // Step 5 of the trail is the ZAN line itself until the fifth frame.
    EXPECT_EQ(bodies, (std::vector<size_t>{1, 1, 1, 1, 2}));
    const DrawRecord ghost = BodyDraws()[0];
    EXPECT_EQ(ghost.destX, 301 - 32);
    EXPECT_EQ(ghost.destY, 320 - 64 + 3);
    EXPECT_EQ(ghost.colour, 0xBBAAAAFFu);
    EXPECT_EQ(BodyDraws()[1].colour, 0xFFAAAAFFu);

    // A new motion keeps the trail: its line 3 is drawn with its own cell, anchor and yAdjust ...
    Script("tstnew", Hy(20) + Hy(20) + Hy(20, 128, 64, -16, 0));
    LoadMotionScript(slot, "tstnew");
    ClearRecording();
    RunCompanionMotionScript();
    ASSERT_EQ(BodyDraws().size(), 2u);
    EXPECT_EQ(BodyDraws()[0].srcLeft, 128);
    EXPECT_EQ(BodyDraws()[0].srcTop, 64);
    EXPECT_EQ(BodyDraws()[0].destX, 302 - 16);
    EXPECT_EQ(BodyDraws()[0].destY, 320 - 64);
    // ... and one whose line 3 is no display line draws no ghost.
    Script("tstnew", Hy(20) + Hy(20) + "RET,0,0\r\n");
    LoadMotionScript(slot, "tstnew");
    ClearRecording();
    RunCompanionMotionScript();
    EXPECT_EQ(BodyDraws().size(), 1u);
}

}  // namespace
