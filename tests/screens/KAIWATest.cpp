// The conversation engine: the .kai loader, the start, every command code, the windows a step opens and
// the advance keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/SoundFiles.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "support/ScratchFolder.h"
#include "screens/ConversationFixture.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kEnter;
using conversation_test::kEsc;
using conversation_test::kZ;
using conversation_test::Rec;

// Four full-width spaces (U+3000), written as escapes so that their number can be read. The window
// text is compared exactly, so one space more or less fails the gift tests.
const std::string kFourSpaces = "\u3000\u3000\u3000\u3000";

// Builds the whole expected text of a gift window, control letters included. ItemMessage("ブラシ")
// gives "PEE", the four wide spaces, then 「ブラシ」を入手しました。 The weapon and companion tests share it.
std::string ItemMessage(const std::string& item) { return "PEE" + kFourSpaces + "「" + item + "」を入手しました。"; }

class KaiwaTest : public ConversationTest {
protected:
    // Gives a loop of cases inside one TEST_F a new fixture state for each round. TearDown comes
    // first because gtest has already run SetUp for the test; the last SetUp is matched by gtest's
    // own TearDown.
    void Fresh() {
        TearDown();
        SetUp();
    }
};

// ---- The loader ---------------------------------------------------------------------------------------

TEST_F(KaiwaTest, RecordsHoldSevenItemsWithTheVoiceBeforeTheText) {
    // The items stand in file order: code, name, x, y, window type, voice, text. The second record
    // has a negative code and a negative x, so a loader that dropped the sign would show here.
    Start({{1, "", 30, 40, 2, "v001", "ティアル「こんにちは」"}, {-2, "name", -5, 7, 1, "NON", "後"}, {0}});
    const ConversationRecord& first = conversationRecords(1);
    EXPECT_EQ(first.code, 1);
    EXPECT_EQ(first.name, "");
    EXPECT_EQ(first.x, 30);
    EXPECT_EQ(first.y, 40);
    EXPECT_EQ(first.windowType, 2);
    EXPECT_EQ(first.voice, "v001");
    EXPECT_EQ(first.text, "ティアル「こんにちは」");
    const ConversationRecord& second = conversationRecords(2);
    EXPECT_EQ(second.code, -2);
    EXPECT_EQ(second.name, "name");
    EXPECT_EQ(second.x, -5);
    EXPECT_EQ(second.y, 7);
    EXPECT_EQ(second.windowType, 1);
    EXPECT_EQ(second.voice, "NON");
    EXPECT_EQ(second.text, "後");
    EXPECT_EQ(conversationRecords(3).code, 0);
}

// The two scripts differ only in the closing line end. In the first the input stops right after
// the last comma, and that must still count as a seventh, empty item and not as a missing one.
TEST_F(KaiwaTest, AnEmptyTextAtTheVeryEndIsReadLikeOneBeforeALineEnd) {
    for (const char* script : {"1,a,3,4,2,NON,", "1,a,3,4,2,NON,\r\n"}) {
        rt::DataFileReader reader;
        reader.SetBytes(script);
        ASSERT_NO_THROW(ReadConversationRecords(reader)) << script;
        EXPECT_EQ(conversationRecords(1).windowType, 2) << script;
        EXPECT_EQ(conversationRecords(1).voice, "NON") << script;
        EXPECT_EQ(conversationRecords(1).text, "") << script;
        // A trailing line end must not start a second record. Code 0 in the next place shows that
        // it was left empty.
        EXPECT_EQ(conversationRecords(2).code, 0) << script << ": one record";
    }
}

TEST_F(KaiwaTest, AScriptWithoutAnEndCodeDoesNotRunTheRecordsOfAnEarlierOne) {
    // Window code 1 waits, so the start stops at record 1. The next step runs record 2, code 3,
    // and hides the world, which proves that this record was really in the table.
    Start({{1, "", 0, 0, 0, "NON", "a"}, {3}, {0}});
    RunConversationScript();
    ASSERT_EQ(worldHidden, 1);
    // Put back by hand, without Fresh(), because the old records must still be in memory when the
    // shorter script is loaded. A leftover code 3 would then set the flag again.
    worldHidden = 0;

    Start({{2, "", 0, 0, 0, "NON", "b"}});
    EXPECT_EQ(conversationRecords(2).code, 0);
    EXPECT_EQ(conversationRecords(2).name, "");
    // Record 2 was not in the new script, so its cleared code 0 acts as the end: the step moves to
    // position 2 and stops there.
    RunConversationScript();
    EXPECT_EQ(worldHidden, 0);  // the earlier script's code 3 is gone
    EXPECT_EQ(conversationActive, 0);
    EXPECT_EQ(conversationPos, 2);
}

