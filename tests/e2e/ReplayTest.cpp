#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(Replay, RunsTheSampleGameAndEndsThroughTheOrderlyShutDown) {
    const fs::path game = MakeSampleGameCopy("replay-basic");
    const std::string startBefore = ReadBytes(game / "start.ini");
    const std::string scoresBefore = ReadBytes(game / "scr.ini");
    const fs::path out = game.parent_path() / "replay-basic-out";
    const int status = RunReplay(game, out, "--frames 200 --capture 1,100,200 --state");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(game / "temp")) << "the data folder was not removed";
    EXPECT_EQ(ReadBytes(game / "start.ini"), startBefore);
    EXPECT_EQ(ReadBytes(game / "scr.ini"), scoresBefore);
    for (const char* name : {"frame-00001.png", "frame-00100.png", "frame-00200.png"}) {
        const fs::path png = out / name;
        ASSERT_TRUE(fs::exists(png)) << name;
        PngSize size = ReadPngSize(png);
        EXPECT_EQ(size.width, 640) << name;
        EXPECT_EQ(size.height, 480) << name;
    }
    const std::string state = ReadBytes(out / "state.json");
    EXPECT_NE(state.find("\"screenMode\": 2"), std::string::npos) << state;
}

TEST(Replay, AMissingSettingsFileEndsAtStartUpWithoutWritingAnything) {
    const fs::path game = MakeSampleGameCopy("replay-no-settings");
    fs::remove(game / "start.ini");
    const std::string scoresBefore = ReadBytes(game / "scr.ini");
    const int status = RunReplay(game, game.parent_path() / "replay-no-settings-out", "--frames 400");
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fs::exists(game / "start.ini"));
    EXPECT_EQ(ReadBytes(game / "scr.ini"), scoresBefore);
}

}  // namespace

namespace {

TEST(Replay, AWindowClosedDuringThePreparationSavesNothingAndRemovesTheDataFolder) {
    const fs::path game = MakeSampleGameCopy("replay-early-close");
    const std::string startBefore = ReadBytes(game / "start.ini");
    fs::last_write_time(game / "start.ini", fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(game / "start.ini");
    const int status = RunReplay(game, game.parent_path() / "replay-early-close-out", "--frames 3");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fs::last_write_time(game / "start.ini"), stamp) << "start.ini was written";
    EXPECT_EQ(ReadBytes(game / "start.ini"), startBefore);
    EXPECT_FALSE(fs::exists(game / "temp"));
}

}  // namespace
