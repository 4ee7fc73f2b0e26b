// The first story stage from the title's quick start, in the replay driver: its opening conversation runs
// into play, the player walks to the enemy and defeats it with real hits (the quick start asks for one
// kill), the stage clears, and the clear conversation leads to the second stage through its title card.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// The share of the picture between the letterbox bands that is lit (any channel at 0x30 or more).
double LitShare(const PngPixels& picture) {
    long lit = 0, all = 0;
    for (int y = 30; y < 450; ++y)
        for (int x = 0; x < picture.width; ++x, ++all) {
            const uint32_t p = picture.At(x, y);
            lit += ((p >> 16) & 0xFF) >= 0x30 || ((p >> 8) & 0xFF) >= 0x30 || (p & 0xFF) >= 0x30 ? 1 : 0;
        }
    return all == 0 ? 0 : static_cast<double>(lit) / static_cast<double>(all);
}

// Lit pixels (text) inside a rectangle of the picture.
long LitPixelsIn(const PngPixels& picture, int left, int top, int right, int bottom) {
    long lit = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) lit += (picture.At(x, y) & 0xFFFFFF) > 0x404040 ? 1 : 0;
    return lit;
}

TEST(StageReplay, OpeningTalkIntoPlayAKillClearsTheStageAndItsTalkLeadsToTheSecondStage) {
    const char* keys =
        "10 O down\n12 O up\nwait screenMode 1\n"
        // The opening conversation, advanced by a held confirm key, through its cut-scene bars.
        "wait conversationActive 1\n1 Enter down\nwait gameSubState 2\n0 capture cutscene\n"
        "wait conversationActive 0\n1 Enter up\n40 capture play\n"
        // Walk to the nearest enemy and attack it until the kill is booked.
        "while enemiesToDefeat 1\n"
        "  while nearestEnemySide Right\n1 Right down\n6 Right up\ndone\n"
        "  while nearestEnemySide Left\n1 Left down\n6 Left up\ndone\n"
        "  2 Z down\n5 Z up\n"
        "done\n0 capture killed\n"
        // The clear conversation, advanced by a held confirm key, released before the title card may be
        // skipped; the card holds with the results until a key.
        "wait conversationActive 1\n0 capture clear-talk\n30 Enter down\n"
        "wait screenMode 6\n0 capture card\n10 Enter up\n"
        "wait stageNameTimer 49\n20 capture card-results\n30 Enter down\n34 Enter up\n"
        "wait screenMode 1\n0 capture second-stage\n60 capture second-stage-play\n60 end\n";
    ReplayRun run("stage-replay", keys, 3000, {}, "--wait-limit 1200");
    ASSERT_EQ(run.status, 0) << run.Errors();

    // The opening talk: its cut-scene bars, then play with the world shown again.
    const std::string cutscene = run.NamedState("cutscene");
    EXPECT_TRUE(StateHas(cutscene, "conversationActive", "1")) << cutscene;
    const std::string play = run.NamedState("play");
    EXPECT_TRUE(StateHas(play, "screenMode", "1")) << play;
    EXPECT_TRUE(StateHas(play, "gameSubState", "0")) << play;
    EXPECT_TRUE(StateHas(play, "worldHidden", "0")) << play;
    EXPECT_TRUE(StateHas(play, "enemiesToDefeat", "1")) << play;
    EXPECT_GT(LitShare(ReadPngPixels(run.Named("play"))), 0.8) << "the stage is not shown after its opening talk";

    // The kill: booked with its score after hits that scored and made a combo; the field is empty and the
    // clear countdown runs.
    const std::string killed = run.NamedState("killed");
    EXPECT_TRUE(StateHas(killed, "enemiesToDefeat", "0")) << killed;
    EXPECT_TRUE(StateHas(killed, "enemiesActive", "0")) << killed;
    EXPECT_GT(StateNumber(killed, "score"), 100) << killed;  // the ant's 100 and its hits
    EXPECT_GT(StateNumber(killed, "bestComboHits"), 0) << killed;
    EXPECT_GT(StateNumber(killed, "stageClearDelay"), 0) << killed;
    EXPECT_LT(StateNumber(killed, "stageClearDelay"), 120) << killed;
    const std::string clear = run.NamedState("clear-talk");
    EXPECT_TRUE(StateHas(clear, "stageName", "\"stg1\"")) << clear;
    EXPECT_TRUE(StateHas(clear, "stageClearDelay", "0")) << clear;

    // The clear talk's stage change: the second stage's title card with the results, then play there.
    const std::string card = run.NamedState("card");
    EXPECT_TRUE(StateHas(card, "stageName", "\"stg2\"")) << card;
    EXPECT_TRUE(StateHas(card, "stageNameResultFlag", "1")) << card;
    const PngPixels results = ReadPngPixels(run.Named("card-results"));
    ASSERT_EQ(results.width, 640);
    EXPECT_GT(LitPixelsIn(results, 20, 130, 620, 160), 100) << "no stage title";
    EXPECT_GT(LitPixelsIn(results, 220, 210, 620, 320), 400) << "no results";
    const std::string second = run.NamedState("second-stage");
    EXPECT_TRUE(StateHas(second, "stageName", "\"stg2\"")) << second;
    EXPECT_TRUE(StateHas(second, "stageNameResultFlag", "0")) << second;
    EXPECT_TRUE(StateHas(second, "conversationActive", "0")) << second;
    EXPECT_EQ(StateNumber(second, "score"), StateNumber(killed, "score"));  // a stage change keeps the score
    EXPECT_GT(LitShare(ReadPngPixels(run.Named("second-stage-play"))), 0.8) << "the second stage is not shown";

    // The clear talk's gifts are saved at the end: "グレイヴ" (weapon 9) and one of the first four
    // companions.
    const std::string settings = ReadBytes(run.game / "start.ini");
    EXPECT_NE(settings.find("\r\n1,1,1,0,0,0,0,0,1,0\r\n"), std::string::npos) << settings;  // weapons 1..3 owned at the start
    EXPECT_EQ(settings.find("\r\n0,0,0,0,0"), std::string::npos) << settings;
}

