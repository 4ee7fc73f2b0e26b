// The program folder and the mapping of the game's Windows-style paths onto the file system.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/Folder.h"

namespace rt {

// The folder that holds the executable, or the one named by SIDEBRAWL_GAME_DIR. Game paths are built
// from it the way the original built them: ProgramFolder() + "\stk\" + name + ".qvn".
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// Sets the program folder from SIDEBRAWL_GAME_DIR, else from the executable's folder.
void InitProgramFolder();

// The program folder held open by descriptor: the start-up opens it once, to lock it, and holds it until the
// program ends (or the program folder is set anew); what the game writes there (the data folder, the
// settings) goes through it, so the folder's path is looked up only that once. Not open before it is held:
// every write through it then fails.
void HoldProgramFolder(Folder folder);
const Folder& HeldProgramFolder();

// Maps a game path (the program folder followed by a Windows-style relative name, "\" or "/" separated)
// to a file-system path. Where the exact name is missing each component is looked up without regard to
// case. Doubled separators and "." count for nothing, as on Windows, so a relative part that starts with a
// separator still names a file inside the folder. A path that does not start with the program folder, or
// whose relative part has a drive letter, a ".." component or a NUL character, is refused: the result is
// empty (a missing file for every caller).
std::filesystem::path MapPath(std::string_view gamePath);

// The relative part after the program folder with "/" separators, or "" when refused.
std::string RelativeGamePath(std::string_view gamePath);

// The path a report names for a game path: the file-system path it maps to (with the real spelling of the
// parts that exist), or, when the mapping refuses it, the game path with the system's separators after the
// program folder (the folder followed by "\stk\x" is shown as the folder followed by "/stk/x").
std::string ShownPath(std::string_view gamePath);

bool FileExists(std::string_view gamePath);

// Reads a whole plain file (see OpenPlainFile), to its end; false when it is missing, no plain file or cannot
// be read, error then telling why.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::error_code* error = nullptr);

// Writes the file `name` of an open folder whole or not at all (see Folder::WriteWhole), written to the disk
// before it is renamed into place, so an interrupted or failed write never leaves a half-written file. A
// NAME.tmp left by a write that was killed is a plain file, and the next write replaces it; a link or a folder
// of that name makes the write fail. False when any step failed (the old file stays whole); error then holds
// the reason.
bool WriteFileAtomically(const Folder& folder, const std::string& name, std::string_view bytes,
                         std::error_code* error = nullptr);

}  // namespace rt
