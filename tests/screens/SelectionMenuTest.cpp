// The selection menu: rows, mode, character, weapon and companion choices, the start of each mode, and what
// the menu draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Tests start on row 3, the mode row, with no key latched and nothing recorded. Rows run from 1
// (back) over 2 (character), 3 (mode) and 4 (weapon) to 5 (companion), and many tests set
// selectRow or gameMode directly to skip the way there.
class SelectionMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        EnterSelectionMenu();
        Frames(RunSelectionMenuFrame, 1);  // the latch of the entry is released by the first frame
        ClearRecording();
    }
    static void Frame() { RunSelectionMenuFrame(); }
    static void TapKey(int key) { Tap(RunSelectionMenuFrame, key); }
    // Plays the second character: the carousel slides one step to the left.
    static void SlideToSecondCharacter() {
        // Mode 1, the story, puts the first character back without a slide, so the carousel needs
        // another mode.
        gameMode = 2;
        selectRow = 2;
        TapKey(kLeft);
        // The slide ends on the 15th frame counted from the key press, which TapKey already ran as
        // the first. Fifteen more leave one to spare, with the key released.
        Frames(RunSelectionMenuFrame, 15);
    }
};

TEST_F(SelectionMenu, EnteringSetsUpRowsPlayerCompanionPortraitsAndTheFade) {
    EXPECT_EQ(screenMode, 4);
    EXPECT_EQ(selectRow, 3);
    EXPECT_EQ(modeCount, 5);
    EXPECT_EQ(leftKeyLatch + rightKeyLatch + upKeyLatch + downKeyLatch, 0);
    EXPECT_EQ(actorX(1), 130);
    EXPECT_EQ(actorY(1), 440);
    EXPECT_EQ(actors(1).facing, 0);
    EXPECT_EQ(actorX(4), 170);
    EXPECT_EQ(walkMaxX, 1024);
    EXPECT_EQ(unlockedCompanionCount, 2);
    EXPECT_EQ(selectPanelX(1), 278);
    EXPECT_EQ(selectPanelY(2), 250);
    EXPECT_EQ(fadeToTint, 0x888888);
    EXPECT_TRUE(TextureLoaded(2));
    EXPECT_TRUE(TextureLoaded(3));
    // The rankings name three characters, but only the two with a controller are offered: the neighbours of
    // the first are both the second.
    EXPECT_EQ(characterCount, 3);
    EXPECT_EQ(selectableCharacterCount, 2);
    EXPECT_EQ(previousCharacter, 2);
    EXPECT_EQ(nextCharacter, 2);
    // Slot 41 is the middle portrait, 40 the one to its left and 42 the one to its right. With two
    // characters on offer, both sides show the second one, 102 high.
    EXPECT_EQ(TextureHeight(41), 101);
    EXPECT_EQ(TextureHeight(40), 102);
    EXPECT_EQ(TextureHeight(42), 102);
    // No companion chosen: slot 4 is free.
    EXPECT_EQ(actors(4).state, stateFree);
    EXPECT_EQ(characterTable(2).speedFactor, 0.9f);
    EXPECT_EQ(characterTable(3).name, "ミティ");
}

TEST_F(SelectionMenu, TheMenuLatchIsSetOnEntryAndAHeldConfirmActsOnce) {
    // The frame in SetUp released the latch, but setting it to 0 here makes plain that the 1
    // checked below comes from entering the menu again.
    menuKeyLatch = 0;
    Hold(kZ);
    EnterSelectionMenu();
    EXPECT_EQ(menuKeyLatch, 1);
    Frames(RunSelectionMenuFrame, 3);
    EXPECT_EQ(selectRow, 3);  // the key held from the title does nothing
    Release(kZ);
    // A frame without the key clears the latch, and only then does the next press count as a
    // confirm.
    Frame();
    TapKey(kZ);
    EXPECT_EQ(selectRow, 2);
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"item", "kira1"}));
    EXPECT_EQ(PlayedSounds()[0].group, 3);  // the sound group is the row the confirm was made on
}

