// What the benchmarks that play the sample game share: the build folder, a scratch folder removed at the
// end, and the sample game folder made there once per run.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tests/support/RunProcess.h"

namespace bench {

inline std::filesystem::path BuildFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// A scratch folder under the system's temporary folder, removed at the end.
struct Scratch {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("sidebrawl-bench-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(root); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

inline const Scratch& Folder() {
    static Scratch scratch;
    return scratch;
}

// The sample game folder, made once per run (empty when the maker fails).
inline const std::filesystem::path& SampleGame() {
    static const std::filesystem::path game = [] {
        const std::filesystem::path made = Folder().root / "sample";
        const std::string sources = (std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "sample").string();
        if (support::RunProcess({(BuildFolder() / "make-sample-game").string(), sources, made.string()}) != 0)
            return std::filesystem::path();
        return made;
    }();
    return game;
}

// A copy of the sample game folder (in the scratch folder, under the name) whose opening conversation's
// first window (line 3 of stk/stg1op.kai, a window 1 with a face on the left) shows the text instead; empty
// when the sample game could not be made.
inline std::filesystem::path SampleGameWithOpeningText(const std::string& name, const std::string& text) {
    if (SampleGame().empty()) return {};
    const std::filesystem::path copy = Folder().root / name;
    std::filesystem::remove_all(copy);
    std::filesystem::copy(SampleGame(), copy, std::filesystem::copy_options::recursive);
    const std::filesystem::path talk = copy / "stk" / "stg1op.kai";
    std::string kai;
    {
        std::ifstream in(talk, std::ios::binary);
        kai.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t begin = 0;
    for (int line = 1; line < 3 && begin != std::string::npos; ++line) {
        begin = kai.find("\r\n", begin);
        if (begin != std::string::npos) begin += 2;
    }
    const size_t end = begin == std::string::npos ? std::string::npos : kai.find("\r\n", begin);
    if (end == std::string::npos) return {};
    kai.replace(begin, end - begin, "1,\"tiaF1\",20,40,1,\"NON\",\"" + text + "\"");
    std::ofstream(talk, std::ios::binary) << kai;
    return copy;
}

// The sample game whose opening conversation first types one line of "P" and 20,000 × "a", made once per run.
constexpr size_t kLongLineCharacters = 20000;
inline const std::filesystem::path& LongLineGame() {
    static const std::filesystem::path game =
        SampleGameWithOpeningText("long-line", "P" + std::string(kLongLineCharacters, 'a'));
    return game;
}

}  // namespace bench
