// The whole game played through on the sample game folder by the replay driver: the story from the quick
// start to the ending, every other mode from the selection menu to its end or game over, the options screen
// changing every setting and the title's quit; each run ends in order and leaves its rankings and unlocks in
// scr.ini and start.ini. Fights are played by tapping the attack key while turning left and right; the runs
// wait on the game's state, never on frame counts. Where a mode's stages would take long, the test's copy
// of the sample folder asks for fewer kills and gives the bosses fewer hit points (each edit says so).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"
#include "runtime/Text.h"

namespace fs = std::filesystem;

namespace {

// A key script under construction: frames count from the last wait, so each press comes 10 frames after
// the step before it and lasts 2 frames; taps and shots take no frame.
struct Keys {
    std::string text;
    long at = 0;
    Keys& Press(const std::string& key) {
        text += std::to_string(at + 10) + " " + key + " down\n" + std::to_string(at + 12) + " " + key + " up\n";
        at += 12;
        return *this;
    }
    Keys& Wait(const std::string& field, const std::string& value) {
        text += "wait " + field + " " + value + "\n";
        at = 0;
        return *this;
    }
    Keys& Wait(const std::string& field, long value) { return Wait(field, std::to_string(value)); }
    Keys& Then(const std::string& lines) {
        text += lines;
        return *this;
    }
    Keys& Shot(const std::string& name) { return Then("shot " + name + "\n"); }
    Keys& Fight() { return Then("tap Z 4 2\ntap Left 160 10 0\ntap Right 160 10 80\n"); }
    Keys& StopFighting() { return Then("tap Z 0\ntap Left 0\ntap Right 0\n"); }
    // The title's quit item: Down twice, then a confirm; the quit fade ends the program.
    Keys& QuitFromTitle() {
        return Wait("screenMode", 2).Press("Down").Wait("titleItem", 2).Press("Down").Wait("titleItem", 3).Press("Enter");
    }
    // From the title into the selection menu: `presses` of `modeKey` to the mode, the character row (Left
    // there slides to the second character), then through the rows to the start and its title card.
    Keys& SelectAndStart(const std::string& modeKey, int presses, int mode, bool secondCharacter, bool companion) {
        Press("Enter").Wait("screenMode", 4);
        for (int i = 0; i < presses; ++i) Press(modeKey);
        Wait("gameMode", mode).Shot("menu-mode").Press("Enter").Wait("selectRow", 2);
        if (secondCharacter) Press("Left").Wait("selectedCharacter", 2).Shot("menu-character");
        Press("Enter").Wait("selectRow", secondCharacter ? 5 : 4);
        if (!secondCharacter) Press("Enter").Wait("selectRow", 5);
        if (companion) Press("Right").Wait("selectedCompanion", 5).Shot("menu-companion");
        return Press("Enter").Wait("screenMode", 6).Wait("stageNameTimer", 16).Shot("title-card");
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ReadGameLines(const fs::path& file) { return Lines(rt::DecodeCp932(ReadBytes(file))); }

void WriteGameLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::ofstream(file, std::ios::binary) << rt::EncodeCp932(text);
}

// Replaces whole lines (numbered from 1) of a text file of the game copy.
void EditLines(const fs::path& game, const std::string& file, const std::map<int, std::string>& lines) {
    std::vector<std::string> text = ReadGameLines(game / file);
    for (const auto& [number, line] : lines) {
        ASSERT_LE(static_cast<size_t>(number), text.size()) << file;
        text[static_cast<size_t>(number) - 1] = line;
    }
    WriteGameLines(game / file, text);
}

// A stage's line 11: enemies at once, kills to clear, opening template, template count.
void EditStage(const fs::path& game, const std::string& stage, const std::map<int, std::string>& lines) {
    EditLines(game, "stk/" + stage + ".stg", lines);
}

struct PlayThrough {
    fs::path game, out;
    int status = -1;
    std::string state, log, startIni, scrIni;

