// The player's drawing: the walk-area clamp, shadow, rim, body and weapon layers, charge flash, glow,
// wading cut, mirroring and the afterimage.
#include "players/PlayerFixture.h"
#include "runtime/Failure.h"

namespace {

// Sets up the player's state, calls a sprite or afterimage function and reads the recorded draws
// back by position. A normal sprite gives shadow, rim, body and weapon in that order, and the
// tests index into this list, so an added or dropped pass moves the later entries. Texture 15 is
// the shadow, 10 the figure sheet and 11 the weapon. Drawing also changes state: it writes the
// clamped position back and counts the glow down, so two calls in a row need not give the same
// result.
class PlayerDrawingTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        playerScriptLine = 5;
        ScriptLine& l = scriptLines(1, 5);
        l.cellWidth = 100;
        l.cellHeight = 128;
        l.anchorX = -50;
        l.anchorY = -128;
        actors(1).facing = 0;
        weaponOffsetX = 19;
        weaponOffsetY = -53;
        weaponAngle = 2.25;
        weaponInFront = 1;
        cameraX = 100;
        cameraPanX = 8;
    }
};

TEST_F(PlayerDrawingTest, ShadowRimBodyAndWeaponInOrder) {
    DrawTialSprite(200, 128);
    const auto& d = Recorded().draws;
    ASSERT_EQ(d.size(), 4u);
    // Shadow on the ground.
    EXPECT_EQ(d[0].texture, 15);
    EXPECT_EQ(d[0].destX, 400 - 100 - 64 + 8);
    EXPECT_EQ(d[0].destY, 300 - 117);
    EXPECT_EQ(d[0].colour, 0x88FFFFFFu);
    // The additive rim one pixel right and up, then the normal pass with alpha blending switched off.
    EXPECT_EQ(d[1].texture, 10);
    EXPECT_EQ(d[1].destBlend, DestBlend::One);
    EXPECT_TRUE(d[1].alphaBlend);
    // The body's left edge is 400 - 50 - 100 + 8 = 258 and its top 300 - 128 = 172, so the rim
    // lies at (259, 171).
    EXPECT_EQ(d[1].destX, 400 - 50 - 100 + 8 + 1);
    EXPECT_EQ(d[1].destY, 300 - 128 - 1);
    EXPECT_EQ(d[2].texture, 10);
    EXPECT_EQ(d[2].destBlend, DestBlend::InvSrcAlpha);
    EXPECT_FALSE(d[2].alphaBlend);
    // The two arguments are the cell's corner on the sheet, and the current line adds the size:
    // 200 + 100 and 128 + 128.
    EXPECT_EQ(d[2].srcLeft, 200);
    EXPECT_EQ(d[2].srcTop, 128);
    EXPECT_EQ(d[2].srcRight, 300);
    EXPECT_EQ(d[2].srcBottom, 256);
    EXPECT_EQ(d[2].destX, 258);
    EXPECT_EQ(d[2].colour, 0xFFFFFFFFu);
    // The weapon in front, about its grip.
    EXPECT_EQ(d[3].texture, 11);
    EXPECT_EQ(d[3].centreX, 64);
    EXPECT_EQ(d[3].centreY, 128);
    EXPECT_FLOAT_EQ(d[3].rotation, 2.25f);
    EXPECT_EQ(d[3].destX, 258 + 19);
    EXPECT_EQ(d[3].destY, 172 - 53);
    // The sprite has to leave blending as the next draw expects it, or the additive mode of the
    // rim would leak into later pictures.
    EXPECT_FALSE(AlphaBlendEnabled());
    EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
}

TEST_F(PlayerDrawingTest, MirroredFacingAWeaponBehindAndNoRimOnTheOptionsScreen) {
    actors(1).facing = 1;
    weaponInFront = 0;
    screenMode = 3;
    DrawTialSprite(0, 0);
    const auto& d = Recorded().draws;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1].texture, 11);
    EXPECT_EQ(d[1].scaleX, -1);
    // The mirrored draw uses a scale of -1, so the grip, the angle and the weapon offset all
    // change sign with it. The anchor flips too, which gives 400 + 50 - 100 + 8 = 358.
    EXPECT_EQ(d[1].centreX, -64);
    EXPECT_FLOAT_EQ(d[1].rotation, -2.25f);
    const int x0 = 400 + 50 - 100 + 8;
    EXPECT_EQ(d[1].destX, x0 - 19);
    EXPECT_EQ(d[2].texture, 10);
    EXPECT_EQ(d[2].scaleX, -1);
    EXPECT_EQ(d[2].destX, x0);
}

TEST_F(PlayerDrawingTest, AWeaponAngleBeyondSinglePrecisionFails) {
    // The mirrored side negates the angle, so both paths have to refuse a value beyond the single
    // precision limit of about 3.4e38.
    for (int16_t facing : {0, 1}) {
        actors(1).facing = facing;
        weaponAngle = 1e300;
        EXPECT_THROW(DrawTialSprite(0, 0), rt::RuntimeFailure) << facing;
    }
}

TEST_F(PlayerDrawingTest, APositionOutsideTheWalkAreaIsClampedForGood) {
    walkMinX = 50;
    walkMaxX = 900;
    walkMinY = 220;
    walkMaxY = 400;
    actorX(1) = 1200;
    actorY(1) = 100;
    DrawTialSprite(0, 0);
    EXPECT_EQ(actorX(1), 900);
    EXPECT_EQ(actorY(1), 220);
    // The shadow already uses 900, so the clamp comes before the first draw.
    EXPECT_EQ(Recorded().draws[0].destX, 900 - 100 - 64 + 8);
    actorX(1) = -5;
    actorY(1) = 999;
    DrawTialSprite(0, 0);
    EXPECT_EQ(actorX(1), 50);
    EXPECT_EQ(actorY(1), 400);
}

