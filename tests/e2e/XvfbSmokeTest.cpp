#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameFolder.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

using support::Spawn;
using support::WaitForExit;

// Waits until the X server of the display (":N") listens on its socket, at most ten seconds: on a busy
// machine it may take longer to come up than a program started after it waits.
void WaitForDisplay(const std::string& display) {
    const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(XvfbSmoke, TheGameShowsItsWindowAndEndsCleanlyOnAClose) {
    if (Capture("command -v Xvfb").empty() || Capture("command -v xwininfo").empty())
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    const fs::path game = MakeSampleGameCopy("xvfb-smoke");
    const std::string display = ":" + std::to_string(50 + getpid() % 200);
    pid_t server = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    ASSERT_GT(server, 0);
    WaitForDisplay(display);

    pid_t gamePid = Spawn({(fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string()},
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SIDEBRAWL_GAME_DIR=" + game.string()});
    ASSERT_GT(gamePid, 0);
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = Capture("xwininfo -root -tree -display " + display + " 2>/dev/null").find("sidebrawl") !=
                std::string::npos;
    }
    EXPECT_TRUE(shown) << "no window named sidebrawl appeared";
    kill(gamePid, SIGTERM);  // the window system's close request
    EXPECT_EQ(WaitForExit(gamePid, std::chrono::seconds(20)), 0);
    EXPECT_FALSE(fs::exists(game / "temp"));
    kill(server, SIGTERM);
    WaitForExit(server, std::chrono::seconds(5));
}

// A real window on a virtual X display: the keys come through the XTEST extension (xdotool), as from a
// keyboard, and the screenshot from the display (FFmpeg's x11grab), so nothing in the game is there for the
// test. O on the title starts the story, a held Enter advances its opening conversation, and the picture
// then shows the stage, not the title.
TEST(XvfbSmoke, ScriptedKeysPlayIntoTheFirstStageOnARealWindow) {
    if (Capture("command -v Xvfb").empty() || Capture("command -v xdotool").empty() ||
        Capture("command -v ffmpeg").empty())
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is not installed";
    const fs::path game = MakeSampleGameCopy("xvfb-play");
    // start.ini with bare line feeds, which the reader takes as line ends and the save never writes: after the
    // close the file shows whether the save ran.
    std::string settings = ReadBytes(game / "start.ini");
    settings.erase(std::remove(settings.begin(), settings.end(), '\r'), settings.end());
    std::ofstream(game / "start.ini", std::ios::binary) << settings;
    const std::string display = ":" + std::to_string(250 + getpid() % 200);
    pid_t server = Spawn({"Xvfb", display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {});
    ASSERT_GT(server, 0);
    WaitForDisplay(display);
    pid_t gamePid = Spawn({(fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string()},
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SIDEBRAWL_GAME_DIR=" + game.string()});
    ASSERT_GT(gamePid, 0);
    const std::string xdotool = "DISPLAY=" + display + " xdotool ";
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = Capture(xdotool + "search --name sidebrawl 2>/dev/null | head -n 1");
    }
    ASSERT_FALSE(window.empty()) << "no window named sidebrawl appeared";
    window.erase(window.find_last_not_of("\n") + 1);
    Capture(xdotool + "windowfocus " + window);
    // Each key stays down over several frames, as a finger would hold it; O is tried until the title (after
    // the data folder's preparation) takes it, and does nothing in the stage.
    auto hold = [&](const std::string& key, int ms) {
        Capture(xdotool + "keydown " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Capture(xdotool + "keyup " + key);
    };
    for (int i = 0; i < 16; ++i) {
        hold("o", 120);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    hold("Return", 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path shot = game.parent_path() / "xvfb-stage.png";
    Capture("ffmpeg -loglevel error -f x11grab -video_size 640x480 -i " + display + " -frames:v 1 -y '" +
            shot.string() + "' 2>&1");
    const PngPixels picture = ReadPngPixels(shot);
    ASSERT_EQ(picture.width, 640) << "no screenshot";
    ASSERT_EQ(picture.height, 480);
    // The title's background (#3C3478) is gone, and the stage shows more than a black screen.
    const uint32_t titleBackground = 0x3C3478;
    int lit = 0, title = 0;
    for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8) {
            const uint32_t rgb = picture.At(x, y) & 0xFFFFFF;
            lit += rgb != 0 ? 1 : 0;
            title += rgb == titleBackground ? 1 : 0;
        }
    EXPECT_LT(title, 100) << "the title is still shown";
    EXPECT_GT(lit, 500) << "the screen is black";
    kill(gamePid, SIGTERM);
    EXPECT_EQ(WaitForExit(gamePid, std::chrono::seconds(20)), 0);
    EXPECT_FALSE(fs::exists(game / "temp"));
    const std::string saved = ReadBytes(game / "start.ini");
    EXPECT_NE(saved, settings) << "start.ini was not saved";
    EXPECT_NE(saved.find("\r\n"), std::string::npos) << saved;
    kill(server, SIGTERM);
    WaitForExit(server, std::chrono::seconds(5));
}

// The back buffer does not depend on where it is shown: the same replay captured in a real full-screen window
// (1920 × 1080, whatever renderer SDL picks there, a software OpenGL without a graphics card) and headless
// gives the same pixels, turned, scaled, additive and text draws included.
TEST(XvfbSmoke, ARealWindowAndAHeadlessRunDrawTheSamePictures) {
    if (Capture("command -v Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string display = ":" + std::to_string(450 + getpid() % 200);
    pid_t server = Spawn({"Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {});
    ASSERT_GT(server, 0);
    WaitForDisplay(display);
    const std::string keys =
        "wait titleItem 1\n10 capture title\n20 O down\n22 O up\nwait conversationActive 1\n"
        "30 capture talk\n31 Enter down\nwait conversationActive 0\n1 Enter up\n"
        "10 Right down\n90 capture walk\n100 Right up\n110 Z down\n112 Z up\n116 Z down\n118 Z up\n"
        "124 capture attack\n200 X down\n280 capture charge\n290 X up\n300 capture release\n320 end\n";
    const char* const kShots[] = {"title", "talk", "walk", "attack", "charge", "release"};
    std::vector<fs::path> outs;
    for (const std::string where : {"window", "headless"}) {
        const fs::path game = MakeSampleGameCopy("xvfb-same-" + where);
        const fs::path keyFile = game.parent_path() / "keys.txt";
        std::ofstream(keyFile) << keys;
        const fs::path out = game.parent_path() / "out";
        const std::string prefix = where == "window" ? "env SDL_VIDEODRIVER=x11 DISPLAY=" + display : "";
        EXPECT_EQ(RunReplay(game, out, "--seed 5 --frames 20000 --keys '" + keyFile.string() + "'", prefix), 0)
            << ReadBytes(out.string() + ".stderr");
        outs.push_back(out);
    }
    kill(server, SIGTERM);
    WaitForExit(server, std::chrono::seconds(5));
    for (const char* shot : kShots) {
        const PngPixels window = ReadPngPixels(outs[0] / (std::string(shot) + ".png"));
        const PngPixels headless = ReadPngPixels(outs[1] / (std::string(shot) + ".png"));
        ASSERT_EQ(window.width, 640) << shot;
        ASSERT_EQ(headless.width, 640) << shot;
        EXPECT_TRUE(window.argb == headless.argb) << shot << " differs";
    }
}

}  // namespace