TEST_F(SelectionMenu, ModesWrapAndSkipTheStoryForTheSecondCharacter) {
    struct Case {
        const char* prefix;
        int16_t from;
        int key;
        int16_t to;
    };
    // The first character goes round modes 1 to 5. For the second one mode 1 is left out, so Right
    // from 5 leads to 2 and Left from 2 leads to 5.
    const Case cases[] = {
        {"tia", 1, kLeft, 5}, {"tia", 5, kRight, 1}, {"tia", 3, kRight, 4},
        {"mor", 5, kRight, 2}, {"mor", 2, kLeft, 5}, {"mor", 3, kLeft, 2},
    };
    for (const Case& c : cases) {
        actors(1).motionPrefix = c.prefix;
        gameMode = c.from;
        // Removes the spark of the previous case, so that exactly one point is left to compare.
        ResetParticleState();
        TapKey(c.key);
        Frame();  // the key's counter is back to 0 once it is released
        EXPECT_EQ(gameMode, c.to) << c.prefix << " from " << c.from;
        // The spark marks the mode arrived at, 80 pixels apart: mode 1 is at 72 and mode 5 at 72 +
        // 320 = 392.
        EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{50 + 22 + 80.0 * (c.to - 1), 310}}));
    }
    // The group is the row, 3. The effects volume in start.ini is -1000, and the sound layer plays
    // a third of it, cut towards zero.
    EXPECT_EQ(PlayedSounds()[0], (Played{3, "comm1", -333}));
}

TEST_F(SelectionMenu, UpAndDownStopAtTheFirstRowAndAtTheLastReachableOne) {
    struct Case {
        const char* prefix;
        int companionsUnlocked;
        int16_t from;
        int key;
        int16_t to;
    };
    // The rows do not wrap. The second character has no weapon row, so 3 and 5 are neighbours in
    // both directions. With no companion unlocked Down ends at row 3, even for the first
    // character.
    const Case cases[] = {
        {"tia", 2, 3, kDown, 4}, {"tia", 2, 4, kDown, 5}, {"tia", 2, 5, kDown, 5}, {"mor", 2, 3, kDown, 5},
        {"mor", 2, 5, kUp, 3},   {"tia", 2, 5, kUp, 4},   {"tia", 2, 1, kUp, 1},   {"tia", 0, 3, kDown, 3},
        {"tia", 0, 2, kDown, 3},
    };
    for (const Case& c : cases) {
        actors(1).motionPrefix = c.prefix;
        unlockedCompanionCount = static_cast<int16_t>(c.companionsUnlocked);
        selectRow = c.from;
        ClearRecording();
        TapKey(c.key);
        Frame();
        EXPECT_EQ(selectRow, c.to) << c.prefix << " from " << c.from;
        // The effect and the sounds come also when the row stays.
        EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"comm1", "kira2"}));
    }
}

TEST_F(SelectionMenu, UpIsReadBeforeDownAndLeftBeforeRight) {
    // Both keys of a pair held: both act, in this order, as the sparks at the rows and modes passed show.
    gameMode = 1;
    // Up goes from 3 to 2 and Down back to 3. In the other order the row would also end at 3, but
    // the first spark would stand at another row, so the sparks are what prove the order.
    selectRow = 3;
    Hold(kUp);
    Hold(kDown);
    Frame();
    EXPECT_EQ(selectRow, 3);
    EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{258, 150}, {72, 310}}));  // row 2, then row 3
    Release(kUp);
    Release(kDown);
    // Clears the sparks of the Up and Down part, so that the next list holds only those of Left
    // and Right.
    ResetParticleState();
    Hold(kLeft);
    Hold(kRight);
    Frame();
    EXPECT_EQ(gameMode, 1);
    EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{392, 310}, {72, 310}}));  // mode 5, then mode 1
}

TEST_F(SelectionMenu, AHeldDirectionRepeatsEveryEleventhFrame) {
    gameMode = 2;
    // A change on frame 1 reloads the counter, and the next ones follow 11 frames apart. Starting
    // at mode 2, the three steps end at 5 without wrapping.
    Hold(kRight);
    std::vector<int> changes;
    for (int frame = 1; frame <= 23; ++frame) {
        const int16_t before = gameMode;
        Frame();
        if (gameMode != before) changes.push_back(frame);
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 12, 23}));
}

