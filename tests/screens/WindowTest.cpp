// The conversation windows: the typewriter and its keys, the automatic advance, the face cache and
// animation, what a frame draws, and the scrolling glow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "screens/ConversationFixture.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kEnter;
using conversation_test::kEsc;
using conversation_test::Rec;

// Start, Key, Face and DrawsOf come from the shared fixture. A script is a list of steps counted
// from 1 by conversationPos, and a step of 0 closes it; steps 1 and 2 write to the window of that
// number.
class WindowTest : public ConversationTest {
protected:
    // One window frame; returns the window's shown text afterwards.
    static std::string Frame(int16_t w = 1) {
        // Runs all the windows for one frame, not just window w, which merely selects the text
        // that is returned.
        UpdateConversationWindows();
        return dialogueWindows(w).shownText;
    }
};

// ---- The typewriter -----------------------------------------------------------------------------------

TEST_F(WindowTest, TheTypewriterTypesACharacterEverySevenFramesWithItsMarkup) {
    // In the markup E types a line break and P empties the window. Both take a tick of seven
    // frames like any other character, so the five characters of AEBPC need 35 frames.
    Start({{1, "", 0, 0, 0, "NON", "AEBPC"}, {0}});
    const std::vector<std::string> shown = {"A", "A\r", "A\rB", "", "C"};
    for (size_t i = 0; i < shown.size(); ++i) {
        for (int frame = 1; frame < 7; ++frame) Frame();
        // After six frames of a tick the count is still the old one; the seventh types the
        // character.
        EXPECT_EQ(typedCharCount, static_cast<int16_t>(i)) << i;
        EXPECT_EQ(Frame(), shown[i]) << i;
    }
    // The end is noticed one tick after the last character, so the text is finished at frame 42,
    // not 35.
    for (int frame = 1; frame < 7; ++frame) Frame();
    EXPECT_EQ(typingFinished, 0);
    Frame();
    EXPECT_EQ(typingFinished, 1);
    EXPECT_EQ(typedCharCount, 5);
    EXPECT_EQ(dialogueWindows(1).shownText, "C");
}

TEST_F(WindowTest, TheTypewriterCountsCharactersNotBytes) {
    // Text from an earlier step. It stays in front of the new text because only a P clears the
    // window.
    dialogueWindows(1).shownText = "前";
    Start({{1, "", 0, 0, 0, "NON", "こんにちは"}, {0}});
    // Two ticks of seven frames give two characters. Each kana takes several bytes, so counting
    // bytes would cut a character apart and give a wrong total.
    for (int frame = 1; frame <= 14; ++frame) Frame();
    EXPECT_EQ(dialogueWindows(1).shownText, "前こん");  // appended: no leading P
    EXPECT_EQ(typedCharCount, 2);
    // Three ticks for the remaining characters and one to notice the end.
    for (int frame = 1; frame <= 3 * 7 + 7; ++frame) Frame();
    EXPECT_EQ(dialogueWindows(1).shownText, "前こんにちは");
    EXPECT_EQ(typingFinished, 1);
    EXPECT_EQ(typedCharCount, 5);
}

TEST_F(WindowTest, TheTypewriterCountsItsTextOnceAStep) {
    // The length is taken when a step's text starts typing, not again for each character: a text made
    // longer behind the typewriter's back is typed to its step's length; the next step counts its own.
    Start({{1, "", 0, 0, 0, "NON", "ABC"}, {1, "", 0, 0, 0, "NON", "PDF"}, {0}});
    for (int frame = 1; frame <= 7; ++frame) Frame();
    ASSERT_EQ(dialogueWindows(1).shownText, "A");
    dialogueWindows(1).text = "ABCXYZW";
    // Two ticks type B and C, the third finishes the step, and two more show that the longer text
    // isn't picked up.
    for (int frame = 1; frame <= 5 * 7; ++frame) Frame();
    EXPECT_EQ(typingFinished, 1);
    EXPECT_EQ(typedCharCount, 3);
    EXPECT_EQ(dialogueWindows(1).shownText, "ABC");
    Key(kEsc, true);
    Frame();
    Key(kEsc, false);
    ASSERT_EQ(conversationPos, 2);
    // P, D, F and the finishing tick. The P counts as typed, so the count is 3 although two
    // characters are shown.
    for (int frame = 1; frame <= 4 * 7; ++frame) Frame();
    EXPECT_EQ(typedCharCount, 3);
    EXPECT_EQ(dialogueWindows(1).shownText, "DF");
}

