// The sample game folder has, for every kind of the kinds table, a body sheet and every motion the kind
// starts (its decisions' motions, the stance, hit, death and entrance, and the evades where it has a row),
// each a script whose cells lie inside the sheet and which reaches an END or a RET; the boss stages'
// templates name those sheets, their bosses and talks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "EnemyFixture.h"
#include "actors/tekiACT.h"
#include "enemies/tekiPOI.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Text.h"
#include "stage/stgFile.h"
#include "state/Actors.h"

namespace {

namespace fs = std::filesystem;

// The body sheets (texture names) and motion prefixes the sample's stage templates give each kind.
struct SampleSheet {
    std::string texture;
    std::string prefix;
};
const std::map<std::string, std::vector<SampleSheet>>& SampleSheets() {
    static const std::map<std::string, std::vector<SampleSheet>> sheets{
        {"Ant", {{"zant", "zant"}}},
        {"Pansy", {{"zpan", "zpan"}}},
        {"Jelly", {{"zjel", "zjel"}}},
        {"Lost", {{"zlos", "zlos"}}},
        {"Scorpion", {{"zsco", "zsco"}}},
        {"Mosquito", {{"zmos", "zmos"}}},
        {"Bee", {{"zbee", "zbee"}}},
        {"Elk", {{"zelk", "zelk"}}},
        {"Shell", {{"zshe", "zshe"}}},
        {"BigJelly", {{"zbjl", "zbjl"}}},
        {"PoiA", {{"ztet", "ztet"}}},
        {"PoiB", {{"znek", "znek"}}},
        {"PoiC", {{"zhit", "zhit"}}},
        {"PoiD", {{"ztyo", "ztyo"}}},
        {"Lich", {{"zlic", "zlic"}, {"zlif", "zlic"}, {"zlii", "zlic"}}},  // the variant is the sheet
        {"SkullFighter", {{"zsfi", "zsfi"}}},
        {"SkullGold", {{"zsgo", "zsgo"}}},
        {"Serval", {{"zser", "zser"}}},
        {"Olivia", {{"zoli", "zoli"}}},
        {"IdleNpc", {{"zels", "zels"}, {"zmit", "zmit"}}},
        {"SkullDemon", {{"zsde", "zsde"}}},
        {"Minotaur", {{"zmin", "zmin"}}},
        {"FlyingSkull", {{"zzug", "zzug"}}},
        {"SkullBomb", {{"zsbm", "zsbm"}}}};
    return sheets;
}

// The counters the hit resolution starts instead of an evade.
const std::map<std::string, std::set<std::string>>& CounterMotions() {
    static const std::map<std::string, std::set<std::string>> counters{{"Olivia", {"wazC"}}, {"Minotaur", {"cou1"}}};
    return counters;
}

// The row a name reaches, nullptr for none.
const EnemyKind* KindOf(const std::string& name) {
    for (const EnemyKind& kind : EnemyKinds())
        for (const KindName& test : kind.names)
            if (KindNameMatches(name, test)) return &kind;
    return nullptr;
}

std::set<std::string> MotionsStarted(const EnemyKind& kind) {
    std::set<std::string> motions{"kam1", "dam1", "sin2", "sta1"};
    for (const Decision* decision : {&kind.think, &kind.walkEnd})
        for (const Band& band : decision->bands)
            if (band.motion != nullptr) motions.insert(band.motion);
    if (kind.rows.evading == StateHandler::Script || kind.rows.evading == StateHandler::Think)
        motions.insert({"mis1", "mis2"});
    if (CounterMotions().count(kind.label) != 0) motions.merge(std::set<std::string>(CounterMotions().at(kind.label)));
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
        ASSERT_EQ(SampleSheets().count(kind.label), 1u) << kind.label;
        std::set<std::string> prefixes;
        for (const SampleSheet& sheet : SampleSheets().at(kind.label)) {
            EXPECT_EQ(pictures["cg/" + sheet.texture + "1.qnn"], "512 256 128 128") << kind.label;
            prefixes.insert(sheet.prefix);
        }
        for (const std::string& prefix : prefixes) {
            for (const std::string& motion : MotionsStarted(kind)) {
                const std::string name = prefix + motion;
                scriptLines.Fill(ScriptLine{});
                LoadMotionScript(5, name);
                ASSERT_EQ(scriptLines(5, 1).code, 1) << name;  // a display line: the file is there
                bool ends = false;  // an END or a RET is reached (lines after a RET only fill tables)
                for (int16_t line = 1; line <= 200 && scriptLines(5, line).code != 0; ++line) {
                    const ScriptLine& l = scriptLines(5, line);
                    ends = ends || l.code == 3 || l.code == 2;
                    if (l.code != 1) continue;
                    EXPECT_TRUE(l.cellX >= 0 && l.cellX + l.cellWidth <= 512 && l.cellY >= 0 &&
                                l.cellY + l.cellHeight <= 256)
                        << name << " line " << line;
                }
                EXPECT_TRUE(ends) << name;
            }
        }
    }
    rt::SetProgramFolder(previous);
}

// Whether one of the prefix's motions summons (UMA or UMB).
bool Summons(const std::string& prefix, const EnemyKind& kind) {
    for (const std::string& motion : MotionsStarted(kind)) {
        std::string text;
        const fs::path file = fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game" / "stk" / (prefix + motion + ".qvn");
        rt::ReadWholeFile(file, text);
        if (text.find("UMA") != std::string::npos || text.find("UMB") != std::string::npos) return true;
    }
    return false;
}

using SampleStageTest = EnemyTest;

TEST_F(SampleStageTest, BossStagesNameTheirKindsSheetsBossesAndTalks) {
    const fs::path stk = fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game" / "stk";
    int stages = 0;
    for (const auto& entry : fs::directory_iterator(stk)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".stg") continue;
        std::string text;
        ASSERT_TRUE(rt::ReadWholeFile(entry.path(), text)) << file;
        folder_.Write("stk/" + file, rt::EncodeCp932(text));
        stageName = entry.path().stem().string();
        try {
            LoadStageFile();  // stops at the first picture: the folder holds none
        } catch (const rt::RuntimeFailure&) {
        }
        if (bossName.empty()) continue;
        ++stages;
        ASSERT_GE(enemyTemplateCount, 1) << file;
        bool bossFound = false;
        for (int16_t t = 1; t <= enemyTemplateCount; ++t) {
            const ActorRecord& tmpl = enemyTemplates(t);
            const EnemyKind* kind = KindOf(tmpl.name);
            ASSERT_NE(kind, nullptr) << file << " " << tmpl.name;
            bool known = false;
            for (const SampleSheet& sheet : SampleSheets().at(kind->label))
                known = known || (sheet.texture == tmpl.textureName && sheet.prefix == tmpl.motionPrefix);
            EXPECT_TRUE(known) << file << " " << tmpl.name;
            bossFound = bossFound || tmpl.name == bossName;
            if (Summons(tmpl.motionPrefix, *kind)) {
                // The minions come from templates 2 and 3 and start at the leader in slot 5.
                EXPECT_GE(enemyTemplateCount, 3) << file;
                EXPECT_EQ(actors(5).name, tmpl.name) << file;
            }
        }
        EXPECT_TRUE(bossFound) << file << " " << bossName;
        EXPECT_TRUE(fs::exists(stk / (bossDefeatTalk + ".kai"))) << file << " " << bossDefeatTalk;
        if (!openingTalk.empty()) {
            EXPECT_TRUE(fs::exists(stk / (openingTalk + ".kai"))) << file << " " << openingTalk;
        }
    }
    EXPECT_GE(stages, 5);
}

}  // namespace
