// What the benchmarks that play the sample game share: the build folder, a scratch folder removed at the
// end, and the sample game folder made there once per run.
#pragma once
#include <unistd.h>

#include <cstdint>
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

// A copy of the sample game folder in the scratch folder, under the name; empty when the sample game could
// not be made.
inline std::filesystem::path CopyOfSampleGame(const std::string& name) {
    if (SampleGame().empty()) return {};
    const std::filesystem::path copy = Folder().root / name;
    std::filesystem::remove_all(copy);
    std::filesystem::copy(SampleGame(), copy, std::filesystem::copy_options::recursive);
    return copy;
}

// A copy of the sample game folder whose file `relative` (made empty first when missing) is longer by a hole
// of `bytes` (zeros that take no room on the disk); empty when it could not be made.
inline std::filesystem::path SampleGameWithFileGrownBy(const std::string& name, const std::string& relative,
                                                       uintmax_t bytes) {
    const std::filesystem::path copy = CopyOfSampleGame(name);
    if (copy.empty()) return {};
    const std::filesystem::path file = copy / relative;
    std::ofstream(file, std::ios::binary | std::ios::app).close();
    std::error_code error;
    std::filesystem::resize_file(file, std::filesystem::file_size(file, error) + bytes, error);
    return error ? std::filesystem::path() : copy;
}

// Line `number` (from 1) of a game text file (CR LF line ends) replaced by the text; false when the file has
// no such line.
inline bool ReplaceLine(const std::filesystem::path& file, int number, const std::string& text) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t begin = 0;
    for (int line = 1; line < number && begin != std::string::npos; ++line) {
        begin = bytes.find("\r\n", begin);
        if (begin != std::string::npos) begin += 2;
    }
    const size_t end = begin == std::string::npos ? std::string::npos : bytes.find("\r\n", begin);
    if (end == std::string::npos) return false;
    bytes.replace(begin, end - begin, text);
    std::ofstream(file, std::ios::binary) << bytes;
    return true;
}

// A copy of the sample game folder whose opening conversation's first window (line 3 of stk/stg1op.kai, a
// window 1 with a face on the left) shows the text instead; empty when the sample game could not be made.
inline std::filesystem::path SampleGameWithOpeningText(const std::string& name, const std::string& text) {
    const std::filesystem::path copy = CopyOfSampleGame(name);
    if (copy.empty() ||
        !ReplaceLine(copy / "stk" / "stg1op.kai", 3, "1,\"tiaF1\",20,40,1,\"NON\",\"" + text + "\""))
        return {};
    return copy;
}

// A copy of the sample game folder whose first stage opens with its clear conversation (line 5 of
// stk/stg1.stg), which asks for the results and changes to the second stage: the story's start leads
// straight to the second stage's title card with the results. A title given (in CP932) replaces the second
// stage's (the first line of stk/stg2.stg).
inline std::filesystem::path SampleGameAtTheResultsCard(const std::string& name, const std::string& title = "") {
    const std::filesystem::path copy = CopyOfSampleGame(name);
    if (copy.empty() || !ReplaceLine(copy / "stk" / "stg1.stg", 5, "\"stg1cl\"") ||
        (!title.empty() && !ReplaceLine(copy / "stk" / "stg2.stg", 1, "\"" + title + "\"")))
        return {};
    return copy;
}

// The results card's game with a second stage titled 20,000 × "あ", made once per run.
constexpr size_t kLongTitleCharacters = 20000;
inline const std::filesystem::path& LongTitleGame() {
    static const std::filesystem::path game = [] {
        std::string title;
        for (size_t i = 0; i < kLongTitleCharacters; ++i) title += "\x82\xA0";  // あ in CP932
        return SampleGameAtTheResultsCard("long-title", title);
    }();
    return game;
}

// The sample game whose opening conversation first types one line of "P" and 20,000 × "a", made once per run.
constexpr size_t kLongLineCharacters = 20000;
inline const std::filesystem::path& LongLineGame() {
    static const std::filesystem::path game =
        SampleGameWithOpeningText("long-line", "P" + std::string(kLongLineCharacters, 'a'));
    return game;
}

}  // namespace bench
