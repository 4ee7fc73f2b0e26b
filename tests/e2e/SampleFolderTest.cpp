// The sample game folder as the maker builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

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

}  // namespace
