// Both characters played from the keyboard: the first on the first sample stage (walking, a jump, a two-step
// combo, a charge release and a guard), the second chosen on the selection menu for the practice stage
// (punches and a kick, a standing charge move, a double jump with a charge kick), each step waited for in
// the replay's state.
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

TEST(PlayerReplay, SecondCharacterPunchesKicksChargesAndDoubleJumpsInPractice) {
    const char* keys =
        // The selection menu: practice mode, then the second character, then start.
        "10 Enter down\n12 Enter up\nwait screenMode 4\n"
        "30 Right down\n32 Right up\nwait gameMode 2\n"
        "10 Up down\n12 Up up\nwait selectRow 2\n"
        "10 Left down\n12 Left up\nwait selectedCharacter 2\n"
        "20 Enter down\n22 Enter up\nwait selectRow 5\n"
        "20 Enter down\n22 Enter up\nwait screenMode 1\nwait playerAction ATKSTART\n"
        // Away from the first two enemies, then two punches and a kick.
        "1 Right down\nwait playerAction ID\n60 Right up\n"
        "70 Z down\n72 Z up\nwait playerAction ATK1\n4 Z down\n6 Z up\nwait playerAction ATK2\n"
        "4 Z down\n6 Z up\nwait shownMoveName ターンキック\n"
        // A standing charge of 95 frames: the upper kick.
        "20 X down\n115 X up\nwait shownMoveName アッパーキック\n"
        // A jump, a double jump while falling, and a charge released while rising again.
        "40 Space down\nwait playerAction JUMP\n2 Space up\n5 X down\n30 Space down\n"
        "wait playerAction JUMP2\n2 Space up\n6 X up\nwait shownMoveName チャージキック\n";
    // The menu with the second character, a punch, the kick, the upper kick, the spin of the double jump and
    // the charge kick.
    const std::vector<long> captures = {287, 853, 882, 999, 1063, 1073};
    ReplayRun run("second-character-moves", keys, 1187, captures, "--wait-limit 1000");
    ASSERT_EQ(run.status, 0) << ReadBytes(run.out.string() + ".stderr");
    EXPECT_TRUE(StateHas(run.state, "screenMode", "1")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "selectedCharacter", "2")) << run.state;
    EXPECT_TRUE(StateHas(run.state, "playerAction", "\"\"")) << run.state;  // landed
    EXPECT_TRUE(StateHas(run.state, "livesLeft", "5")) << run.state;
    for (long f : captures) {
        const PngSize size = ReadPngSize(run.Capture(f));
        EXPECT_EQ(size.width, 640) << f;
        EXPECT_EQ(size.height, 480) << f;
    }
}

}  // namespace
