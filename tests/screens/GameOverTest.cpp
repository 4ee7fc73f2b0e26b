// The pause and game-over menu, continue, the ranking update, the ending and the cut-scene bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Each test starts in a running stage of mode 2 with a score of 1001. That score is above the 900
// leading the mode's table, so a recorded run shows at once, and it is odd, so halving it shows
// how the fraction is treated.
class PauseAndGameOver : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        screenMode = 1;
        gameSubState = 0;
        gameMode = 2;
        livesLeft = 3;
        score = 1001;
        sceneTint = 0xFFFFFF;
        actorTint = 0xFFFFFF;
    }
    static void Frame() { RunPauseOrGameOverFrame(); }
    static void TapKey(int key) { Tap(RunPauseOrGameOverFrame, key); }
    // Frames until the running fade has ended.
    static void RunOutTheFade() {
        // The cap of 40 frames ends the loop even when a fade never finishes, so the checks that
        // follow fail instead of the test hanging.
        for (int i = 0; i < 40 && fadeFramesLeft > 0; ++i) Frame();
    }
};

TEST_F(PauseAndGameOver, APauseIgnoresAHeldConfirmUntilReleasedAndResumes) {
    Hold(kShift);  // Shift also opens the pause
    OpenPauseMenu();
    EXPECT_EQ(gameSubState, 1);
    EXPECT_EQ(gameOverItem, 1);
    EXPECT_EQ(continueCountdown, 600);
    EXPECT_EQ(menuKeyLatch, 60);
    // 80 frames are more than the latch's 60, so a latch that counted down would have run out by
    // now and let the held key confirm.
    Frames(RunPauseOrGameOverFrame, 80);
    EXPECT_EQ(gameSubState, 1);  // the latch is cleared only by releasing, never counted down here
    EXPECT_EQ(menuKeyLatch, 60);
    EXPECT_EQ(continueCountdown, 600);  // the countdown does not run in the pause
    Release(kShift);
    Frame();
    EXPECT_EQ(menuKeyLatch, 0);
    TapKey(kEnter);
    EXPECT_EQ(gameSubState, 0);
    EXPECT_EQ(menuKeyLatch, 50);
    EXPECT_EQ(screenMode, 1);
    // Resuming keeps the whole score; continuing after a game over would have left 500.
    EXPECT_EQ(score, 1001);
}

TEST_F(PauseAndGameOver, ThePanelShowsItemsCursorAndOnTheGameOverScreenTheCountdownAndScore) {
    OpenPauseMenu();
    Frame();
    EXPECT_TRUE(ContainsDraw(Cell(60, 128, 80, 192, 96, 285, 338, 0xFFFFFFFF)));
    EXPECT_TRUE(ContainsDraw(Cell(60, 202, 80, 250, 96, 285, 363, 0xFFFFFFFF)));
    // The same two cells are expected after EnterGameOver below, so the pause has to leave them
    // out.
    EXPECT_FALSE(ContainsDraw(Cell(60, 0, 16, 100, 32, 500, 16, 0xFFFFFFFF)));
    EXPECT_FALSE(ContainsDraw(Cell(60, 0, 96, 256, 121, 230, 280, 0xFFFFFFFF)));
    EXPECT_EQ(DrawsOfTexture(18)[0].destY, 345);
    ASSERT_EQ(DrawsOfTexture(98).size(), 2u);
    EXPECT_EQ(DrawsOfTexture(98)[1].destY, 450);

    gameSubState = 0;
    livesLeft = 0;
    EnterGameOver();
    // Drops what the pause drew, so that the checks below can be met by the game-over frame alone.
    ClearRecording();
    Frame();
    EXPECT_TRUE(ContainsDraw(Cell(60, 0, 96, 256, 121, 230, 280, 0xFFFFFFFF)));
    EXPECT_TRUE(ContainsDraw(Cell(60, 0, 16, 100, 32, 500, 16, 0xFFFFFFFF)));
    // The expected digits come from DrawNumber itself, so the test fixes value and place without
    // repeating how a digit is drawn. 599 / 60 is 9 with the rest dropped.
    EXPECT_TRUE(ContainsSequence(DrawsOf([] { DrawNumber(9, 295, 310, 2, 1); })));  // 599 frames: 9 seconds
    EXPECT_TRUE(ContainsSequence(DrawsOf([] { DrawNumber(1001, 550, 16, 8, 1); })));
}

