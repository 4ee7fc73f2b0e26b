// The sample enemy "smp" on the SDL backend, offscreen: it stands, attacks with its trail, weapon and
// effects, is hit, summons, dies and is booked, drawn frame by frame; chosen frames are written as PNGs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "e2e/GameFolder.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "support/OpenAndHoldProgramFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Counts the pixels that are not black, ignoring the top byte of each. Right and bottom are
// exclusive, and the box is clipped to the frame, so one lying wholly outside counts 0.
int LitPixelsIn(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom) {
    int lit = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y)
        for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x)
            if ((frame[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFF) != 0) ++lit;
    return lit;
}

// Sets up the game's global state for one test on a fresh sample copy and puts back what would
// leak into the next test in the process.
class SampleEnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = MakeSampleGameCopy("smp-enemy");
        out_ = game_.parent_path() / "frames";
        fs::create_directories(out_);
        // Kept for TearDown, since the program folder is global to the process.
        previousFolder_ = rt::ProgramFolder();
        rt::SetProgramFolder(game_.string());
        support::OpenAndHoldProgramFolder();
        // The state is cleared before the backend is selected and started; the textures come last,
        // after the data folders have been prepared and the pictures decrypted.
        ResetPlatformState();
        ResetActorTables();
        ResetStgFileState();
        ResetTekiACTState();
        ResetTekiUGOKIState();
        ResetHaikeiHyoziState();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetFormState();
        SelectBackend(BackendKind::Sdl);
        InitDirect3D();
        PrepareDataFolders();
        DecryptFolder("\\qvcg\\", "cg");
        LoadFixedTextures();
    }
    void TearDown() override {
        conversationActive = 0;
        gameMode = 0;
        // Called while the program folder still names the copy; the earlier folder is put back
        // last.
        RemoveTempFolders();
        ResetPlatformState();
        rt::SetProgramFolder(previousFolder_);
    }

    fs::path game_;
    fs::path out_;
    std::string previousFolder_;
};

