// The options screen: its items and their ranges, key repeats, drawing, the figure textures, and the changes
// reaching start.ini at shut-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Tests start on the options screen with the entry's key latch already released and an empty
// recording. Settings come from the fixture's start.ini unless a test overwrites the globals.
class OptionsScreen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        EnterOptionsScreen();
        // Entering sets menuKeyLatch, and a frame without keys releases it. Without this frame the
        // first confirm in a test would be ignored.
        Frames(RunOptionsFrame, 1);
        ClearRecording();
    }
    static void Frame() { RunOptionsFrame(); }
    // A press of Left or Right on an item, then a frame with the key released.
    static void Press(int16_t item, int key) {
        // The cursor is set directly, so no Up or Down press adds its own sounds and sparks to the
        // recording.
        optionsCursor = item;
        Tap(RunOptionsFrame, key);
        // This frame sees the key up and lets its repeat counter fall back to 0. Without it, a
        // second Press of the same key would count as the key still being held.
        RunOptionsFrame();
    }
};

TEST_F(OptionsScreen, EnteringPutsTheCursorOnTheMusicVolumeAndThePlayerOnTheRight) {
    EXPECT_EQ(screenMode, 3);
    EXPECT_EQ(optionsCursor, 2);
    EXPECT_EQ(optionsItemCount, 9);  // two costumes are unlocked
    EXPECT_EQ(actorX(1), 300);
    EXPECT_EQ(actorY(1), 400);
    EXPECT_EQ(spLevel, 1);
    // The fixture set all four to 1, so a sum of 0 shows that entering released each of them.
    EXPECT_EQ(leftKeyLatch + rightKeyLatch + upKeyLatch + downKeyLatch, 0);
    // With a single costume there is nothing to choose, so the ninth item is left out and the
    // count falls from 9 to 8.
    costumesUnlocked(1) = 1;
    EnterOptionsScreen();
    EXPECT_EQ(optionsItemCount, 8);
    EXPECT_EQ(menuKeyLatch, 1);
}

TEST_F(OptionsScreen, EachItemStepsItsSettingWithinItsRange) {
    // The settings have two widths, so each case fills one of the two pointers and leaves the
    // other null. The loop writes the start value and reads the result through whichever is set.
    struct Case {
        int16_t item;
        int32_t* value32;
        int16_t* value16;
        int32_t from;
        int key;
        int32_t to;
    };
    // Gives item 8 the range 1 to 3, so that its cases can wrap at both ends.
    unlockedSpLevel = 3;
    // Volumes move by 1000 and stop at the ends: music runs from 0 to 10000, so 9500 plus 1000 is
    // cut to 10000, while effects and voices run from -10000 to 0. The other items wrap instead:
    // difficulty 0 goes left to 2, and the starting level goes from 3 right to 1.
    const Case cases[] = {
        {2, &bgmVolume, nullptr, 0, kLeft, 0},          {2, &bgmVolume, nullptr, 9500, kRight, 10000},
        {2, &bgmVolume, nullptr, 8000, kLeft, 7000},    {3, &seVolume, nullptr, 0, kRight, 0},
        {3, &seVolume, nullptr, -10000, kLeft, -10000}, {4, &voiceVolume, nullptr, -3000, kRight, -2000},
        {5, nullptr, &scenarioVoiceOff, 0, kLeft, 1},   {5, nullptr, &scenarioVoiceOff, 1, kLeft, 0},
        {5, nullptr, &scenarioVoiceOff, 0, kRight, 1},  {6, nullptr, &difficulty, 0, kLeft, 2},
        {6, nullptr, &difficulty, 2, kRight, 0},        {7, nullptr, &effectsLevel, 1, kRight, 2},
        {8, nullptr, &startSpLevel, 1, kLeft, 3},       {8, nullptr, &startSpLevel, 3, kRight, 1},
        {8, nullptr, &startSpLevel, 2, kRight, 3},
    };
    for (const Case& c : cases) {
        if (c.value32 != nullptr) *c.value32 = c.from;
        if (c.value16 != nullptr) *c.value16 = static_cast<int16_t>(c.from);
        Press(c.item, c.key);
        const int32_t now = c.value32 != nullptr ? *c.value32 : *c.value16;
        EXPECT_EQ(now, c.to) << "item " << c.item << " from " << c.from;
    }
    // With one SP level unlocked the starting level stays 1 whatever the key.
    unlockedSpLevel = 1;
    startSpLevel = 1;
    Press(8, kLeft);
    Press(8, kRight);
    EXPECT_EQ(startSpLevel, 1);
}

