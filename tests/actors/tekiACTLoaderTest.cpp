// The motion-script loader: keywords and their fields, skipping, limits, attack identities, random draws.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "support/TempFolder.h"

namespace {

// Feeds small motion scripts to the loader and checks what it leaves in a slot's script lines,
// attack columns, weapon poses and cursor. A test writes the text as a file into a temporary
// program folder, loads it by name into a slot and reads the global tables back. Those tables
// survive from one load to the next, and several tests depend on that to show which entries a new
// script clears and which it leaves. Where random positions or voices matter, the generator has to
// be seeded just before the load.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActorTables();
    }
    void Script(const std::string& name, const std::string& text) { folder_.Write("stk/" + name + ".qvn", text); }
    // Loads the text as the motion "t" into the slot.
    void Load(int16_t slot, const std::string& text) {
        // The same file is overwritten at each call, so a second Load replaces the script but not
        // what the first one left in the slot's tables.
        Script("t", text);
        LoadMotionScript(slot, "t");
    }

    TempProgramFolder folder_;
};

// code|cellWidth|cellHeight|cellX|cellY|anchorX|anchorY|duration|name|yAdjust|extraArg
std::string Fields(const ScriptLine& l) {
    // Size is printed before position, although an HY line gives position first: HY,1,2,3,4 comes
    // out as 1|3|4|1|2. Default stream formatting drops trailing zeros, so 3.0 prints as 3.
    std::ostringstream out;
    out << l.code << '|' << l.cellWidth << '|' << l.cellHeight << '|' << l.cellX << '|' << l.cellY << '|' << l.anchorX
        << '|' << l.anchorY << '|' << l.duration << '|' << l.name << '|' << l.yAdjust << '|' << l.extraArg;
    return out.str();
}

std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    return text;
}