// Uses a different confirm key for each step, so it also shows that Enter, Space, Shift and Z all
// count. The frames between them release the shared latch.
TEST_F(SelectionMenu, ConfirmingLeadsFromModeToCharacterToWeaponOrCompanion) {
    TapKey(kEnter);
    EXPECT_EQ(selectRow, 2);
    Frame();
    TapKey(kSpace);
    EXPECT_EQ(selectRow, 4);
    Frame();
    TapKey(kShift);
    EXPECT_EQ(selectRow, 5);

    // The second character has no weapon row, so the confirm on the character goes straight to the
    // companions, from 2 to 5.
    actors(1).motionPrefix = "mor";
    selectRow = 2;
    Frame();
    TapKey(kZ);
    EXPECT_EQ(selectRow, 5);
}

TEST_F(SelectionMenu, EscAndTheBackRowLeaveBeforeTheDirectionKeys) {
    gameMode = 2;
    Hold(kEsc);
    // Right is held in the same frame to show that leaving comes first: the mode stays at 2 and no
    // direction sound is played.
    Hold(kRight);
    Frame();
    EXPECT_EQ(gameMode, 2);
    EXPECT_TRUE(PlayedNames().empty());
    Release(kEsc);
    Release(kRight);

    selectRow = 1;
    // A frame without keys before the next confirm, so that a latch left from Esc cannot swallow
    // Enter.
    Frame();
    Hold(kEnter);
    Hold(kDown);
    Frame();
    EXPECT_EQ(selectRow, 1);
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"item", "kira1"}));
}

TEST_F(SelectionMenu, TheCarouselSlidesToTheNeighbourAndMovesThePortraitsBetweenSlots) {
    gameMode = 2;
    selectRow = 2;
    TapKey(kLeft);
    // The slide advances in the frame of the key already: the portraits are drawn 16 pixels to the right.
    EXPECT_EQ(characterSlide, 2);
    EXPECT_EQ(DrawsOfTexture(41)[0].destX, 278 + 16);
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"comm1", "kira2"}));
    EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{258, 150}}));
    // Then 24 .. 120 pixels; Left and Right are ignored (but reload their counters).
    std::vector<int> centreX;
    // The portraits move 8 pixels a frame. Frame 2 shows step 3 at 24 pixels, frame 14 shows step
    // 15 at 120, and frame 15 ends the slide.
    for (int frame = 2; frame <= 15; ++frame) {
        ClearRecording();
        if (frame == 5) Hold(kRight);
        Frame();
        // The counter is reloaded to 10 although the press has no effect on the slide, so a key
        // held through the slide does not act the moment it ends.
        if (frame == 5) {
            EXPECT_EQ(selectRightRepeat, 10);
        }
        Release(kRight);
        for (const DrawRecord& d : DrawsOfTexture(41)) centreX.push_back(d.destX);
        if (frame == 8) {
            EXPECT_EQ(DrawsOfTexture(41)[0].colour, 0xFF888888u);  // grey during the slide
            // Frame 8 shows step 9, which is 72 pixels, and the left portrait stands 130 pixels
            // before the middle one.
            EXPECT_EQ(DrawsOfTexture(40)[0].destX, 278 + 72 - 130);
        }
    }
    std::vector<int> expected;
    for (int k = 3; k <= 15; ++k) expected.push_back(278 + 8 * k);
    expected.push_back(278);  // the frame on which it ends shows the new selection unshifted
    EXPECT_EQ(centreX, expected);
    EXPECT_EQ(characterSlide, 0);
    EXPECT_EQ(selectedCharacter, 2);
    EXPECT_EQ(actors(1).motionPrefix, "mor");
    EXPECT_EQ(actors(1).name, "モリンリ");
    EXPECT_EQ(actors(1).bodyWidth, 64);
    EXPECT_EQ(actors(1).speedFactor, 0.9f);
    EXPECT_EQ(TextureHeight(41), 102);
    // The two sides both hold the first character now, since with two on offer the previous and
    // the next are the same.
    EXPECT_EQ(TextureHeight(42), 101);
    EXPECT_EQ(TextureHeight(40), 101);
    EXPECT_EQ(DrawsOfTexture(41).back().colour, 0xFFFFFFFFu);

    // Right slides back the other way; only the first two characters ever come round.
    Frame();
    TapKey(kRight);
    Frames(RunSelectionMenuFrame, 15);
    EXPECT_EQ(selectedCharacter, 1);
    EXPECT_EQ(actors(1).motionPrefix, "tia");
    EXPECT_EQ(TextureHeight(41), 101);
    EXPECT_EQ(TextureHeight(40), 102);
    EXPECT_EQ(TextureHeight(42), 102);
}

