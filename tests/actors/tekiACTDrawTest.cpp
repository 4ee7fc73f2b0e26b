// Actor drawing through the recording backend: walk-area clamp, shadow, body cell, rim, weapon, ghosts,
// attached animations; and the effect step's routing to particles and frame animations.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actors/tekiACT.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Failure.h"
#include "screens/KAIWA.h"
#include "shell/FormQV.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "support/TempFolder.h"

namespace {

// Checks where and how an actor, its ghosts and its attached animations reach the screen, by
// running the draw procedures against a backend that records every sprite draw. The base fixture
// puts one actor, its display line and the camera into the shared game tables; a test changes a
// few of those globals, draws, and compares the recorded positions, cells, colours and blend
// states in drawing order. The derived fixture adds effect files on disk, runs the effect step and
// reads the emitters, animation entries and mirror value it leaves behind. All this state is
// global, so a recording is cleared before the draw under test, and tables are reset between cases
// that would otherwise add up.
constexpr int16_t kSlot = 6;
constexpr int kBody = 21;
// The weapon picture's texture slot follows from the actor slot: 29 + 6 = 35 here.
constexpr int kWeapon = 29 + kSlot;
constexpr int kShadow = 15;

// The fixture's positions carry fractions, so truncating and rounding give different pixels:
// 336.75 truncates to 336 but rounds to 337.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlatformState();
        ResetActorTables();
        ResetStgFileState();
        ResetHaikeiHyoziState();
        ResetHukugouShoriState();
        ResetParticleState();
        gameSubState = 0;
        stageNumber = 1;
        // The walk area is wide enough to leave the actor at 500.75, 300.5 alone. Below stage 6
        // the draw moves an actor outside it back in, which would change the position under test.
        walkMinX = 0;
        walkMaxX = 3000;
        walkMinY = 150;
        walkMaxY = 380;
        colourPreset = 1;
        // The tint has no alpha byte. An opaque tinted sprite is recorded with a full one added,
        // as 0xFFFFDD99.
        actorTint = 0xFFDD99;
        // Screen x is world x minus cameraX plus cameraPanX, so these two shift every sprite by
        // -95. They are kept apart because the live body is truncated after the first and before
        // the second.
        cameraX = 100;
        cameraPanX = 5;

        ActorRecord& a = actors(kSlot);
        a.state = stateNeutral;
        a.name = "アント";
        a.textureIndex = kBody;
        a.weaponTexture = "W003";
        a.scriptLine = 2;
        ScriptLine& shown = scriptLines(kSlot, 2);
        shown.code = codeHY;
        shown.cellWidth = 128;
        shown.cellHeight = 128;
        // Minus half the cell width, so that the cell is centred on the actor's x.
        shown.anchorX = -64;
        shown.yAdjust = 0.5;
        actorX(kSlot) = 500.75;
        actorY(kSlot) = 300.5;
        actorZ(kSlot) = -10;
        launchHeight(kSlot) = -4;
        weaponOffsetX = 20;
        weaponOffsetY = -40;
        weaponAngle = 0.5;
        weaponInFront = 1;
    }

    // Returns a copy, so the draws stay valid when a later call clears the recording. The actor is
    // drawn with the cell corner 128, 256, which the body's source rectangle must start at.
    static std::vector<DrawRecord> DrawnActor() {
        ClearRecording();
        DrawActor(kSlot, 128, 256);
        return Recorded().draws;
    }
    static std::vector<int> Textures(const std::vector<DrawRecord>& draws) {
        std::vector<int> textures;
        for (const DrawRecord& d : draws) textures.push_back(d.texture);
        return textures;
    }
    static std::pair<int, int> Dest(const DrawRecord& d) { return {d.destX, d.destY}; }
};