TEST_F(LoaderTest, EveryKeywordStoresItsFieldsInFileOrder) {
    // The numbers mostly run upwards so that a swapped field is noticed. VOI gets the same name
    // three times, which makes its random pick irrelevant.
    Load(5,
         "HY,1,2,3,4,5,6,7,1.5,9\r\nZANEND\r\nSCR,10,11,12\r\nREN\r\nMOVA,13,14,15\r\nMOVB,16,17,18,19\r\n"
         "MOVC,20,21,22,23\r\nSINI\r\nERASE,24\r\nMOVEND\r\nZISIN,25\r\nEFF,\"eff1\",26,27,28,3.0\r\n"
         "EFFTO,effto,29,30,2.5,31,32,33,34,35,36\r\nTOK,37,38,39,4.5\r\nWAV,snd\r\nVOI,v,v,v\r\nUMA\r\nUMB\r\n"
         "MUKI\r\nRET,40,41\r\nEND\r\nHAN\r\nTAB\r\nCHAIN,a,b\r\nZAN,3\r\n"
         "DAM,1,2,3,4,5,6,7,8,9,1.5,2.5,1,k\r\nWY,1,1,2,3,0.5,4\r\nWY,0,0,-5,-6,-0.25,2\r\n");
    // CHAIN takes two lines, code 32 for its first name and code 4 for its second. ZAN and DAM
    // each take a line with only a code, their values going to other tables. WY takes none, which
    // is why the entry after DAM is empty.
    const std::vector<std::string> expected = {
        "1|3|4|1|2|5|6|7||1.5|9",         "20|0|0|0|0|0|0|0||0|0",    "26|0|0|11|12|0|0|10||0|0",
        "50|0|0|0|0|0|0|0||0|0",          "17|0|0|14|15|0|0|13||0|0", "16|0|19|17|18|0|0|16||0|0",
        "15|0|23|21|22|0|0|20||0|0",      "42|0|0|0|0|0|0|0||0|0",    "43|0|0|0|0|0|0|24||0|0",
        "18|0|0|0|0|0|0|0||0|0",          "44|0|0|0|0|25|0|0||0|0",   "11|0|0|0|0|26|27|28|eff1|3|0",
        "12|35|36|32|33|29|30|34|effto|2.5|31", "13|38|0|0|0|39|0|37||4.5|0", "10|0|0|0|0|0|0|0|snd|0|0",
        "9|0|0|0|0|0|0|0|v|0|0",          "200|0|0|0|0|0|0|0||0|0",   "201|0|0|0|0|0|0|0||0|0",
        "300|0|0|0|0|0|0|0||0|0",         "2|0|0|40|41|0|0|0||0|0",   "3|0|0|0|0|0|0|0||0|0",
        "5|0|0|0|0|0|0|0||0|0",           "123|0|0|0|0|0|0|0||0|0",   "32|0|0|0|0|0|0|0|a|0|0",
        "4|0|0|0|0|0|0|0|b|0|0",          "19|0|0|0|0|0|0|0||0|0",    "25|0|0|0|0|0|0|0||0|0",
        "0|0|0|0|0|0|0|0||0|0",
    };
    // Script lines are numbered from 1, the vector from 0.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Fields(scriptLines(5, static_cast<long>(i + 1))), expected[i]) << "line " << i + 1;

    EXPECT_EQ(afterimageCount(5), 3);
    EXPECT_EQ(attackBoxX1(5, 1), 1);
    EXPECT_EQ(attackBoxX2(5, 1), 2);
    EXPECT_EQ(attackBoxDepth1(5, 1), 3);
    EXPECT_EQ(attackBoxDepth2(5, 1), 4);
    EXPECT_EQ(attackBoxHeight1(5, 1), 5);
    EXPECT_EQ(attackBoxHeight2(5, 1), 6);
    EXPECT_EQ(attackDuration(5, 1), 7);
    EXPECT_EQ(attackHitStun(5, 1), 8);
    EXPECT_EQ(attackDamage(5, 1), 9);
    EXPECT_EQ(attackKnockbackX(5, 1), 1.5);
    EXPECT_EQ(attackLaunchSpeed(5, 1), 2.5);
    EXPECT_EQ(attackGuardable(5, 1), 1);
    // A text tag is joined to the slot number by a blank, which keeps equal tags from different
    // slots apart.
    EXPECT_EQ(attackHitId(5, 1), "k 5");
    EXPECT_EQ(attackIndex(5), 0);

    const WeaponFrame& w1 = weaponFrames(5, 1);
    EXPECT_EQ(w1.firstValue, 1);
    EXPECT_EQ(w1.drawBehind, 1);
    EXPECT_EQ(w1.offsetX, 2);
    EXPECT_EQ(w1.offsetY, 3);
    EXPECT_EQ(w1.angle, 0.5);
    EXPECT_EQ(w1.duration, 4);
    EXPECT_EQ(weaponFrames(5, 2).offsetX, -5);
    EXPECT_EQ(weaponFrames(5, 2).angle, -0.25);
    // A duration of 0 marks the first pose after the two that were loaded.
    EXPECT_EQ(weaponFrames(5, 3).duration, 0);
}

TEST_F(LoaderTest, ItemsThatAreNoKeywordAreSkippedOneByOne) {
    // Skipping goes item by item, not line by line. That is why the END at the end of the third
    // row becomes a script line of its own, while 99, junk and "x" vanish.
    Load(5,
         "hy,1,2,3,4,5,6,7,8,9\r\n"              // lower case: the keyword and its numbers are skipped
         "HY,1,2,3,4,5,6,7,0,0,99,junk,\"x\"\r\n"  // extra values after the fixed items are skipped
         "HY,1,1,1,1,1,1,1,0,0,END\r\n"            // ... unless one spells a keyword
         "Wy,1,2,3\r\nCHAIN,walk,run\r\n");
    EXPECT_EQ(scriptLines(5, 1).code, codeHY);
    EXPECT_EQ(scriptLines(5, 1).cellX, 1);
    EXPECT_EQ(scriptLines(5, 2).code, codeHY);
    EXPECT_EQ(scriptLines(5, 3).code, codeEND);
    EXPECT_EQ(Fields(scriptLines(5, 4)), "32|0|0|0|0|0|0|0|walk|0|0");
    EXPECT_EQ(Fields(scriptLines(5, 5)), "4|0|0|0|0|0|0|0|run|0|0");
    EXPECT_EQ(scriptLines(5, 6).code, codeEmpty);
    EXPECT_EQ(weaponFrames(5, 1).duration, 0);
}