TEST_F(SelectionMenu, TheStoryIsPlayedByTheFirstCharacterWithoutASlide) {
    SlideToSecondCharacter();
    ASSERT_EQ(selectedCharacter, 2);
    // Sets up a state in which mode and character do not fit together: the story mode with the
    // second character selected. The row is still 2 from the slide.
    gameMode = 1;  // as the first character had left it
    Frame();
    TapKey(kRight);
    // A slide would have left the counter at 2 after this frame, as in the carousel test. Here the
    // character has changed within the frame of the key.
    EXPECT_EQ(characterSlide, 0);
    EXPECT_EQ(selectedCharacter, 1);
    EXPECT_EQ(actors(1).motionPrefix, "tia");
    EXPECT_EQ(TextureHeight(10), 11);  // the first character's figure sheet, costume 1
}

TEST_F(SelectionMenu, WeaponsCycleOverTheOwnedOnesAndStayWhenNoneIsOwned) {
    selectRow = 4;
    struct Step {
        int key;
        int16_t weapon;
    };
    // Weapons 1, 2 and 5 are owned; the start is weapon 2.
    for (const Step& s : {Step{kRight, 5}, Step{kRight, 1}, Step{kLeft, 5}, Step{kLeft, 2}}) {
        TapKey(s.key);
        Frame();
        EXPECT_EQ(selectedWeapon(1), s.weapon);
    }
    EXPECT_EQ(TextureHeight(11), 64);  // W002.qnn

    // With nothing owned the search must still come to an end, and it leaves the weapon as it was,
    // even though that weapon is no longer owned.
    for (int w = 1; w <= 10; ++w) weaponsOwned(1, w) = 0;
    SelectNextWeapon();
    EXPECT_EQ(selectedWeapon(1), 2);
    SelectPreviousWeapon();
    EXPECT_EQ(selectedWeapon(1), 2);
    // With one weapon owned the search goes all the way round and finds the weapon it started
    // from.
    weaponsOwned(1, 2) = 1;
    SelectNextWeapon();
    EXPECT_EQ(selectedWeapon(1), 2);
}

TEST_F(SelectionMenu, CompanionsCycleOverTheUnlockedOnesThroughNone) {
    struct Case {
        std::vector<int> unlocked;
        int16_t from;
        bool next;
        int16_t to;
    };
    // The cycle is 0 to 5 with 0 for no companion, and 0 can be reached whatever is unlocked. With
    // 2 and 4 unlocked, Next goes 0, 2, 4 and then back to 0. The last case starts from 5, which
    // is locked, and still finds 3 below it.
    const Case cases[] = {
        {{1, 2}, 0, true, 1},  {{1, 2}, 1, true, 2},  {{1, 2}, 2, true, 0},    {{2, 4}, 0, true, 2},
        {{2, 4}, 2, true, 4},  {{}, 0, true, 0},      {{1, 2, 3, 4, 5}, 5, true, 0}, {{2, 4}, 0, false, 4},
        {{2, 4}, 2, false, 0}, {{}, 0, false, 0},     {{3}, 5, false, 3},
    };
    for (const Case& c : cases) {
        for (int k = 1; k <= 5; ++k) companionsUnlocked(k) = 0;
        for (int k : c.unlocked) companionsUnlocked(k) = 1;
        selectedCompanion = c.from;
        c.next ? SelectNextCompanion() : SelectPreviousCompanion();
        EXPECT_EQ(selectedCompanion, c.to) << "from " << c.from << (c.next ? " next" : " previous");
    }
}