    explicit PlayThrough(const std::string& name) {
        game = MakeSampleGameCopy(name);
        out = game.parent_path() / (name + "-out");
    }
    void Run(const Keys& keys, long waitLimit = 6000) {
        const fs::path script = game.parent_path() / "keys.txt";
        std::ofstream(script) << "wait titleItem 1\n" << keys.text;
        status = RunReplay(game, out,
                           "--keys '" + script.string() + "' --state --frames 200000 --wait-limit " +
                               std::to_string(waitLimit));
        state = ReadBytes(out / "state.json");
        log = ReadBytes(out.string() + ".stderr");
        startIni = rt::DecodeCp932(ReadBytes(game / "start.ini"));
        scrIni = rt::DecodeCp932(ReadBytes(game / "scr.ini"));
    }
    std::string StartLine(int n) const { return Lines(startIni).at(static_cast<size_t>(n) - 1); }
    std::string ScrLine(int n) const { return Lines(scrIni).at(static_cast<size_t>(n) - 1); }
    bool Shot(const std::string& name) const { return ReadPngSize(out / (name + ".png")).width == 640; }
    // The program ended by the title's quit, in order, and removed its data folder.
    void ExpectOrderlyQuit() const {
        EXPECT_EQ(status, 0) << log;
        EXPECT_TRUE(StateHas(state, "screenMode", "2")) << state;
        EXPECT_TRUE(StateHas(state, "titleQuitFlag", "1")) << state;
        EXPECT_FALSE(fs::exists(game / "temp")) << "the data folder was not removed";
    }
};

// The items of a settings or rankings line "a,b,c".
std::vector<long> Items(const std::string& line) {
    std::vector<long> items;
    std::istringstream in(line);
    for (std::string item; std::getline(in, item, ',');) items.push_back(std::stol(item));
    return items;
}

TEST(PlayThrough, TheStoryFromTheQuickStartToTheEnding) {
    // The quick start asks one kill of every stage; the story's boss stages end at their boss's fall.
    PlayThrough run("play-story");
    EditLines(run.game, "scr.ini", {{1, "0,0,0"}});  // an empty story ranking, so the run's score leads it
    Keys keys;
    keys.Press("O").Wait("screenMode", 1).Shot("stage-1").Fight();
    for (int stage = 2; stage <= 6; ++stage)
        keys.Wait("stageName", "stg" + std::to_string(stage)).Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("stage-" + std::to_string(stage));
    keys.Wait("screenMode", 7).StopFighting().Shot("ending").Press("Enter").QuitFromTitle();
    run.Run(keys);
    run.ExpectOrderlyQuit();
    for (const char* shot : {"stage-1", "stage-2", "stage-3", "stage-4", "stage-5", "stage-6", "ending"})
        EXPECT_TRUE(run.Shot(shot)) << shot;
    // The ending raised the SP level unlocked to 2 and the sixth stage's talk the costumes to 2.
    EXPECT_EQ(run.StartLine(7), "2");
    EXPECT_EQ(run.StartLine(10), "1,2");
    // The first stage's gifts: the glaive (code 37) beside the three weapons owned at the start, and one
    // companion of 1..4 (code 43) beside companion 5.
    const std::vector<long> weapons = Items(run.StartLine(9));
    ASSERT_EQ(weapons.size(), 10u) << run.startIni;
    EXPECT_EQ(weapons[8], 1) << run.StartLine(9);
    const std::vector<long> companions = Items(run.StartLine(12));
    ASSERT_EQ(companions.size(), 5u) << run.startIni;
    EXPECT_EQ(companions[0] + companions[1] + companions[2] + companions[3], 1) << run.StartLine(12);
    // The run's score leads the story's ranking; the ending recorded it and cleared it.
    EXPECT_GT(Items(run.ScrLine(1)).at(0), 0) << run.scrIni;
    EXPECT_EQ(Items(run.ScrLine(1)).at(1), 0) << run.scrIni;
    EXPECT_TRUE(StateHas(run.state, "score", "0")) << run.state;
}

TEST(PlayThrough, TheLastStageEndsAfterItsBossWasLeftBehind) {
    // The boss of the last stage stands still; walked away from, it is taken off the field (an enemy left
    // 1500 pixels behind is, whatever its kind), and the kill the stage asks is made on the character who
    // comes next. The stage must still lead to the ending. The copy's first stage opens with the fifth
    // stage's clear talk, which goes on to the last, whose two characters have 60 hit points instead of
    // 300; every talk is skipped with Esc.
    PlayThrough run("play-boss-left-behind");
    EditStage(run.game, "stg1", {{5, "\"stg5cl\""}});
    EditStage(run.game, "stg6", {{12, "\"ミティ\",\"zmit\",\"zmit\",\"W000\",60,60,100,0,1,0,200,20,100,100"},
                                 {13, "\"エルシア\",\"zels\",\"zels\",\"W000\",60,60,110,0,1,0,300,0,100,0"}});
    const std::string skipTalk = "while conversationActive 1\n10 Esc down\n12 Esc up\ndone\n";
    Keys keys;
    keys.Press("O").Wait("screenMode", 1).Then(skipTalk).Wait("stageName", "stg6").Wait("conversationActive", 1);
    keys.Then(skipTalk).Then("10 Right down\n").Wait("nearestEnemySide", "Left").Wait("nearestEnemySide", "Right");
    keys.Wait("nearestEnemySide", "Near").Then("1 Right up\n").Fight().Wait("enemiesToDefeat", 0).Then("1 capture boss-left-behind\n");
    keys.Wait("screenMode", 7).StopFighting().Shot("ending").Press("Enter").QuitFromTitle();
    run.Run(keys);
    run.ExpectOrderlyQuit();
    // The kill was made with the boss off the field.
    const std::vector<SlotState> slots = StateSlots(ReadBytes(run.out / "boss-left-behind.json"));
    ASSERT_FALSE(slots.empty()) << run.log;
    for (const SlotState& slot : slots) EXPECT_FALSE(slot.name == "エルシア" && slot.state != 0) << slot.slot;
    EXPECT_TRUE(run.Shot("ending")) << run.log;
}

TEST(PlayThrough, PracticeFromTheSelectionMenuUntilThePauseMenuQuits) {
    // The practice stage never ends by itself: three kills, then the pause menu's quit records the score.
    PlayThrough run("play-practice");
    EditLines(run.game, "scr.ini", {{2, "0,0,0"}});
    Keys keys;
    keys.SelectAndStart("Right", 1, 2, false, false).Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("practice");
    keys.Fight();
    keys.Wait("enemiesToDefeat", 9996).StopFighting().Press("Esc").Wait("gameSubState", 1).Shot("pause");
    keys.Press("Down").Wait("gameOverItem", 2).Press("Enter").QuitFromTitle();
    run.Run(keys);
    run.ExpectOrderlyQuit();
    for (const char* shot : {"menu-mode", "title-card", "practice", "pause"}) EXPECT_TRUE(run.Shot(shot)) << shot;
    EXPECT_GT(Items(run.ScrLine(2)).at(0), 0) << run.scrIni;
}

TEST(PlayThrough, SurvivalFromTheSelectionMenuToGameOver) {
    // One life: the player fights for two kills, then stands still until knocked out; the game-over menu
    // holds quit.
    PlayThrough run("play-survival");
    EditLines(run.game, "scr.ini", {{3, "0,0,0"}});
    Keys keys;
    keys.SelectAndStart("Right", 2, 3, false, false).Wait("screenMode", 1).Fight().Wait("enemiesToDefeat", 9997).StopFighting();
    keys.Wait("screenMode", 10).Shot("game-over").Wait("gameOverItem", 2).Press("Enter").QuitFromTitle();
    run.Run(keys, 20000);
    run.ExpectOrderlyQuit();
    EXPECT_TRUE(run.Shot("game-over"));
    EXPECT_GT(Items(run.ScrLine(3)).at(0), 0) << run.scrIni;
    EXPECT_TRUE(StateHas(run.state, "livesLeft", "0")) << run.state;
}

TEST(PlayThrough, BasicWithTheSecondCharacterAndACompanionToItsEnd) {
    // The second character and companion 5 through the three basic stages: the third is the second
    // character's variant. The copy's stages start empty and ask no kill, so each clears by itself and its
    // clear talk (for the bosses' stages, the boss talk) leads on.
    PlayThrough run("play-basic");
    EditLines(run.game, "scr.ini", {{4, "0,0,0"}});
    EditStage(run.game, "stgEM-H", {{11, "3,0,0,2"}});
    EditStage(run.game, "stgEM-2", {{7, "\"stgEM-2bs\""}, {11, "3,0,0,5"}});
    EditStage(run.game, "stgEM-3bM", {{7, "\"stgEM-3bbs\""}, {11, "3,0,0,4"}});
    Keys keys;
    keys.SelectAndStart("Right", 3, 4, true, true).Then("tap Z 4 2\n");
    keys.Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("basic-1");
    keys.Wait("stageName", "stgEM-2").Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("basic-2");
    keys.Wait("stageName", "stgEM-3bM").Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("basic-3");
    keys.Wait("screenMode", 2).Then("tap Z 0\n").QuitFromTitle();
    run.Run(keys);
    run.ExpectOrderlyQuit();
    for (const char* shot : {"menu-character", "menu-companion", "basic-1", "basic-2", "basic-3"})
        EXPECT_TRUE(run.Shot(shot)) << shot;
    EXPECT_TRUE(StateHas(run.state, "playerPrefix", "\"mor\"")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "stageName", "\"stgEM-3bM\"")) << run.state;
    EXPECT_EQ(run.StartLine(11), "5");  // the companion chosen is kept
}

// The extra mode's third stage by the kills of its first two: two kittens and the glaive lead to the
// skull leader's stage, no kitten to the statue's stage with the results on its title card. In the copy
// the first stage asks for two kittens (or nothing), the later stages start empty and ask no kill, and a
// boss's stage clears into its boss talk.
TEST(PlayThrough, ExtraTakesBothBranchesToItsEnd) {
    struct Case {
        const char* name;
        std::map<int, std::string> firstStage;
        const char* third;
        std::map<int, std::string> thirdStage;
    };
    const Case cases[] = {
        {"play-extra-d",
         {{11, "2,2,0,1"}, {12, "\"コネコruvo\",\"znek\",\"znek\",\"W000\",30,60,50,0,1.2,120,999,30,70,100"}},
         "stgEEd",
         {{7, "\"stgEEdbs\""}, {11, "3,0,0,3"}}},
        {"play-extra-end", {{11, "2,0,0,2"}}, "stgEEEND", {{11, "2,0,0,2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayThrough run(c.name);
        EditLines(run.game, "scr.ini", {{5, "0,0,0"}});
        EditStage(run.game, "stgEE3", c.firstStage);
        EditStage(run.game, "stgEE4", {{7, "\"stgEE4bs\""}, {11, "3,0,0,4"}});
        EditStage(run.game, c.third, c.thirdStage);
        Keys keys;
        keys.SelectAndStart("Left", 1, 5, false, false).Fight().Wait("stageName", "stgEE4");
        keys.Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("extra-2");
        keys.Wait("stageName", c.third).Wait("stageNameTimer", 16).Shot("extra-3-card");
        keys.Wait("screenMode", 1).Wait("fadeFramesLeft", 0).Shot("extra-3");
        keys.Wait("screenMode", 2).StopFighting().QuitFromTitle();
        run.Run(keys);
        run.ExpectOrderlyQuit();
        for (const char* shot : {"extra-2", "extra-3-card", "extra-3"}) EXPECT_TRUE(run.Shot(shot)) << shot;
        EXPECT_TRUE(StateHas(run.state, "stageName", std::string("\"") + c.third + "\"")) << run.state;
        EXPECT_EQ(Items(run.StartLine(9)).at(8), 1) << run.startIni;  // the glaive, given before the branch
    }
}

TEST(PlayThrough, TheOptionsScreenChangesEverySetting) {
    // Three SP levels and two costumes unlocked, so every item has a choice.
    PlayThrough run("play-options");
    EditLines(run.game, "start.ini", {{7, "3"}, {10, "1,2"}});
    Keys keys;
    keys.Press("Down").Wait("titleItem", 2).Press("Enter").Wait("screenMode", 3);
    // Items 2..9 from the cursor's start on item 2: Left lowers the volumes, Right moves the rest.
    const char* moves[] = {"Left", "Left", "Left", "Right", "Right", "Right", "Right", "Right"};
    for (int item = 2; item <= 9; ++item) {
        if (item == 9) keys.Shot("options");
        keys.Press(moves[item - 2]).Press("Down").Wait("optionsCursor", item == 9 ? 1 : item + 1);
    }
    keys.Press("Enter").QuitFromTitle();
    run.Run(keys);
    run.ExpectOrderlyQuit();
    EXPECT_TRUE(run.Shot("options"));
    EXPECT_EQ(run.StartLine(1), "7000");   // music volume
    EXPECT_EQ(run.StartLine(2), "-2000");  // effects volume
    EXPECT_EQ(run.StartLine(3), "-2000");  // voice volume
    EXPECT_EQ(run.StartLine(4), "1");      // scenario voices off
    EXPECT_EQ(run.StartLine(5), "2");      // hard
    EXPECT_EQ(run.StartLine(6), "1");      // fewer particles
    EXPECT_EQ(run.StartLine(10), "2,2");   // the second costume
    EXPECT_TRUE(StateHas(run.state, "startSpLevel", "2")) << run.state;
}

}  // namespace
