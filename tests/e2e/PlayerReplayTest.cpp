// The first character played from the keyboard on the first sample stage: walking, a jump, a two-step
// combo, a charge release and a guard, each waited for in the replay's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(PlayerReplay, WalkJumpComboChargeAndGuardOnTheFirstStage) {
    const char* keys =
        "10 O down\n12 O up\n"
        "wait playerAction ATKSTART\n"
        // The stage's opening conversation: a held confirm key advances it to its end.
        "wait conversationActive 1\n1 Enter down\nwait conversationActive 0\n1 Enter up\n"
        "40 Right down\nwait playerAction ID\n20 Right up\n"
        "30 Space down\nwait playerAction JUMP\n2 Space up\n"
        "60 Z down\nwait playerAction ATK1\n2 Z up\n6 Z down\n8 Z up\nwait playerAction ATK2\n"
        "40 X down\n70 X up\nwait shownMoveName チャージピアス\n"
        "40 C down\nwait playerAction DEF\n30 C up\n";
    std::vector<long> captures;
    for (long f = 60; f <= 460; f += 20) captures.push_back(f);
    ReplayRun run("player-moves", keys, 900, captures, "--wait-limit 300");
    ASSERT_EQ(run.status, 0) << ReadBytes(run.out.string() + ".stderr");
    EXPECT_TRUE(StateHas(run.state, "screenMode", "1")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "playerAction", "\"\"")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "livesLeft", "5")) << run.state;
    for (long f : captures) {
        const PngSize size = ReadPngSize(run.Capture(f));
        EXPECT_EQ(size.width, 640) << f;
        EXPECT_EQ(size.height, 480) << f;
    }
}

}  // namespace
