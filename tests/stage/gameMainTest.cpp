/*
 * Sets the stage globals by hand, runs one or more frames, and checks both the globals and the
 * calls the recording backend collected. The tests enter at three levels: RunGameFrame for the
 * whole frame and its depth order, DrawGameHud for the status display alone, and DrawDamagePopups
 * for the flying damage numbers. All game state is global, so the fixture resets it before each
 * test. The recording grows with every draw, so a test that looks at one frame at a time has to
 * call ClearRecording before that frame. Cells are recognised by texture number, source rectangle
 * and screen position, so these numbers tie the tests to the picture layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/gameMain.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/PlayedSounds.h"
#include "support/TempFolder.h"

namespace {

using support::PlayedSounds;

// A quiet play state: no actor, no fade, no conversation, the first character with full bars.
class GameMainTest : public ::testing::Test {
protected:
    // The platform and each state module are reset first and the individual globals are set
    // afterwards, so that a reset cannot overwrite a value chosen here. A global that a new test
    // depends on and that is not set here needs its own line, or its value depends on which tests
    // ran before.
    void SetUp() override {
        ResetPlatformState();
        ResetActorTables();
        ResetGameMainState();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetFormState();
        ResetHaikeiHyoziState();
        ResetSettingsState();
        ResetSoundState();
        // A fixed seed makes any random choice repeatable from run to run.
        rt::SeedRandom(1);
        dataBasePath = "\\game\\temp";
        conversationActive = 0;
        worldHidden = 0;
        chargeFrames = 0;
        chargeFlashFrames = 0;
        moveNameTimer = 0;
        shownMoveName.clear();
        livesLeft = 0;
        score = 0;
        farLayerImage.clear();
        mainLayerImage.clear();
        frontLayerImage.clear();
        stageNumber = 0;
        hudPlateSrcX = 0;
        hudPlateSrcY = 0;
        gameMode = 1;
        spLevel = 1;
        // The HUD picks its face picture by this prefix. With "tia" a face of texture 63 is drawn,
        // which several tests use as the sign that the HUD ran.
        actors(1).motionPrefix = "tia";
    }
    void TearDown() override {
        ResetFormState();
        ResetPlatformState();
    }

    // The draw records of a texture, in drawing order.
    static std::vector<DrawRecord> DrawsOf(int texture) {
        // The records are copied, so the result stays usable after ClearRecording.
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : Recorded().draws)
            if (d.texture == texture) out.push_back(d);
        return out;
    }
    // Index of the first draw of a texture, or -1.
    static long FirstDrawOf(int texture) {
        // The index counts all draws of all textures, so two results can be compared to tell which
        // texture was drawn earlier. Rule out -1 before comparing, because it is smaller than
        // every real index.
        const auto& draws = Recorded().draws;
        for (size_t i = 0; i < draws.size(); ++i)
            if (draws[i].texture == texture) return static_cast<long>(i);
        return -1;
    }
};

// ---- The frame and its depth order ----------------------------------------------------------------------

struct SortCase {
    // Names the case in the trace of a failed check.
    const char* what;
    std::vector<std::pair<int, double>> active;  // slot, ground depth
    std::vector<int> order;                      // the slots placed, in order; the rest are 0
};

// Slots are placed by ascending actorY, so the largest depth comes last. In the second case the
// depths 250, 300, 380, 400 and 410 belong to slots 5, 10, 3, 1 and 4. Depth 998.5 is still placed
// while 999 is not, and a negative depth is an ordinary one that sorts to the front of the list.
TEST_F(GameMainTest, TheDepthOrderPlacesActiveSlotsNearestLast) {
    const std::vector<SortCase> cases = {
        {"no active actor", {}, {}},
        {"back to front", {{1, 400}, {3, 380}, {4, 410}, {5, 250}, {10, 300}}, {5, 10, 3, 1, 4}},
        {"equal depths go to the lower slot first", {{7, 300}, {5, 300}, {1, 300}, {9, 299}}, {9, 1, 5, 7}},
        {"a depth of 999 or more is never placed", {{6, 999}, {8, 1500}, {2, 998.5}, {1, -20}}, {1, 2}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset must come before the slots are filled, and the prefix is set again after it
        // because the whole frame runs below, HUD included.
        ResetActorTables();
        actors(1).motionPrefix = "tia";
        for (int slot = 1; slot <= 10; ++slot) actorY(slot) = 10;  // free slots are left out whatever their depth
        for (const auto& [slot, depth] : c.active) {
            actors(slot).state = stateNeutral;
            actorY(slot) = depth;
        }
        RunGameFrame();
        std::vector<int> expected = c.order;
        // All ten entries are compared, so places left over from a longer order would show: {1, 2}
        // becomes 1, 2 and eight zeros.
        expected.resize(10, 0);
        std::vector<int> got;
        for (int n = 1; n <= 10; ++n) got.push_back(drawOrder(n));
        EXPECT_EQ(got, expected);
    }
}

// The counters start at the edge of their range, so a single frame shows the wrap: frameClock goes
// from 255 to 0 and cursorFrame from 15 to 0. The half clock advances by 0.5, and the fade has
// used one of its 30 frames.
TEST_F(GameMainTest, AFrameDrawsTheWorldThenTheHudThenTheDamageNumbersAndPresentsOnce) {
    frameClock = 255;
    halfFrameClock = 3;
    cursorFrame = 15;
    actors(5).state = stateNeutral;
    comboDamage(5) = 42;
    SpawnDamagePopup(5);
    StartColorFade(0, 0xFFFFFF);
    RunGameFrame();

    EXPECT_EQ(frameClock, 0);
    EXPECT_EQ(halfFrameClock, 3.5);
    EXPECT_EQ(cursorFrame, 0);
    EXPECT_EQ(fadeFramesLeft, 29);
    EXPECT_EQ(Recorded().clears, 1);
    EXPECT_EQ(Recorded().presents, 1);
    // Texture 98 supplies both bands, one at the top of the screen and one at y 450, each drawn
    // from the whole picture.
    const std::vector<DrawRecord> bands = DrawsOf(98);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_TRUE(bands[0].whole && bands[0].destX == 0 && bands[0].destY == 0 && bands[0].colour == 0xFFFFFFFF);
    EXPECT_TRUE(bands[1].whole && bands[1].destX == 0 && bands[1].destY == 450);
    // The bands, then the HUD (its face comes first), then the damage number's digits over everything.
    const long face = FirstDrawOf(63);
    ASSERT_GE(face, 0);
    EXPECT_LT(FirstDrawOf(98), face);
    const auto& draws = Recorded().draws;
    ASSERT_GE(draws.size(), 2u);
    // Digit cells are 10 pixels wide, so the source left is ten times the digit. The value 42
    // gives 40 and then 20 as the last two draws of the frame, which puts the numbers on top.
    EXPECT_EQ(draws[draws.size() - 2].srcLeft, 40);  // "4"
    EXPECT_EQ(draws.back().srcLeft, 20);             // "2"
    EXPECT_EQ(popupAge(1), 1);
}

// Needs the same actor, number and fade as a visible frame, so that each skipped step has
// something it could have changed. The fade keeps its full 30 frames and no slot is placed, while
// the cursor and the number's age still advance by one.
TEST_F(GameMainTest, AHiddenWorldIsNeitherAdvancedNorDrawnButTheHudAndNumbersGoOn) {
    worldHidden = 1;
    actors(5).state = stateNeutral;
    actorY(5) = 300;
    SpawnDamagePopup(5);
    StartColorFade(0, 0xFFFFFF);
    RunGameFrame();
    EXPECT_EQ(fadeFramesLeft, 30) << "the fade was stepped";
    EXPECT_EQ(drawOrder(1), 0) << "the actors were sorted";
    EXPECT_TRUE(DrawsOf(98).empty()) << "the bands were drawn";
    EXPECT_FALSE(DrawsOf(63).empty()) << "no HUD";
    EXPECT_EQ(popupAge(1), 1);
    EXPECT_EQ(cursorFrame, 1);
    EXPECT_EQ(Recorded().presents, 1);
}

// The sort still places slot 5, so the world part of the frame keeps running under the
// conversation. Textures 63 and 16, the face and the bars, stand for the whole HUD here.
TEST_F(GameMainTest, ARunningConversationTakesTheHudsPlace) {
    conversationActive = 1;
    actors(5).state = stateNeutral;
    RunGameFrame();
    EXPECT_EQ(drawOrder(1), 5) << "the actors stop during a conversation";
    EXPECT_EQ(DrawsOf(98).size(), 2u);
    EXPECT_TRUE(DrawsOf(63).empty());
    EXPECT_TRUE(DrawsOf(16).empty());
}

// A number lasts 91 frames when it is aged. Running 100 frames therefore shows that it is frozen:
// it would have expired otherwise, but it is still active at age 0.
TEST_F(GameMainTest, WithoutEffectsTheDamageNumbersAreStartedButNeverAgedOrDrawn) {
    effectsLevel = 2;
    actors(5).state = stateNeutral;
    SpawnDamagePopup(5);
    for (int frame = 0; frame < 100; ++frame) RunGameFrame();
    EXPECT_EQ(popupActive(1), 1);
    EXPECT_EQ(popupAge(1), 0);
}

// The bad combo slot makes the HUD step fail in the middle of the frame. RunGameFrame turns that
// into EndProgram with the trapped-failure status, and since the present comes later in the frame,
// the half-drawn picture is not shown.
TEST_F(GameMainTest, AFailureInsideTheFrameEndsTheProgramBeforeThePresent) {
    TempProgramFolder folder;  // the shut-down removes its temp folder
    comboShowFrames = 10;
    comboSlot = 11;  // outside the combo tables
    try {
        RunGameFrame();
        FAIL() << "the frame did not end the program";
    } catch (const rt::EndProgram& end) {
        EXPECT_EQ(end.status, kExitTrappedFailure);
    }
    EXPECT_EQ(Recorded().presents, 0);
}

// ---- The HUD ------------------------------------------------------------------------------------------

struct Cell {
    // The source rectangle inside the texture comes first, then the screen position. Right and
    // bottom are edges, not sizes: a digit cell from 30 to 40 is 10 pixels wide.
    int texture, left, top, right, bottom, x, y;
    uint32_t colour;
};

// A digit cell of texture 60 at a position.
Cell Digit(int d, int x, int y, uint32_t colour = 0xFFFFFFFF) { return {60, 10 * d, 0, 10 * d + 10, 16, x, y, colour}; }

// Compares the complete recording in drawing order, so one additional or missing draw fails the
// test. The count is asserted first because the loop indexes both lists. That assertion leaves
// only this helper, and the calling test continues after it.
void ExpectCells(const std::vector<Cell>& expected) {
    const auto& draws = Recorded().draws;
    ASSERT_EQ(draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        const DrawRecord& d = draws[i];
        const Cell& e = expected[i];
        EXPECT_EQ(d.texture, e.texture);
        EXPECT_EQ(d.srcLeft, e.left);
        EXPECT_EQ(d.srcTop, e.top);
        EXPECT_EQ(d.srcRight, e.right);
        EXPECT_EQ(d.srcBottom, e.bottom);
        EXPECT_EQ(d.destX, e.x);
        EXPECT_EQ(d.destY, e.y);
        EXPECT_EQ(d.colour, e.colour);
        EXPECT_EQ(d.scaleX, 1);
        EXPECT_EQ(d.rotation, 0);
    }
}

// Each input has its own value, so a number drawn in the wrong place can be recognised. The bar
// values become source widths: 120 hit points give a cell from 0 to 120, 30 charge frames one from
// 0 to 30, and a guard of 100.5 one from 0 to 100. The plate source (0, 64) gives a cell of 128 by
// 16 pixels, ending at (128, 80).
TEST_F(GameMainTest, TheHudDrawsEveryElementInItsPlace) {
    livesLeft = 3;
    score = 7;
    bestComboHits = 4;
    bestComboDamage = 5;
    stageNumber = 2;
    hudPlateSrcX = 0;
    hudPlateSrcY = 64;
    spLevel = 2;
    actors(1).hp = 120;
    chargeFrames = 30;
    guardGauge(1) = 100.5;  // rounds to even
    DrawGameHud();
    const uint32_t white = 0xFFFFFFFF, pale = 0xFFFFFF66;
    // The order of the list matters as well as its content. The three bar backgrounds of texture
    // 16 come before the three fills that lie over them, so moving a fill forward would hide it.
    ExpectCells({
        {63, 160, 0, 192, 32, 10, 25, white},
        Digit(3, 40, 43),
        {60, 0, 16, 100, 32, 500, 16, white},
        Digit(7, 630, 16),
        {60, 128, 0, 198, 16, 450, 456, pale},
        Digit(4, 440, 456, pale),
        {60, 200, 0, 250, 16, 570, 456, pale},
        Digit(5, 560, 456, pale),
        {60, 128, 16, 200, 32, 15, 440, white},
        Digit(2, 85, 440),
        {60, 0, 125, 200, 128, 0, 470, white},
        {60, 0, 64, 128, 80, 15, 456, white},
        {16, 0, 0, 256, 16, 70, 10, white},
        {16, 0, 16, 81, 32, 70, 26, white},
        {16, 0, 32, 256, 48, 70, 42, white},
        {17, 0, 0, 16, 48, 55, 10, white},
        {16, 0, 48, 120, 64, 70, 10, 0xFFFFFF00},
        {16, 0, 52, 30, 56, 69, 31, white},
        {16, 0, 51, 100, 56, 69, 44, 0xFF00AA00},
    });
    // A charge of 30 frames has not reached the first level at 40, so no sound is due, and with an
    // empty move name there is no caption text.
    EXPECT_TRUE(Recorded().sounds.empty());
    EXPECT_TRUE(Recorded().texts.empty());
}

// An unknown prefix such as "nek" leaves out only the face; the six bar draws remain. The stage
// label depends on gameMode, shown in mode 1 and absent in mode 4, whichever character is playing.
TEST_F(GameMainTest, TheFaceFollowsTheCharacterAndTheStageShowsOnlyInTheStory) {
    struct Case {
        const char* prefix;
        int16_t mode;
        int faceLeft;  // -1: no face
        bool stage;
    };
    for (const Case& c : {Case{"tia", 1, 160, true}, Case{"mor", 4, 96, false}, Case{"nek", 1, -1, true}}) {
        SCOPED_TRACE(c.prefix);
        ClearRecording();
        actors(1).motionPrefix = c.prefix;
        gameMode = c.mode;
        DrawGameHud();
        const std::vector<DrawRecord> faces = DrawsOf(63);
        ASSERT_EQ(faces.size(), c.faceLeft < 0 ? 0u : 1u);
        if (c.faceLeft >= 0) {
            EXPECT_EQ(faces[0].srcLeft, c.faceLeft);
        }
        // The label shares texture 60 with the digits and other labels, so it is found by its
        // screen position (15, 440).
        const bool stageLabel = std::any_of(Recorded().draws.begin(), Recorded().draws.end(),
                                            [](const DrawRecord& d) { return d.destX == 15 && d.destY == 440; });
        EXPECT_EQ(stageLabel, c.stage);
        EXPECT_EQ(DrawsOf(16).size(), 6u) << "the bars";
    }
}

// A bar is left out when its rounded value is below zero. A guard of -0.6 rounds to -1 and is
// dropped, so with -1 hit points only the charge fill remains. Zero still draws a cell of no
// width, which is why the last case counts three fills.
TEST_F(GameMainTest, NegativeBarsDrawNothingInsteadOfAnInvertedCell) {
    struct Case {
        int16_t hp;
        double guard;
        size_t fills;  // hit-point, charge and guard fills drawn
    };
    for (const Case& c : {Case{-20, 50, 2}, Case{40, -35.2, 2}, Case{-1, -0.6, 1}, Case{0, 0, 3}}) {
        SCOPED_TRACE(c.hp);
        ClearRecording();
        actors(1).hp = c.hp;
        guardGauge(1) = c.guard;
        DrawGameHud();
        size_t fills = 0;
        for (const DrawRecord& d : DrawsOf(16)) {
            EXPECT_GE(d.srcRight, d.srcLeft);
            // The backgrounds have source tops of 0, 16 and 32 and the fills 48, 51 and 52, so the
            // top edge separates them.
            if (d.srcTop >= 48) ++fills;
        }
        EXPECT_EQ(fills, c.fills);
    }
}

// The scale falls by one per frame from 9 to 1 and then stays. Scaling grows a cell to the right
// and down, so the position moves back by half of the growth: at scale 9 the zoom is 8, which puts
// the first hit digit at 430 - 40 = 390 and 426 - 64 = 362.
TEST_F(GameMainTest, TheComboCountPopsInNineTimesAsLargeAndShrinksIntoPlace) {
    comboShowFrames = 300;
    comboSlot = 6;
    comboHits(6) = 12;
    comboDamage(6) = 345;
    std::vector<float> scales;
    for (int frame = 0; frame < 11; ++frame) {
        ClearRecording();
        DrawGameHud();
        std::vector<DrawRecord> hits;
        // Width and height range pick out the combo digits. The stage digit at y 440 and the
        // best-combo digits at y 456 fall outside the range, while the enlarged hit digits at y
        // 362 are still inside.
        for (const DrawRecord& d : DrawsOf(60))
            if (d.srcRight - d.srcLeft == 10 && d.destY >= 350 && d.destY <= 426) hits.push_back(d);
        ASSERT_EQ(hits.size(), 5u) << "two hit digits and three damage digits";
        scales.push_back(hits[0].scaleX);
        const int zoom = static_cast<int>(hits[0].scaleX) - 1;
        // Each enlarged digit stays centred on its normal cell.
        EXPECT_EQ(hits[0].destX, 430 - 5 * zoom);
        EXPECT_EQ(hits[1].destX, 440 - 5 * zoom);
        EXPECT_EQ(hits[0].destY, 426 - 8 * zoom);
        EXPECT_EQ(hits[2].scaleX, 1) << "the damage is drawn unscaled";
        EXPECT_EQ(hits[2].destX, 540);
    }
    EXPECT_EQ(scales, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1}));
    // The 11 calls above and these 289 make up the 300 frames of the display. When the timer runs
    // out, the slot is cleared with it.
    for (int frame = 11; frame < 300; ++frame) DrawGameHud();
    EXPECT_EQ(comboShowFrames, 0);
    EXPECT_EQ(comboSlot, 0);
    ClearRecording();
    DrawGameHud();
    for (const DrawRecord& d : Recorded().draws) EXPECT_NE(d.destY, 426) << "the combo is still shown";
}

// Levels lie 40 charge frames apart, and spLevel sets how many can be reached. At level 1, frame
// 40 flashes and sounds, while frame 80 lies beyond its reach and sets the charge back to 0.
// Reaching 80 with level 2 counts as a hit instead. Only the exact frame triggers: 41 does
// nothing.
TEST_F(GameMainTest, ChargeLevelsFlashAndSoundOnceEachAndAChargePastItsReachStartsOver) {
    struct Case {
        int16_t spLevel, frames;
        int16_t flash;       // chargeFlashFrames afterwards
        const char* sound;   // "" none
        int16_t framesAfter;
    };
    const Case cases[] = {
        {1, 40, 15, "flash4", 40}, {1, 80, 0, "", 0},           {2, 80, 20, "flash4", 80},
        {3, 120, 20, "flash4", 120}, {4, 160, 30, "flash3", 160}, {5, 200, 100, "flash2", 200},
        {4, 200, 0, "", 0},          {2, 41, 0, "", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spLevel) + " " + std::to_string(c.frames));
        ClearRecording();
        // Sound state is cleared for each case as well as the recording, so an earlier case cannot
        // affect which sounds are loaded or played in this one.
        ResetSoundState();
        spLevel = c.spLevel;
        chargeFrames = c.frames;
        chargeFlashFrames = 0;
        DrawGameHud();
        EXPECT_EQ(chargeFrames, c.framesAfter);
        EXPECT_EQ(chargeFlashFrames, c.flash);
        EXPECT_EQ(PlayedSounds(), std::string(c.sound).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{std::string("1:") + c.sound});
        for (const SoundRecord& r : Recorded().sounds)
            if (r.call == "load") {
                // A search anchored at position 0 is a starts-with check: each loaded sound has to
                // come from the def folder under dataBasePath.
                EXPECT_EQ(r.name.rfind("\\game\\temp\\def\\", 0), 0u) << r.name;
            }
    }
}

// Three flash frames give red, white, red. The fourth draw is the normal white fill, with the
// timer at 0. A charge of 10 keeps the level logic from starting a new flash in between.
TEST_F(GameMainTest, TheChargeFillBlinksRedOnEvenFlashFrames) {
    chargeFrames = 10;
    chargeFlashFrames = 3;
    std::vector<uint32_t> colours;
    for (int frame = 0; frame < 4; ++frame) {
        ClearRecording();
        DrawGameHud();
        for (const DrawRecord& d : DrawsOf(16))
            if (d.srcTop == 52) colours.push_back(d.colour);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFF5555, 0xFFFFFFFF, 0xFFFF5555, 0xFFFFFFFF}));
    EXPECT_EQ(chargeFlashFrames, 0);
}

// Fourteen frames are drawn for a timer of 12, so the last two show that plate and text vanish
// together. The alpha has three steps: full for two frames, AA for five and 55 for the last five.
// Plate and text share the colour, so they fade as one.
TEST_F(GameMainTest, TheMoveCaptionFadesOutOverItsLastFrames) {
    shownMoveName = "疾風斬";
    moveNameTimer = 12;
    std::vector<uint32_t> colours;
    for (int frame = 0; frame < 14; ++frame) {
        ClearRecording();
        DrawGameHud();
        const std::vector<DrawRecord> plates = DrawsOf(9);
        const auto& texts = Recorded().texts;
        ASSERT_EQ(plates.size(), texts.size());
        if (plates.empty()) continue;
        EXPECT_EQ(plates[0].srcRight, 256);
        EXPECT_EQ(plates[0].destX, 380);
        EXPECT_EQ(plates[0].destY, 35);
        EXPECT_EQ(texts[0].text, "疾風斬");
        EXPECT_EQ(texts[0].colour, plates[0].colour);
        // The text box from 298 to 718 has its middle at 508, the same as a plate 256 pixels wide
        // placed at 380.
        EXPECT_EQ(texts[0].left, 298);
        EXPECT_EQ(texts[0].top, 42);
        EXPECT_EQ(texts[0].right, 718);
        EXPECT_EQ(texts[0].bottom, 80);
        colours.push_back(plates[0].colour);
    }
    const uint32_t w = 0xFFFFFFFF, a = 0xAAFFFFFF, f = 0x55FFFFFF;
    // Timer values 11 .. 0.
    EXPECT_EQ(colours, (std::vector<uint32_t>{w, w, a, a, a, a, a, f, f, f, f, f}));
    EXPECT_EQ(moveNameTimer, 0);
}

// ---- Damage numbers -----------------------------------------------------------------------------------

TEST_F(GameMainTest, ANewNumberReplacesItsOwnersOnlyUpToTheFirstFreeEntry) {
    // The halves test the rounding. X 100.5 becomes 100, and y starts 50 above the actor: 250.5 -
    // 50 = 200.5 becomes 200.
    actorX(6) = 100.5;
    actorY(6) = 250.5;
    // Three hits in a row from one slot leave a single number with the latest value, because the
    // search meets the owner's entry 1 before any free one.
    for (int damage : {10, 25, 48}) {
        comboDamage(6) = damage;
        SpawnDamagePopup(6);
    }
    EXPECT_EQ(popupActive(1), 1);
    EXPECT_EQ(popupValue(1), 48);
    EXPECT_EQ(popupX(1), 100);  // halves to even
    EXPECT_EQ(popupY(1), 200);
    EXPECT_EQ(popupOwner(1), 6);
    EXPECT_EQ(popupActive(2), 0);

    // With a free entry before the owner's, the owner's older number stays in flight.
    comboDamage(5) = 7;
    SpawnDamagePopup(5);  // entry 2
    popupActive(1) = 0;   // the first number has run out
    SpawnDamagePopup(5);  // takes entry 1, leaving entry 2 as it is
    EXPECT_EQ(popupOwner(1), 5);
    EXPECT_EQ(popupActive(2), 1);
    EXPECT_EQ(popupOwner(2), 5);
}

// Covers a full table in which the spawning slot owns nothing, so neither a free entry nor an own
// one can be taken.
TEST_F(GameMainTest, WithAllTenInFlightARandomOneIsReplaced) {
    for (int16_t slot = 5; slot <= 9; ++slot) {
        SpawnDamagePopup(slot);
        SpawnDamagePopup(slot);  // replaces its own: entries stay 1..5
    }
    for (int16_t i = 6; i <= 10; ++i) {
        popupActive(i) = 1;
        popupOwner(i) = 9;
    }
    popupOwner(1) = 9;  // nothing of slot 10 is in flight
    // The seed is set twice: once to work out which entry the draw picks, then again so that
    // SpawnDamagePopup makes the same draw. This holds only while the choice is the first random
    // number the spawn takes.
    rt::SeedRandom(7);
    const int expected = rt::RndInt(10) + 1;
    rt::SeedRandom(7);
    comboDamage(10) = 99;
    SpawnDamagePopup(10);
    int taken = 0;
    for (int i = 1; i <= 10; ++i)
        if (popupOwner(i) == 10) taken = i;
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(popupValue(expected), 99);
    EXPECT_EQ(popupAge(expected), 0);
}

// The number starts at 300 - 50 = 250. In frame n it moves up by 15 - n: 14 at first, 0 at age 15,
// then down again until it is back at age 29. The steps 14 + 13 + ... + 1 add up to 105, hence the
// top at 145. After the hop it rises slowly and fades.
TEST_F(GameMainTest, ANumberHopsRisesAndFadesOverNinetyOneFrames) {
    actorX(5) = 200;
    actorY(5) = 300;
    comboDamage(5) = 3;
    SpawnDamagePopup(5);
    std::vector<uint32_t> alphas;
    std::vector<int> ys;
    int frames = 0;
    // The limit of 200 keeps the loop finite if the entry is not released. Normally the 91st call
    // clears popupActive and ends it.
    while (popupActive(1) == 1 && frames < 200) {
        ClearRecording();
        DrawDamagePopups();
        ++frames;
        ASSERT_EQ(Recorded().draws.size(), 1u);
        alphas.push_back(Recorded().draws[0].colour >> 24);
        ys.push_back(popupY(1));
    }
    EXPECT_EQ(frames, 91);
    EXPECT_EQ(ys[0], 236);   // up 14 at once
    EXPECT_EQ(ys[14], 145);  // the top of the hop at age 15
    EXPECT_EQ(ys[28], 250);  // back at the start by age 29
    EXPECT_LT(ys[88], ys[29]);
    EXPECT_EQ(popupX(1), 200 + 89);
    // Ages count from 1 and the vector from 0. The alpha is BB below age 30, FF below 60, 88 below
    // 90 and 0 for the last two frames.
    for (int age = 1; age <= 91; ++age) {
        const uint32_t expected = age < 30 ? 0xBB : age < 60 ? 0xFF : age < 90 ? 0x88 : 0;
        EXPECT_EQ(alphas[static_cast<size_t>(age - 1)], expected) << "age " << age;
    }
}

// Values of 99, 150 and 250 show the three sizes with white, yellow and red. Each character takes
// a place, even one that is not drawn: for -5 the sign uses the first place and the 5 lands in the
// second, at 101 + 10 - 30 - 0.5 = 80.5, rounded to 80. Its colour has alpha 0.
TEST_F(GameMainTest, TheValueSetsTheSizeAndColourAndNoSignIsEverADigitCell) {
    struct Case {
        int32_t value;
        float scale;
        uint32_t colour;         // at age 1
        std::vector<int> lefts;  // source left of each digit drawn
        std::vector<int> xs;
    };
    // popupX 100 becomes 101 at age 1; cameraX 30. x = popupX + 10 (j - 1) scale - cameraX - scale / 2.
    const Case cases[] = {
        {99, 1.0f, 0xBBFFFFFF, {90, 90}, {70, 80}},
        {150, 1.4f, 0xBBFFFF00, {10, 50, 0}, {70, 84, 98}},
        {250, 2.0f, 0xBBFF0000, {20, 50, 0}, {70, 90, 110}},
        {40000, 2.0f, 0xBBFF0000, {40, 0, 0, 0, 0}, {70, 90, 110, 130, 150}},
        {-5, 1.0f, 0x00FFFFFF, {50}, {80}},
    };
    cameraX = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the entry left by the previous case. The camera offset is set once before the
        // loop and has to survive this reset.
        ResetGameMainState();
        ClearRecording();
        // The entry is filled by hand instead of through SpawnDamagePopup, so the value and
        // starting point are exact and no actor is needed. The first frame lifts y from 200 to
        // 186.
        popupActive(1) = 1;
        popupValue(1) = c.value;
        popupX(1) = 100;
        popupY(1) = 200;
        DrawDamagePopups();
        const auto& draws = Recorded().draws;
        ASSERT_EQ(draws.size(), c.lefts.size());
        for (size_t j = 0; j < draws.size(); ++j) {
            EXPECT_EQ(draws[j].texture, 60);
            EXPECT_EQ(draws[j].srcLeft, c.lefts[j]);
            EXPECT_EQ(draws[j].srcRight, c.lefts[j] + 10);
            EXPECT_EQ(draws[j].destX, c.xs[j]);
            EXPECT_EQ(draws[j].destY, 186);
            EXPECT_EQ(draws[j].scaleX, c.scale);
            EXPECT_EQ(draws[j].scaleY, c.scale);
            EXPECT_EQ(draws[j].colour, c.colour);
        }
    }
}

}  // namespace
