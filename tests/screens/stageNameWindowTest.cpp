// The stage title card: its timing, grey levels, skip keys, the results and the start of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "screens/ConversationFixture.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kEnter;
using conversation_test::kZ;

// Drives the title card one frame at a time and checks the globals and the recorded drawing after
// each step. EnterStageTitleCard puts the game into mode 6, then RunStageTitleCardFrame moves
// stageNameTimer on one step every three frames until it reaches 150 and the mode becomes 1. A
// held key moves the timer to 135, where the fade-out starts. The tests share these globals and
// the recording, so the recording is cleared before a frame whose drawing is inspected alone.
class TitleCardTest : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        stageTitle = "！エキストラステージ　女神像の下";
        openingTalk = "op";
        Script("op", {{1, "", 0, 0, 0, "NON", "hello"}, {0}});
        fadeToTint = 0x123456;
        // Starts in a mode other than 6, so the switch made by EnterStageTitleCard is visible.
        screenMode = 4;
    }

    // Frames until the card hands over to play (at most limit).
    static int RunCard(int limit) {
        // A result equal to limit can mean the card is still running, so callers also check
        // screenMode. If the mode is not 6 on entry, no frame runs and the result is 0.
        int frames = 0;
        while (screenMode == 6 && frames < limit) {
            RunStageTitleCardFrame();
            ++frames;
        }
        return frames;
    }

    // Finds the first record whose text matches exactly, or null. The pointer refers into the
    // recording, so use it before the next ClearRecording.
    static const TextRecord* TextDrawn(const std::string& text) {
        for (const TextRecord& t : Recorded().texts)
            if (t.text == text) return &t;
        return nullptr;
    }
};

TEST_F(TitleCardTest, TheGreyLevelRisesOverSixteenStepsAndFallsAgain) {
    // Each step adds 0x11 to all three channels: step 14 gives 0xEE and step 15 gives 0xFF. The
    // fall mirrors this from 135, so 136 is back at 0xEE and 149 at 0x11.
    const struct {
        int16_t t;
        uint32_t colour;
    } cases[] = {{0, 0xFF000000}, {1, 0xFF111111},   {2, 0xFF222222},   {14, 0xFFEEEEEE}, {15, 0xFFFFFFFF},
                 {16, 0xFFFFFFFF}, {80, 0xFFFFFFFF}, {134, 0xFFFFFFFF}, {135, 0xFFFFFFFF}, {136, 0xFFEEEEEE},
                 {149, 0xFF111111}, {150, 0xFF000000}};
    for (const auto& c : cases) EXPECT_EQ(StageTitleCardColour(c.t), c.colour) << c.t;
}

TEST_F(TitleCardTest, WithoutResultsTheCardLasts450FramesThenPlayBeginsWithTheOpeningTalk) {
    // Non-zero pans make the reset on entry observable.
    cameraPanX = 5;
    cameraPanTargetX = 7;
    EnterStageTitleCard();
    EXPECT_EQ(screenMode, 6);
    EXPECT_EQ(cameraPanX, 0.0f);
    EXPECT_EQ(cameraPanTargetX, 0.0f);

    for (int frame = 1; frame <= 449; ++frame) {
        ClearRecording();
        RunStageTitleCardFrame();
        ASSERT_EQ(screenMode, 6) << frame;
        const TextRecord* title = TextDrawn(stageTitle);
        ASSERT_NE(title, nullptr) << frame;
        // Integer division mirrors the three-frame tick: frames 1 and 2 are still step 0, frame 3
        // is step 1 and frame 449 is step 149.
        ASSERT_EQ(title->colour, StageTitleCardColour(static_cast<int16_t>(frame / 3))) << frame;
        EXPECT_EQ(title->left, 20);
        EXPECT_EQ(title->top, 230);
        EXPECT_EQ(title->right, 620);
        EXPECT_EQ(title->bottom, 300);
    }
    EXPECT_EQ(conversationActive, 0);
    ClearRecording();
    RunStageTitleCardFrame();
    EXPECT_EQ(screenMode, 1);
    EXPECT_EQ(stageNameTimer, 150);
    ASSERT_NE(TextDrawn(stageTitle), nullptr);  // the last frame still draws the card, in black
    EXPECT_EQ(TextDrawn(stageTitle)->colour, 0xFF000000u);
    EXPECT_EQ(conversationActive, 1);
    EXPECT_EQ(dialogueWindows(1).text, "hello");
    EXPECT_EQ(fadeFromTint, 0);
    // The tint set in SetUp must survive the hand-over; only the starting tint becomes 0.
    EXPECT_EQ(fadeToTint, 0x123456);
    EXPECT_EQ(fadeFramesLeft, 30);
    EXPECT_EQ(Recorded().presents, 1);
}

