// Without an audio device the real program ends at start-up with the original's message and status 1,
// after its shut-down: the data folder is removed and the settings, not yet read, are left as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"
#include "shell/FormQV.h"

namespace fs = std::filesystem;

TEST(NoAudioDevice, TheRealProgramEndsAtStartUpWithTheMessage) {
    const fs::path game = MakeSampleGameCopy("no-audio-device");
    const std::string settings = ReadBytes(game / "start.ini");
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver SIDEBRAWL_GAME_DIR='" +
                                game.string() + "' '" + (fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string() +
                                "' 2>&1";
    std::string report;
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, program)) > 0;) report.append(buffer, n);
    const int status = pclose(program);

    ASSERT_TRUE(WIFEXITED(status)) << report;
    EXPECT_EQ(WEXITSTATUS(status), kExitStartupFailure) << report;
    EXPECT_NE(report.find("Failed.: Could not initialize DirectSound.  This sample is exiting."), std::string::npos)
        << report;
    EXPECT_FALSE(fs::exists(game / "temp"));
    EXPECT_EQ(ReadBytes(game / "start.ini"), settings);
}