// The shadow is placed from the ground position alone: x is 500.75 - 64 - 100 + 5 = 341.75 and y
// is 300.5 - 118 = 182.5, without the height of -10 or the launch height of -4. Body and weapon
// take both heights into account. The order of the records is the layering, as a later sprite
// covers an earlier one.
TEST_F(DrawTest, ShadowBodyAndWeaponInFrontOrBehind) {
    std::vector<DrawRecord> draws = DrawnActor();
    ASSERT_EQ(Textures(draws), (std::vector<int>{kShadow, kBody, kWeapon}));
    const DrawRecord& shadow = draws[0];
    EXPECT_EQ(Dest(shadow), std::make_pair(342, 182));  // 341.75 and 182.5, rounded half to even
    EXPECT_EQ(shadow.scaleX, 1);
    EXPECT_EQ(shadow.srcRight, 128);
    EXPECT_EQ(shadow.colour, 0x88FFFFFFu);

    const DrawRecord& body = draws[1];
    // The body's position is cut to whole pixels before the pan, yAdjust and launch height are
    // added, so y is 162 + 0.5 - 4 = 158.5, which rounds half to even to 158. The weapon is not
    // cut first: its x stays 361.75 and rounds to 362.
    EXPECT_EQ(Dest(body), std::make_pair(341, 158));  // truncate(336.75) + 5; truncate(162.5) + 0.5 - 4
    EXPECT_EQ(body.srcLeft, 128);
    EXPECT_EQ(body.srcTop, 256);
    EXPECT_EQ(body.srcRight, 256);
    EXPECT_EQ(body.srcBottom, 384);
    EXPECT_EQ(body.scaleX, 1);
    EXPECT_EQ(body.colour, 0xFFFFDD99u);

    const DrawRecord& weapon = draws[2];
    EXPECT_EQ(Dest(weapon), std::make_pair(362, 119));  // 361.75; 300.5 - 128 - 40 - 10 + 0.5 - 4
    EXPECT_EQ(weapon.srcRight, 128);
    EXPECT_EQ(weapon.srcBottom, 128);
    // The weapon turns around the bottom middle of its 128 by 128 cell.
    EXPECT_EQ(weapon.centreX, 64);
    EXPECT_EQ(weapon.centreY, 128);
    EXPECT_FLOAT_EQ(weapon.rotation, 0.5f);
    EXPECT_EQ(weapon.colour, 0xFFFFDD99u);

    weaponInFront = 0;
    EXPECT_EQ(Textures(DrawnActor()), (std::vector<int>{kShadow, kWeapon, kBody}));
    // "W000" stands for no weapon, so the weapon's draw is left out altogether.
    actors(kSlot).weaponTexture = "W000";
    EXPECT_EQ(Textures(DrawnActor()), (std::vector<int>{kShadow, kBody}));
}

// A mirrored sprite has scale -1 and its x moved by the cell width: 336.75 + 128 = 464.75 for the
// body. The weapon's offset of 20 is taken off instead of added, giving 500.75 + 64 - 20 - 95 =
// 449.75, and its pivot x and its angle change sign.
TEST_F(DrawTest, MirroredBodyAndWeapon) {
    actors(kSlot).facing = 1;
    std::vector<DrawRecord> draws = DrawnActor();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(Dest(draws[0]), std::make_pair(342, 182));  // the shadow does not mirror
    EXPECT_EQ(Dest(draws[1]), std::make_pair(469, 158));  // truncate(464.75) + 5
    EXPECT_EQ(draws[1].scaleX, -1);
    EXPECT_EQ(Dest(draws[2]), std::make_pair(450, 119));  // 449.75
    EXPECT_EQ(draws[2].scaleX, -1);
    EXPECT_EQ(draws[2].centreX, -64);
    EXPECT_FLOAT_EQ(draws[2].rotation, -0.5f);

    // Truncation goes towards zero left of the screen.
    actors(kSlot).facing = 0;
    // 30.25 - 64 - 100 is -133.75. Cut towards zero it is -133, and the pan makes it -128;
    // rounding down would give -129.
    actorX(kSlot) = 30.25;
    walkMinX = -100;
    EXPECT_EQ(DrawnActor()[1].destX, -128);  // truncate(-133.75) + 5
}