TEST_F(KaiwaTest, BadScriptsAndRunawayStepsAreRunTimeFailures) {
    // Code 3 goes on within the same step, so a hundred of them with no end carry the very first
    // step past the last record.
    std::vector<Rec> hundredGoingOn(100, Rec{3});
    // Code 1 waits at record 1, so no step could get far in this script. The failure must
    // therefore come from loading the 101st record.
    std::vector<Rec> hundredAndOne(100, Rec{1});
    hundredAndOne.push_back(Rec{0});
    struct Case {
        const char* what;
        std::function<void(KaiwaTest&)> run;
    };
    const Case cases[] = {
        {"missing file", [](KaiwaTest&) { StartConversation("nothere"); }},
        {"101 records", [&](KaiwaTest& t) { t.Start(hundredAndOne); }},
        {"six items in the last record",
         [](KaiwaTest& t) {
             // The second line stops after the voice, so the last record is one item short. The
             // first line is a complete end record, which shows that the loader reads on behind an
             // end code.
             t.folder_.Write("stk/t.kai", "0,\"\",0,0,0,\"NON\",\"\"\r\n0,\"\",0,0,0,\"NON\"\r\n");
             StartConversation("t");
         }},
        {"a number too big for 16 bits", [](KaiwaTest& t) { t.Start({{0, "", 40000}}); }},
        {"a step past record 100", [&](KaiwaTest& t) { t.Start(hundredGoingOn); }},
        {"a step past record 100 after an end",
         [](KaiwaTest& t) {
             // The script ends at position 1. With the position then forced to 100, the next step
             // has to fetch record 101 and must fail, although the conversation is already over.
             t.Start({{0}});
             conversationPos = 100;
             RunConversationScript();
         }},
    };
    for (const Case& c : cases) {
        // A case that throws may leave the conversation half started, so the next one must not
        // build on its state.
        Fresh();
        EXPECT_THROW(c.run(*this), rt::RuntimeFailure) << c.what;
    }

    Fresh();
    // The other side of the limit: 99 records that go on and an end as number 100 fill the table
    // exactly, and the single step of the start reaches position 100 without failing.
    std::vector<Rec> exactlyHundred(99, Rec{3});
    exactlyHundred.push_back(Rec{0});
    EXPECT_NO_THROW(Start(exactlyHundred));
    EXPECT_EQ(conversationPos, 100);
    EXPECT_EQ(conversationActive, 0);
}

// ---- The start ----------------------------------------------------------------------------------------

TEST_F(KaiwaTest, AnEmptyNameChangesNothing) {
    // Each value here differs from what a real start would leave behind, so any reset that slipped
    // through for the empty name would be seen.
    dialogueWindows(1).active = 1;
    dialogueWindows(1).shownText = "kept";
    actors(5).state = stateActing;
    scriptMoveMode(5) = 1;
    conversationPos = 4;
    stageClearDelay = 9;
    StartConversation("");
    EXPECT_EQ(conversationActive, 0);
    EXPECT_EQ(conversationPos, 4);
    EXPECT_EQ(dialogueWindows(1).active, 1);
    EXPECT_EQ(dialogueWindows(1).shownText, "kept");
    EXPECT_EQ(actors(5).state, stateActing);
    EXPECT_EQ(scriptMoveMode(5), 1);
    EXPECT_EQ(stageClearDelay, 9);
}

TEST_F(KaiwaTest, TheStartStandsTheActorsAndResetsWhatAConversationInterrupts) {
    // The three states tell the rules apart: acting and hit stun become neutral, while a dying
    // actor goes on dying. Slot 8 is not set here and must stay free, not be stood up as neutral.
    actors(5).state = stateActing;
    actors(6).state = stateDying;
    actors(7).state = stateHitStun;
    // Slot 4 belongs to the companion and is stood up only when one is selected. The last part of
    // the test repeats the walk without a companion.
    selectedCompanion = 2;
    actors(4).state = stateWalking;
    for (int s = 1; s <= 10; ++s) {
        scriptMoveMode(s) = 2;
        afterimageOn(s) = 1;
    }
    stageClearDelay = 50;
    glowFrames(1) = 30;
    chargeFlashFrames = 4;
    queuedAction = "ATK2";
    queuedMotion = "tiakam2";
    attackKeyLatch = rightKeyLatch = leftKeyLatch = upKeyLatch = downKeyLatch = 1;
    chargeFrames = 80;
    dialogueWindows(1).active = 1;
    dialogueWindows(2).active = 1;

    Start({{0}});  // ends within its first step
    EXPECT_EQ(conversationActive, 0);
    EXPECT_EQ(conversationPos, 1);
    EXPECT_EQ(dialogueWindows(1).active, 0);
    EXPECT_EQ(dialogueWindows(2).active, 0);
    EXPECT_EQ(actors(5).state, stateNeutral);
    EXPECT_EQ(actors(6).state, stateDying);
    EXPECT_EQ(actors(7).state, stateNeutral);
    EXPECT_EQ(actors(8).state, stateFree);
    EXPECT_EQ(actors(4).state, stateNeutral);
    for (int s = 1; s <= 10; ++s) {
        EXPECT_EQ(scriptMoveMode(s), 0) << s;
        EXPECT_EQ(afterimageOn(s), 0) << s;
    }
    EXPECT_EQ(stageClearDelay, 0);
    EXPECT_EQ(glowFrames(1), 0);
    EXPECT_EQ(chargeFlashFrames, 0);
    EXPECT_EQ(queuedAction, "");
    EXPECT_EQ(queuedMotion, "");
    // None of these is set to a negative value above, so a sum of 0 means that all six were reset.
    // A failure does not tell which one was not.
    EXPECT_EQ(attackKeyLatch + rightKeyLatch + leftKeyLatch + upKeyLatch + downKeyLatch + chargeFrames, 0);

    // Without a companion its slot is left as it was.
    Fresh();
    actors(4).state = stateWalking;
    Start({{0}});
    EXPECT_EQ(actors(4).state, stateWalking);
}

