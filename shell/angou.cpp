// Data folder preparation and clean-up: the enciphered folders deciphered into temp at start-up.
#include "shell/angou.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DX3DM.h"
#include "platform/rijn.h"
#include "runtime/Failure.h"
#include "runtime/Folder.h"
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

const char* const kDataSubFolders[] = {"cg", "stk", "def"};

// The data folder as the start-up made and checked it, held open by descriptor until its removal. Every
// file of it is written through these, so nothing is looked up by path again: a link put in the place of
// one of its folders later is never followed.
struct DataFolders {
    rt::Folder temp;
    std::map<std::string, rt::Folder> sub;  // by the names of kDataSubFolders
};
DataFolders held;

// One folder of the held data folder; not open (every write into it fails) before the start-up made it.
const rt::Folder& HeldSubFolder(const std::string& name) {
    static const rt::Folder none;
    const auto it = held.sub.find(name);
    return it != held.sub.end() ? it->second : none;
}

// Why a folder of the data folder could not be made or entered, for the report.
std::string Reason(const std::error_code& error) {
    if (error.value() == ELOOP) return "it is a symbolic link";
    if (error.value() == ENOTDIR) return "it is not a folder";
    return error.message();
}

[[noreturn]] void FailNotWritable(const fs::path& folder, const std::error_code& error) {
    rt::Fail("the game folder is not writable: " + folder.string() + ": " + Reason(error));
}

// Makes temp and its three folders as real folders of the game folder (those that exist already are kept),
// checks that the game folder and each of them can be written, and holds them. A symbolic link in the place
// of any of them is refused, never followed, so nothing is ever deciphered or copied outside the game folder.
void MakeDataFolders() {
    const fs::path game = rt::ProgramFolder();
    std::error_code error;
    const rt::Folder& gameFolder = rt::HeldProgramFolder();
    if (!gameFolder.Writable(error)) FailNotWritable(game, error);
    DataFolders made;
    made.temp = gameFolder.MakeSubFolder("temp", error);
    if (error) FailNotWritable(game / "temp", error);
    for (const char* name : kDataSubFolders) {
        made.sub[name] = made.temp.MakeSubFolder(name, error);
        if (error) FailNotWritable(game / "temp" / name, error);
    }
    held = std::move(made);
}

// The game reads the data folder by its path, so once it is filled its folders must still stand where they
// were made: a folder moved away with a link put in its place would have the game read what the link leads
// to. Such a data folder is removed again, through the held folders, and the start-up fails.
void CheckDataFoldersInPlace() {
    const rt::Folder& gameFolder = rt::HeldProgramFolder();
    const fs::path temp = fs::path(rt::ProgramFolder()) / "temp";
    fs::path replaced;
    if (!held.temp.IsEntryOf(gameFolder, "temp")) replaced = temp;
    for (const auto& [name, folder] : held.sub)
        if (replaced.empty() && !folder.IsEntryOf(held.temp, name)) replaced = temp / name;
    if (replaced.empty()) return;
    RemoveTempFolders();
    rt::Fail("the data folder was replaced while it was prepared: " + replaced.string());
}

}  // namespace

std::string dataBasePath;
std::string archivePassword = StartupArchivePassword();

void ResetAngouState() {
    dataBasePath.clear();
    archivePassword = StartupArchivePassword();
    held = DataFolders();
}

void PrepareDataFolders() {
    dataBasePath = rt::ProgramFolder() + "\\temp";
    MakeDataFolders();
    LoadTexture(1, rt::ProgramFolder() + "\\mus\\tit.qvt", 0xAA000015);
    CopyVoiceFiles();
}

void CopyVoiceFiles() {
    const std::string source = rt::ProgramFolder() + "\\qma\\";
    const rt::Folder& destination = HeldSubFolder("def");
    // The first failure ends the copying (an empty folder fails at once).
    for (const std::string& name : ListFiles(source)) {
        if (name.size() < 3) return;
        std::error_code error;
        if (!destination.CopyIn(rt::MapPath(source + name), name.substr(0, name.size() - 3) + "wma", error)) return;
        DoEvents();
    }
}

void DecryptArchiveFolders() {
    DoEvents();
    DecryptFolder("\\qvcg\\", "cg");
    DoEvents();
    DecryptFolder("\\qvdef\\", "def");
    DoEvents();
    CheckDataFoldersInPlace();
}

void DecryptFolder(const std::string& sourceFolder, const std::string& dataSubFolder) {
    const std::string& programFolder = rt::ProgramFolder();
    const rt::Folder& destination = HeldSubFolder(dataSubFolder);
    // An empty or missing folder deciphers nothing.
    const std::vector<std::string> names = ListFiles(programFolder + sourceFolder);
    for (size_t i = 0; i < names.size(); ++i) {
        // A name whose ending is in no row of the table is skipped.
        const std::string plainName = PlainName(names[i]);
        if (!plainName.empty())
            DecryptFile(programFolder + sourceFolder + names[i], destination, plainName, archivePassword);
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

// Only what lies inside the data folder is deleted: a link in the place of one of its folders is removed
// itself, and what it points at is never entered. The folders held since the start-up are emptied through
// their descriptors, wherever they were moved; those not held are opened by name, never through a link.
void RemoveTempFolders() {
    DataFolders folders = std::exchange(held, DataFolders());
    const rt::Folder& gameFolder = rt::HeldProgramFolder();
    if (!gameFolder.IsOpen()) return;
    std::error_code error;
    if (!folders.temp.IsOpen()) folders.temp = gameFolder.OpenSubFolder("temp", error);
    if (folders.temp.IsOpen()) {
        for (const char* name : kDataSubFolders) {
            rt::Folder& folder = folders.sub[name];
            if (!folder.IsOpen()) folder = folders.temp.OpenSubFolder(name, error);
            folder.RemoveFiles();
            folders.temp.RemoveFolderOrLink(name);
        }
    }
    gameFolder.RemoveFolderOrLink("temp");
}