// The shadow has two sizes and no steps between: full size down to a height of -99, and 0.6 from
// -100 on. Its corner is x - 64 * scale and y - 118 * scale, so at 0.6 it is 500.75 - 38.4 - 95 =
// 367.35 and 300.5 - 70.8 = 229.7, which keeps the smaller shadow under the actor.
TEST_F(DrawTest, TheShadowShrinksHighInTheAir) {
    for (auto [z, scale, dest] : {std::tuple{-99.0, 1.0f, std::make_pair(342, 182)},
                                  std::tuple{-100.0, 0.6f, std::make_pair(367, 230)}}) {
        actorZ(kSlot) = z;
        const DrawRecord shadow = DrawnActor()[0];
        EXPECT_EQ(shadow.scaleX, scale) << z;
        EXPECT_EQ(shadow.scaleY, scale) << z;
        EXPECT_EQ(Dest(shadow), dest) << z;  // 367.35, 229.7: the ground line whatever the height
    }
}

// Presets 3 and 4 draw the body twice: first an additive copy shifted by one pixel, which shows as
// a bright edge, then the normal body over it.
TEST_F(DrawTest, RimOnTheDarkPresets) {
    for (int16_t preset : {1, 2, 3, 4}) {
        SCOPED_TRACE(preset);
        colourPreset = preset;
        // Gives each preset the same starting blend state, because the rim's additive pass leaves
        // alpha blending off for whatever is drawn next.
        SetAlphaBlendEnable(true);
        SetDestBlend(DestBlend::InvSrcAlpha);
        std::vector<DrawRecord> draws = DrawnActor();
        if (preset <= 2) {
            EXPECT_EQ(Textures(draws), (std::vector<int>{kShadow, kBody, kWeapon}));
            continue;
        }
        ASSERT_EQ(Textures(draws), (std::vector<int>{kShadow, kBody, kBody, kWeapon}));
        // The rim's x is 341 + 1 and its y is 158.5 - 1 = 157.5. Both 157.5 and the body's 158.5
        // round to the even 158, so here the shift is visible in x but not in y.
        EXPECT_EQ(Dest(draws[1]), std::make_pair(342, 158));  // one up and right: 157.5 rounds to even
        EXPECT_TRUE(draws[1].alphaBlend);
        EXPECT_EQ(draws[1].destBlend, DestBlend::One);
        EXPECT_FALSE(draws[2].alphaBlend);  // the additive pass ends with alpha blending off
        EXPECT_EQ(draws[2].destBlend, DestBlend::InvSrcAlpha);
    }
}

// Certain names are drawn untinted, in plain white. The name has to match as a whole: "ロス" and
// "スカルゴールド2" get the tint although they share a beginning with a glowing name. "エルシア" glows from a
// cell width of 128 up, so 127 is tinted.
TEST_F(DrawTest, FullBrightnessForTheGlowingNames) {
    struct Case {
        const char* name;
        int16_t cellWidth;
        bool full;
    } cases[] = {
        {"アント", 128, false},           {"ロストナイト", 64, true}, {"ロス", 64, false},
        {"スカルゴールド", 64, true},     {"スカルゴールド爆弾", 64, true},
        {"スカルゴールド2", 64, false},   {"エルシア", 128, true},    {"エルシア", 127, false},
    };
    for (const Case& c : cases) {
        actors(kSlot).name = c.name;
        scriptLines(kSlot, 2).cellWidth = c.cellWidth;
        std::vector<DrawRecord> draws = DrawnActor();
        // Index 1 is the body and index 2 the weapon, because preset 1 has no rim and the weapon
        // is in front.
        EXPECT_EQ(draws[1].colour, c.full ? 0xFFFFFFFFu : 0xFFFFDD99u) << c.name;
        EXPECT_EQ(draws[2].colour, draws[1].colour) << c.name;  // the weapon takes the body's colour
    }
}

