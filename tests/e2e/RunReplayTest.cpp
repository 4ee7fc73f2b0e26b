// A whole run in the replay driver: start-up, the title, the selection menu (the practice mode, a weapon
// cycled, the second character, a companion), the stage, a pause and its resume, a game over once the
// enemies have knocked the player out five times, and a continue that halves the score.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// The copy unlocks the first companion (the sample owns weapons 1..3); the practice stage's ants and bees think every
// few frames and knock the player out with any hit.
void StrongEnemies(const fs::path& game) {
    ASSERT_EQ(ReplaceInFile(game / "start.ini", "\r\n0,0,0,0,1", "\r\n1,0,0,0,1"), 1);
    for (const char* motion : {"zantwaz1.qvn", "zbeewaz1.qvn"})
        ASSERT_EQ(ReplaceInFile(game / "stk" / motion, ",20,10,3.0,0,1,", ",20,999,3.0,0,1,"), 1) << motion;
    ASSERT_EQ(ReplaceInFile(game / "stk" / "stgEI.stg", ",999,0,100,60", ",999,0,11,60"), 1);
    ASSERT_EQ(ReplaceInFile(game / "stk" / "stgEI.stg", ",999,-30,90,40", ",999,-30,11,40"), 1);
}

TEST(RunReplay, TitleMenuStagePauseGameOverAndContinue) {
    const char* keys =
        "6 Enter down\n8 Enter up\nwait screenMode 4\n"
        // The mode row: practice. Confirmed to the character row and on to the weapon row: the next weapon.
        "6 Right down\n8 Right up\nwait gameMode 2\n"
        "6 Enter down\n8 Enter up\nwait selectRow 2\n6 Enter down\n8 Enter up\nwait selectRow 4\n"
        "6 Right down\n8 Right up\nwait selectedWeapon 2\n"
        // Up to the character row: the second character; confirmed to the companion row: the first one.
        "6 Up down\n8 Up up\nwait selectRow 3\n6 Up down\n8 Up up\nwait selectRow 2\n"
        "6 Left down\n8 Left up\nwait selectedCharacter 2\n"
        "6 Enter down\n8 Enter up\nwait selectRow 5\n6 Right down\n8 Right up\nwait selectedCompanion 1\n"
        "10 capture menu\n12 Enter down\n14 Enter up\n"
        // The stage's title card, skipped.
        "wait screenMode 6\nwait stageNameTimer 16\n0 Enter down\n2 Enter up\nwait screenMode 1\n"
        // To the nearest enemy, punching until the first points.
        "while score 0\n"
        "  while nearestEnemySide Right\n1 Right down\n6 Right up\ndone\n"
        "  while nearestEnemySide Left\n1 Left down\n6 Left up\ndone\n"
        "  2 Z down\n5 Z up\n"
        "done\n"
        // A pause and its resume.
        "10 Esc down\n12 Esc up\nwait gameSubState 1\n5 capture paused\n25 capture still-paused\n"
        "30 Enter down\n32 Enter up\nwait gameSubState 0\n"
        // Knocked out until the game is over; a continue.
        "wait screenMode 10\n20 capture game-over\n30 Enter down\n32 Enter up\n"
        "wait screenMode 1\n0 capture continued\n30 capture playing-again\n30 end\n";
    ReplayRun run("whole-run", keys, 4000, {}, "--wait-limit 1500", StrongEnemies);
    ASSERT_EQ(run.status, 0) << run.Errors();

    // The menu's choices, applied to the player and the companion.
    const std::string menu = run.NamedState("menu");
    EXPECT_TRUE(StateHas(menu, "gameMode", "2")) << menu;
    EXPECT_TRUE(StateHas(menu, "selectedWeapon", "2")) << menu;
    EXPECT_TRUE(StateHas(menu, "selectedCharacter", "2")) << menu;
    EXPECT_TRUE(StateHas(menu, "selectedCompanion", "1")) << menu;
    const std::vector<SlotState> chosen = StateSlots(menu);
    ASSERT_EQ(chosen.size(), 11u);
    EXPECT_EQ(chosen[1].name, "モリンリ");
    EXPECT_EQ(chosen[4].name, "イヌッピー");

    // The pause freezes the world: nobody moves between two of its frames and the score stands.
    const std::string paused = run.NamedState("paused");
    const std::string stillPaused = run.NamedState("still-paused");
    EXPECT_TRUE(StateHas(paused, "stageName", "\"stgEI\"")) << paused;
    EXPECT_TRUE(StateHas(stillPaused, "gameSubState", "1")) << stillPaused;
    EXPECT_GT(StateNumber(paused, "score"), 0) << paused;
    EXPECT_EQ(StateNumber(stillPaused, "score"), StateNumber(paused, "score"));
    const std::vector<SlotState> before = StateSlots(paused), after = StateSlots(stillPaused);
    ASSERT_EQ(before.size(), 11u);
    ASSERT_EQ(after.size(), 11u);
    for (int s : {1, 4, 5, 6}) {
        EXPECT_EQ(after[s].x, before[s].x) << s;
        EXPECT_EQ(after[s].y, before[s].y) << s;
    }

    // Five knock-outs and the game is over; the continue restores five lives and halves the score.
    const std::string over = run.NamedState("game-over");
    EXPECT_TRUE(StateHas(over, "livesLeft", "0")) << over;
    EXPECT_TRUE(StateHas(over, "defeatCount", "5")) << over;
    EXPECT_TRUE(StateHas(over, "gameOverItem", "1")) << over;
    EXPECT_TRUE(StateHas(over, "playerAction", "\"SIN\"")) << over;
    EXPECT_LT(StateNumber(over, "continueCountdown"), 600) << over;
    const std::string continued = run.NamedState("continued");
    EXPECT_TRUE(StateHas(continued, "gameSubState", "0")) << continued;
    EXPECT_TRUE(StateHas(continued, "livesLeft", "5")) << continued;
    EXPECT_EQ(StateNumber(continued, "score"), std::floor(StateNumber(over, "score") / 2)) << continued;
    EXPECT_TRUE(StateHas(continued, "playerAction", "\"ATKHUK\"")) << continued;  // revived
    const std::string again = run.NamedState("playing-again");
    EXPECT_TRUE(StateHas(again, "screenMode", "1")) << again;
    EXPECT_EQ(StateNumber(again, "playerHp"), 250) << again;
}

}  // namespace