TEST_F(OptionsScreen, TheTestSoundsPlayAtTheSteppedVolumeThroughTheSoundLayersClamp) {
    seVolume = 0;
    Press(3, kRight);
    // seVolume was +1000 while "comm1" played; the sound layer plays it at full volume, then the value is 0.
    EXPECT_EQ(PlayedSounds(), (std::vector<Played>{{3, "comm1", 0}}));
    EXPECT_EQ(seVolume, 0);

    ClearRecording();
    // The step takes the value to -11000 while the sound plays, which the sound layer turns into
    // its floor of -10000. Afterwards the setting itself is back at -10000.
    voiceVolume = -10000;
    Press(4, kLeft);
    EXPECT_EQ(PlayedSounds(), (std::vector<Played>{{4, "z-in2", -10000}}));
    EXPECT_EQ(voiceVolume, -10000);

    ClearRecording();
    // The step gives -3500 and the sound layer plays a third of it, cut towards zero: -1166. The
    // floor of -10000 in the case before is not divided.
    voiceVolume = -4500;
    Press(4, kRight);
    EXPECT_EQ(PlayedSounds(), (std::vector<Played>{{4, "z-in2", -1166}}));

    // The music volume has no test sound: the tune's volume is set instead.
    ClearRecording();
    Press(2, kRight);
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(OptionsScreen, TheCursorWrapsOverTheItemsWithItsOwnRepeats) {
    // Takes the costume item away, which makes item 8 the last one and the place where Down wraps
    // to 1.
    costumesUnlocked(1) = 1;
    EnterOptionsScreen();
    Frame();
    optionsCursor = 8;
    Tap(RunOptionsFrame, kDown);
    EXPECT_EQ(optionsCursor, 1);
    EXPECT_EQ(SparkOrigins(), (std::vector<Point>{{120, 85}}));
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"comm1", "kira2"}));
    Frame();
    Tap(RunOptionsFrame, kUp);
    EXPECT_EQ(optionsCursor, 8);

    // Up and Down repeat every 21st frame, Left and Right every 11th.
    optionsCursor = 2;
    Hold(kDown);
    std::vector<int> moves;
    // The press acts on frame 1 and the repeat on frame 22, 21 frames later, so 22 frames are just
    // enough to see both moves.
    for (int frame = 1; frame <= 22; ++frame) {
        const int16_t before = optionsCursor;
        Frame();
        if (optionsCursor != before) moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 22}));
    Release(kDown);
    Frame();
    optionsCursor = 2;
    bgmVolume = 0;
    Hold(kRight);
    // Twelve frames cover the press on frame 1 and the repeat on frame 12, two steps of 1000 from
    // 0.
    Frames(RunOptionsFrame, 12);
    EXPECT_EQ(bgmVolume, 2000);
    Release(kRight);

    // Left is read before Right: both held at 0 end at 1000, not at 0.
    Frame();
    bgmVolume = 0;
    Hold(kLeft);
    Hold(kRight);
    Frame();
    EXPECT_EQ(bgmVolume, 1000);
}

TEST_F(OptionsScreen, AConfirmPlaysItsSoundsAndDoesNothingElseBesideTheFirstItem) {
    // The cursor stands on item 2 after entering, so this confirm falls on an item that does not
    // leave the screen.
    Tap(RunOptionsFrame, kSpace);
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"item", "kira1"}));
    EXPECT_EQ(screenMode, 3);
    EXPECT_EQ(menuKeyLatch, 1);
    // The latch stays set while the confirm key is down and needs frames without it to clear.
    Frames(RunOptionsFrame, 2);
    EXPECT_EQ(menuKeyLatch, 0);
}

