// The sample game folder as the maker builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// The game looks its files up without regard to case, as the file systems it was made for did: two files
// whose names differ only in case are one file to it, and preparing the data folder writes one over the
// other.
TEST(SampleFolder, NamesNoTwoFilesThatDifferOnlyInCase) {
    const fs::path game = MakeSampleGameCopy("sample-folder");
    std::map<std::string, std::string> seen;  // lower-case path -> path
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string path = fs::relative(entry.path(), game).generic_string();
        std::string lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto [it, added] = seen.emplace(lower, path);
        EXPECT_TRUE(added) << path << " and " << it->second;
    }
    EXPECT_GT(seen.size(), 100u);
}

// The quoted texts of a line of a sample data file, in order.
std::vector<std::string> Texts(const std::string& line) {
    std::vector<std::string> texts;
    for (size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
        const size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        texts.push_back(line.substr(at + 1, end - at - 1));
        at = end;
    }
    return texts;
}

// The record codes of a sample conversation script.
std::set<int> Codes(const fs::path& kai) {
    std::set<int> codes;
    std::istringstream in(ReadBytes(kai));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) codes.insert(std::atoi(line.c_str()));
    return codes;
}

const fs::path kStk = fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "game" / "stk";

// The lines of every sample stage file, by file name.
std::map<std::string, std::vector<std::string>> SampleStages() {
    std::map<std::string, std::vector<std::string>> stages;
    for (const auto& entry : fs::directory_iterator(kStk)) {
        if (entry.path().extension() != ".stg") continue;
        std::istringstream in(ReadBytes(entry.path()));
        std::vector<std::string>& lines = stages[entry.path().filename().string()];
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return stages;
}

// The first quoted text of a stage file's line (1-based), or "" when it has none.
std::string FirstText(const std::vector<std::string>& lines, size_t number) {
    const std::vector<std::string> texts = Texts(lines.at(number - 1));
    return texts.empty() ? "" : texts[0];
}

// Whether a talk changes the stage or the screen (codes 6, 20, 21, 22, 24).
bool LeadsOn(const std::set<int>& codes) {
    return std::any_of(codes.begin(), codes.end(), [](int c) { return c == 6 || (c >= 20 && c <= 22) || c == 24; });
}

// A stage's boss keeps standing at no hit points and its knocked-out player stays down: their talks decide
// what follows. A boss talk must lead on; a knock-out talk must get the player up (code 7) or lead on.
TEST(SampleFolder, BossAndKnockOutTalksLeadOn) {
    int talks = 0;
    for (const auto& [stage, lines] : SampleStages()) {
        ASSERT_GE(lines.size(), 11u) << stage;
        for (const auto& [talk, getsUp] : {std::pair{FirstText(lines, 6), true}, std::pair{FirstText(lines, 9), false}}) {
            if (talk.empty()) continue;
            ++talks;
            const std::set<int> codes = Codes(kStk / (talk + ".kai"));
            EXPECT_TRUE(LeadsOn(codes) || (getsUp && codes.count(7) > 0)) << stage << ": " << talk;
        }
    }
    EXPECT_GT(talks, 5);
}

// Every stage, a boss's included, clears into a talk that leads on. A boss can leave the field without
// falling (an enemy left far behind is taken off, whatever its kind), and once the kills are made its stage
// can end only by its clear talk: without one it stands for ever.
TEST(SampleFolder, EveryStageClearsIntoATalkThatLeadsOn) {
    for (const auto& [stage, lines] : SampleStages()) {
        ASSERT_GE(lines.size(), 11u) << stage;
        const std::string talk = FirstText(lines, 7);
        EXPECT_NE(talk, "") << stage << " has no clear talk";
        if (!talk.empty()) {
            EXPECT_TRUE(LeadsOn(Codes(kStk / (talk + ".kai")))) << stage << ": " << talk;
        }
    }
}

// Every enemy template of a stage has its stance motion (prefix "kam1") and its sheet (texture name "1.qnn"):
// an enemy without them stands invisible in its slot.
TEST(SampleFolder, EveryEnemyTemplateHasItsStanceMotionAndSheet) {
    const std::string pictures = ReadBytes(fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / "pictures.txt");
    int templates = 0;
    for (const auto& [stage, lines] : SampleStages()) {
        ASSERT_GE(lines.size(), 11u) << stage;
        const int count = std::atoi(lines[10].substr(lines[10].rfind(',') + 1).c_str());
        ASSERT_GE(lines.size(), 11u + count) << stage;
        for (int t = 1; t <= count; ++t) {
            const std::vector<std::string> texts = Texts(lines[10 + t]);
            ASSERT_GE(texts.size(), 3u) << stage << " template " << t;
            ++templates;
            EXPECT_TRUE(fs::exists(kStk / (texts[2] + "kam1.qvn"))) << stage << ": " << texts[0] << " " << texts[2];
            EXPECT_NE(pictures.find("\ncg/" + texts[1] + "1.qnn "), std::string::npos) << stage << ": " << texts[0];
        }
    }
    EXPECT_GT(templates, 20);
}

}  // namespace