TEST_F(WindowTest, AHeldConfirmKeyTypesEveryFrameAndAdvancesTwentyFramesAfterTheEnd) {
    Start({{1, "", 0, 0, 0, "NON", "ABC"}, {2, "", 0, 0, 0, "NON", "D"}, {0}});
    Key(kEnter, true);
    Frame();  // the key's first frame hurries the tick; the first character comes on the next
    EXPECT_EQ(Frame(), "A");
    EXPECT_EQ(Frame(), "AB");
    EXPECT_EQ(Frame(), "ABC");
    EXPECT_EQ(typingFinished, 0);
    Frame();
    ASSERT_EQ(typingFinished, 1);  // one frame after the last character
    // A held Enter waits 20 frames on the finished text, so a player who hurries the typing still
    // gets to see it.
    for (int frame = 1; frame < 20; ++frame) {
        Frame();
        ASSERT_EQ(conversationPos, 1) << frame;
    }
    Frame();
    EXPECT_EQ(conversationPos, 2);  // the 20th frame after the one in which the text was completed
}

TEST_F(WindowTest, TheTypewriterStandsStillOutsidePlay) {
    Start({{1, "", 0, 0, 0, "NON", "AB"}, {0}});
    // Sub-state 0 is play. With no frame counted in the other two, typing resumes afterwards from
    // where it stood.
    for (int16_t subState : {1, 2}) {
        gameSubState = subState;
        for (int frame = 0; frame < 30; ++frame) Frame();
        EXPECT_EQ(dialogueWindows(1).shownText, "") << subState;
        EXPECT_EQ(typeTick, 0) << subState;
    }
    // The pause menu still reads the advance keys; the cut-scene bars do not.
    gameSubState = 2;
    Key(kEsc, true);
    Frame();
    EXPECT_EQ(conversationPos, 1);
    gameSubState = 1;
    // Esc is still down from above, so the change of sub-state alone makes it count. Nothing has
    // been typed yet, which shows that Esc doesn't wait for the text to finish.
    Frame();
    EXPECT_EQ(conversationPos, 2);
}

TEST_F(WindowTest, AWaitingTextKeepsTickingWithoutOverflow) {
    Start({{1, "", 0, 0, 0, "NON", ""}, {0}});
    typingFinished = 1;
    // One below the largest int16_t. The first frame reaches 32767 and the second has to stay
    // there, where a plain increment would wrap to a negative number.
    typeTick = 32766;
    Frame();
    Frame();
    EXPECT_EQ(typeTick, 32767);
    EXPECT_EQ(conversationPos, 1);
}

// ---- The automatic advance ------------------------------------------------------------------------------