// The clamp is a side effect of drawing: DrawActor writes the corrected position back into the
// actor tables. In x there is a margin of 30 beyond the area, so -50 becomes -30 and 3031 becomes
// 3030, while y stops exactly at 150 and 380. At stage 6 the position is left as it is.
TEST_F(DrawTest, TheWalkAreaHoldsActorsBelowStage6) {
    struct Case {
        double x, y;
        double keptX, keptY;
    } cases[] = {
        {-50, 300, -30, 300},    {-30, 300, -30, 300},   {3031, 300, 3030, 300}, {3030, 300, 3030, 300},
        {500, 149.5, 500, 150},  {500, 381, 500, 380},   {-80, 100, -30, 150},
    };
    for (int16_t stage : {1, 5, 6}) {
        stageNumber = stage;
        for (const Case& c : cases) {
            actorX(kSlot) = c.x;
            actorY(kSlot) = c.y;
            // The returned draws are not needed here; the call is made for what it does to actorX
            // and actorY.
            DrawnActor();
            const bool held = stage < 6;
            EXPECT_EQ(actorX(kSlot), held ? c.keptX : c.x) << stage << " " << c.x;
            EXPECT_EQ(actorY(kSlot), held ? c.keptY : c.y) << stage << " " << c.y;
        }
    }
}

TEST_F(DrawTest, AGhostHasItsRecordedCellAndWeaponButNoShadowRimOrYAdjust) {
    colourPreset = 4;
    weaponInFront = 0;  // a ghost's weapon is drawn after its body all the same
    ScriptLine& recorded = scriptLines(kSlot, 3);
    recorded.cellWidth = 64;
    recorded.cellHeight = 96;
    recorded.anchorX = -32;
    recorded.yAdjust = 9;
    for (int16_t facing : {0, 1}) {
        SCOPED_TRACE(facing);
        actors(kSlot).facing = facing;
        ClearRecording();
        // The ghost gets its cell corner, colour, position, script line and weapon entry as
        // arguments. Entry 7 is never filled in, yet the weapon appears with offsets 20 and -40:
        // the draw uses the current pose globals, so a caller must have set them for the recorded
        // entry beforehand.
        DrawActorAfterimage(kSlot, 0, 128, 0x88FFDD99, 420.5, 290, -20, 3, 7);
        // This refers to the live recording, so it must be read before the next ClearRecording.
        const std::vector<DrawRecord>& draws = Recorded().draws;
        ASSERT_EQ(Textures(draws), (std::vector<int>{kBody, kWeapon}));
        EXPECT_EQ(draws[0].srcRight, 64);
        EXPECT_EQ(draws[0].srcBottom, 224);
        EXPECT_EQ(draws[0].colour, 0x88FFDD99u);
        EXPECT_EQ(draws[1].colour, 0x88FFDD99u);
        EXPECT_EQ(draws[0].destY, 170);  // 290 - 96 - 20 - 4
        EXPECT_EQ(draws[1].destY, 130);  // 290 - 96 - 40 - 20 - 4
        // Unlike the live body, a ghost is not cut to whole pixels before the pan: 420.5 - 32 -
        // 100 + 5 = 293.5, which rounds to 294, where cutting first would give 293. Mirrored, the
        // cell width of 64 is added: 357.5.
        EXPECT_EQ(draws[0].destX, facing ? 358 : 294);  // 357.5 and 293.5, halves to even
        EXPECT_EQ(draws[1].destX, facing ? 338 : 314);
        EXPECT_EQ(draws[0].scaleX, facing ? -1 : 1);
    }
    actors(kSlot).weaponTexture = "W000";
    ClearRecording();
    DrawActorAfterimage(kSlot, 0, 128, 0x88FFDD99, 420.5, 290, -20, 3, 7);
    EXPECT_EQ(Textures(Recorded().draws), (std::vector<int>{kBody}));
}