// ---- The codes ----------------------------------------------------------------------------------------

TEST_F(KaiwaTest, EachCodeDoesItsWorkAndGoesOnOrWaits) {
    // One row runs a script through its first step only. Code 3 followed by an end gives 2 and 0,
    // as the step goes on into the end. A code that waits gives 1 and 1, and one that leaves the
    // conversation by itself gives 1 and 0.
    struct Case {
        const char* what;
        std::vector<Rec> script;
        std::function<void()> before;
        std::function<void()> check;
        int16_t stopsAt;   // conversationPos after the first step
        int16_t running;   // conversationActive after it
    };
    const std::vector<Case> cases = {
        {"-1 hides window 1", {{-1}, {0}},
         [] { dialogueWindows(1) = {1, 0, 0, 0, 0, "x", "NON", "shown"}; },
         [] {
             EXPECT_EQ(dialogueWindows(1).active, 0);
             EXPECT_EQ(dialogueWindows(1).shownText, "");
         },
         2, 0},
        {"-2 hides window 2", {{-2}, {0}},
         [] { dialogueWindows(2) = {1, 0, 0, 0, 0, "x", "NON", "shown"}; },
         [] {
             EXPECT_EQ(dialogueWindows(2).active, 0);
             EXPECT_EQ(dialogueWindows(2).shownText, "");
         },
         2, 0},
        {"0 ends, the windows keep their content", {{1, "", 0, 0, 0, "NON", "Pa"}, {0}}, [] {},
         [] {
             // The first step waits at the window, which is what 1 and 1 below describe. Only this
             // second step reaches the end code, and the window must outlive it.
             RunConversationScript();
             EXPECT_EQ(dialogueWindows(1).active, 1);
         },
         1, 1},
        {"3 hides the world", {{3}, {0}}, [] {}, [] { EXPECT_EQ(worldHidden, 1); }, 2, 0},
        {"4 shows it again", {{3}, {4}, {0}}, [] {}, [] { EXPECT_EQ(worldHidden, 0); }, 3, 0},
        {"7 poses the player", {{7, "tiapose"}, {0}}, [] {}, [] { EXPECT_EQ(playerAction, "ATKPOSE"); }, 2, 0},
        {"8 makes slot 5 act", {{8, "npcact"}, {0}}, [] {}, [] { EXPECT_EQ(actors(5).state, stateNeutral); }, 2, 0},
        {"9 turns both left", {{9}, {0}},
         [] {
             // The companion has to be selected for slot 4 to be turned; the row without one shows
             // that it is then left alone.
             selectedCompanion = 1;
             actors(1).facing = 1;
         },
         [] {
             // The companion's flag runs opposite to the player's: turned left, the player has 0
             // and slot 4 has 1; turned right, they have 1 and 0.
             EXPECT_EQ(actors(1).facing, 0);
             EXPECT_EQ(actors(4).facing, 1);
         },
         2, 0},
        {"10 turns both right", {{10}, {0}},
         [] {
             selectedCompanion = 1;
             actors(4).facing = 1;
         },
         [] {
             EXPECT_EQ(actors(1).facing, 1);
             EXPECT_EQ(actors(4).facing, 0);
         },
         2, 0},
        {"9 and 10 without a companion turn only the player", {{10}, {0}}, [] { actors(4).facing = 1; },
         [] {
             EXPECT_EQ(actors(1).facing, 1);
             EXPECT_EQ(actors(4).facing, 1);
         },
         2, 0},
        {"11 face to face, player on the left", {{11}, {0}},
         [] {
             actorX(1) = 100;
             actorX(5) = 300;
         },
         [] {
             EXPECT_EQ(actors(1).facing, 1);
             EXPECT_EQ(actors(5).facing, 1);
         },
         2, 0},
        {"11 face to face, player on the right", {{11}, {0}},
         [] {
             actorX(1) = 300;
             // Both stand at 300 on purpose. Equal positions count as the player being on the
             // right, so both flags become 0; only a smaller player x gives 1.
             actorX(5) = 300;
             actors(1).facing = actors(5).facing = 1;
         },
         [] {
             EXPECT_EQ(actors(1).facing, 0);
             EXPECT_EQ(actors(5).facing, 0);
         },
         2, 0},
        {"12 the preset's tints fade in from black", {{12}, {0}}, [] { colourPreset = 2; },
         [] {
             EXPECT_EQ(sceneTint, 0xFFBB77);
             EXPECT_EQ(actorTint, 0xFFDD99);
             EXPECT_EQ(fadeFromTint, 0);
             // The fade's target is the same colour as the new scene tint, and it starts at 0,
             // black, with 30 frames to go.
             EXPECT_EQ(fadeToTint, 0xFFBB77);
             EXPECT_EQ(fadeFramesLeft, 30);
         },
         2, 0},
        {"13 cut-scene: fade to black, sub-state 2", {{13}, {0}},
         [] {
             // The fade to black must start from the tint on the screen at that moment, so a
             // colour unlike the usual ones is set first.
             sceneTint = 0x336699;
             letterboxCounter = 9;
         },
         [] {
             EXPECT_EQ(gameSubState, 2);
             EXPECT_EQ(letterboxCounter, 0);
             EXPECT_EQ(fadeFromTint, 0x336699);
             EXPECT_EQ(fadeToTint, 0);
         },
         1, 1},
        {"16 raises the SP gauge and waits", {{16}, {0}},
         [this] {
             Face("damF1");
             spLevel = 3;
         },
         [] {
             EXPECT_EQ(spLevel, 4);
             EXPECT_EQ(dialogueWindows(1).text, "PEE\u3000\u3000\u3000\u3000\u3000\u3000ＳＰゲージが増加しました。");
         },
         1, 1},
        {"16 at level 6 shows nothing and goes on", {{16}, {0}}, [] { spLevel = 6; },
         [] {
             // Level 6 is the top. The code then neither raises the level nor opens a window, and
             // with no message to wait for the step goes on to the end.
             EXPECT_EQ(spLevel, 6);
             EXPECT_EQ(dialogueWindows(1).active, 0);
         },
         2, 0},
        {"21 the ending", {{21}, {0}},
         [this] {
             Picture("epi.qnn");
             // The unlocked level rises by one, from 5 to 6, and the current level is set to
             // match. The next row starts at 6 and shows that it does not reach 7.
             unlockedSpLevel = 5;
             worldHidden = 1;
         },
         [] {
             EXPECT_EQ(unlockedSpLevel, 6);
             EXPECT_EQ(spLevel, 6);
             EXPECT_EQ(worldHidden, 0);
         },
         1, 0},
        {"21 keeps the SP level at 6", {{21}, {0}},
         [this] {
             Picture("epi.qnn");
             unlockedSpLevel = 6;
         },
         [] {
             EXPECT_EQ(unlockedSpLevel, 6);
             EXPECT_EQ(spLevel, 6);
         },
         1, 0},
        {"22 back to the title", {{22}, {0}},
         [this] {
             Picture("title.qpg");
             worldHidden = 1;
         },
         [] {
             EXPECT_EQ(worldHidden, 0);
             EXPECT_EQ(screenMode, 2);
         },
         1, 0},
        {"23 the next card shows the results", {{23}, {0}}, [] {}, [] { EXPECT_EQ(stageNameResultFlag, 1); }, 2, 0},
        {"40 the camera pan's target", {{40, "", -120}, {0}}, [] {},
         [] { EXPECT_EQ(cameraPanTargetX, -120.0f); }, 2, 0},
        {"41 a timed step", {{41, "", 30}, {0}}, [] { actorX(1) = 250; },
         [] {
             // The record's x is the length of the wait, here 30. Slot 5 is also placed 400 to the
             // right of the player: 250 + 400 = 650.
             EXPECT_EQ(autoAdvanceCountdown, 30);
             EXPECT_EQ(actorX(5), 650);
         },
         1, 1},
        {"42 shifts the companion", {{42, "", 25}, {0}}, [] { actorX(4) = 100; }, [] { EXPECT_EQ(actorX(4), 125); }, 2,
         0},
        {"an unknown code waits", {{99}, {3}, {0}}, [] {}, [] { EXPECT_EQ(worldHidden, 0); }, 1, 1},
    };
    for (const Case& c : cases) {
        Fresh();
        c.before();
        Start(c.script);
        // The position and the running flag are compared before check() is called, because the row
        // for code 0 takes another step in its check and would change them.
        EXPECT_EQ(conversationPos, c.stopsAt) << c.what;
        EXPECT_EQ(conversationActive, c.running) << c.what;
        // The checks in the rows carry no text of their own, so the trace names the row when one
        // of them fails.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(KaiwaTest, MusicCodesStartAndFadeTheTune) {
    // The test loads a real sound file that it encodes itself, so without the encoder there is
    // nothing to play and it is skipped, not failed.
    if (!soundfiles::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_TRUE(soundfiles::EncodeTone(folder_.Path() / "mus" / "tune.ogg", "libvorbis"));
    // This volume is the far end of both scripted fades: code 14 rises from its x, 3000, to 8000,
    // and code 15 falls from 8000 to its x, 500.
    bgmVolume = 8000;
    Start({{5, "tune"}, {14, "", 3000}, {15, "", 500}, {0}});
    const auto loads = SoundsCalled("music-load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NE(loads[0].name.find("tune.ogg"), std::string::npos);
    EXPECT_TRUE(loads[0].loaded);
    auto fades = SoundsCalled("music-fade");
    ASSERT_EQ(fades.size(), 3u);  // the tune's own fade-in, then the two of the script
    EXPECT_EQ(fades[1].volume, 3000);
    EXPECT_EQ(fades[1].toVolume, 8000);
    EXPECT_EQ(fades[2].volume, 8000);
    EXPECT_EQ(fades[2].toVolume, 500);
    // None of the three music codes waits, so one step reaches the end at record 4.
    EXPECT_EQ(conversationPos, 4);
}

TEST_F(KaiwaTest, AChangeOfStageLeavesTheConversationAndLoadsTheNamedStage) {
    struct Case {
        const char* record;
        const char* prefix;
        const char* stage;
    };
    // The last two rows name the same stage. Only the player's motion prefix differs, and with
    // "mor" the stage gets an M at its end.
    const Case cases[] = {
        {"stg3", "tia", "stg3"},
        {"stgEM-3b", "tia", "stgEM-3b"},
        {"stgEM-3b", "mor", "stgEM-3bM"},
    };
    for (const Case& c : cases) {
        Fresh();
        actors(1).motionPrefix = c.prefix;
        // None of these stage files exists: the stage start's failure reaches the frame's trap.
        EXPECT_THROW(Start({{6, c.record}, {3}}), rt::RuntimeFailure) << c.record;
        // The name is already set when loading the stage fails, so it can still be compared after
        // the exception.
        EXPECT_EQ(stageName, c.stage);
        EXPECT_EQ(conversationActive, 0);
        // Code 3 stands right behind the stage change. An untouched flag shows that the old script
        // did not go on.
        EXPECT_EQ(worldHidden, 0);
    }
}

TEST_F(KaiwaTest, TheExtraModeBranchesByKillsAndWeapons) {
    struct Case {
        const char* prefix;
        int16_t skullGold, koneko, weapon8, weapon9;
        const char* stage;
        int16_t results;
    };
    // The rows fit this rule: two kills in total and weapon 9 lead to stgEEd; otherwise at least
    // one kill and weapon 8 or 9 lead to stgEEc; otherwise stgEEEND comes with the results flag.
    // So 1 + 1 kills with only weapon 8 give stgEEc, and 2 kills with no weapon give stgEEEND.
    const Case cases[] = {
        {"tia", 1, 1, 0, 1, "stgEEd", 0},   {"tia", 0, 2, 1, 1, "stgEEd", 0},  {"tia", 1, 0, 0, 1, "stgEEc", 0},
        {"tia", 0, 1, 1, 0, "stgEEc", 0},   {"tia", 2, 0, 0, 0, "stgEEEND", 1}, {"tia", 0, 0, 1, 1, "stgEEEND", 1},
        {"mor", 2, 0, 0, 1, "stgEEdM", 0},  {"mor", 0, 1, 0, 1, "stgEEcM", 0}, {"mor", 1, 1, 1, 0, "stgEEcM", 0},
        {"mor", 0, 0, 0, 0, "stgEEEND", 1},
    };
    for (const Case& c : cases) {
        Fresh();
        actors(1).motionPrefix = c.prefix;
        killsSkullGold = c.skullGold;
        killsKoneko = c.koneko;
        weaponsOwned(1, 8) = c.weapon8;
        weaponsOwned(1, 9) = c.weapon9;
        EXPECT_THROW(Start({{24}, {3}}), rt::RuntimeFailure);
        EXPECT_EQ(stageName, c.stage) << c.prefix << c.skullGold << c.koneko << c.weapon8 << c.weapon9;
        EXPECT_EQ(stageNameResultFlag, c.results) << c.stage;
        EXPECT_EQ(conversationActive, 0);
    }

    // Another player: nothing, and the step waits.
    Fresh();
    actors(1).motionPrefix = "smp";
    // A known name is set so that an unwanted change of stage would show.
    stageName = "stg4";
    Start({{24}, {3}, {0}});
    EXPECT_EQ(stageName, "stg4");
    EXPECT_EQ(conversationActive, 1);
    EXPECT_EQ(conversationPos, 1);
}

TEST_F(KaiwaTest, WeaponGiftsComeOneARecordInTheTablesOrder) {
    Face("damF1");
    // The first four counts are the lowest that earn their weapons; the next test takes one off
    // each and gets nothing.
    killsChou = 10;
    topChargeMoveCount = 7;
    killsTetsu = 10;
    killsScorpion = 15;
    // These three kills are added up: 1 + 2 + 1 = 4 earns weapon 8, while a total of 3 does not.
    killsKoneko = 1;
    killsSkullGold = 2;
    killsLichShadow = 1;
    killsMinotaur = 3;
    // A gift fills the window but leaves its voice item alone and plays none. This marker proves
    // the first, and the empty voice list at the end proves the second.
    dialogueWindows(1).voice = "kept";
    // Five of the six 36 records give weapons 4 to 8, and two of the three 37 records give 9 and
    // 10. The gifts wait at records 1 to 5, 7 and 8; records 6 and 9 are passed over, and record
    // 10 ends the script.
    Start({{36}, {36}, {36}, {36}, {36}, {36}, {37}, {37}, {37}, {0}});
    const struct {
        int weapon;
        const char* item;
    } gifts[] = {{4, "チョウナ"}, {5, "ブラシ"},  {6, "パルチザン"}, {7, "スコーピオン"},
                 {8, "コルセスカ"}, {9, "グレイヴ"}, {10, "光の槍"}};
    for (const auto& gift : gifts) {
        ASSERT_EQ(conversationActive, 1) << gift.item;
        EXPECT_EQ(weaponsOwned(1, gift.weapon), 1) << gift.item;
        // All conditions hold from the start, so a step that gave more than one weapon would show
        // here. Weapon 10 is the last gift and has no next one to look at.
        if (gift.weapon < 10) {
            EXPECT_EQ(weaponsOwned(1, gift.weapon + 1), 0) << gift.item;
        }
        const DialogueWindow& w = dialogueWindows(1);
        EXPECT_EQ(w.text, ItemMessage(gift.item));
        EXPECT_EQ(w.shownText, "");
        EXPECT_EQ(w.active, 1);
        EXPECT_EQ(w.windowType, 2);
        EXPECT_EQ(w.x, 30);
        EXPECT_EQ(w.y, 40);
        EXPECT_EQ(w.voice, "kept");
        EXPECT_EQ(w.faceTexture, 41);
        EXPECT_EQ(currentDialogueWindow, 1);
        RunConversationScript();
    }
    // The sixth 36 and the third 37 find nothing left and go on to the end.
    EXPECT_EQ(conversationActive, 0);
    EXPECT_EQ(conversationPos, 10);
    EXPECT_TRUE(SoundsCalled("voice").empty());
}

TEST_F(KaiwaTest, AWeaponWhoseConditionFailsIsNotGiven) {
    struct Case {
        std::function<void()> almost;
        int firstGiven;  // 0 none
    };
    // The first five rows each miss a condition by one, the fifth with a kill total of 3. The last
    // two just meet one, which shows that a weapon does not depend on the earlier ones in the
    // table being earned.
    const Case cases[] = {
        {[] { killsChou = 9; }, 0},
        {[] { topChargeMoveCount = 6; }, 0},
        {[] { killsTetsu = 9; }, 0},
        {[] { killsScorpion = 14; }, 0},
        {[] { killsKoneko = 1, killsSkullGold = 1, killsLichShadow = 1; }, 0},
        {[] { killsKoneko = 1, killsSkullGold = 2, killsLichShadow = 1; }, 8},
        {[] { killsChou = 10; }, 4},
    };
    for (const Case& c : cases) {
        Fresh();
        Face("damF1");
        c.almost();
        Start({{36}, {3}, {0}});
        // A gift opens a window and waits at record 1. With no gift the same step runs code 3 and
        // ends at record 3.
        EXPECT_EQ(conversationPos, c.firstGiven ? 1 : 3) << c.firstGiven;
        for (int w = 1; w <= 10; ++w) EXPECT_EQ(weaponsOwned(1, w), w == c.firstGiven ? 1 : 0) << w;
    }
}

TEST_F(KaiwaTest, ARandomCompanionIsUnlockedUntilAllFourAreThere) {
    Face("damF1");
    const char* const names[] = {"", "アンバン", "可憐なる花", "ネコじゃらし", "美味なる牧草"};
    // The seed is set twice: first to draw the number the step is going to draw, then to put the
    // generator back. The draw gives 0 to 3, so the expected companion is 1 to 4.
    rt::SeedRandom(5);
    const int expected = 1 + rt::RndInt(4);
    rt::SeedRandom(5);
    Start({{43}, {43}, {43}, {43}, {43}, {0}});
    EXPECT_EQ(companionsUnlocked(expected), 1);
    EXPECT_EQ(dialogueWindows(1).text, ItemMessage(names[expected]));
    EXPECT_EQ(conversationPos, 1);
    // Each further record unlocks one more, and never companion 5.
    for (int more = 2; more <= 4 && conversationActive == 1; ++more) RunConversationScript();
    int unlocked = 0;
    for (int c = 1; c <= 4; ++c) unlocked += companionsUnlocked(c);
    EXPECT_GE(unlocked, 2);
    EXPECT_EQ(companionsUnlocked(5), 0);
    EXPECT_EQ(companionsUnlocked(0), 0);

    // All four unlocked: ten draws, no message, the next record runs in the same step.
    Fresh();
    for (int c = 1; c <= 4; ++c) companionsUnlocked(c) = 1;
    // The number of draws is taken as a difference, so earlier use of the generator does not
    // matter.
    const uint64_t before = rt::RandomDrawCount();
    Start({{43}, {3}, {0}});
    EXPECT_EQ(rt::RandomDrawCount() - before, 10u);
    EXPECT_EQ(dialogueWindows(1).active, 0);
    EXPECT_EQ(worldHidden, 1);
    EXPECT_EQ(conversationActive, 0);
}

TEST_F(KaiwaTest, TheCostumeUnlockReplacesTheConversationAndStopsItsOwnStep) {
    // Each script's text is its own file name, so the window tells which of the two was started.
    // The code 3 behind it betrays a step that runs too far.
    Script("kaiend2", {{1, "", 0, 0, 0, "NON", "kaiend2"}, {3}, {0}});
    Script("kaiend3", {{2, "", 0, 0, 0, "NON", "kaiend3"}, {3}, {0}});
    costumesUnlocked(1) = 3;
    // Code 20 starts another conversation from within a running step, and that start takes the
    // first step of the new script. The outer step must then stop, or it would go on in the
    // replaced records and hide the world with record 2.
    Start({{20}, {4}, {0}});
    EXPECT_EQ(costumesUnlocked(1), 4);
    EXPECT_EQ(dialogueWindows(1).text, "kaiend2");
    EXPECT_EQ(conversationRecords(1).text, "kaiend2");
    EXPECT_EQ(conversationPos, 1);  // the new script's window waits
    EXPECT_EQ(worldHidden, 0);      // its next record has not run
    EXPECT_EQ(conversationActive, 1);

    Fresh();
    Script("kaiend3", {{2, "", 0, 0, 0, "NON", "kaiend3"}, {3}, {0}});
    // With 4 costumes there is nothing left to unlock, so the count stays and kaiend3 is started
    // instead. Its window is number 2.
    costumesUnlocked(1) = 4;
    Start({{20}, {0}});
    EXPECT_EQ(costumesUnlocked(1), 4);
    EXPECT_EQ(dialogueWindows(2).text, "kaiend3");
    EXPECT_EQ(conversationPos, 1);

    // The comma runs the unlock first and then reads the count, so the check sees the result of
    // the call.
    EXPECT_EQ((UnlockNextCostume(), costumesUnlocked(1)), 4);
    costumesUnlocked(1) = 1;
    EXPECT_EQ((UnlockNextCostume(), costumesUnlocked(1)), 2);
}

// ---- Windows opened by a step ---------------------------------------------------------------------------

TEST_F(KaiwaTest, AWindowTakesTheRecordAndPlaysItsVoice) {
    Face("tiaF1");
    dialogueWindows(2).shownText = "old";
    Start({{2, "tiaF1", 60, 300, 1, "v1op01", "さらに"}, {1, "", 30, 40, 0, "NON", "Pnew"}, {0}});
    const DialogueWindow& w = dialogueWindows(2);
    EXPECT_EQ(w.active, 1);
    EXPECT_EQ(w.faceTexture, 41);
    EXPECT_EQ(w.x, 60);
    EXPECT_EQ(w.y, 300);
    EXPECT_EQ(w.windowType, 1);
    EXPECT_EQ(w.voice, "v1op01");
    EXPECT_EQ(w.text, "さらに");
    EXPECT_EQ(w.shownText, "old");  // typed after what the window shows
    EXPECT_EQ(currentDialogueWindow, 2);
    EXPECT_EQ(menuKeyLatch, 20);
    auto voices = SoundsCalled("voice");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].name, dataBasePath + "\\def\\v1op01.wma");

    // Window 1 gets old text too, so that the P has something to empty. Window 2 above kept its
    // old text because its new one has no P.
    dialogueWindows(1).shownText = "old";
    RunConversationScript();
    EXPECT_EQ(dialogueWindows(1).shownText, "");  // a leading P empties it at once
    EXPECT_EQ(dialogueWindows(1).faceTexture, 0);  // no face name: no face
    EXPECT_EQ(SoundsCalled("voice").size(), 1u);   // NON plays nothing

    Fresh();
    // The record still names a voice; the switch alone must keep it silent.
    scenarioVoiceOff = 1;
    Start({{1, "", 0, 0, 0, "v1op01", "a"}, {0}});
    EXPECT_TRUE(SoundsCalled("voice").empty());
}

// ---- The advance keys -----------------------------------------------------------------------------------

TEST_F(KaiwaTest, EscStepsEveryFrameEvenWhileTyping) {
    Start({{1, "", 0, 0, 0, "NON", "long text"}, {2, "", 0, 0, 0, "NON", "more"}, {1, "", 0, 0, 0, "NON", "x"}, {0}});
    // The key stays down for the whole loop and the typing is never marked as finished. Each frame
    // still steps: to records 2 and 3, then to the end at 4.
    Key(kEsc, true);
    for (int16_t expected = 2; expected <= 4; ++expected) {
        HandleConversationInput();
        EXPECT_EQ(conversationPos, expected);
    }
    EXPECT_EQ(conversationActive, 0);
    EXPECT_TRUE(SoundsCalled("play").empty());
}

TEST_F(KaiwaTest, AConfirmKeyHurriesTheTextThenAdvancesAfterTheLatch) {
    Start({{1, "", 0, 0, 0, "NON", "ab"}, {2, "", 0, 0, 0, "NON", "c"}, {0}});
    Key(kZ, true);
    // While the text is being typed, a confirm key only moves the typing on and leaves the record
    // where it is.
    HandleConversationInput();
    EXPECT_EQ(typeTick, 10);
    EXPECT_EQ(conversationPos, 1);

    // The typing does not run in this test, so its end and the latch set by an opening window are
    // put in by hand.
    typingFinished = 1;
    menuKeyLatch = 20;
    // A held key counts the latch down by one each frame. Twenty frames bring it from 20 to 0
    // without a step, and the next frame advances.
    for (int frame = 1; frame <= 20; ++frame) {
        HandleConversationInput();
        ASSERT_EQ(conversationPos, 1) << frame;
    }
    EXPECT_EQ(menuKeyLatch, 0);
    HandleConversationInput();
    EXPECT_EQ(conversationPos, 2);
    const auto loads = SoundsCalled("load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].name, dataBasePath + "\\def\\comm1.qv3");
    EXPECT_EQ(SoundsCalled("play").size(), 1u);

    // Released, the latch clears; pressed again on a finished text, it advances at once.
    Key(kZ, false);
    // A frame without the key empties the latch at once, so a new press does not have to wait the
    // twenty frames.
    HandleConversationInput();
    EXPECT_EQ(menuKeyLatch, 0);
    typingFinished = 1;
    Key(kEnter, true);
    HandleConversationInput();
    EXPECT_EQ(conversationPos, 3);
    EXPECT_EQ(conversationActive, 0);
}

// ---- The sample game's scripts -------------------------------------------------------------------------

// Every sample script reads; the faces and voices it names are in the sample's pictures and sounds, and
// together the scripts use every code of the engine.
TEST_F(KaiwaTest, TheSampleScriptsReadAndNameOnlySamplePicturesAndVoices) {
    const std::filesystem::path sample = std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "sample";
    // Both lists are searched as plain text. The space behind ".qnn" in the search makes sure that
    // the extension ends there.
    const std::string pictures = support::ReadBytes(sample / "pictures.txt");
    const std::string sounds = support::ReadBytes(sample / "sounds.txt");
    std::set<int> codes;
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sample / "game" / "stk")) {
        if (entry.path().extension() != ".kai") continue;
        ++scripts;
        const std::string file = entry.path().filename().string();
        rt::DataFileReader reader;
        // The sample files are recoded to CP932 first, as the reader is given the bytes in that
        // encoding.
        reader.SetBytes(rt::EncodeCp932(support::ReadBytes(entry.path())));
        ASSERT_NO_THROW(ReadConversationRecords(reader)) << file;
        // All records are walked, not only those up to the end code. Places the script does not
        // fill hold code 0, so they add nothing but that code to the set.
        for (int e = 1; e <= kLastConversationRecord; ++e) {
            const ConversationRecord& r = conversationRecords(e);
            codes.insert(r.code);
            // Only window records use the name as a face and the voice as a sound. In others the
            // name means something else, such as the tune of code 5 or the stage of code 6.
            if (r.code != 1 && r.code != 2) continue;
            if (!r.name.empty()) {
                EXPECT_NE(pictures.find("cg/" + r.name + ".qnn "), std::string::npos) << file << ": " << r.name;
            }
            if (r.voice != "NON") {
                EXPECT_NE(sounds.find("qma/" + r.voice + ".qma voice"), std::string::npos) << file << ": " << r.voice;
            }
        }
    }
    // With no script found, the loop above would check nothing and still pass.
    EXPECT_GT(scripts, 0);
    // The engine uses this face and the click sound by itself, so no script names them and the
    // loop cannot have covered them.
    EXPECT_NE(pictures.find(std::string("cg/") + kGiftMessageFace + ".qnn "), std::string::npos);
    EXPECT_NE(sounds.find(std::string("def/") + kAdvanceClickSound + ".qv3 "), std::string::npos);
    // Each code must occur in at least one sample script. A code outside this list does not fail
    // the test, so a new one has to be added here to be covered.
    for (int code : {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 36, 37, 40,
                     41, 42, 43})
        EXPECT_EQ(codes.count(code), 1u) << code;
}

}  // namespace
