// Fuzz target: DecryptFile on arbitrary archive bytes. It may refuse a file, never crash, hang or leak,
// and it writes either the whole plain file or nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rijn.h"
#include "runtime/Paths.h"

namespace fs = std::filesystem;

namespace {
const std::string& ProgramFolder() {
    static const std::string root = [] {
        fs::path folder = fs::temp_directory_path() / ("sidebrawl-fuzz-decrypt-" + std::to_string(::getpid()));
        fs::create_directories(folder / "qvcg");
        fs::create_directories(folder / "temp/cg");
        rt::SetProgramFolder(folder.string());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(rt::ProgramFolder(), ec);
        });
        return folder.string();
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = ProgramFolder();
    const fs::path source = fs::path(root) / "qvcg/a.rpg";
    const fs::path destination = fs::path(root) / "temp/cg/a.qpg";
    FILE* f = std::fopen(source.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::error_code error;
    const bool ok = DecryptFile(root + "\\qvcg\\a.rpg", rt::Folder::Open(destination.parent_path(), error), "a.qpg",
                                "Daduz-Idizaz");
    std::error_code ec;
    const bool written = fs::exists(destination, ec);
    // A refused file leaves no output; a deciphered one is a whole plain file shorter than its archive.
    if (ok != written || (ok && fs::file_size(destination, ec) + 17 > size)) std::abort();
    fs::remove(destination, ec);
    return 0;
}