TEST_F(DrawTest, TheInterpreterDrawsTheGhostsBehindTheActor) {
    TempProgramFolder folder;
    folder.Write("stk/tstatk.qvn",
                 "HY,0,0,64,64,-32,-64,1,0,0\r\nZAN,1\r\nHY,64,0,64,64,-32,-64,20,0,0\r\nWY,0,0,10,-20,0,50\r\n");
    LoadMotionScript(kSlot, "tstatk");
    actorX(kSlot) = 400;
    actorY(kSlot) = 300;
    launchHeight(kSlot) = 0;
    // Ten frames are needed for the second ghost. ZAN fills the whole history with its own line,
    // which is not a display line and gives no ghost; step 1 is the current frame, so step 10
    // first holds a drawable record on frame 10. The actor then stands at 409, step 5 at 405 and
    // step 10 at 400.
    for (int frame = 1; frame <= 10; ++frame) {
        ClearRecording();
        RunActorScript(kSlot);
        actorX(kSlot) += 1;
    }
    // The trail: 5 and 10 frames behind, each ghost with its weapon; then the actor.
    const std::vector<DrawRecord>& draws = Recorded().draws;
    ASSERT_EQ(Textures(draws), (std::vector<int>{kBody, kWeapon, kBody, kWeapon, kShadow, kBody, kWeapon}));
    EXPECT_EQ(draws[0].colour, 0xBBFFDD99u);
    EXPECT_EQ(draws[2].colour, 0x88FFDD99u);
    EXPECT_EQ(draws[0].destX, 405 - 32 - 100 + 5);
    EXPECT_EQ(draws[2].destX, 400 - 32 - 100 + 5);
    EXPECT_EQ(draws[5].destX, 409 - 32 - 100 + 5);
    EXPECT_EQ(draws[5].srcLeft, 64);
}

// ---- Attached frame animations ------------------------------------------------------------------------

void FillEffect(ActorEffect& r, int frames, int16_t duration) {
    // Entries count from 1. Each frame gets its own cell, offset, scale and colour, so a recorded
    // draw shows which frame it came from: frame 2 has source x 64, offset 20, -10, scale 1.5 and
    // a colour ending in 2.
    for (int16_t k = 1; k <= frames; ++k) {
        r.srcLeft(k) = static_cast<int16_t>(64 * (k - 1));
        r.srcTop(k) = 8;
        r.srcSize(k) = 64;
        r.offsetX(k) = static_cast<int16_t>(10 * k);
        r.offsetY(k) = static_cast<int16_t>(-5 * k);
        r.scale(k) = 0.5 + 0.5 * k;
        r.colour(k) = 0xFF000000u + k;
        r.frameDuration(k) = duration;
    }
    // Starts the animation at its first frame. Layer 3 is drawn in front of the actor, and a layer
    // of 0 marks the entry as free.
    r.frame = 1;
    r.frameTimer = 0;
    r.layer = 3;
    r.x = 300;
    r.y = 200;
    r.texture = 103;
}

// The timer is advanced before the draw, so a frame's duration counts the call that leaves it:
// frame 1 with duration 2 is drawn once, and the second call already draws frame 2. The offset's
// sign follows the owner's facing at each call: 10 becomes -10 when mirrored, and 20 stays 20 once
// the owner turns.
TEST_F(DrawTest, AnAnimationAdvancesFollowsItsOwnersFacingAndEndsInvisibly) {
    ActorEffect& r = actorEffects(kSlot, 4);
    FillEffect(r, 3, 1);
    r.frameDuration(1) = 2;
    r.frameDuration(3) = 0;
    actors(kSlot).facing = 1;
    struct Expected {
        int16_t facing;
        int srcLeft;
        float scaleX;
        int destX, destY;
        uint32_t colour;
        int16_t layer;
    } frames[] = {
        {1, 0, -1.0f, 195, 195, 0xFF000001u, 3},  // -10 + 300 - 100 + 5
        {0, 64, 1.5f, 225, 190, 0xFF000002u, 3},  // the owner turned: the offset and scale turn with it
        {1, 128, -2.0f, 175, 185, 0u, 0},         // frame 3 has duration 0: drawn invisibly, the entry freed
    };
    for (const Expected& e : frames) {
        actors(kSlot).facing = e.facing;
        ClearRecording();
        DrawActorEffect(kSlot, 4);
        ASSERT_EQ(Recorded().draws.size(), 1u);
        const DrawRecord& d = Recorded().draws[0];
        EXPECT_EQ(d.texture, 103);
        EXPECT_EQ(d.srcLeft, e.srcLeft);
        EXPECT_EQ(d.srcRight, e.srcLeft + 64);
        EXPECT_EQ(d.srcBottom, 72);
        EXPECT_EQ(d.scaleX, e.scaleX);
        EXPECT_EQ(d.scaleY, e.scaleX < 0 ? -e.scaleX : e.scaleX);
        EXPECT_EQ(Dest(d), std::make_pair(e.destX, e.destY));
        EXPECT_EQ(d.colour, e.colour);
        EXPECT_EQ(r.layer, e.layer);
    }
    // The freed entry keeps its last frame number; the layer alone tells that it has ended.
    EXPECT_EQ(r.frame, 3);
}