TEST_F(OptionsScreen, TheScreenDrawsLabelsValuesAndVolumeBars) {
    seVolume = -4500;
    bgmVolume = 8000;
    difficulty = 2;
    startSpLevel = 3;
    Frame();
    // The order is the order of drawing: eight labels, then the four values that are words or
    // numbers, then the costume line. The three volumes appear as bars and add no text, so index 9
    // is the difficulty's value and index 12 the costume label.
    const std::vector<std::string> texts = Texts();
    const std::vector<std::string> expected = {
        "設定終了", "ＢＧＭ音量", "ＳＥ音量", "ボイス音量", "シナリオボイス", "難易度", "エフェクト",
        "開始ＳＰゲージ", "ＯＮ（通常）", "難しい", "ＯＮ（通常）", "3", "服装"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(Recorded().texts[5].top, 220);
    EXPECT_EQ(Recorded().texts[5].left, 140);
    EXPECT_EQ(Recorded().texts[9].left, 280);
    EXPECT_EQ(Recorded().texts[12].top, 310);
    EXPECT_EQ(Recorded().texts[0].right, 530);
    // Each bar is an empty frame 256 wide with a filled part over it, one pixel for 40 units above
    // the lowest volume. Music at 8000 gives 200, effects at -4500 give 5500 / 40 = 137 after
    // cutting, and voices at -2000 give 200 again.
    EXPECT_TRUE(ContainsSequence({Cell(16, 0, 0, 256, 16, 280, 105, 0xFFFFFFFF), Cell(16, 0, 48, 200, 64, 280, 105, 0xFFCCEE44),
                                  Cell(16, 0, 0, 256, 16, 280, 135, 0xFFFFFFFF), Cell(16, 0, 48, 137, 64, 280, 135, 0xFFCCEE44),
                                  Cell(16, 0, 0, 256, 16, 280, 165, 0xFFFFFFFF), Cell(16, 0, 48, 200, 64, 280, 165, 0xFFCCEE44)}));
    EXPECT_EQ(Recorded().draws[0].colour, 0xFF666666u);

    // The costume line depends on the character: the second one gets a note that the item is for
    // the first character only, and the third gets no line at all, which leaves 12 texts.
    actors(1).motionPrefix = "mor";
    ClearRecording();
    Frame();
    EXPECT_EQ(Texts().back(), "服装(ティアル選択時のみ)");
    actors(1).motionPrefix = "mit";
    ClearRecording();
    Frame();
    EXPECT_EQ(Texts().size(), 12u);
}

TEST_F(OptionsScreen, TheCostumeItemCyclesTheUnlockedCostumesAndReloadsTheFigure) {
    selectedCostume(1) = 1;
    // With two costumes unlocked both directions lead to the other one, so Right from 2 wraps to 1
    // and Left from 1 wraps to 2. The texture height shows that the sheet in slot 10 was reloaded
    // with each change.
    Press(9, kRight);
    EXPECT_EQ(selectedCostume(1), 2);
    EXPECT_EQ(TextureHeight(10), 12);  // figtial2.qnn
    Press(9, kRight);
    EXPECT_EQ(selectedCostume(1), 1);
    EXPECT_EQ(TextureHeight(10), 11);
    Press(9, kLeft);
    EXPECT_EQ(selectedCostume(1), 2);
}

TEST_F(OptionsScreen, FigureTexturesFollowTheCharacterCostumeAndWeapon) {
    struct Case {
        const char* prefix;
        const char* textureName;
        int16_t costume;
        int16_t weapon;
        int figureHeight;  // 0: empty
        bool weaponLoaded;
    };
    const Case cases[] = {
        {"tia", "tial", 2, 5, 12, true},  // figtial2.qnn and W005.qnn
        {"tia", "tial", 3, 7, 0, false},  // neither picture exists: both slots are left empty
        {"mor", "mori", 2, 7, 64, false}, // always costume 1; the weapon slot is not touched
    };
    for (const Case& c : cases) {
        // Both slots are emptied before each case, so a picture left from the case before cannot
        // pass for a newly loaded one, and an untouched slot shows up as empty.
        ReleaseTexture(10);
        ReleaseTexture(11);
        actors(1).motionPrefix = c.prefix;
        actors(1).textureName = c.textureName;
        selectedCostume(1) = c.costume;
        selectedWeapon(1) = c.weapon;
        LoadPlayerFigureTextures(1);
        EXPECT_EQ(TextureHeight(10), c.figureHeight) << c.prefix << c.costume;
        EXPECT_EQ(TextureLoaded(11), c.weaponLoaded) << c.prefix << c.costume;
    }
    // Another character loads nothing and leaves both slots as they are.
    actors(1).motionPrefix = "tia";
    actors(1).textureName = "tial";
    selectedCostume(1) = 1;
    selectedWeapon(1) = 5;
    // Fills both slots first, so that the calls for the other two characters have something they
    // could wrongly replace or release.
    LoadPlayerFigureTextures(1);
    actors(1).motionPrefix = "mit";
    LoadPlayerFigureTextures(1);
    EXPECT_EQ(TextureHeight(10), 11);
    // The second character keeps the first character's weapon picture.
    actors(1).motionPrefix = "mor";
    actors(1).textureName = "mori";
    LoadPlayerFigureTextures(1);
    EXPECT_TRUE(TextureLoaded(11));
}

TEST_F(OptionsScreen, ChangesAreWrittenToStartIniAtShutDownAndReadBack) {
    Press(2, kLeft);   // music 8000 → 7000
    Press(3, kRight);  // effects -1000 → 0
    Press(5, kRight);  // voices off
    Press(6, kRight);  // difficulty 1 → 2
    Press(7, kLeft);   // effects level 0 → 2
    Press(9, kRight);  // costume 1 → 2
    // The presses changed only the globals. The file is read after this call, so it has to have
    // been written by the time the shut-down returns.
    ShutDownAndCleanUp();
    // Lines whose items were not pressed must come back unchanged, such as the voice volume of
    // -2000 and the weapons owned. In the tenth line only the first number, the costume, goes from
    // 1 to 2.
    EXPECT_EQ(folder.Read("start.ini"),
              "7000\r\n0\r\n-2000\r\n1\r\n2\r\n2\r\n3\r\n2\r\n1,1,0,0,1,0,0,0,0,0\r\n2,2\r\n0\r\n1,1,0,0,0\r\n");
    // Clears the globals before loading, so the values checked below can only have come from the
    // file.
    ResetSettingsState();
    LoadSettingsAndScores();
    EXPECT_EQ(bgmVolume, 7000);
    EXPECT_EQ(seVolume, 0);
    EXPECT_EQ(scenarioVoiceOff, 1);
    EXPECT_EQ(difficulty, 2);
    EXPECT_EQ(effectsLevel, 2);
    EXPECT_EQ(selectedCostume(1), 2);
}

}  // namespace