TEST_F(LoaderTest, AShorterScriptClearsLinesUpTo200AndOnlyCodeAndDuration) {
    Load(6, Lines(250, "HY,11,12,13,14,15,16,4,0.5,17") + Lines(200, "WY,1,0,2,3,0,5"));
    ASSERT_EQ(scriptLines(6, 250).code, codeHY);
    afterimageCount(6) = 4;
    Load(6, Lines(150, "HY,1,2,3,4,5,6,2,0,0") + "WY,1,0,9,9,0,3\r\n");

    EXPECT_EQ(scriptLines(6, 150).cellX, 1);
    for (int i : {151, 200}) {
        EXPECT_EQ(scriptLines(6, i).code, codeEmpty) << i;
        EXPECT_EQ(scriptLines(6, i).duration, 0) << i;
        EXPECT_EQ(scriptLines(6, i).cellX, 11) << i;  // the other fields are left as they were
    }
    for (int i : {201, 250}) {
        EXPECT_EQ(Fields(scriptLines(6, i)), "1|13|14|11|12|15|16|4||0.5|17") << i;
    }
    EXPECT_EQ(scriptLines(6, 251).code, codeEmpty);
    EXPECT_EQ(weaponFrames(6, 1).offsetX, 9);
    // Poses are cleared in the same way: the duration of pose 2 goes to 0 while its offset 2 from
    // the first script stays.
    EXPECT_EQ(weaponFrames(6, 2).duration, 0);
    EXPECT_EQ(weaponFrames(6, 2).offsetX, 2);
    EXPECT_EQ(afterimageCount(6), 4);  // no ZAN line: the count stays
}

// An unquoted number is added to the slot: 2 in slot 7 gives 9. Different pairs can therefore
// share an identity, as 1 in slot 5 and 2 in slot 4 both give 6. Any other tag, 1x included, is
// text followed by a blank and the slot.
TEST_F(LoaderTest, AttackIdentitiesFromTagAndSlot) {
    struct Case {
        const char* tag;
        int16_t slot;
        const char* id;
    } cases[] = {{"k1", 7, "k1 7"}, {"2", 7, "9"}, {"1", 5, "6"}, {"2", 4, "6"}, {"1.5", 5, "6.5"}, {"-3", 0, "-3"},
                 {"\"a\"", 10, "a 10"}, {"1x", 1, "1x 1"},
                 // a quoted tag is text even when it is written in digits
                 {"\"2\"", 7, "2 7"}, {"\"-3\"", 0, "-3 0"}, {"\" 1\"", 5, " 1 5"}};
    for (const Case& c : cases) {
        // DAM needs its twelve numbers before the tag; with fewer, the tag would be read as one of
        // them and end the load.
        Load(c.slot, std::string("DAM,0,0,0,0,0,0,0,0,0,0,0,0,") + c.tag + "\r\n");
        EXPECT_EQ(attackHitId(c.slot, 1), c.id) << c.tag;
    }
}

// The HY line between the two DAM lines does not use up a column. The index counts columns during
// the load and is 0 afterwards, also when the script has no DAM line.
TEST_F(LoaderTest, DamLinesFillTheColumnsInOrderAndTheIndexEndsAtZero) {
    Load(5, "DAM,1,0,0,0,0,0,10,0,0,0,0,0,a\r\nHY,0,0,0,0,0,0,1,0,0\r\nDAM,2,0,0,0,0,0,20,0,0,0,0,1,b\r\n");
    EXPECT_EQ(attackBoxX1(5, 1), 1);
    EXPECT_EQ(attackBoxX1(5, 2), 2);
    EXPECT_EQ(attackDuration(5, 2), 20);
    EXPECT_EQ(attackHitId(5, 2), "b 5");
    EXPECT_EQ(attackIndex(5), 0);
    Load(5, "HY,0,0,0,0,0,0,1,0,0\r\n");
    EXPECT_EQ(attackIndex(5), 0);
    EXPECT_EQ(attackBoxX1(5, 2), 2);  // columns beyond the new script's DAM count stay
}