// The weapon's angle and a frame's scale are single-precision parameters of the draw: a value from the
// scripts or lists beyond that range is a failure, the largest in range still draws.
TEST_F(DrawTest, AnAngleOrScaleBeyondSinglePrecisionFails) {
    // Both facings are tried because mirroring changes the sign of the angle and of the horizontal
    // scale. 1e300 and -1e39 lie beyond the largest float, about 3.4028e38, while 3.4e38 still
    // fits.
    for (int16_t facing : {0, 1}) {
        actors(kSlot).facing = facing;
        for (double angle : {1e300, -1e39}) {
            weaponAngle = angle;
            EXPECT_THROW(DrawActor(kSlot, 0, 0), rt::RuntimeFailure) << angle << " " << facing;
        }
        weaponAngle = -3.4e38;
        EXPECT_FLOAT_EQ(DrawnActor().at(2).rotation, facing == 0 ? -3.4e38f : 3.4e38f);

        for (double scale : {1e300, -1e39}) {
            ActorEffect& r = actorEffects(kSlot, 1);
            // The duration of 5 keeps the animation on frame 1, the one that carries the bad
            // scale.
            FillEffect(r, 3, 5);
            r.scale(1) = scale;
            EXPECT_THROW(DrawActorEffect(kSlot, 1), rt::RuntimeFailure) << scale << " " << facing;
        }
        // Filled again so that the entry starts from a known frame and timer after the failed
        // draws.
        FillEffect(actorEffects(kSlot, 1), 3, 5);
        actorEffects(kSlot, 1).scale(1) = 3.4e38;
        ClearRecording();
        DrawActorEffect(kSlot, 1);
        // The vertical scale is read because it stays positive for both facings.
        EXPECT_FLOAT_EQ(Recorded().draws.at(0).scaleY, 3.4e38f);
    }
}

// With a duration of 1, every call moves on one frame, so 99 calls lead from frame 1 to frame 100.
// The next call finds no frame after the last: it stays on 100, draws it with colour 0 and frees
// the entry, without stepping to a frame 101.
TEST_F(DrawTest, AHundredFrameListEndsAfterItsLastFrame) {
    ActorEffect& r = actorEffects(kSlot, 1);
    FillEffect(r, 100, 1);
    for (int call = 1; call <= 99; ++call) DrawActorEffect(kSlot, 1);
    EXPECT_EQ(r.frame, 100);
    EXPECT_EQ(r.layer, 3);
    ClearRecording();
    DrawActorEffect(kSlot, 1);
    EXPECT_EQ(r.frame, 100);
    EXPECT_EQ(r.layer, 0);
    ASSERT_EQ(Recorded().draws.size(), 1u);
    EXPECT_EQ(Recorded().draws[0].srcLeft, 64 * 99);
    EXPECT_EQ(Recorded().draws[0].colour, 0u);
}

