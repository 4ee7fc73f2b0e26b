#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

Rgb PixelAt(const fs::path& png, int x, int y) {
    const PngPixels picture = ReadPngPixels(png);
    if (picture.argb.empty()) return {};
    const uint32_t p = picture.At(x, y);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

bool Has(const std::string& state, const std::string& field, const std::string& value) {
    return state.find("\"" + field + "\": " + value + ",") != std::string::npos;
}

// A copy of the sample game, a key script and a replay of it. Key frames count from the title's entry.
struct ReplayRun {
    fs::path game, out;
    long progress = 0;
    int status = -1;
    std::string state;

    ReplayRun(const std::string& name, const std::string& keys, long frames, const std::vector<long>& captures = {}) {
        game = MakeSampleGameCopy(name);
        progress = PreparationFrames(game);
        out = game.parent_path() / (name + "-out");
        const fs::path script = game.parent_path() / "keys.txt";
        std::ofstream(script) << "wait titleItem 1\n" << keys;
        std::string args = "--keys '" + script.string() + "' --state --frames " + std::to_string(progress + frames);
        for (size_t i = 0; i < captures.size(); ++i)
            args += (i == 0 ? " --capture " : ",") + std::to_string(progress + captures[i]);
        status = RunReplay(game, out, args);
        state = ReadBytes(out / "state.json");
    }
    fs::path Capture(long titleFrame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", progress + titleFrame);
        return out / name;
    }
};

TEST(TitleReplay, TheTitleAppearsAtStartUpBrighteningFromGrey) {
    ReplayRun run("title-shown", "", 45, {1, 40});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.state, "screenMode", "2")) << run.state;
    EXPECT_TRUE(Has(run.state, "titleItem", "1")) << run.state;
    // The title picture's background (#3C3478), grey-tinted on the first frame, whole after the fade.
    const Rgb first = PixelAt(run.Capture(1), 600, 100);
    const Rgb settled = PixelAt(run.Capture(40), 600, 100);
    EXPECT_NEAR(settled.r, 0x3C, 12);
    EXPECT_NEAR(settled.g, 0x34, 12);
    EXPECT_NEAR(settled.b, 0x78, 12);
    EXPECT_LT(first.b, settled.b - 20);
    EXPECT_FALSE(fs::exists(run.game / "temp"));
}

TEST(TitleReplay, OOnTheFirstItemStartsTheStoryAtOnce) {
    ReplayRun run("title-quick-start", "10 O down\n12 O up\n", 30);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.state, "quickStartFlag", "-1")) << run.state;
    EXPECT_TRUE(Has(run.state, "gameMode", "1")) << run.state;
    EXPECT_TRUE(Has(run.state, "titleQuitFlag", "0")) << run.state;
}

TEST(TitleReplay, EscAndTheQuitItemFadeOutAndEndTheProgramCleanly) {
    struct Case {
        const char* name;
        const char* keys;
        long lastFrame;  // of the title, presented before the end: the fade's last frame is not
    };
    const Case cases[] = {
        {"title-esc", "10 Esc down\n11 Esc up\n", 38},
        {"title-quit-item", "10 Down down\n11 Down up\n20 Down down\n21 Down up\n30 Enter down\n31 Enter up\n", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRun run(c.name, c.keys, 300);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Has(run.state, "titleQuitFlag", "1")) << run.state;
        EXPECT_TRUE(Has(run.state, "frame", std::to_string(run.progress + c.lastFrame))) << run.state;
        EXPECT_FALSE(fs::exists(run.game / "temp")) << "the data folder was not removed";
        EXPECT_TRUE(fs::exists(run.game / "start.ini"));
    }
}

}  // namespace
