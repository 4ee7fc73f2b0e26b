/*
 * Checks the replay driver from outside: its exit status, the pictures and state dumps it writes,
 * and what it leaves in the game folder. The first tests make a game copy, start RunReplay with
 * command-line options and compare the folder's files with bytes read beforehand. The later ones
 * hand ReplayRun a script of timed steps and waits, in which a capture names a picture and a state
 * file that Named and NamedState find again. Status 0 is expected of a completed run, 1 of a
 * failed start-up and 3 of a wait not met.
 */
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
    // Both files are read before the run, so the comparisons afterwards show that their bytes came
    // through start-up and shut-down unchanged.
    const std::string startBefore = ReadBytes(game / "start.ini");
    const std::string scoresBefore = ReadBytes(game / "scr.ini");
    const fs::path out = game.parent_path() / "replay-basic-out";
    // The first, a middle and the last frame of the run; the number is padded to five digits in
    // the picture's name, so 100 becomes frame-00100.png.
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
    // The missing file must not be created with defaults on the way out.
    EXPECT_FALSE(fs::exists(game / "start.ini"));
    EXPECT_EQ(ReadBytes(game / "scr.ini"), scoresBefore);
}

}  // namespace

namespace {

TEST(Replay, AWindowClosedDuringThePreparationSavesNothingAndRemovesTheDataFolder) {
    const fs::path game = MakeSampleGameCopy("replay-early-close");
    const std::string startBefore = ReadBytes(game / "start.ini");
    // Set back an hour so that a rewrite with identical bytes still shows as a newer time, which
    // the byte comparison alone would miss.
    fs::last_write_time(game / "start.ini", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back rather than computed, as the file system may round the time it stores.
    const auto stamp = fs::last_write_time(game / "start.ini");
    const int status = RunReplay(game, game.parent_path() / "replay-early-close-out", "--frames 3");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fs::last_write_time(game / "start.ini"), stamp) << "start.ini was written";
    EXPECT_EQ(ReadBytes(game / "start.ini"), startBefore);
    EXPECT_FALSE(fs::exists(game / "temp"));
}

}  // namespace

namespace {

// Steps that capture the same frame each keep their picture and their state file.
TEST(Replay, StepsThatCaptureTheSameFrameKeepEveryPictureAndStateFile) {
    const ReplayRun run("replay-same-frame", "shot first\n1 capture second\n1 capture third\n30 end\n", 100);
    EXPECT_EQ(run.status, 0) << run.Errors();
    const std::string state = run.NamedState("first");
    // Needed for the loop below: three missing state files would compare equal as empty texts.
    EXPECT_FALSE(state.empty());
    for (const char* name : {"first", "second", "third"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadPngSize(run.Named(name)).width, 640);
        EXPECT_EQ(run.NamedState(name), state);  // the same frame
    }
}

// The unlocks and rankings are in the state dump, as lists a wait can name.
TEST(Replay, TheStateDumpCarriesTheUnlocksAndRankingsAndAWaitCanNameThem) {
    // The lists are compared as text, both by the waits and by StateValue, so they must be spelled
    // exactly as the dump writes them, without spaces.
    const std::string weapons = "[1,0,1,0,0,0,0,0,0,1]", companions = "[0,1,0,0,1]";
    const std::string scores =
        "[[31000,21000,11000],[30000,20000,10000],[30000,20000,10000],[30000,20000,10000],[30000,20000,10000],"
        "[0,0,0],[0,0,0]]";
    const std::string hits = "[[10,5,3],[12,6,4]]", damage = "[[1000,500,300],[1200,600,400]]";
    const ReplayRun run("replay-unlocks", "wait weaponsOwned " + weapons + "\nwait companionsUnlocked " + companions +
                                              "\nwait scoreRanking " + scores + "\nwait comboHitsRanking " + hits +
                                              "\nwait comboDamageRanking " + damage + "\n1 capture met\n10 end\n",
                        200, {}, "", [](const fs::path& game) {
                            // The edits go through whole texts in binary mode, which leaves the
                            // line ends of the other lines as they were.
                            std::string start = ReadBytes(game / "start.ini");
                            start = WithLine(WithLine(start, 9, "1,0,1,0,0,0,0,0,0,1"), 12, "0,1,0,0,1");
                            std::ofstream(game / "start.ini", std::ios::binary) << start;
                            // Built in full before the stream below opens the file, because
                            // opening it for writing empties it.
                            const std::string scr =
                                WithLine(WithLine(ReadBytes(game / "scr.ini"), 1, "31000,21000,11000"), 10,
                                         "12,1200,6,600,4,400");
                            std::ofstream(game / "scr.ini", std::ios::binary) << scr;
                        });
    EXPECT_EQ(run.status, 0) << run.Errors();
    const std::string met = run.NamedState("met");
    EXPECT_EQ(StateValue(met, "weaponsOwned"), weapons);
    EXPECT_EQ(StateValue(met, "companionsUnlocked"), companions);
    EXPECT_EQ(StateValue(met, "scoreRanking"), scores);
    EXPECT_EQ(StateValue(met, "comboHitsRanking"), hits);
    EXPECT_EQ(StateValue(met, "comboDamageRanking"), damage);
}

// --frames ends the run while a wait is still pending, as a wait that was not met (status 3).
TEST(Replay, FramesBoundTheRunWhileAWaitIsPending) {
    // The wait limit of 2000 lies far beyond the 100 frames, so it is the frame bound that ends
    // this run.
    const ReplayRun run("replay-frames-bound", "wait screenMode 5\n", 100, {}, "--wait-limit 2000");
    EXPECT_EQ(run.status, 3) << run.Errors();
    // The bound counts from run.progress, not from frame 0: the last frame is that many frames
    // further on.
    EXPECT_EQ(StateNumber(run.state, "frame"), static_cast<double>(run.progress + 100));
    EXPECT_NE(run.Errors().find("screenMode did not become 5 by frame"), std::string::npos) << run.Errors();
}

}  // namespace
