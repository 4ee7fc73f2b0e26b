// The short soak: seeded random keys round the title, the options, the selection menu and every game mode,
// with conversations, pauses and a game over, on a copy of the sample game (the long run is scripts/soak).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = SIDEBRAWL_BINARY_DIR;

struct SoakRun {
    int status = -1;
    std::string report;
};

SoakRun Soak(const std::string& name, const std::string& args) {
    const fs::path game = MakeSampleGameCopy(name);
    const fs::path report = game.parent_path() / "soak.stderr";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                (kBuild / "sidebrawl-soak").string() + "' --game-dir '" + game.string() + "' " + args +
                                " 2> '" + report.string() + "'";
    const int status = std::system(command.c_str());
    return SoakRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(report)};
}

TEST(Soak, TenThousandFramesRoundEveryScreenAndModeAndEndWithTheSettingsWhole) {
    const SoakRun run = Soak("soak-recording", "--recording --every-mode --seed 1 --frames 10000");
    ASSERT_EQ(run.status, 0) << run.report;
    EXPECT_NE(run.report.find("game mode 5: started"), std::string::npos) << run.report;
    const SoakRun again = Soak("soak-recording-again", "--recording --every-mode --seed 1 --frames 10000");
    EXPECT_EQ(again.report, run.report) << "the same seed played differently";
}

TEST(Soak, TheRealRendererPlaysFifteenHundredFrames) {
    const SoakRun run = Soak("soak-sdl", "--seed 2 --frames 1500");
    EXPECT_EQ(run.status, 0) << run.report;
}

}  // namespace
