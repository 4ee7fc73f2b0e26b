/*
 * Runs the game through the replay driver with short key scripts and checks the title screen from
 * its first frame to leaving it, by the story start or by quitting. Each test builds a ReplayRun,
 * then reads its exit status, its final state text and the files left in its game folder. Only the
 * brightening test also looks at captured pictures, through PixelAt.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    // No real channel is negative, so a picture that could not be read is not mistaken for black.
    int r = -1, g = -1, b = -1;
};

Rgb PixelAt(const fs::path& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return {};
    // The pitch is in bytes and may include padding, so a quarter of it, not the width, is the row
    // step in 32-bit pixels.
    const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_FreeSurface(s);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

TEST(TitleReplay, TheTitleAppearsAtStartUpBrighteningFromGrey) {
    ReplayRun run("title-shown", "", 45, {1, 40});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(StateHas(run.state, "screenMode", "2")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "titleItem", "1")) << run.state;
    // The title picture's background (#3C3478), grey-tinted on the first frame, whole after the fade.
    const Rgb first = PixelAt(run.Capture(1), 600, 100);
    const Rgb settled = PixelAt(run.Capture(40), 600, 100);
    EXPECT_NEAR(settled.r, 0x3C, 12);
    EXPECT_NEAR(settled.g, 0x34, 12);
    EXPECT_NEAR(settled.b, 0x78, 12);
    // With the settled blue at 0x78 (120), the first frame's must be below 100.
    EXPECT_LT(first.b, settled.b - 20);
    EXPECT_FALSE(fs::exists(run.game / "temp"));
}

TEST(TitleReplay, OOnTheFirstItemStartsTheStoryAtOnce) {
    ReplayRun run("title-quick-start", "10 O down\n12 O up\n", 30);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(StateHas(run.state, "quickStartFlag", "-1")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "gameMode", "1")) << run.state;
    // The quit cases below end with 1 here, so 0 tells a story start from a quit.
    EXPECT_TRUE(StateHas(run.state, "titleQuitFlag", "0")) << run.state;
}

TEST(TitleReplay, EscAndTheQuitItemFadeOutAndEndTheProgramCleanly) {
    struct Case {
        const char* name;
        const char* keys;
        long lastFrame;  // presented before the end (the fade's last frame is not), counted from the
                         // title's first frame, at which the script's wait for the title is met
    };
    // Both runs end 29 frames after the deciding key: Esc at 10 gives 39, Enter at 30 gives 59.
    const Case cases[] = {
        {"title-esc", "10 Esc down\n11 Esc up\n", 39},
        {"title-quit-item", "10 Down down\n11 Down up\n20 Down down\n21 Down up\n30 Enter down\n31 Enter up\n", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRun run(c.name, c.keys, 300);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(StateHas(run.state, "titleQuitFlag", "1")) << run.state;
        // Adding progress turns the title-based count into the run's own frame number.
        EXPECT_TRUE(StateHas(run.state, "frame", std::to_string(run.progress + c.lastFrame))) << run.state;
        EXPECT_FALSE(fs::exists(run.game / "temp")) << "the data folder was not removed";
        EXPECT_TRUE(fs::exists(run.game / "start.ini"));
    }
}

}  // namespace
