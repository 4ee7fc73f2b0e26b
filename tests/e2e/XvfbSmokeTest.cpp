#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameFolder.h"
#include "support/CaseNames.h"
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

std::string Capture(const std::string& command) { return support::RunCapturing(command).output; }

// An X server of its own on display ":N" for as long as the object lives, and on request a window manager
// on it (Matchbox, which shows every window full screen and honours full-screen requests).
class VirtualDisplay {
public:
    VirtualDisplay(int number, const std::string& size) : name_(":" + std::to_string(number)) {
        server_ = Spawn({"Xvfb", name_, "-screen", "0", size + "x24", "-nolisten", "tcp"}, {});
        if (server_ > 0) WaitForDisplay(name_);
    }
    ~VirtualDisplay() {
        for (pid_t pid : {manager_, server_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            WaitForExit(pid, std::chrono::seconds(5));
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name_; }
    bool Up() const { return server_ > 0; }

    // True once the manager has announced itself on the root window (at most five seconds).
    bool StartWindowManager() {
        manager_ = Spawn({"matchbox-window-manager", "-use_titlebar", "no"}, {"DISPLAY=" + name_});
        for (int i = 0; manager_ > 0 && i < 100; ++i) {
            if (Capture("xprop -display " + name_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                    .find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The whole screen as FFmpeg's x11grab sees it, without the pointer.
    PngPixels Grab(const fs::path& png) const {
        Capture("ffmpeg -loglevel error -f x11grab -draw_mouse 0 -i " + name_ + " -frames:v 1 -y '" + png.string() +
                "' 2>&1");
        return ReadPngPixels(png);
    }

private:
    std::string name_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

TEST(XvfbSmoke, TheGameShowsItsWindowAndEndsCleanlyOnAClose) {
    if (Capture("command -v Xvfb").empty() || Capture("command -v xwininfo").empty())
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    const fs::path game = MakeSampleGameCopy("xvfb-smoke");
    const VirtualDisplay screen(50 + getpid() % 200, "1024x768");
    ASSERT_TRUE(screen.Up());
    const std::string& display = screen.Name();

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
    const VirtualDisplay screen(250 + getpid() % 200, "640x480");
    ASSERT_TRUE(screen.Up());
    const std::string& display = screen.Name();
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
    const PngPixels picture = screen.Grab(game.parent_path() / "xvfb-stage.png");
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
}

// The back buffer does not depend on where it is shown: the same replay captured in a real full-screen window
// (1920 × 1080, whatever renderer SDL picks there, a software OpenGL without a graphics card) and headless
// gives the same pixels, turned, scaled, additive and text draws included.
TEST(XvfbSmoke, ARealWindowAndAHeadlessRunDrawTheSamePictures) {
    if (Capture("command -v Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    const VirtualDisplay screen(450 + getpid() % 200, "1920x1080");
    ASSERT_TRUE(screen.Up());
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
        const std::string prefix = where == "window" ? "env SDL_VIDEODRIVER=x11 DISPLAY=" + screen.Name() : "";
        EXPECT_EQ(RunReplay(game, out, "--seed 5 --frames 20000 --keys '" + keyFile.string() + "'", prefix), 0)
            << ReadBytes(out.string() + ".stderr");
        outs.push_back(out);
    }
    for (const char* shot : kShots) {
        const PngPixels window = ReadPngPixels(outs[0] / (std::string(shot) + ".png"));
        const PngPixels headless = ReadPngPixels(outs[1] / (std::string(shot) + ".png"));
        ASSERT_EQ(window.width, 640) << shot;
        ASSERT_EQ(headless.width, 640) << shot;
        EXPECT_TRUE(window.argb == headless.argb) << shot << " differs";
    }
}

// How a screen shows a 640 × 480 frame scaled to its height or width keeping its shape, centred between
// black bars: the bar pixels that are not black, and the frame pixels whose scaled counterpart (the screen
// pixel under the centre of the frame pixel) lies outside the colours of the frame pixel and its eight
// neighbours, as any filtering of the frame keeps it.
struct Letterbox {
    int litBarPixels = 0;
    int framePixelsOff = 0;
};

Letterbox CompareLetterboxed(const PngPixels& screen, const PngPixels& frame) {
    Letterbox result;
    const double scale = std::min(screen.width / 640.0, screen.height / 480.0);
    const int left = (screen.width - static_cast<int>(640 * scale)) / 2;
    const int top = (screen.height - static_cast<int>(480 * scale)) / 2;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const bool inFrame = x >= left && x < screen.width - left && y >= top && y < screen.height - top;
            if (!inFrame && (screen.At(x, y) & 0xFFFFFF) != 0) ++result.litBarPixels;
        }
    constexpr int kTolerance = 8;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t shown = screen.At(left + static_cast<int>((x + 0.5) * scale),
                                             top + static_cast<int>((y + 0.5) * scale));
            bool within = true;
            for (int shift : {0, 8, 16}) {
                int low = 255, high = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int channel = static_cast<int>(
                            frame.At(std::clamp(x + dx, 0, 639), std::clamp(y + dy, 0, 479)) >> shift & 0xFF);
                        low = std::min(low, channel);
                        high = std::max(high, channel);
                    }
                const int value = static_cast<int>(shown >> shift & 0xFF);
                within = within && value >= low - kTolerance && value <= high + kTolerance;
            }
            result.framePixelsOff += within ? 0 : 1;
        }
    return result;
}

// The game in a real full-screen window on a 1920 × 1080 display shows the whole title, scaled to
// 1440 × 1080 between black bars, the same as the headless title: on a bare X server, where nobody carries
// out its request for full screen, and under a window manager. The title's animated box outlines are all that
// may differ.
struct Desktop {
    const char* name;
    bool windowManager;
};
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

class FullScreenWindow : public ::testing::TestWithParam<Desktop> {};

TEST_P(FullScreenWindow, ShowsTheWholeFrameLetterboxedAsTheHeadlessTitle) {
    const Desktop& c = GetParam();
    if (Capture("command -v Xvfb").empty() || Capture("command -v ffmpeg").empty())
        GTEST_SKIP() << "Xvfb or ffmpeg is not installed";
    if (c.windowManager && Capture("command -v matchbox-window-manager").empty())
        GTEST_SKIP() << "matchbox-window-manager is not installed";
    const fs::path headlessGame = MakeSampleGameCopy(std::string("xvfb-cover-headless-") + c.name);
    const fs::path keyFile = headlessGame.parent_path() / "keys.txt";
    std::ofstream(keyFile) << "wait titleItem 1\n60 capture title\n61 end\n";  // after the title's fade-in
    const fs::path out = headlessGame.parent_path() / "out";
    ASSERT_EQ(RunReplay(headlessGame, out, "--seed 5 --frames 5000 --keys '" + keyFile.string() + "'"), 0)
        << ReadBytes(out.string() + ".stderr");
    const PngPixels title = ReadPngPixels(out / "title.png");
    ASSERT_EQ(title.width, 640);
    const uint32_t titleBackground = title.At(320, 40) & 0xFFFFFF;

    VirtualDisplay display(650 + (c.windowManager ? 200 : 0) + getpid() % 200, "1920x1080");
    ASSERT_TRUE(display.Up());
    if (c.windowManager) {
        ASSERT_TRUE(display.StartWindowManager()) << "the window manager did not start";
    }
    const fs::path game = MakeSampleGameCopy(std::string("xvfb-cover-") + c.name);
    const pid_t gamePid = Spawn({(fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string()},
                                {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                 "SIDEBRAWL_GAME_DIR=" + game.string()});
    ASSERT_GT(gamePid, 0);
    // The title is up once its background shows on the screen, wherever that is (after the start-up's
    // progress frames); the grab after that is the one compared.
    const fs::path shot = game.parent_path() / "screen.png";
    auto showsTitle = [&](const PngPixels& screen) {
        int background = 0;
        for (int y = 0; y < screen.height; y += 16)
            for (int x = 0; x < screen.width; x += 16)
                background += (screen.At(x, y) & 0xFFFFFF) == titleBackground ? 1 : 0;
        return background > 100;
    };
    bool titleShown = false;
    for (int i = 0; i < 100 && !titleShown; ++i) {
        titleShown = showsTitle(display.Grab(shot));
        if (!titleShown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const PngPixels screen = display.Grab(shot);
    // The start-up's choice of renderer leaves none of llvmpipe's drawing threads behind.
    std::string threadNames;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(gamePid) + "/task"))
        threadNames += ReadBytes(task.path() / "comm");
    EXPECT_EQ(threadNames.find("llvmpipe"), std::string::npos) << threadNames;
    kill(gamePid, SIGTERM);
    EXPECT_EQ(WaitForExit(gamePid, std::chrono::seconds(20)), 0);
    ASSERT_TRUE(titleShown) << "the title did not appear: " << shot;
    ASSERT_EQ(screen.width, 1920);
    ASSERT_EQ(screen.height, 1080);
    const Letterbox shown = CompareLetterboxed(screen, title);
    EXPECT_EQ(shown.litBarPixels, 0) << shot;
    EXPECT_LT(shown.framePixelsOff, 640 * 480 / 100) << shot;
}

INSTANTIATE_TEST_SUITE_P(BareOrManaged, FullScreenWindow,
                         ::testing::Values(Desktop{"Bare", false}, Desktop{"Managed", true}),
                         support::NamedByField());

}  // namespace
