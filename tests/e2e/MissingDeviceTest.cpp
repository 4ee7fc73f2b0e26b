// Without an audio device, or without a display to show the window on, the real program ends at start-up
// with the original's message and status 1, after its shut-down: the data folder is removed and the
// settings, not yet read, are left as they were. A display that cannot be reached is not taken for a
// headless run (SDL would fall back to its offscreen driver by itself, and the game would run unseen).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/GameFolder.h"
#include "shell/FormQV.h"
#include "support/CaseNames.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

struct MissingDevice {
    const char* name;
    const char* environment;  // given to env(1) before the program
    const char* message;
};

void PrintTo(const MissingDevice& device, std::ostream* out) { *out << device.name; }

class MissingDeviceTest : public ::testing::TestWithParam<MissingDevice> {};

TEST_P(MissingDeviceTest, TheRealProgramEndsAtStartUpWithTheMessage) {
    const MissingDevice& device = GetParam();
    const fs::path game = MakeSampleGameCopy(std::string("missing-device-") + device.name);
    const std::string settings = ReadBytes(game / "start.ini");
    const std::string command = std::string("timeout 60 env ") + device.environment + " SIDEBRAWL_GAME_DIR='" +
                                game.string() + "' '" + (fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string() +
                                "' 2>&1";
    const support::CapturedRun run = support::RunCapturing(command);
    const std::string& report = run.output;
    const int status = run.status;

    ASSERT_TRUE(WIFEXITED(status)) << report;
    EXPECT_EQ(WEXITSTATUS(status), kExitStartupFailure) << report;
    EXPECT_NE(report.find(device.message), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(game / "temp"));
    EXPECT_EQ(ReadBytes(game / "start.ini"), settings);
}

INSTANTIATE_TEST_SUITE_P(
    AudioAndDisplay, MissingDeviceTest,
    ::testing::Values(MissingDevice{"NoAudioDevice", "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver",
                                    "Failed.: Could not initialize DirectSound.  This sample is exiting."},
                      MissingDevice{"NoDisplay", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                                    "エラー？？: DXが対応していない可能性があります‥？"}),
    support::NamedByField());

}  // namespace
