// The program folder and the mapping of the game's Windows-style paths onto the file system.
#include "runtime/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/PlainFile.h"
#include "runtime/Text.h"

namespace fs = std::filesystem;

namespace rt {

namespace {
// Keeps the program folder as a string and turns game paths that begin with it into real files.
// RelativeGamePath strips that prefix and checks the components; MapPath then walks the result
// down the disk, and FileExists and ShownPath build on MapPath. The string and the held folder are
// shared state, so InitProgramFolder or SetProgramFolder has to run before paths are built, and
// HoldProgramFolder after it. The read and write helpers take a real path or an open folder and do
// no mapping.
std::string programFolder = ".";
Folder heldProgramFolder;

// Without a trailing separator on the base, the rest of a game path starts with one, which
// RelativeGamePath requires. One character is kept, so "/" stays "/".
std::string TrimTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

bool IsRefusedComponent(const std::string& part) {
    if (part == "..") return true;
    if (part.find('\0') != std::string::npos) return true;  // the file system would cut the name there
    return part.size() >= 2 && part[1] == ':';             // drive letter
}
}  // namespace

const std::string& ProgramFolder() { return programFolder; }

void SetProgramFolder(const std::string& folder) {
    programFolder = TrimTrailingSeparators(folder);
    // The old descriptor would still lead to the former folder, so it is dropped; hold the new
    // folder after this call, not before.
    heldProgramFolder = Folder();
}

void HoldProgramFolder(Folder folder) { heldProgramFolder = std::move(folder); }

const Folder& HeldProgramFolder() { return heldProgramFolder; }

void InitProgramFolder() {
    if (const char* dir = std::getenv("SIDEBRAWL_GAME_DIR"); dir != nullptr && *dir != '\0') {
        std::error_code ec;
        // Made absolute so that a later change of the working directory does not move the program
        // folder. A variable set to nothing counts as unset.
        fs::path abs = fs::absolute(dir, ec);
        SetProgramFolder(ec ? std::string(dir) : abs.string());
        return;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    SetProgramFolder(ec ? std::string(".") : exe.parent_path().string());
}

std::string RelativeGamePath(std::string_view gamePath) {
    const std::string& base = programFolder;
    if (gamePath.substr(0, base.size()) != base) return "";
    std::string_view rest = gamePath.substr(base.size());
    if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') return "";  // "/game2" after "/game"
    std::string relative;
    size_t start = 0;
    // The bound includes rest.size(), so an empty rest still takes one harmless pass.
    // "\stk\\.\a.kai" gives "stk/a.kai"; the program folder alone gives "", the same result as a
    // refusal.
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = rest.size();
        std::string part(rest.substr(start, end - start));
        start = end + 1;
        if (part.empty() || part == ".") continue;  // doubled separators, as Windows allows
        if (IsRefusedComponent(part)) return "";
        if (!relative.empty()) relative += '/';
        relative += part;
    }
    return relative;
}

fs::path MapPath(std::string_view gamePath) {
    const std::string relative = RelativeGamePath(gamePath);
    if (relative.empty()) return {};
    fs::path current(programFolder);
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        fs::path exact = current / part;
        std::error_code ec;
        // The link itself is tested, not its target, so a dangling link counts as present. An
        // exact name wins over one that differs in case.
        if (fs::exists(fs::symlink_status(exact, ec))) {
            current = exact;
            continue;
        }
        const std::string wanted = LowerAscii(part);
        bool found = false;
        // With "STK" asked for and "stk" on disk, the walk goes on in "stk". If current cannot be
        // listed, ec ends the loop and the name is kept as written.
        for (fs::directory_iterator it(current, ec), endIt; !ec && it != endIt; it.increment(ec)) {
            if (LowerAscii(it->path().filename().string()) == wanted) {
                current = it->path();
                found = true;
                break;
            }
        }
        if (!found) current = exact;  // missing: keep the name as written
    }
    return current;
}

std::string ShownPath(std::string_view gamePath) {
    const fs::path mapped = MapPath(gamePath);
    if (!mapped.empty()) return mapped.string();
    std::string shown(gamePath);
    // Backslashes inside the program folder's own name are left alone; only those after it are
    // turned.
    const size_t folderEnd = gamePath.substr(0, programFolder.size()) == programFolder ? programFolder.size() : 0;
    std::replace(shown.begin() + static_cast<std::ptrdiff_t>(folderEnd), shown.end(), '\\', '/');
    return shown;
}

bool FileExists(std::string_view gamePath) {
    fs::path p = MapPath(gamePath);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes, std::error_code* error) {
    std::error_code failed;
    const PlainFile file = OpenPlainFile(path, failed);
    std::string read;
    if (!failed) {
        // The size only reserves room; the loop below decides where the file ends, so one that
        // grew since opening is still read on.
        read.reserve(file.size);  // no room: fails at once
        std::vector<char> piece(1 << 16);
        // A full piece means there may be more, a short one means the end. A file of exactly 65536
        // bytes takes a second read, which returns 0.
        for (size_t got = piece.size(); got == piece.size() && !failed;) {
            got = ReadUpTo(file.fd.Get(), piece.data(), piece.size(), failed);
            read.append(piece.data(), got);
        }
    }
    if (error != nullptr) *error = failed;
    if (failed) return false;
    // Assigned only after success, so the caller's bytes keep their old content when the read
    // fails.
    bytes = std::move(read);
    return true;
}

bool WriteFileAtomically(const Folder& folder, const std::string& name, std::string_view bytes,
                         std::error_code* error) {
    std::error_code ignored;
    // The procedure reports success only when both the write and the fsync succeeded.
    return folder.WriteWhole(
        name, [&](int fd) { return WriteAll(fd, bytes) && ::fsync(fd) == 0; }, error != nullptr ? *error : ignored);
}

}  // namespace rt