TEST_F(WindowTest, ATimedStepRunsTheNextStepOnTheNthFrameAndHoldsTheKeysMeanwhile) {
    for (int16_t n : {1, 2, 5}) {
        // Rebuilds the fixture by hand, since gtest does so only between tests and each countdown
        // needs a fresh script state.
        TearDown();
        SetUp();
        // Step 3 hides the world and step 4 shows it again. Both run straight through to the step
        // after them, so worldHidden tells how far the script got.
        Start({{41, "", n}, {3}, {41, "", 0}, {4}, {0}});
        Key(kEsc, true);  // not read while the countdown runs
        for (int16_t frame = 1; frame < n; ++frame) {
            Frame();
            ASSERT_EQ(conversationPos, 1) << n << " " << frame;
        }
        // Released before the nth frame, so that the countdown alone can be what moves the script
        // on.
        Key(kEsc, false);
        Frame();
        // Position 1 is the timed step; the script runs step 2 and stops at the second timed step,
        // position 3.
        EXPECT_EQ(conversationPos, 3) << n;
        EXPECT_EQ(worldHidden, 1) << n;
        // A countdown of 0 waits for a key.
        EXPECT_EQ(autoAdvanceCountdown, 0);
        Frame();
        EXPECT_EQ(conversationPos, 3) << n;
        Key(kEsc, true);
        Frame();
        EXPECT_EQ(conversationPos, 5) << n;
        EXPECT_EQ(worldHidden, 0) << n;
    }
}

// ---- The face cache -------------------------------------------------------------------------------------

TEST_F(WindowTest, TheFaceCacheFillsEntriesOneFiveFourThreeTwoThenReplacesTheLeastRecent) {
    for (const char* name : {"f1", "f2", "f3", "f4", "f5", "f6", "f7"}) Face(name);
    // Entry e of the cache owns texture 40 + e, so the returned 41, 45, 44, 43, 42 are entries 1,
    // 5, 4, 3, 2.
    EXPECT_EQ(AcquireFacePicture("f1"), 41);
    EXPECT_EQ(AcquireFacePicture("f2"), 45);
    EXPECT_EQ(AcquireFacePicture("f3"), 44);
    EXPECT_EQ(AcquireFacePicture("f4"), 43);
    EXPECT_EQ(AcquireFacePicture("f5"), 42);
    for (int e = 1; e <= 5; ++e) EXPECT_TRUE(TextureLoaded(40 + e)) << e;

    // A hit counts as a use. The order from oldest to newest becomes f1, f3, f4, f5, f2, which
    // decides the next two replacements.
    EXPECT_EQ(AcquireFacePicture("f2"), 45);  // a hit
    EXPECT_EQ(AcquireFacePicture("f6"), 41);  // f1 was used longest ago
    EXPECT_EQ(AcquireFacePicture("f7"), 44);  // then f3 (f2 was hit)
    EXPECT_EQ(facePictureNames(1), "f6");
    EXPECT_EQ(facePictureNames(4), "f7");
    // The entry used last has age 1; higher ages were used longer ago, and 0 marks an entry not
    // used yet.
    EXPECT_EQ(facePictureAges(4), 1);
}

TEST_F(WindowTest, ACachedFaceIsNotLoadedAgain) {
    Face("tia");
    EXPECT_EQ(AcquireFacePicture("tia"), 41);
    // With the file gone, a second load would throw, so getting 41 again proves that the name was
    // found in the cache.
    std::filesystem::remove(folder_.Path() / "temp/cg/tia.qnn");
    EXPECT_EQ(AcquireFacePicture("tia"), 41);  // a load would fail now
}

TEST_F(WindowTest, AnEmptyFaceNameIsNoFace) {
    EXPECT_EQ(AcquireFacePicture(""), 0);
    // The empty name must not take an entry, so the ages stay at 0.
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(facePictureAges(e), 0);
    for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) {
        Face(name);
        AcquireFacePicture(name);
    }
    const auto ages = facePictureAges;
    EXPECT_EQ(AcquireFacePicture(""), 0);  // with every entry in use: still nothing loaded
    // Nor may it count as a use: a changed age would alter which face is replaced next.
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(facePictureAges(e), ages(e)) << e;
}

TEST_F(WindowTest, AFaceThatCannotBeLoadedIsAFailure) {
    EXPECT_THROW(AcquireFacePicture("missing"), rt::RuntimeFailure);
    // The name is entered before the picture is loaded, so it remains in the entry after the
    // failure.
    EXPECT_EQ(facePictureNames(1), "missing");
}

