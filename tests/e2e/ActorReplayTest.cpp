// The first story stage from the title's quick start in the replay driver: the enemies the waves send
// run their motions and are drawn over the stage, in front of the ground and under the front strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

bool Near(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((argb >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

TEST(ActorReplay, TheStagesEnemiesRunAndAreDrawn) {
    const fs::path game = MakeSampleGameCopy("actor-replay");
    const fs::path out = game.parent_path() / "actor-replay-out";
    const fs::path keys = game.parent_path() / "keys.txt";
    // The opening conversation is advanced with a held confirm key.
    std::ofstream(keys) << "wait titleItem 1\n10 O down\n12 O up\nwait screenMode 1\n"
                        << "wait conversationActive 1\n1 Enter down\nwait conversationActive 0\n1 Enter up\n";
    const long last = ProgressFrames(game) + 900;
    const std::string frames = std::to_string(last);
    ASSERT_EQ(RunReplay(game, out, "--keys '" + keys.string() + "' --state --frames " + frames + " --capture " + frames),
              0);
    const std::string state = ReadBytes(out / "state.json");
    EXPECT_NE(state.find("\"screenMode\": 1,"), std::string::npos) << state;

    // An enemy of the stage's templates is on the field.
    const std::regex enemy(R"re(\{"slot": ([5-9]|10), "name": "(アント|ビー)", "state": (-?[1-9][0-9]*))re");
    EXPECT_TRUE(std::regex_search(state, enemy)) << state;

    // Its sheet's cells (the ant's #503020, the bee's #605010) show on screen.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05ld.png", last);
    const PngPixels picture = ReadPngPixels(out / name);
    ASSERT_EQ(picture.width, 640);
    int sheetPixels = 0;
    for (uint32_t p : picture.argb) sheetPixels += Near(p, 0x503020, 6) || Near(p, 0x605010, 6) ? 1 : 0;
    EXPECT_GT(sheetPixels, 128 * 128 / 4) << out;  // the player may stand in front of part of it
}

}  // namespace