// The additive flag works for the value 1 alone; 2 draws like 0. The additive pass puts the
// destination blend back afterwards but leaves alpha blending off, so code that draws next has to
// set it if it needs it.
TEST_F(DrawTest, AdditiveAnimationsDrawInAnAdditivePass) {
    for (int16_t additive : {0, 1, 2}) {
        ActorEffect& r = actorEffects(kSlot, 1);
        FillEffect(r, 3, 5);
        r.additive = additive;
        SetAlphaBlendEnable(true);
        SetDestBlend(DestBlend::InvSrcAlpha);
        ClearRecording();
        DrawActorEffect(kSlot, 1);
        const DrawRecord& d = Recorded().draws.at(0);
        EXPECT_EQ(d.destBlend, additive == 1 ? DestBlend::One : DestBlend::InvSrcAlpha) << additive;
        EXPECT_TRUE(d.alphaBlend);
        EXPECT_EQ(AlphaBlendEnabled(), additive != 1) << additive;
        EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
    }
}

// The order comes from the layer and not from the entry number: entry 2 with layer 2 is drawn
// before the shadow, and entry 1 with layer 3 after the weapon.
TEST_F(DrawTest, TheEnemyUpdateDrawsBehindEffectsFirstAndFrontEffectsLast) {
    TempProgramFolder folder;
    folder.Write("stk/tstkam1.qvn", "HY,0,0,64,64,-32,-64,20,0,0\r\n");
    LoadMotionScript(kSlot, "tstkam1");
    actors(kSlot).name = "no such kind";
    actorX(playerSlot) = 400;
    conversationActive = 1;  // every name plays its motion on
    FillEffect(actorEffects(kSlot, 1), 3, 5);
    actorEffects(kSlot, 1).texture = 103;
    FillEffect(actorEffects(kSlot, 2), 3, 5);
    actorEffects(kSlot, 2).layer = 2;
    actorEffects(kSlot, 2).texture = 102;
    ClearRecording();
    UpdateEnemy(kSlot);
    EXPECT_EQ(Textures(Recorded().draws), (std::vector<int>{102, kShadow, kBody, kWeapon, 103}));
    // A global that would otherwise stay set for the tests that follow in the same process.
    conversationActive = 0;
}

// ---- The effect step ----------------------------------------------------------------------------------

class EffectStepTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        folder_.Write("stk/tstp.qvp", "1,0,0,32,32\r\n16,16,20\r\n3,10,30\r\n1,0.9,0.5,0.5,0\r\n2,3,12,10,2,2,0.05,999,0.1\r\n");
        folder_.Write("stk/tstf.qvf", "\"normal1.png\"\r\n1,0,0,64,0,0,1,715,3\r\n");
        effectTextureNames(1) = "normal1.qnn";
    }
    // The step for the slot's line 5 with the given kind, mode and offsets (7, -9), at the point (111, 222).
    static void Step(int16_t slot, double kind, int16_t mode, const std::string& name = "tstp") {
        // The effect line reuses the fields of a display line: yAdjust carries the kind, duration
        // the mode, and the anchor the offset that modes 1 and 3 add to their target.
        ScriptLine& l = scriptLines(slot, 5);
        l.code = codeEFF;
        l.name = name;
        l.yAdjust = kind;
        l.duration = mode;
        l.anchorX = 7;
        l.anchorY = -9;
        RunEffectStep(slot, 5, name, 111, 222);
    }
    // Where the particle effects started, in emitter order.
    static std::vector<std::pair<double, double>> Spawned() {
        // An emitter counts as started when its state is 2. The origins come in emitter order, so
        // the comparison also checks the order in which the targets were served.
        std::vector<std::pair<double, double>> at;
        for (int16_t e = 1; e <= 15; ++e)
            if (particleEmitters(e).state == 2) at.emplace_back(particleEmitters(e).originX, particleEmitters(e).originY);
        return at;
    }

    TempProgramFolder folder_;
};

