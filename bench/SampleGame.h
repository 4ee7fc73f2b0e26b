// What the benchmarks that play the sample game share: the build folder, a scratch folder removed at the
// end, and the sample game folder made there once per run.
#pragma once
#include <unistd.h>

#include <filesystem>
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

}  // namespace bench