TEST_F(SampleEnemyTest, StandsAttacksIsHitSummonsAndDiesOnScreen) {
    rt::SeedRandom(5);  // its random warp while summoning keeps it on screen, clear of its minions
    gameMode = 1;
    stageNumber = 1;
    // The walking bounds enclose the places given to the player and the leader below.
    walkMinX = 0;
    walkMaxX = 3000;
    walkMinY = 250;
    walkMaxY = 460;
    colourPreset = 1;
    actorTint = 0xFFFFFF;
    enemiesToDefeat = 5;
    enemyTemplateCount = 3;
    filledEnemyTemplates = 3;
    // Template 1 is the leader; 2 and 3 are the minions, told apart by name in the final checks.
    for (int16_t t = 1; t <= 3; ++t) {
        ActorRecord& r = enemyTemplates(t);
        r.name = t == 1 ? "サンプル" : "サンプル子分";
        r.motionPrefix = "smp";
        r.textureName = "smpteki";
        r.weaponTexture = t == 1 ? "Wsmp" : "W000";
        r.hp = 60;
        r.scoreValue = 300;
    }
    actors(playerSlot).state = stateNeutral;
    actorX(playerSlot) = 460;
    actorY(playerSlot) = 340;
    SpawnEnemy(firstEnemySlot, 1);
    ASSERT_EQ(actors(firstEnemySlot).state, stateNeutral);
    ASSERT_TRUE(TextureLoaded(actors(firstEnemySlot).textureIndex));
    ASSERT_TRUE(TextureLoaded(29 + firstEnemySlot));
    // Placed after the spawn, so that this position holds whatever the spawn chose.
    actorX(firstEnemySlot) = 220;
    actorY(firstEnemySlot) = 330;
    conversationActive = 1;  // the enemy update then plays any enemy's motion without its kind's decisions

    // What happens to the leader on which frame.
    struct Cue {
        int frame;
        const char* motion;
        int16_t state;
    };
    // The gaps let one motion play before the next cue replaces it; the last cue leaves 60 frames
    // for the dying motion to run out before the loop ends at 210.
    const Cue cues[] = {{21, "smpatk1", stateActing},
                        {70, "smpdam1", stateHitStun},
                        {95, "smpsum1", stateActing},
                        {150, "smpsin2", stateDying}};
    // Chosen around the cues: 10 shows the stance, 26 to 52 the attack, 75 the hit, 100 and 130
    // the summoning, 160 and 205 the dying.
    const std::vector<int> captures = {10, 26, 36, 48, 52, 75, 100, 130, 160, 205};
    bool trailSeen = false, effectSeen = false, particlesSeen = false;
    std::vector<int> leaderLit;  // lit pixels in the leader's standing box, standing and dying
    for (int frame = 1; frame <= 210; ++frame) {
        // Cues are applied before the update, so the new motion already plays on its own frame.
        for (const Cue& cue : cues) {
            if (cue.frame != frame) continue;
            LoadMotionScript(firstEnemySlot, cue.motion);
            actors(firstEnemySlot).state = cue.state;
        }
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        // The state is read as the loop reaches each slot, so summoned minions join in without
        // being listed here.
        for (int16_t s = firstEnemySlot; s <= lastEnemySlot; ++s)
            if (actors(s).state != stateFree) UpdateEnemy(s);
        DrawParticleEmitters();
        EndSpriteBatch();
        // The trail, effects and particles come and go, so a sighting on any frame is remembered
        // to the end.
        trailSeen = trailSeen || afterimageOn(firstEnemySlot) == 1;
        for (int16_t e = 1; e <= 10; ++e) effectSeen = effectSeen || actorEffects(firstEnemySlot, e).layer == 3;
        for (int16_t e = 1; e <= 15; ++e) particlesSeen = particlesSeen || particleEmitters(e).state != 0;
        // Read after the sprite batch has ended, so the batched sprites are in the picture, and
        // before Present. Frame 160 is ten frames into the dying motion.
        if (frame == 10 || frame == 160) {
            std::vector<uint32_t> pixels;
            ASSERT_TRUE(ReadBackBufferPixels(pixels));
            const int x = static_cast<int>(actorX(firstEnemySlot));
            const int y = static_cast<int>(actorY(firstEnemySlot));
            // A box of 128 by 128 standing on the actor's position: at 220, 330 it spans 156 to
            // 284 across and 202 to 330 down.
            leaderLit.push_back(LitPixelsIn(pixels, x - 64, y - 128, x + 64, y));
        }
        for (int c : captures) {
            if (c != frame) continue;
            const fs::path png = out_ / ("smp-" + std::to_string(frame) + ".png");
            EXPECT_TRUE(SaveBackBufferPng(png.string())) << png;
        }
        EndScene();
        Present();
    }
    std::cout << "frames of the sample enemy in " << out_.string() << "\n";

    // The bound is 8192 of the box's 16384 pixels.
    for (int lit : leaderLit) EXPECT_GT(lit, 128 * 128 / 2);  // its cell fills most of the box
    EXPECT_TRUE(trailSeen);
    EXPECT_TRUE(effectSeen);
    EXPECT_TRUE(particlesSeen);
    EXPECT_EQ(actors(firstEnemySlot).state, stateFree);  // the death motion ran out and the kill was booked
    // One kill is booked: the leader's scoreValue of 300, and one off the 5 enemies to defeat. The
    // minions are still standing and add nothing.
    EXPECT_EQ(score, 300);
    EXPECT_EQ(enemiesToDefeat, 4);
    // The summoning must have filled every minion slot, and the leader's death must not have
    // cleared them.
    for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) {
        EXPECT_EQ(actors(s).name, "サンプル子分") << s;
        EXPECT_NE(actors(s).state, stateFree) << s;
    }
    for (int c : captures) {
        const PngSize size = ReadPngSize(out_ / ("smp-" + std::to_string(c) + ".png"));
        EXPECT_EQ(size.width, kWidth) << c;
        EXPECT_EQ(size.height, kHeight) << c;
    }
}

}  // namespace