TEST_F(EffectStepTest, ParticleEffectsByMode) {
    using At = std::vector<std::pair<double, double>>;
    // Each slot has a position of its own, so an origin names its target: slot 3 stands at 350,
    // 203, and with the offset 7, -9 it gives 357, 194.
    for (int16_t s = 0; s <= 10; ++s) {
        actorX(s) = 100 * s + 50;
        actorY(s) = 200 + s;
    }
    // For mode 3, slots 6, 8 and 10 count as active. Slot 7 is dying and slot 9 is left free, so
    // both are passed over. Mode 0 uses the given point without the offset, and modes 2 and -1
    // start nothing.
    actors(playerSlot).state = stateNeutral;
    actors(itemSlot).state = 2;
    actors(firstEnemySlot).state = stateActing;
    actors(6).state = stateNeutral;
    actors(7).state = stateDying;
    actors(8).state = stateHitStun;
    actors(10).state = stateWalking;
    struct Case {
        int16_t slot;
        int16_t mode;
        At at;
    } cases[] = {
        {7, 0, {{111, 222}}},
        {7, 1, {{57, 191}}},  // from slot 0, whatever slot runs it
        {7, 3, {{157, 192}, {357, 194}, {557, 196}}},  // the player, the item and slot 5
        {1, 3, {{657, 197}, {857, 199}, {1057, 201}}},  // the active enemies of 6..10, not slot 5
        {5, 3, {{657, 197}, {857, 199}, {1057, 201}}},
        {7, 2, {}},
        {7, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slot << " " << c.mode);
        // Frees the emitters of the case before, which Spawned would otherwise list again.
        ResetParticleState();
        ResetHukugouShoriState();
        Step(c.slot, 3.0, c.mode);
        EXPECT_EQ(Spawned(), c.at);
        // A kind of 3.0 goes to the particles alone and must not take an animation entry as well.
        for (int e = 1; e <= 10; ++e) EXPECT_EQ(actorEffects(c.slot, e).layer, 0);
    }
}

TEST_F(EffectStepTest, OnlyThePlayersOwnEffectsMirrorTheEmitter) {
    struct Case {
        int16_t slot;
        int16_t playerFacing;
        double kind;
        int16_t mode;
        int16_t mirror;
    } cases[] = {
        {1, 1, 3.0, 0, 2}, {1, 0, 3.0, 0, 0}, {7, 1, 3.0, 0, 0},
        {1, 1, 3.0, 3, 0}, {1, 1, 1.0, 0, 0},  // a frame animation clears it too
    };
    for (const Case& c : cases) {
        actors(playerSlot).facing = c.playerFacing;
        // Set to 2 before each step, so a result of 0 shows that the step itself cleared it. The
        // value 2 remains for the player's slot facing 1 with a particle effect of mode 0.
        effectMirror = 2;
        ResetParticleState();
        Step(c.slot, c.kind, c.mode, c.kind == 3.0 ? "tstp" : "tstf");
        EXPECT_EQ(effectMirror, c.mirror) << c.slot << " " << c.playerFacing << " " << c.kind << " " << c.mode;
    }
}

// Just the exact kind 3.0 means particles; 2.9 and 3.1 become frame animations with flag 3. The
// flag is rounded half to even, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Modes 0 and 1 put
// the animation on layer 2, behind the actor, and modes 2, 3 and 7 on layer 3, in front.
TEST_F(EffectStepTest, FrameAnimationsTakeTheLayerAndTheRoundedAdditiveFlag) {
    struct Case {
        double kind;
        int16_t mode;
        int16_t layer;
        int16_t additive;
    } cases[] = {
        {1.0, 2, 3, 1}, {1.0, 0, 2, 1}, {0, 1, 2, 0},  {2.5, 0, 2, 2}, {0.5, 3, 3, 0},
        {1.5, 7, 3, 2}, {2.9, 0, 2, 3}, {3.1, 0, 2, 3}, {1.4, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.mode);
        // Empties the slot's animation entries, so that each case lands in entry 1, where it is
        // looked for.
        ResetActorTables();
        ResetParticleState();
        Step(7, c.kind, c.mode, "tstf");
        const ActorEffect& r = actorEffects(7, 1);
        EXPECT_EQ(r.layer, c.layer);
        EXPECT_EQ(r.additive, c.additive);
        EXPECT_EQ(r.x, 111);
        EXPECT_EQ(r.y, 222);
        EXPECT_TRUE(Spawned().empty());
    }
}

}  // namespace