// Every limit or unreadable item ends the load there: what was stored stays, the rest is ignored.
TEST_F(LoaderTest, LimitsAndBadItemsEndTheLoad) {
    const std::string hy = "HY,1,0,0,0,0,0,1,0,0";
    const std::string dam = "DAM,0,0,0,0,0,0,0,0,0,0,0,0,t";
    const std::string wy = "WY,0,0,0,0,0,1";
    // Shows whether reading went on after the stop: END would add a script line, and the WY would
    // add a pose with duration 7.
    const std::string tail = "END\r\nWY,0,0,0,0,0,7\r\n";
    struct Case {
        const char* what;
        std::string text;
        int lines;  // lines stored
        int poses;  // weapon poses stored
    } cases[] = {
        {"line 501", Lines(500, hy) + tail, 500, 0},
        {"CHAIN needing line 501", Lines(499, hy) + "CHAIN,a,b\r\n" + tail, 499, 0},
        {"11th DAM", Lines(11, dam) + tail, 10, 0},
        {"201st WY", Lines(201, wy) + tail, 0, 200},
        {"text in a number", wy + "\r\nHY,1,2,x,4,5,6,7,0,0\r\n" + tail, 0, 1},
        {"text in a real", "HY,1,2,3,4,5,6,7,abc,0\r\n" + tail, 0, 0},
        {"16-bit overflow", wy + "\r\nHY,40000,0,0,0,0,0,1,0,0\r\n" + tail, 0, 1},
        {"end inside a keyword", hy + "\r\nHY,1,2", 1, 0},
        {"end inside DAM", hy + "\r\nDAM,1,2,3", 1, 0},
    };
    for (const Case& c : cases) {
        ResetActorTables();
        // Starts away from 0 to show that a load cut short still resets the index.
        attackIndex(8) = 5;
        Load(8, c.text);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(attackIndex(8), 0);
        if (c.lines > 0) {
            EXPECT_NE(scriptLines(8, c.lines).code, codeEmpty);
        }
        // With 500 lines stored the table is full, so there is no following line to look at. The
        // check on 200 poses below has the same reason.
        if (c.lines < 500) {
            EXPECT_EQ(scriptLines(8, c.lines + 1).code, codeEmpty);
        }
        if (c.poses > 0) {
            EXPECT_EQ(weaponFrames(8, c.poses).duration, 1);
        }
        if (c.poses < 200) {
            EXPECT_EQ(weaponFrames(8, c.poses + 1).duration, 0);
        }
    }
}

TEST_F(LoaderTest, AMissingFileKeepsTheMotionAndResetsOnlyTheAttackIndex) {
    Load(5, "HY,0,0,0,0,0,0,3,0,0\r\nHY,0,0,0,0,0,0,3,0,0\r\n");
    actors(5).scriptLine = 2;
    actors(5).lineTimer = 1;
    weaponFrameIndex(5) = 3;
    attackIndex(5) = 4;
    LoadMotionScript(5, "missing");
    EXPECT_EQ(scriptLines(5, 2).code, codeHY);
    EXPECT_EQ(actors(5).scriptLine, 2);
    EXPECT_EQ(actors(5).lineTimer, 1);
    EXPECT_EQ(weaponFrameIndex(5), 3);
    EXPECT_EQ(attackIndex(5), 0);
}

TEST_F(LoaderTest, TheCursorIsResetAndThePlayersOnlyForSlot1) {
    const std::string text = "HY,0,0,0,0,0,0,3,0,0\r\n";
    // Slot 1 is the player's, so its load also sets playerScriptLine to 1 and playerLineTimer to
    // 0. Loading slot 5 has to leave both at 7.
    for (int16_t slot : {1, 5}) {
        actors(slot).scriptLine = 9;
        actors(slot).lineTimer = 9;
        weaponFrameIndex(slot) = 9;
        weaponFrameTimer(slot) = 9;
        playerScriptLine = 7;
        playerLineTimer = 7;
        Load(slot, text);
        EXPECT_EQ(actors(slot).scriptLine, 1);
        EXPECT_EQ(actors(slot).lineTimer, 0);
        EXPECT_EQ(weaponFrameIndex(slot), 1);
        EXPECT_EQ(weaponFrameTimer(slot), 0);
        EXPECT_EQ(playerScriptLine, slot == 1 ? 1 : 7);
        EXPECT_EQ(playerLineTimer, slot == 1 ? 0 : 7);
    }
}

