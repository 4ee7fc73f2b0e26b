// A fresh folder under the system's temporary folder, made the program folder (and held) while it lives.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/Paths.h"
#include "OpenAndHoldProgramFolder.h"

// Swaps the program folder for a new, empty one while the object lives, and sets the earlier path
// again at the end. Objects may nest if they end in reverse order, since each remembers the path
// it found. Write and Read take names relative to the folder, while Game builds the path the
// program itself would use.
class TempProgramFolder {
public:
    TempProgramFolder() : previous_(rt::ProgramFolder()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sidebrawl-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the pattern holds the real name only after the
        // call.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        rt::SetProgramFolder(path_.string());
        support::OpenAndHoldProgramFolder();
    }
    ~TempProgramFolder() {
        rt::SetProgramFolder(previous_);
        std::error_code ec;
        // A test may have taken the folder's write permission away, which would keep its entries
        // from being removed.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The game path of a name relative to the folder, written the Windows way.
    std::string Game(std::string_view relative) const { return rt::ProgramFolder() + "\\" + std::string(relative); }

    void Write(const std::filesystem::path& relative, std::string_view bytes) const {
        const std::filesystem::path p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Read(const std::filesystem::path& relative) const {
        std::string bytes;
        rt::ReadWholeFile(path_ / relative, bytes);
        return bytes;
    }

private:
    std::string previous_;
    std::filesystem::path path_;
};
