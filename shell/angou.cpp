// Data folder preparation and clean-up: the enciphered folders deciphered into temp at start-up.
#include "shell/angou.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/DX3DM.h"
#include "platform/rijn.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Text.h"
#include "shell/FormQV.h"

namespace fs = std::filesystem;

namespace {

const char* const kDefaultArchivePassword = "Daduz-Idizaz";

std::string StartupArchivePassword() {
    const char* fromEnvironment = std::getenv("SIDEBRAWL_ARCHIVE_PASSWORD");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : kDefaultArchivePassword;
}

// The last three letters of an enciphered name and the plain ending they become.
struct ExtensionRow {
    const char* enciphered;
    const char* plain;
};
constexpr ExtensionRow kExtensionTable[] = {
    {"rrn", "qvn"}, {"rai", "kai"}, {"rtg", "stg"}, {"rnn", "qnn"},
    {"rga", "qtt"}, {"rpg", "qpg"}, {"rwv", "qv3"}, {"qma", "wma"},
};

// The plain name of an enciphered file, or "" when its ending is in no row of the table. Endings are
// compared without regard to case, as Windows names are.
std::string PlainName(const std::string& name) {
    if (name.size() < 3) return "";
    const std::string stem = name.substr(0, name.size() - 3);
    const std::string ending = rt::LowerAscii(name.substr(name.size() - 3));
    for (const ExtensionRow& row : kExtensionTable)
        if (ending == row.enciphered) return stem + row.plain;
    return "";
}

// The names of the files in a folder of the program folder, in name order (so every run lists them
// alike). Folders and hidden (dot) files are left out, as the Windows listing leaves out folders and
// hidden files. Empty when the folder is missing.
std::vector<std::string> ListFiles(const std::string& gameFolder) {
    std::vector<std::string> names;
    const fs::path folder = rt::MapPath(gameFolder);
    if (folder.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name.front() == '.' || !it->is_regular_file(typeError)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Deletes the files in a folder. Symbolic links in it are removed themselves, never their targets;
// sub-folders stay. A folder that is itself a link is not entered.
void DeleteFilesIn(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, ec))) return;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!fs::is_directory(it->symlink_status(entryError)) && !entryError) fs::remove(it->path(), entryError);
    }
}

// Removes a folder when it is empty, or a symbolic link standing in its place (the link, not its target).
void RemoveFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty()) return;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (!ec && (fs::is_directory(status) || fs::is_symlink(status))) fs::remove(folder, ec);
}

}  // namespace

std::string dataBasePath;
std::string archivePassword = StartupArchivePassword();

void ResetAngouState() {
    dataBasePath.clear();
    archivePassword = StartupArchivePassword();
}

void PrepareDataFolders() {
    dataBasePath = rt::ProgramFolder() + "\\temp";
    for (const char* folder : {"\\temp\\", "\\temp\\cg\\", "\\temp\\stk\\", "\\temp\\def\\"}) {
        const fs::path path = rt::MapPath(rt::ProgramFolder() + folder);
        std::error_code ec;
        if (!path.empty()) fs::create_directory(path, ec);
    }
    LoadTexture(1, rt::ProgramFolder() + "\\mus\\tit.qvt", 0xAA000015);
    CopyVoiceFiles();
}

void CopyVoiceFiles() {
    const std::string source = rt::ProgramFolder() + "\\qma\\";
    const std::string destination = rt::ProgramFolder() + "\\temp\\def\\";
    // The first failure ends the copying (an empty folder fails at once).
    for (const std::string& name : ListFiles(source)) {
        if (name.size() < 3) return;
        const fs::path from = rt::MapPath(source + name);
        const fs::path copy = rt::MapPath(destination + name);
        const fs::path renamed = rt::MapPath(destination + name.substr(0, name.size() - 3) + "wma");
        if (from.empty() || copy.empty() || renamed.empty()) return;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(copy, ec))) fs::remove(copy, ec);  // never copy through a link
        fs::copy_file(from, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) return;
        fs::rename(copy, renamed, ec);  // over a clip left by an earlier run
        if (ec) return;
        DoEvents();
    }
}

void DecryptArchiveFolders() {
    DoEvents();
    DecryptFolder("\\qvcg\\", "\\temp\\cg\\");
    DoEvents();
    DecryptFolder("\\qvdef\\", "\\temp\\def\\");
    DoEvents();
}

void DecryptFolder(const std::string& sourceFolder, const std::string& destinationFolder) {
    const std::string& programFolder = rt::ProgramFolder();
    // An empty or missing folder deciphers nothing.
    const std::vector<std::string> names = ListFiles(programFolder + sourceFolder);
    for (size_t i = 0; i < names.size(); ++i) {
        // A name whose ending is in no row of the table is skipped.
        const std::string plainName = PlainName(names[i]);
        if (!plainName.empty())
            DecryptFile(programFolder + sourceFolder + names[i], programFolder + destinationFolder + plainName,
                        archivePassword);
        const std::string nextName = i + 1 < names.size() ? names[i + 1] : "";
        DrawPreparationProgress(static_cast<int>(i + 1), sourceFolder, nextName);
        DoEvents();
    }
}

void DrawPreparationProgress(int count, const std::string& folder, const std::string& nextName) {
    // Trapped as a screen frame is: the shut-down, and the end with the status of a trapped failure.
    RunTrapped([&] {
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        DrawSpriteAt(1, 120, 150, 0xFFFFFFFF);
        DrawTextLarge("処理中(" + rt::Str(count) + "):" + rt::ShownPath(folder) + nextName, 0xFFFFFFFF, 20, 400, 620, 480);
        EndSpriteBatch();
        EndScene();
        Present();
    });
}

void RemoveTempFolders() {
    const std::string& programFolder = rt::ProgramFolder();
    const fs::path temp = rt::MapPath(programFolder + "\\temp");
    std::error_code ec;
    if (!temp.empty() && fs::is_directory(fs::symlink_status(temp, ec))) {
        for (const char* folder : {"\\temp\\cg", "\\temp\\stk", "\\temp\\def"}) {
            const fs::path path = rt::MapPath(programFolder + folder);
            DeleteFilesIn(path);
            RemoveFolder(path);
        }
    }
    RemoveFolder(temp);
}