TEST_F(LoaderTest, RandomPositionsAreDrawnInFileOrder) {
    Load(5, "MOVC,0,998,999,4\r\nVOI,a,b,c\r\nMOVB,0,999,999,5\r\nMOVA,0,999,999\r\nMOVC,0,-999,5,1\r\n"
            "MOVB,0,5,998,1\r\nMOVC,0,999,0,1\r\nMOVA,0,998,998\r\nMOVA,0,997,997\r\n");
    // The first Load already drew numbers, so the seed is set after it and the same text is loaded
    // again.
    rt::SeedRandom(77);
    Load(5, folder_.Read("stk/t.qvn"));
    const uint64_t draws = rt::RandomDrawCount();

    rt::SeedRandom(77);
    // The ranges depend on the keyword as well as the value: 999 as x means 0 to 199 in MOVC, 0 to
    // 299 in MOVB and -250 to 249 in MOVA. Declarators are evaluated from left to right, so their
    // order here is the order of the draws.
    const int c1x = rt::RndInt(300) - 150, c1y = rt::RndInt(100) - 50;
    const char* voice[] = {"a", "b", "c"};
    const std::string v = voice[rt::RndInt(3)];
    // MOVB draws y before x, unlike MOVC and MOVA; swapping these two would give both the wrong
    // numbers.
    const int b1y = rt::RndInt(100) - 50, b1x = rt::RndInt(300);
    const int a1x = rt::RndInt(500) - 250, a1y = rt::RndInt(300) - 150;
    // -999 gives -200 to -1, and the plain y of 5 on that line takes no draw.
    const int c2x = rt::RndInt(200) - 200;
    const int b2y = rt::RndInt(300) - 150;
    const int c3x = rt::RndInt(200);

    // Two each for the first MOVC, MOVB and MOVA, one for VOI and one for each of the next three
    // lines; the last two MOVA lines draw nothing.
    EXPECT_EQ(draws, 10u);
    EXPECT_EQ(scriptLines(5, 1).cellX, c1x);
    EXPECT_EQ(scriptLines(5, 1).cellY, c1y);
    EXPECT_EQ(scriptLines(5, 2).name, v);
    EXPECT_EQ(scriptLines(5, 3).cellX, b1x);
    EXPECT_EQ(scriptLines(5, 3).cellY, b1y);
    EXPECT_EQ(scriptLines(5, 4).cellX, a1x);
    EXPECT_EQ(scriptLines(5, 4).cellY, a1y);
    EXPECT_EQ(scriptLines(5, 5).cellX, c2x);
    EXPECT_EQ(scriptLines(5, 5).cellY, 5);
    EXPECT_EQ(scriptLines(5, 6).cellX, 5);
    EXPECT_EQ(scriptLines(5, 6).cellY, b2y);
    EXPECT_EQ(scriptLines(5, 7).cellX, c3x);
    // The runners' MOVA sentinels stay for the run time.
    EXPECT_EQ(scriptLines(5, 8).cellX, 998);
    EXPECT_EQ(scriptLines(5, 8).cellY, 998);
    EXPECT_EQ(scriptLines(5, 9).cellX, 997);
}

TEST_F(LoaderTest, VoiPicksEachNameAboutOneThirdOfTheLoads) {
    Script("t", "VOI,a,b,c\r\n");
    // One seed before the loop makes the counts repeatable; seeding inside it would pick the same
    // name every time.
    rt::SeedRandom(5);
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) {
        LoadMotionScript(5, "t");
        ++counts[scriptLines(5, 1).name];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, count] : counts) {
        // About 1000 of 3000 loads are expected for each name. The standard deviation is near 26,
        // so a margin of 100 is wide for an even pick but catches a skewed one.
        EXPECT_GT(count, 900) << name;
        EXPECT_LT(count, 1100) << name;
    }
}

// Each character takes two bytes, and the second ones here, such as 0x43, are also ASCII codes.
// The bytes therefore have to be decoded in pairs.
TEST_F(LoaderTest, JapaneseNamesAreDecodedFromCp932) {
    // "ボイス" in CP932
    Load(5, "WAV,\"\x83\x7b\x83\x43\x83\x58\"\r\n");
    EXPECT_EQ(scriptLines(5, 1).name, "ボイス");
}

}  // namespace
