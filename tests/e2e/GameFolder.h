// Helpers of the end-to-end tests: a fresh copy of the sample game folder, the replay driver, PNG sizes
// and pixels.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Makes the sample game folder with the maker once for all test processes (again when the maker or the
// sample sources have changed) and returns a fresh copy of it in build/e2e/NAME/game; the copy replaces
// that folder of an earlier run, so NAME must be the test's own.
std::filesystem::path MakeSampleGameCopy(const std::string& name);

// Runs build/sidebrawl-replay --game-dir GAME --out OUT ARGS and returns its exit status; its standard error
// goes to OUT.stderr. A prefix runs the driver through another command (setpriv, say).
int RunReplay(const std::filesystem::path& game, const std::filesystem::path& out, const std::string& args,
              const std::string& prefix = "");

std::string ReadBytes(const std::filesystem::path& file);

// A text of the game's data files (CR LF line ends) with its line `number` (1-based) replaced.
std::string WithLine(const std::string& text, int number, const std::string& line);

struct PngSize {
    int width = 0;
    int height = 0;
};
PngSize ReadPngSize(const std::filesystem::path& png);

// The start-up presents one progress frame per enciphered file before the title's first frame.
long ProgressFrames(const std::filesystem::path& game);

// Whether the state dump holds the top-level field with that JSON value.
bool StateHas(const std::string& state, const std::string& field, const std::string& value);

// The JSON value of a top-level field of the state dump ("" when absent), and as a number.
std::string StateValue(const std::string& state, const std::string& field);
double StateNumber(const std::string& state, const std::string& field);

// One actor slot of the state dump.
struct SlotState {
    int slot = 0;
    std::string name;
    int state = 0;
    double hp = 0, x = 0, y = 0, z = 0;
};
std::vector<SlotState> StateSlots(const std::string& state);

// Replaces every occurrence of `from` in a file of a game copy; returns how many there were.
int ReplaceInFile(const std::filesystem::path& file, const std::string& from, const std::string& to);

// A copy of the sample game, a key script and a replay of it. Key frames count from the title's entry;
// frames and captures count from there too. `edit` changes the copy before the replay.
struct ReplayRun {
    std::filesystem::path game, out;
    long progress = 0;
    int status = -1;
    std::string state;

    ReplayRun(const std::string& name, const std::string& keys, long frames, const std::vector<long>& captures = {},
              const std::string& moreArgs = "",
              const std::function<void(const std::filesystem::path& game)>& edit = nullptr);
    std::filesystem::path Capture(long titleFrame) const;
    // A capture named by the key script ("FRAME capture NAME"), and the state dump written with it.
    std::filesystem::path Named(const std::string& name) const;
    std::string NamedState(const std::string& name) const;
    std::string Errors() const;  // the driver's standard error
};

// The pixels of a PNG picture, row by row, each 0xAARRGGBB; empty when it cannot be read.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
PngPixels ReadPngPixels(const std::filesystem::path& png);