TEST_F(WindowTest, PortraitsOverTexturesFortyOneAndFortyTwoMakeTheirFacesLoadAgain) {
    for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) {
        Face(name);
        AcquireFacePicture(name);
    }
    // By the filling order, f1 is in entry 1 and f5 in entry 2, the two entries whose textures the
    // portraits take.
    ASSERT_EQ(facePictureNames(1), "f1");
    ASSERT_EQ(facePictureNames(2), "f5");
    // The selection menu's portraits take textures 41 and 42.
    LoadTexture(41, dataBasePath + "\\cg\\f3.qnn", 0);
    const auto ages = facePictureAges;
    // Without this the cache would still find f1 by name and hand out texture 41, which now shows
    // a portrait. Only the names go; the ages stay, so the entries keep their place in the order
    // of replacement.
    ForgetFacesUnderPortraits();
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(facePictureAges(e), ages(e)) << e;
    EXPECT_EQ(facePictureNames(1), "");
    EXPECT_EQ(facePictureNames(2), "");
    EXPECT_EQ(facePictureNames(3), "f4");

    const int16_t texture = AcquireFacePicture("f1");
    EXPECT_EQ(texture, 41);  // the oldest entry, loaded again
    EXPECT_EQ(facePictureNames(1), "f1");
    EXPECT_EQ(AcquireFacePicture("f4"), 43);  // entries 3..5 are still cached
}

// ---- Drawing --------------------------------------------------------------------------------------------

TEST_F(WindowTest, TheFaceAlternatesAndBlinksAfterTwentyFiveSteps) {
    Face("tia");
    Start({{1, "tia", 0, 0, 1, "NON", ""}, {0}});
    // Runs one frame and turns the drawn source rectangle into a quarter number: 128,0 gives 1 and
    // 0,128 gives 2. No face drawn gives -1, which matches no expected value.
    auto cellOfFrame = [] {
        ClearRecording();
        UpdateConversationWindows();
        const auto faces = DrawsOf(41);
        EXPECT_EQ(faces.size(), 1u);
        return faces.empty() ? -1 : faces[0].srcLeft / 128 + 2 * (faces[0].srcTop / 128);
    };
    // Picture quarter shown per cell: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right (cell 4 is 2's).
    std::vector<int> expected;
    // Odd steps show quarter 1 and even steps quarter 0, so step 25 ends on 1 before the blink
    // runs 2, 3, 2, 1, 0.
    for (int step = 1; step <= 25; ++step) expected.push_back(step % 2);
    for (int quarter : {2, 3, 2, 1, 0}) expected.push_back(quarter);
    for (size_t step = 0; step < expected.size(); ++step) {
        // A step lasts five frames: four are run without a look at the result, and the fifth has
        // to show the new quarter.
        for (int frame = 1; frame < 5; ++frame) cellOfFrame();
        EXPECT_EQ(cellOfFrame(), expected[step]) << "step " << step + 1;
    }
    // After 30 steps, or 150 frames, the count is at 1 and the next round can start.
    EXPECT_EQ(faceAnimCount(1), 1);
}