TEST_F(PauseAndGameOver, HighlightingQuitDuringAFadeDoesNotQuit) {
    // The stage's opening fade is still running when the pause opens.
    StartColorFade(0x000000, 0xFFFFFF);
    OpenPauseMenu();
    Frame();
    TapKey(kDown);
    EXPECT_EQ(gameOverItem, 2);
    // The fade passes through the frame at which a confirmed quit would record the run. Nothing
    // was confirmed, so 900 still leads the table.
    RunOutTheFade();
    EXPECT_EQ(gameSubState, 1);
    EXPECT_EQ(score, 1001);
    EXPECT_EQ(scoreRanking(2, 1), 900);
    EXPECT_FALSE(quitRequested);
}

TEST_F(PauseAndGameOver, AConfirmedQuitLocksTheMenuAndRecordsTheRunWhenOneFadeFrameIsLeft) {
    OpenPauseMenu();
    // A frame without a key clears the latch set by opening the menu; the next tap would otherwise
    // be ignored.
    Frame();
    TapKey(kDown);
    Frame();
    TapKey(kZ);
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(fadeToTint, 0);
    // Moving back and confirming during the quit fade changes nothing.
    Frame();
    TapKey(kUp);
    Frame();
    TapKey(kEnter);
    EXPECT_EQ(gameOverItem, 2);
    EXPECT_EQ(gameSubState, 1);
    // The score is checked before each frame, so a run recorded too early fails here. The loop
    // ends when one fade frame is left, the point at which the run must be in the table.
    for (int i = 0; i < 40 && fadeFramesLeft > 1 && screenMode != 2; ++i) {
        EXPECT_EQ(score, 1001);
        Frame();
    }
    // The frame that leaves one fade frame records the run.
    EXPECT_EQ(score, 0);
    // 1001 goes in above 900, which moves 900 and 800 down one place each.
    EXPECT_EQ(scoreRanking(2, 1), 1001);
    EXPECT_EQ(scoreRanking(2, 2), 900);
    EXPECT_EQ(scoreRanking(2, 3), 800);
}

TEST_F(PauseAndGameOver, GameOverCountsDownAndContinuesWithHalfTheScore) {
    livesLeft = 0;
    EnterGameOver();
    EXPECT_EQ(screenMode, 10);
    EXPECT_EQ(gameOverItem, 1);
    EXPECT_EQ(playerAction, "SIN");
    EXPECT_EQ(playerScriptLine, 1);
    // The countdown loses one each frame: 599 frames take it from 600 to 1 with the menu still
    // open, and the next one acts.
    Frames(RunPauseOrGameOverFrame, 599);
    EXPECT_EQ(continueCountdown, 1);
    EXPECT_EQ(screenMode, 10);
    Frame();
    // The end of the countdown on item 1 continues as a confirm would.
    EXPECT_EQ(screenMode, 1);
    EXPECT_EQ(livesLeft, 5);
    EXPECT_EQ(score, 500);
    EXPECT_EQ(menuKeyLatch, 50);
    // The whole list is compared, so entering the menu and counting down must add no sound of
    // their own.
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"item", "kira1"}));

    // A confirm on item 1 does the same.
    screenMode = 10;
    livesLeft = 0;
    score = 7;
    EnterGameOver();
    Frame();
    TapKey(kSpace);
    EXPECT_EQ(screenMode, 1);
    EXPECT_EQ(livesLeft, 5);
    // 7 / 2 is 3, as the half is dropped.
    EXPECT_EQ(score, 3);
}

TEST_F(PauseAndGameOver, TheCountdownEndingOnQuitRecordsTheRun) {
    EnterGameOver();
    Frame();
    TapKey(kDown);
    // The single frame and the tap have already used two of the 600 counts, so 598 more bring the
    // countdown to 0.
    Frames(RunPauseOrGameOverFrame, 598);
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(continueCountdown, 0);
    RunOutTheFade();
    EXPECT_EQ(continueCountdown, 0);  // stopped while the quit fades out
    EXPECT_EQ(score, 0);
    EXPECT_EQ(scoreRanking(2, 1), 1001);
    EXPECT_EQ(screenMode, 2);  // left to the title screen
}