TEST_F(SelectionMenu, TheCompanionRecordComesFromItsTableEntry) {
    selectedCompanion = 2;
    SetUpCompanion();
    EXPECT_EQ(actors(4).name, "チョウッピー");
    EXPECT_EQ(actors(4).motionPrefix, "ztyo");
    EXPECT_EQ(actors(4).state, stateNeutral);
    EXPECT_EQ(actors(4).hp, 200);
    EXPECT_EQ(actors(4).bodyWidth, 64);
    // The standing height comes with the companion: this one is at 610, while the fifth is at 440,
    // level with the player.
    EXPECT_EQ(actorY(4), 610);
    EXPECT_TRUE(TextureLoaded(12));

    // With no companion the name stays and the slot is free.
    selectedCompanion = 0;
    SetUpCompanion();
    EXPECT_EQ(actors(4).name, "チョウッピー");
    EXPECT_EQ(actors(4).state, stateFree);

    selectedCompanion = 5;
    SetUpCompanion();
    // The picture name and the motion prefix are separate fields. This companion has its own
    // picture, znkk1.qnn, but shares the prefix "znek".
    EXPECT_EQ(actors(4).textureName, "znkk");
    EXPECT_EQ(actors(4).motionPrefix, "znek");
    EXPECT_EQ(actorY(4), 440);
    // A missing companion picture is an error that is thrown, unlike a missing figure or weapon
    // picture of the player, which leaves its slot empty.
    fs::remove(folder.Path() / "temp" / "cg" / "znkk1.qnn");
    EXPECT_THROW(SetUpCompanion(), rt::RuntimeFailure);
}

TEST_F(SelectionMenu, TheStartCountsDown180FramesFadesAtThirtyAndIgnoresKeys) {
    // The stage start at the end of the countdown reads this file, and mode 2 asks for "stgEI".
    WriteStage("stgEI");
    folder.Write("stk/zinucom1.qvn", "HY,0,0,64,64,-32,-64,600,0,0\r\nHY,64,0,64,64,-32,-64,600,0,0\r\nEND\r\n");
    gameMode = 2;
    selectedCompanion = 1;
    SetUpCompanion();
    selectRow = 5;
    TapKey(kEnter);
    // The count is set to 180 and already goes down once in the frame of the confirm.
    EXPECT_EQ(startCountdown, 179);
    EXPECT_EQ(selectRow, 3);
    EXPECT_EQ(playerAction, "ATKSTART");
    EXPECT_EQ(actors(4).state, stateWalking);
    EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{130, 400}, {130, 340}, {110, 380}, {150, 380}}));
    // Both keys stay down through the whole countdown. The mode is still 2 near the end, which
    // shows that Right was ignored.
    Hold(kRight);
    Hold(kEsc);
    // 179 less 148 leaves 31. The next frame finds 31 and does not fade yet; the one after it
    // finds 30 and does.
    Frames(RunSelectionMenuFrame, 148);
    EXPECT_EQ(startCountdown, 31);
    EXPECT_EQ(fadeToTint, 0x888888);
    Frame();
    EXPECT_EQ(fadeToTint, 0x888888);
    Frame();
    EXPECT_EQ(fadeToTint, 0);  // the fade to black starts on the frame that finds 30 left
    EXPECT_EQ(startCountdown, 29);
    EXPECT_EQ(gameMode, 2);
    EXPECT_TRUE(stageName.empty());
    // The remaining 29 frames bring the count to 0, and the stage is started on the frame that
    // gets there.
    Frames(RunSelectionMenuFrame, 29);
    EXPECT_EQ(startCountdown, 0);
    EXPECT_EQ(stageName, "stgEI");
}

