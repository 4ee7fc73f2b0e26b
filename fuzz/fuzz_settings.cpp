// Bytes written as start.ini and scr.ini into a temporary program folder, then the settings load. The first
// two bytes give the length of the start.ini part. A load may fail; one that succeeds must save files that
// load back to the same bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "state/FILELOAD.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/sidebrawl-fuzz-XXXXXX"
                                                                  : "/tmp/sidebrawl-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        rt::SetProgramFolder(pattern);
        std::error_code error;
        rt::HoldProgramFolder(rt::Folder::Open(pattern, error));
        if (error) __builtin_trap();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(rt::ProgramFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::string Saved() {
    SaveSettingsAndScores();
    std::string start, scr;
    rt::ReadWholeFile(Folder() / "start.ini", start);
    rt::ReadWholeFile(Folder() / "scr.ini", scr);
    return start + '|' + scr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    const rt::Folder& folder = rt::HeldProgramFolder();
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % (rest.size() + 1);
    if (!rt::WriteFileAtomically(folder, "start.ini", rest.substr(0, split))) __builtin_trap();
    if (!rt::WriteFileAtomically(folder, "scr.ini", rest.substr(split))) __builtin_trap();

    ResetSettingsState();
    try {
        LoadSettingsAndScores();
    } catch (const rt::RuntimeFailure&) {
        if (settingsLoaded) __builtin_trap();
        return 0;
    }
    const std::string first = Saved();
    ResetSettingsState();
    LoadSettingsAndScores();
    if (Saved() != first) __builtin_trap();
    return 0;
}
