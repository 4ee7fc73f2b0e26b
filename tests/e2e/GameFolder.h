// Helpers of the end-to-end tests: a fresh copy of the sample game folder, the replay driver, PNG sizes
// and pixels.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Makes the sample game folder once per test run (with the maker) and returns a fresh copy of it in a
// folder of its own under the build tree.
std::filesystem::path MakeSampleGameCopy(const std::string& name);

// Runs build/sidebrawl-replay --game-dir GAME --out OUT ARGS and returns its exit status.
int RunReplay(const std::filesystem::path& game, const std::filesystem::path& out, const std::string& args);

// The start-up presents one progress frame per enciphered file before the title's first frame.
long PreparationFrames(const std::filesystem::path& game);

std::string ReadBytes(const std::filesystem::path& file);

struct PngSize {
    int width = 0;
    int height = 0;
};
PngSize ReadPngSize(const std::filesystem::path& png);

// The pixels of a PNG picture, row by row, each 0xAARRGGBB; empty when it cannot be read.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
PngPixels ReadPngPixels(const std::filesystem::path& png);