TEST_F(SelectionMenu, EachModeStartsItsFirstStageWithItsLivesAndLevel) {
    struct Case {
        int16_t mode;
        const char* stage;
        int16_t lives;
        int16_t spLevel;
    };
    // The starting level chosen in the options, 3 here, counts only for mode 1; the others begin
    // at 6. Mode 3 is the one with a single life.
    const Case cases[] = {{1, "stg1", 5, 3}, {2, "stgEI", 5, 6}, {3, "stgES", 1, 6}, {4, "stgEM-H", 5, 6},
                          {5, "stgEE3", 5, 6}};
    startSpLevel = 3;
    for (const Case& c : cases) {
        WriteStage(c.stage);
        gameMode = c.mode;
        // This and the values below are set to something the start must not leave, so that the
        // checks show it resets them.
        defeatCount = 4;
        invulnerableFrames(1) = 0;
        for (int slot = 5; slot <= 10; ++slot) comboHits(slot) = 9;
        StartSelectedMode();
        EXPECT_EQ(stageName, c.stage);
        EXPECT_EQ(livesLeft, c.lives) << c.stage;
        EXPECT_EQ(spLevel, c.spLevel) << c.stage;
        EXPECT_EQ(defeatCount, 0);
        EXPECT_EQ(invulnerableFrames(1), 180);
        for (int slot = 5; slot <= 10; ++slot) EXPECT_EQ(comboHits(slot), 1);
    }
    // A starting level of 6 is not below 6 (and the new game keeps the level within the unlocked ones).
    unlockedSpLevel = 6;
    startSpLevel = 6;
    gameMode = 1;
    StartSelectedMode();
    EXPECT_EQ(spLevel, 6);
}

// ---- Drawing -------------------------------------------------------------------------------------------

TEST_F(SelectionMenu, ModeButtonsAndTheBandMaskAreDrawnInTheirCells) {
    gameMode = 4;
    Frame();
    const std::vector<DrawRecord> buttons = DrawsOfTexture(3);
    ASSERT_EQ(buttons.size(), 5u);
    // The left and top edge of each button in texture 3, in the order of the modes. The sheet is
    // not laid out in that order, so the pairs cannot be worked out from the mode number.
    const int cells[5][2] = {{192, 64}, {192, 0}, {64, 0}, {128, 64}, {64, 64}};
    for (int m = 0; m < 5; ++m) {
        EXPECT_TRUE(ContainsDraw(Cell(3, cells[m][0], cells[m][1], cells[m][0] + 64, cells[m][1] + 64, 50 + 80 * m, 250,
                                      m == 3 ? 0xFFFFFFFF : 0x88888888)))
            << "mode " << m + 1;
    }
    // The mask covers the band from 90 to 218 over the full width of 640. Its colour is the
    // current tint with full opacity added in the top byte.
    EXPECT_TRUE(ContainsDraw(Cell(2, 0, 90, 640, 218, 0, 90, 0xFF000000u + static_cast<uint32_t>(sceneTint))));
    // The number of buttons follows modeCount and is not fixed at five.
    modeCount = 3;
    ClearRecording();
    Frame();
    EXPECT_EQ(DrawsOfTexture(3).size(), 3u);
}

TEST_F(SelectionMenu, TheBackRowDrawsNoDecorationAndNoText) {
    selectRow = 1;
    Frame();
    EXPECT_TRUE(ContainsDraw(Cell(60, 60, 80, 128, 96, 300, 50, 0xFFFFFFFF)));
    EXPECT_TRUE(DrawsOfTexture(7).empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
    // The middle portrait is grey here, whereas it is drawn in full white when the character row
    // is chosen and no slide is running.
    EXPECT_EQ(DrawsOfTexture(41)[0].colour, 0xFF888888u);
}

TEST_F(SelectionMenu, TheCharacterRowShowsTheChosenCharactersChainRankings) {
    SlideToSecondCharacter();
    selectRow = 2;
    // The slide recorded many frames, and the check for a single text needs those of one frame
    // only.
    ClearRecording();
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"モリンリ　ランキング\r\r　1：\r　2：\r　3："}));
    EXPECT_EQ(Recorded().texts[0].left, 230);
    EXPECT_EQ(Recorded().texts[0].top, 340);
    // The expected digits come from DrawNumber itself, so the test fixes value, place and width
    // but not how digits are cut from their texture. The 20 is the best chain of the second
    // character, and 1500 below it the score of the second place.
    EXPECT_TRUE(ContainsSequence(DrawsOf([] { DrawNumber(20, 260, 375, 3, 1); })));
    EXPECT_TRUE(ContainsSequence(DrawsOf([] { DrawNumber(1500, 370, 392, 4, 1); })));
    EXPECT_TRUE(ContainsDraw(Cell(60, 128, 0, 190, 16, 300, 409, 0xFFFFFFFF)));
    EXPECT_TRUE(ContainsDraw(Cell(60, 200, 0, 250, 16, 420, 409, 0xFFFFFFFF)));
    EXPECT_EQ(DrawsOfTexture(7).size(), 2u);
}