TEST_F(PlayerDrawingTest, ChargeFlashOnEvenFramesWithoutGlow) {
    struct Case {
        int16_t flash, glow, charge;
        uint32_t body;
    };
    // The flash needs an even count above 0 and no glow: 3 is odd, 0 is off, and a glow of 2
    // suppresses it. The charge chooses the colour, which differs between 150 and 200.
    const Case cases[] = {{4, 0, 150, 0xFF777700u}, {4, 0, 200, 0xFF880000u}, {3, 0, 150, 0xFFFFFFFFu},
                          {0, 0, 150, 0xFFFFFFFFu}, {4, 2, 150, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flash << " " << c.glow << " " << c.charge);
        ClearRecording();
        chargeFlashFrames = c.flash;
        glowFrames(1) = c.glow;
        chargeFrames = c.charge;
        DrawTialSprite(0, 0);
        EXPECT_EQ(Recorded().draws[2].colour, c.body);
        EXPECT_EQ(Recorded().draws[3].colour, c.body);  // the weapon takes the body colour
    }
}

TEST_F(PlayerDrawingTest, GlowPassCountsDownAndTheTenthWeaponIsUntinted) {
    actorTint = 0x224488;
    selectedWeapon(1) = 10;
    glowFrames(1) = 1;
    DrawTialSprite(0, 0);
    EXPECT_EQ(glowFrames(1), 0);
    const auto& d = Recorded().draws;
    // The four usual draws plus body and weapon of the glow pass. The last glow frame is still
    // drawn although the counter is 0 after the call, and the next call is back to four.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[2].colour, 0xFF224488u);
    EXPECT_EQ(d[3].colour, 0xFFFFFFFFu);
    // The glow: the body in white, the weapon in the body colour, additively.
    EXPECT_EQ(d[4].texture, 10);
    EXPECT_EQ(d[4].colour, 0xFFFFFFFFu);
    EXPECT_EQ(d[4].destBlend, DestBlend::One);
    EXPECT_EQ(d[5].texture, 11);
    EXPECT_EQ(d[5].colour, 0xFF224488u);
    ClearRecording();
    DrawTialSprite(0, 0);
    EXPECT_EQ(Recorded().draws.size(), 4u);
}

TEST_F(PlayerDrawingTest, WadingCutsTheBodyNeverBeyondItsOwnCellNorUpsideDown) {
    stageType = 3;
    struct Case {
        double y, z;
        int16_t height;
        int visible;
    };
    // At depth 130 on the ground 20 of 128 rows are hidden. Being 30 up shows all 128, and a cell
    // of 64 shows no more than its 64. At -400 the count stops at 0 instead of going negative,
    // which would turn the picture over.
    const Case cases[] = {
        {130, 0, 128, 108}, {130, -30, 128, 128}, {250, -30, 128, 128}, {130, -60, 64, 64}, {-400, 0, 128, 0},
    };
    // The base setup has 0 here, and the clamp would move the player from -400 to 0 before the cut
    // is worked out.
    walkMinY = -400;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.z << " " << c.height);
        ClearRecording();
        actorY(1) = c.y;
        actorZ(1) = c.z;
        scriptLines(1, 5).cellHeight = c.height;
        DrawTialSprite(0, 256);
        const auto bodies = BodyDraws();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].srcBottom - bodies[0].srcTop, c.visible);
        EXPECT_EQ(Draws(10)[0].srcBottom, 256 + c.height);  // the rim is never cut
    }
}

TEST_F(PlayerDrawingTest, TheSecondCharacterHasNoWeapon) {
    DrawMoriSprite(0, 0);
    EXPECT_TRUE(Draws(11).empty());
    glowFrames(1) = 3;
    DrawMoriAfterimage(0, 0, 0xBB000000u, 300, 300, 0, 5, 1);
    DrawMoriSprite(0, 0);
    EXPECT_TRUE(Draws(11).empty());
    // An afterimage and a sprite together take off only one, so drawing afterimages does not
    // shorten the glow.
    EXPECT_EQ(glowFrames(1), 2);
}

TEST_F(PlayerDrawingTest, AfterimageUsesItsOwnLinesBoxWithoutPanShadowOrClamp) {
    ScriptLine& ghost = scriptLines(1, 9);
    ghost.cellWidth = 120;
    ghost.cellHeight = 100;
    ghost.anchorX = -60;
    actorTint = 0x112233;
    DrawTialAfterimage(300, 128, 0x88000000u, 2000, 250, -20, 9, 4);
    const auto& d = Recorded().draws;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].texture, 10);
    EXPECT_EQ(d[0].srcRight, 420);
    EXPECT_EQ(d[0].srcBottom, 128 + 128);  // the current line's height
    // 2000 lies beyond the walk area's 1024 and is neither clamped nor shifted by the pan of 8:
    // 2000 - 60 - 100 = 1840.
    EXPECT_EQ(d[0].destX, 2000 - 60 - 100);
    EXPECT_EQ(d[0].destY, 250 - 100 - 20);
    // The top byte of the colour argument gives the opacity and the actor's tint the rest.
    EXPECT_EQ(d[0].colour, 0x88112233u);
    EXPECT_EQ(d[1].texture, 11);
    EXPECT_EQ(d[1].destX, 2000 - 60 - 100 + 19);
    EXPECT_EQ(d[1].colour, 0x88112233u);
    EXPECT_EQ(actorX(1), 400);
}

}  // namespace