TEST_F(WindowTest, AFrameDrawsWindowGlowFaceDecorationsTextAndCursor) {
    Face("a");
    Face("b");
    Start({{1, "a", 30, 40, 2, "NON", "P"}, {2, "b", 60, 300, 0, "NON", "P"}, {0}});
    // Start has run the first step only; this runs the second, so that both windows are open.
    RunConversationScript();
    // Set directly to skip the typing. A single frame follows, too short for a tick of seven, so
    // the texts are drawn as set here.
    dialogueWindows(1).shownText = "one";
    dialogueWindows(2).shownText = "two";
    ClearRecording();
    UpdateConversationWindows();

    const auto frames = DrawsOf(6);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].whole);
    EXPECT_EQ(frames[0].destX, 30);
    EXPECT_EQ(frames[0].destY, 40);
    EXPECT_EQ(frames[0].colour, 0xBBFFFFFFu);
    EXPECT_EQ(frames[1].destX, 60);
    EXPECT_EQ(frames[1].destY, 300);
    EXPECT_FALSE(DrawsOf(8).empty());

    // Window 1 (type 2) puts its face on the right; window 2 (type 0) keeps that offset.
    const auto faceA = DrawsOf(41);
    // The second face loaded goes to cache entry 5, hence texture 45.
    const auto faceB = DrawsOf(45);
    ASSERT_EQ(faceA.size(), 1u);
    ASSERT_EQ(faceB.size(), 1u);
    EXPECT_EQ(faceA[0].destX, 30 + 384);
    EXPECT_EQ(faceB[0].destX, 60 + 384);
    EXPECT_EQ(faceB[0].destY, 300);
    EXPECT_EQ(faceA[0].colour, 0xFFFFFFFFu);

    const auto decorations = DrawsOf(7);
    // Two for each window: the left and the right half of texture 7, placed relative to the
    // window's corner.
    ASSERT_EQ(decorations.size(), 4u);
    EXPECT_EQ(decorations[0].srcLeft, 0);
    EXPECT_EQ(decorations[0].srcRight, 128);
    EXPECT_EQ(decorations[0].destX, 30 - 21);
    EXPECT_EQ(decorations[0].destY, 40 + 18);
    EXPECT_EQ(decorations[1].srcLeft, 128);
    EXPECT_EQ(decorations[1].srcRight, 256);
    EXPECT_EQ(decorations[1].destX, 30 + 413);
    EXPECT_EQ(decorations[1].destY, 40 - 22);

    const auto& texts = Recorded().texts;
    ASSERT_EQ(texts.size(), 4u);
    // Each text is drawn in black and then in white one pixel up and to the left, which leaves a
    // shadow. The black copy starts 20 right of and 15 below the window's corner; the right edge
    // is 350 from it for type 2 and 500 for type 0.
    const TextRecord expected[] = {
        {"one", 0xFF000000, 50, 55, 380, 140},   {"one", 0xFFFFFFFF, 49, 54, 380, 140},
        {"two", 0xFF000000, 80, 315, 560, 400},  {"two", 0xFFFFFFFF, 79, 314, 560, 400},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].text, expected[i].text) << i;
        EXPECT_EQ(texts[i].colour, expected[i].colour) << i;
        EXPECT_EQ(texts[i].left, expected[i].left) << i;
        EXPECT_EQ(texts[i].top, expected[i].top) << i;
        EXPECT_EQ(texts[i].right, expected[i].right) << i;
        EXPECT_EQ(texts[i].bottom, expected[i].bottom) << i;
    }

    const auto cursor = DrawsOf(18);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].destX, 60 + 245);  // the window being typed
    EXPECT_EQ(cursor[0].destY, 300 + 110);
}

TEST_F(WindowTest, TheFaceSideAndTextRectangleFollowTheWindowType) {
    Face("a");
    struct Case {
        int type;
        int faceX, textLeft, textRight;
    };
    for (const Case& c : {Case{1, 100, 240, 600}, Case{2, 484, 120, 450}, Case{0, 100, 120, 600}}) {
        // The state has to be fresh for each case: type 0 keeps the face offset of the window
        // before it, so after the type 2 case its face would be at 484 instead of 100.
        TearDown();
        SetUp();
        Face("a");
        Start({{1, "a", 100, 50, c.type, "NON", "x"}, {0}});
        ClearRecording();
        UpdateConversationWindows();
        const auto face = DrawsOf(41);
        ASSERT_EQ(face.size(), 1u) << c.type;
        EXPECT_EQ(face[0].destX, c.faceX) << c.type;
        // Measured from the window's left edge at 100, type 1 starts its text at 140 to clear the
        // face on the left, and type 2 ends it at 350 to clear the face on the right.
        EXPECT_EQ(dialogueTextRect.left, c.textLeft) << c.type;
        EXPECT_EQ(dialogueTextRect.right, c.textRight) << c.type;
        EXPECT_EQ(dialogueTextRect.top, 65) << c.type;
        EXPECT_EQ(dialogueTextRect.bottom, 150) << c.type;
    }
}