TEST_F(PauseAndGameOver, SurvivalHasNoContinue) {
    gameMode = 3;
    EnterGameOver();
    EXPECT_EQ(gameOverItem, 2);
    Frame();
    ClearRecording();
    TapKey(kUp);
    EXPECT_EQ(gameOverItem, 2);
    // The key still gives its sounds and a spark although the cursor has nowhere to go; the
    // missing item blocks the move, not the response to the key.
    EXPECT_EQ(PlayedSounds(), (std::vector<Played>{{1, "comm1", -333}, {1, "kira2", -333}}));
    EXPECT_EQ(SparkOrigins().back(), (Point{270, 350}));
    Frame();
    TapKey(kDown);
    EXPECT_EQ(gameOverItem, 2);

    // In a survival pause the items move as usual.
    OpenPauseMenu();
    Frame();
    TapKey(kDown);
    EXPECT_EQ(gameOverItem, 2);
    Frame();
    TapKey(kDown);
    EXPECT_EQ(gameOverItem, 1);
}

TEST_F(PauseAndGameOver, UpAndDownRepeatEveryTwentyFirstFrame) {
    OpenPauseMenu();
    // The latch is cleared by hand because Down is held from the first frame on, leaving no frame
    // without a key to clear it.
    menuKeyLatch = 0;
    Hold(kDown);
    std::vector<int> moves;
    // With two items each move changes the item, so comparing it before and after a frame catches
    // them all. A third move would come at frame 43, just past the end of the loop.
    for (int frame = 1; frame <= 42; ++frame) {
        const int16_t before = gameOverItem;
        Frame();
        if (gameOverItem != before) moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 22}));
}

TEST_F(PauseAndGameOver, ContinueHalvesTheScoreWithTheFractionDropped) {
    struct Case {
        int32_t score;
        int32_t after;
    };
    // The largest 32-bit value is among the cases because halving it must not overflow on the way,
    // as adding one before the division would.
    for (const Case& c : {Case{1001, 500}, Case{1, 0}, Case{0, 0}, Case{2147483647, 1073741823}}) {
        score = c.score;
        livesLeft = 0;
        ContinueGame();
        EXPECT_EQ(score, c.after);
        EXPECT_EQ(livesLeft, 5);
    }
}

// ---- Rankings --------------------------------------------------------------------------------------------

TEST_F(PauseAndGameOver, ANewScoreRisesPastSmallerOnesAndStaysBelowAnEqualOne) {
    // The new score climbs from below the table: 850 passes 700 and 800 and stops under 900,
    // giving 900, 850, 800, with 700 pushed out.
    struct Case {
        int32_t score;
        int32_t first, second, third;
    };
    // Mode 2 holds 900, 800, 700.
    const Case cases[] = {{1000, 1000, 900, 800}, {850, 900, 850, 800}, {800, 900, 800, 800},
                          {700, 900, 800, 700},   {699, 900, 800, 700}};
    for (const Case& c : cases) {
        // RecordRankings changes the table and clears the score, so both are set anew for each
        // case.
        scoreRanking(2, 1) = 900;
        scoreRanking(2, 2) = 800;
        scoreRanking(2, 3) = 700;
        score = c.score;
        RecordRankings();
        EXPECT_EQ(scoreRanking(2, 1), c.first) << c.score;
        EXPECT_EQ(scoreRanking(2, 2), c.second) << c.score;
        EXPECT_EQ(scoreRanking(2, 3), c.third) << c.score;
        EXPECT_EQ(score, 0);
    }
    // An equal score does not enter the table: the one sorted out is the new one.
    scoreRanking(2, 3) = 700;
    score = 700;
    RecordRankings();
    EXPECT_EQ(scoreRanking(2, 4), 700);
}

TEST_F(PauseAndGameOver, ChainsAreRecordedInTheRowOfThePlayersNameEachTableOnItsOwn) {
    struct Case {
        const char* name;
        int row;
    };
    for (const Case& c : {Case{"ティアル", 1}, Case{"モリンリ", 2}, Case{"ミティ", 0}}) {
        for (int r = 1; r <= 3; ++r) {
            comboHitsRanking(c.row, r) = 40 - 10 * r;    // 30, 20, 10
            comboDamageRanking(c.row, r) = 400 - 100 * r;  // 300, 200, 100
        }
        actors(1).name = c.name;
        // 25 hits pass 20 and 10 and stop below 30, giving 30, 25, 20, while 50 damage stays under
        // the lowest entry, 100. A chain can thus enter one table and miss the other, and both
        // best values are cleared either way.
        bestComboHits = 25;
        bestComboDamage = 50;
        RecordRankings();
        EXPECT_EQ(comboHitsRanking(c.row, 2), 25) << c.name;
        EXPECT_EQ(comboHitsRanking(c.row, 3), 20) << c.name;
        EXPECT_EQ(comboDamageRanking(c.row, 3), 100) << c.name;  // the damage of the chain does not rank
        EXPECT_EQ(bestComboHits, 0);
        EXPECT_EQ(bestComboDamage, 0);
    }
}