TEST_F(SelectionMenu, TheModeRowShowsTheScoreRankingAndTheDescription) {
    struct Case {
        int16_t mode;
        const char* box;
        const char* description;
        int best;
    };
    const Case cases[] = {
        {3, "モンスター打倒ランキング\r　1：\r　2：\r　3：", "サバイバルステージ（1ステージ）\rHPが尽きるまでに何体倒せるか。\r", 50},
        {4, "ステージスコアランキング\r　1：\r　2：\r　3：", "ベーシックステージ（3ステージ）\r難易度は低～中。\r", 3000},
    };
    for (const Case& c : cases) {
        // The recording is cleared for each case, because exactly two texts are expected: the
        // ranking box first, then the description.
        gameMode = c.mode;
        ClearRecording();
        Frame();
        ASSERT_EQ(Recorded().texts.size(), 2u);
        EXPECT_EQ(Recorded().texts[0].text, c.box);
        EXPECT_EQ(Recorded().texts[0].top, 390);
        EXPECT_EQ(Recorded().texts[0].right, 640);
        EXPECT_EQ(Recorded().texts[1].text, c.description);
        EXPECT_EQ(Recorded().texts[1].right, 630);
        // A lambda cannot capture a structure's member by its name, so the value is copied to a
        // local first.
        const int best = c.best;
        EXPECT_TRUE(ContainsSequence(DrawsOf([best] { DrawNumber(best, 280, 408, 10, 1); })));
    }
}

TEST_F(SelectionMenu, TheWeaponAndCompanionRowsDescribeTheChoice) {
    selectRow = 4;
    // Weapon 4 is not among the owned ones. It is set directly, as the description follows the
    // selected number without asking for ownership.
    selectedWeapon(1) = 4;
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"武器「チョウナ」\rチョウruvoの形をした斧。\r非常に軽い。射程は短め。"}));
    selectRow = 5;
    ClearRecording();
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"一人旅。\r←→でイヌruvoズを選択できます。"}));
    // Companion 3 is locked in the fixture's settings. Only the number is set, without
    // SetUpCompanion, and that is enough for the text.
    selectedCompanion = 3;
    ClearRecording();
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ネコッピーと一緒。\r"}));
}

TEST_F(SelectionMenu, TheRowCursorStandsAtTheRow) {
    struct Case {
        int16_t row;
        DrawRecord cursor;  // rotation centre tells Left from the upright cursor
        float rotation;
    };
    // On the mode row the cursor stands at the chosen mode, so its x of 152 belongs to mode 2: 72
    // + 80.
    gameMode = 2;
    // Only the position of each cell is compared below, so its colour of 0 has no meaning. A
    // rotation of -1.57 is a quarter turn, used on rows 1, 2 and 4; rows 3 and 5 show the cursor
    // unturned.
    const Case cases[] = {{1, Cell(18, 0, 0, 32, 32, 240, 60, 0), -1.57f}, {2, Cell(18, 0, 0, 32, 32, 258, 150, 0), -1.57f},
                          {3, Cell(18, 0, 0, 32, 32, 152, 300, 0), 0},      {4, Cell(18, 0, 0, 32, 32, 90, 376, 0), -1.57f},
                          {5, Cell(18, 0, 0, 32, 32, 170, 420, 0), 0}};
    for (const Case& c : cases) {
        selectRow = c.row;
        ClearRecording();
        Frame();
        const std::vector<DrawRecord> cursor = DrawsOfTexture(18);
        ASSERT_EQ(cursor.size(), 1u);
        EXPECT_EQ(cursor[0].destX, c.cursor.destX) << "row " << c.row;
        EXPECT_EQ(cursor[0].destY, c.cursor.destY) << "row " << c.row;
        EXPECT_FLOAT_EQ(cursor[0].rotation, c.rotation);
    }
}

}  // namespace
