// Test support: a fresh program folder (held) under the system's temporary folder, removed at the end.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/Paths.h"
#include "OpenAndHoldProgramFolder.h"

namespace support {

// Gives a test an empty program folder of its own. The constructor sets the path before it opens
// and holds the folder, because the hold opens whatever path is set at that moment. The destructor
// deletes the folder but leaves the setting pointing at it.
struct ScratchFolder {
    std::filesystem::path root;

    explicit ScratchFolder(const std::string& tag) {
        // The process id keeps parallel test programs apart, the serial the folders within one:
        // tag "a" in process 41 gives "sidebrawl-a-41-0", then "sidebrawl-a-41-1".
        static int serial = 0;
        root = std::filesystem::temp_directory_path() /
               ("sidebrawl-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        rt::SetProgramFolder(root.string());
        OpenAndHoldProgramFolder();
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& relative) const { return root / relative; }
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace support
