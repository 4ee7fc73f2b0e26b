// The sample game folder has each companion's sheet and every motion its decisions, the assist and the
// start of a mode give it; the attacks play through to the stance, the rest loop, all within the sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "players/CompanionFixture.h"

namespace {

namespace fs = std::filesystem;

struct SampleCompanion {
    const char* name;
    const char* prefix;
    const char* sheet;
    std::vector<const char*> loops;    // the stance, the walk, the start of a mode
    std::vector<const char*> attacks;  // the bands' motions and the assist's "waz3"
};

const SampleCompanion kSampleCompanions[] = {
    {"イヌッピー", "zinu", "cg/zinub1.qnn", {"kam1", "ido3", "com1"}, {"waz1", "waz3", "waz3b"}},
    {"ヒツジッピー", "zhit", "cg/zhitb1.qnn", {"kam1", "ido3", "com1"}, {"waz1", "waz3", "waz3b"}},
    {"ネコッピー", "znek", "cg/znekb1.qnn", {"kam1", "ido1", "com1"}, {"waz1", "waz3"}},
    {"コネコッピー", "znek", "cg/znkk1.qnn", {"kam1", "ido1", "com1"}, {"waz1", "waz3"}},
    {"チョウッピー", "ztyo", "cg/ztyob1.qnn", {"kam1", "ido3", "com1"}, {"waz1", "waz3", "wazT2"}},
};

bool SheetListed(const std::string& path) {
    std::ifstream lines(fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "pictures.txt");
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(path + " 512 256 64 64 ", 0) == 0) return true;
    return false;
}

// Every body cell drawn so far lies inside the 512 × 256 sheet.
void ExpectCellsInSheet(const std::string& motion) {
    for (const DrawRecord& d : Recorded().draws) {
        if (d.texture != 12) continue;
        EXPECT_TRUE(d.srcLeft >= 0 && d.srcRight <= 512 && d.srcTop >= 0 && d.srcBottom <= 256) << motion;
    }
}

TEST_F(CompanionTest, EverySampleCompanionHasItsSheetAndMotions) {
    rt::SetProgramFolder((fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game").string());
    companionTarget = playerSlot;
    for (const SampleCompanion& c : kSampleCompanions) {
        EXPECT_TRUE(SheetListed(c.sheet)) << c.sheet;
        actors(slot).motionPrefix = c.prefix;
        for (const char* suffix : c.attacks) {
            const std::string motion = std::string(c.prefix) + suffix;
            scriptLines.Fill(ScriptLine{});
            LoadMotionScript(slot, motion);
            ASSERT_EQ(scriptLines(slot, 1).code, codeHY) << motion;  // the file is there
            actors(slot).state = stateActing;
            ClearRecording();
            for (int frame = 0; frame < 200 && actors(slot).state == stateActing; ++frame) RunCompanionMotionScript();
            EXPECT_EQ(actors(slot).state, stateNeutral) << motion << " does not end";
            ExpectCellsInSheet(motion);
        }
        for (const char* suffix : c.loops) {
            const std::string motion = std::string(c.prefix) + suffix;
            scriptLines.Fill(ScriptLine{});
            LoadMotionScript(slot, motion);
            ASSERT_EQ(scriptLines(slot, 1).code, codeHY) << motion;
            actors(slot).state = stateWalking;
            ClearRecording();
            for (int frame = 0; frame < 200; ++frame) RunCompanionMotionScript();
            EXPECT_EQ(actors(slot).state, stateWalking) << motion << " ends";
            EXPECT_LT(actors(slot).scriptLine, 20) << motion << " does not loop";
            ExpectCellsInSheet(motion);
        }
    }
}

}  // namespace