// The first stage has a knock-out conversation: it refills the hit points and decides what follows, here
// that the player gets up again. The copy's ants think every few frames and knock the player out with one
// hit.
TEST(StageReplay, AKnockOutOnTheFirstStageTalksAndThePlayerGetsUp) {
    const char* keys =
        "10 O down\n12 O up\nwait screenMode 1\n"
        "wait conversationActive 1\n1 Esc down\nwait conversationActive 0\n0 Esc up\n"
        "wait playerAction DOWN\nwait conversationActive 1\n10 capture down-talk\n20 Enter down\n"
        "wait conversationActive 0\n0 Enter up\n0 capture getting-up\n0 end\n";
    ReplayRun run("stage-knock-out", keys, 3000, {}, "--wait-limit 1000", [](const fs::path& game) {
        ASSERT_EQ(ReplaceInFile(game / "stk" / "zantwaz1.qvn", ",20,10,3.0,0,1,", ",20,999,3.0,0,1,"), 1);
        ASSERT_EQ(ReplaceInFile(game / "stk" / "stg1.stg", ",999,0,100,60", ",999,0,11,60"), 1);
    });
    ASSERT_EQ(run.status, 0) << run.Errors();
    const std::string talk = run.NamedState("down-talk");
    EXPECT_TRUE(StateHas(talk, "livesLeft", "4")) << talk;
    EXPECT_TRUE(StateHas(talk, "playerHp", "250")) << talk;
    const std::string up = run.NamedState("getting-up");  // to stand when its motion ends
    EXPECT_TRUE(StateHas(up, "playerAction", "\"ATKPOSE\"")) << up;
    EXPECT_TRUE(StateHas(up, "livesLeft", "4")) << up;
    EXPECT_TRUE(StateHas(up, "defeatCount", "1")) << up;
}

}  // namespace
