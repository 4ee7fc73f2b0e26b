// Helpers of the end-to-end tests: a fresh copy of the sample game folder, the replay driver, PNG sizes.
#pragma once
#include <filesystem>
#include <string>

// Makes the sample game folder once per test run (with the maker) and returns a fresh copy of it in a
// folder of its own under the build tree.
std::filesystem::path MakeSampleGameCopy(const std::string& name);

// Runs build/sidebrawl-replay --game-dir GAME --out OUT ARGS and returns its exit status.
int RunReplay(const std::filesystem::path& game, const std::filesystem::path& out, const std::string& args);

std::string ReadBytes(const std::filesystem::path& file);

struct PngSize {
    int width = 0;
    int height = 0;
};
PngSize ReadPngSize(const std::filesystem::path& png);