TEST_F(TitleCardTest, AHeldKeySkipsToTheFadeOutOnceTheFadeInIsOver) {
    for (int key : {16, 32, 90, 13, 27}) {
        // SetUp normally runs once per test, so the fixture is rebuilt by hand for each key;
        // otherwise the previous key would still be held.
        TearDown();
        SetUp();
        Key(key, true);
        EnterStageTitleCard();
        for (int frame = 1; frame <= 48; ++frame) RunStageTitleCardFrame();
        // 48 frames at three per step give 16, so the key held since the first frame has had no
        // effect yet.
        EXPECT_EQ(stageNameTimer, 16) << key;  // not during the fade-in
        RunStageTitleCardFrame();
        EXPECT_EQ(stageNameTimer, 135) << key;
        EXPECT_EQ(RunCard(1000), 44) << key;  // 45 frames of fade-out, counting the skip's own
        EXPECT_EQ(screenMode, 1) << key;
    }
}

TEST_F(TitleCardTest, WithResultsTheCardHoldsUntilAKeyAndShowsTheRunSoFar) {
    openingTalk = "";
    stageNameResultFlag = 1;
    score = 1234567;
    bestComboHits = 42;
    bestComboDamage = 3210;
    defeatCount = 3;
    EnterStageTitleCard();
    // Without results 450 frames would end the card; here the limit is reached instead.
    EXPECT_EQ(RunCard(3000), 3000);
    EXPECT_EQ(screenMode, 6);
    EXPECT_EQ(stageNameTimer, 49);

    // Leaves only one frame in the recording, as digits drawn by the earlier frames would add to
    // the counts below.
    ClearRecording();
    RunStageTitleCardFrame();
    const TextRecord* title = TextDrawn(stageTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->top, 130);
    EXPECT_EQ(title->colour, 0xFFFFFFFFu);
    const struct {
        const char* label;
        int top, bottom;
    } lines[] = {{"SCORE", 210, 300}, {"最大連続ヒット数", 240, 400}, {"最大連続ダメージ", 270, 400}, {"ダウン回数", 300, 400}};
    for (const auto& line : lines) {
        const TextRecord* label = TextDrawn(line.label);
        ASSERT_NE(label, nullptr) << line.label;
        EXPECT_EQ(label->left, 220);
        EXPECT_EQ(label->top, line.top);
        EXPECT_EQ(label->right, 620);
        EXPECT_EQ(label->bottom, line.bottom);
        EXPECT_EQ(label->colour, 0xFFFFFFFFu);
    }
    // The numbers, right-aligned: the last digit of each field ends at x + 10 × digits + 10.
    const struct {
        // All four sums come to 400, so the numbers share one right edge whatever their length.
        int y, lastDigitX, digits;
    } numbers[] = {{210, 320 + 80, 7}, {240, 370 + 30, 2}, {270, 360 + 40, 4}, {300, 370 + 30, 1}};
    for (const auto& n : numbers) {
        int count = 0, rightmost = 0;
        for (const DrawRecord& d : Recorded().draws) {
            // Each digit is a separate draw from texture 60, so the draws on one row give the
            // digit count, 7 for the score 1234567.
            if (d.texture != 60 || d.destY != n.y) continue;
            ++count;
            rightmost = std::max(rightmost, d.destX);
        }
        EXPECT_EQ(count, n.digits) << n.y;
        EXPECT_EQ(rightmost, n.lastDigitX) << n.y;
    }

    Key(kZ, true);
    RunStageTitleCardFrame();
    EXPECT_EQ(stageNameTimer, 135);
    Key(kZ, false);
    // The fade-out needs fewer than 50 frames, so 100 is enough to reach play.
    RunCard(100);
    EXPECT_EQ(screenMode, 1);
    EXPECT_EQ(stageNameResultFlag, 0);
    EXPECT_EQ(conversationActive, 0);  // no opening talk
}

TEST_F(TitleCardTest, TheCardEndsThroughTheTrapWhenTheOpeningTalkIsMissing) {
    openingTalk = "absent";
    EnterStageTitleCard();
    // With the timer at 149 and the tick at 2, the next frame completes step 150 and tries to
    // start the talk.
    stageNameTimer = 149;
    stageNameTick = 2;
    EXPECT_THROW(RunStageTitleCardFrame(), rt::EndProgram);
}

}  // namespace
