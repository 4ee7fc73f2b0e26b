// The sample game folder has, for every kind of the kinds table, a body sheet and every motion the kind
// starts (its decisions' motions, the stance, hit, death and entrance, and the evades where it has a row),
// each a script whose cells lie inside the sheet and which ends with END or RET.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "actors/Actors.h"
#include "actors/tekiACT.h"
#include "enemies/tekiPOI.h"
#include "runtime/Paths.h"

namespace {

namespace fs = std::filesystem;

// The texture names and motion prefixes the sample's stage templates give each kind.
const std::map<std::string, std::string>& SamplePrefixes() {
    static const std::map<std::string, std::string> prefixes{
        {"Ant", "zant"},  {"Pansy", "zpan"}, {"Jelly", "zjel"}, {"Lost", "zlos"},  {"Scorpion", "zsco"},
        {"Mosquito", "zmos"}, {"Bee", "zbee"}, {"Elk", "zelk"}, {"Shell", "zshe"}, {"BigJelly", "zbjl"}};
    return prefixes;
}

std::set<std::string> MotionsStarted(const EnemyKind& kind) {
    std::set<std::string> motions{"kam1", "dam1", "sin2", "sta1"};
    for (const Decision* decision : {&kind.think, &kind.walkEnd})
        for (const Band& band : decision->bands)
            if (band.motion != nullptr) motions.insert(band.motion);
    if (kind.rows.evading != StateHandler::None) motions.insert({"mis1", "mis2"});
    return motions;
}

TEST(SampleKinds, EveryKindHasItsSheetAndMotions) {
    const fs::path sample = fs::path(SIDEBRAWL_SOURCE_DIR) / "sample";
    std::map<std::string, std::string> pictures;  // path -> "width height cellWidth cellHeight"
    std::ifstream lines(sample / "pictures.txt");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream items(line);
        std::string path, w, h, cw, ch;
        items >> path >> w >> h >> cw >> ch;
        pictures[path] = w + " " + h + " " + cw + " " + ch;
    }
    const std::string previous = rt::ProgramFolder();
    rt::SetProgramFolder((sample / "game").string());
    ResetActorTables();
    for (const EnemyKind& kind : EnemyKinds()) {
        ASSERT_EQ(SamplePrefixes().count(kind.label), 1u) << kind.label;
        const std::string& prefix = SamplePrefixes().at(kind.label);
        EXPECT_EQ(pictures["cg/" + prefix + "1.qnn"], "512 256 128 128") << kind.label;
        for (const std::string& motion : MotionsStarted(kind)) {
            const std::string name = prefix + motion;
            scriptLines.Fill(ScriptLine{});
            LoadMotionScript(5, name);
            ASSERT_EQ(scriptLines(5, 1).code, 1) << name;  // a display line: the file is there
            int16_t last = 1;
            for (int16_t line = 1; line <= 200 && scriptLines(5, line).code != 0; ++line) {
                last = line;
                const ScriptLine& l = scriptLines(5, line);
                if (l.code != 1) continue;
                EXPECT_TRUE(l.cellX >= 0 && l.cellX + l.cellWidth <= 512 && l.cellY >= 0 &&
                            l.cellY + l.cellHeight <= 256)
                    << name << " line " << line;
            }
            EXPECT_TRUE(scriptLines(5, last).code == 3 || scriptLines(5, last).code == 2) << name;
        }
    }
    rt::SetProgramFolder(previous);
}

}  // namespace