TEST_F(PauseAndGameOver, TheRankingsFileKeepsEveryCharacterRow) {
    actors(1).name = "モリンリ";
    bestComboHits = 99;
    bestComboDamage = 9999;
    gameMode = 3;
    score = 60;
    RecordRankings();
    SaveSettingsAndScores();
    // The third line belongs to mode 3, where 60 now leads. The last three lines hold one
    // character each, with hits and damage in pairs; the new 99 and 9999 head the second of them
    // and push the older pairs back.
    EXPECT_EQ(folder.Read("scr.ini"),
              "30000,20000,10000\r\n900,800,700\r\n60,50,40\r\n3000,2000,1000\r\n300,200,100\r\n0,0,0\r\n0,0,0\r\n"
              "3\r\n10,1000,5,500,3,300\r\n99,9999,20,2000,15,1500\r\n7,70,6,60,5,50\r\n");
}

// ---- Ending and cut-scene --------------------------------------------------------------------------------

class EndingAndCutscene : public MenuTest {};

TEST_F(EndingAndCutscene, TheEndingShowsItsPictureInTheSceneTintAndFadesOutOnAConfirm) {
    // A key that is down with the latch set stands for the Enter that closed the conversation; it
    // must be released before a confirm counts.
    Hold(kEnter);
    menuKeyLatch = 1;
    EnterEndingScreen();
    EXPECT_EQ(screenMode, 7);
    EXPECT_EQ(gameOverItem, 1);
    EXPECT_TRUE(TextureLoaded(1));
    sceneTint = 0x446688;
    RunEndingFrame();
    ASSERT_EQ(DrawsOfTexture(1).size(), 1u);
    // The scene tint has no alpha of its own; the picture is drawn with full alpha, FF, in front
    // of it.
    EXPECT_EQ(DrawsOfTexture(1)[0].colour, 0xFF446688u);
    EXPECT_EQ(gameOverItem, 1);  // the key held from the conversation does nothing
    Release(kEnter);
    RunEndingFrame();
    Tap(RunEndingFrame, kZ);
    EXPECT_EQ(gameOverItem, 2);
    EXPECT_EQ(fadeToTint, 0);
    EXPECT_EQ(fadeFramesLeft, 30);
    // The confirm set 30 fade frames, so 28 frames leave two and the ending stays up; the next one
    // leaves one.
    Frames(RunEndingFrame, 28);
    EXPECT_EQ(screenMode, 7);
    Frames(RunEndingFrame, 1);
    EXPECT_EQ(screenMode, 2);  // the frame that left one fade frame entered the title screen

    // The ending loads its picture on entry, so a missing file fails there at once and not later
    // while drawing.
    fs::remove(folder.Path() / "temp" / "cg" / "epi.qnn");
    EXPECT_THROW(EnterEndingScreen(), rt::RuntimeFailure);
}

TEST_F(EndingAndCutscene, TheCutsceneWaitsThirtyFramesBehindTheBands) {
    screenMode = 1;
    gameSubState = 2;
    letterboxCounter = 0;
    // ASSERT stops at the first frame that leaves the cut-scene early, so the message names that
    // frame.
    for (int frame = 1; frame <= 29; ++frame) {
        RunCutsceneFrame();
        ASSERT_EQ(gameSubState, 2) << frame;
    }
    // Two bands are drawn in each frame, 58 draws after 29 frames.
    EXPECT_EQ(DrawsOfTexture(98).size(), 2u * 29);
    EXPECT_EQ(DrawsOfTexture(98)[1].destY, 450);
    RunCutsceneFrame();
    EXPECT_EQ(gameSubState, 0);
    EXPECT_EQ(letterboxCounter, 30);
    // Each frame presents once, including the thirtieth, which ends the cut-scene.
    EXPECT_EQ(Recorded().presents, 30);
}

}  // namespace