TEST_F(WindowTest, AWindowWithoutAFaceDrawsNoFace) {
    Start({{1, "", 0, 0, 0, "NON", "x"}, {0}});
    ClearRecording();
    UpdateConversationWindows();
    for (const DrawRecord& d : Recorded().draws) {
        // Window, decorations, glow and cursor. A face would come from the cache's textures 41 to
        // 45.
        EXPECT_TRUE(d.texture == 6 || d.texture == 7 || d.texture == 8 || d.texture == 18) << d.texture;
    }
}

// ---- The scrolling glow ---------------------------------------------------------------------------------

TEST_F(WindowTest, TheGlowTileWrapsInUpToFourAdditivePieces) {
    struct Piece {
        int left, top, right, bottom, x, y;
    };
    // The clocks give the point in the 256 by 256 tile where the fill starts. Where it runs over
    // the tile's right or bottom edge it goes on from the opposite one, and pieces are listed left
    // before right, top before bottom.
    struct Case {
        double fx, fy;
        int16_t width, height;
        std::vector<Piece> pieces;
    };
    const std::vector<Case> cases = {
        {0, 0, 256, 128, {{0, 0, 256, 128, 10, 20}}},
        {100, 0, 256, 128, {{100, 0, 256, 128, 10, 20}, {0, 0, 100, 128, 166, 20}}},
        {255, 128, 256, 128, {{255, 128, 256, 256, 10, 20}, {0, 128, 255, 256, 11, 20}}},
        {10, 200.5, 256, 128,
         {{10, 200, 256, 256, 10, 20}, {0, 200, 10, 256, 256, 20}, {10, 0, 256, 72, 10, 76}, {0, 0, 10, 72, 256, 76}}},
        {0, 129.5, 100, 128, {{0, 130, 100, 256, 10, 20}, {0, 0, 100, 2, 10, 146}}},
    };
    for (const Case& c : cases) {
        // frameClock scrolls the tile sideways and halfFrameClock downwards.
        frameClock = c.fx;
        halfFrameClock = c.fy;
        ClearRecording();
        DrawScrollingFill(10, 20, c.width, c.height);
        const auto& draws = Recorded().draws;
        ASSERT_EQ(draws.size(), c.pieces.size()) << c.fx << "," << c.fy;
        for (size_t i = 0; i < draws.size(); ++i) {
            const Piece& p = c.pieces[i];
            const DrawRecord& d = draws[i];
            SCOPED_TRACE(std::to_string(c.fx) + "," + std::to_string(c.fy) + " piece " + std::to_string(i));
            EXPECT_EQ(d.texture, 8);
            EXPECT_EQ(d.srcLeft, p.left);
            EXPECT_EQ(d.srcTop, p.top);
            EXPECT_EQ(d.srcRight, p.right);
            EXPECT_EQ(d.srcBottom, p.bottom);
            EXPECT_EQ(d.destX, p.x);
            EXPECT_EQ(d.destY, p.y);
            EXPECT_EQ(d.colour, 0x28FFFFFFu);
            EXPECT_TRUE(d.alphaBlend);
            // The destination is kept in full and the tile is added to it, so the glow can
            // brighten the window but not darken it.
            EXPECT_EQ(d.destBlend, DestBlend::One);
        }
        // The fill has to put the blend state back, or whatever is drawn next would be added to
        // the screen as well.
        EXPECT_FALSE(AlphaBlendEnabled());
        EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
    }
}

}  // namespace
