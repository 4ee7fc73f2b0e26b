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

// The program folder held open by descriptor, from its first use until the program folder is set anew: what
// the game writes there (the data folder, the settings) goes through it, so the folder's path is looked up
// once. Not open when the folder cannot be opened (error holds why); the next call tries again.
const Folder& HeldProgramFolder(std::error_code& error);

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

// Reads a whole file; false when it is missing or unreadable.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Writes a file through the temporary name PATH.tmp, made new (never opened through a link), written to the
// disk and renamed over the old file, so an interrupted or failed write never leaves a half-written file (see
// Folder::WriteWhole). A PATH.tmp left by a write that was killed is a plain file, and the next write
// replaces it; a link or a folder of that name makes the write fail. False when any step failed (the old file
// stays whole); error then holds the reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::error_code* error = nullptr);
// The same for the file `name` of an open folder.
bool WriteFileAtomically(const Folder& folder, const std::string& name, std::string_view bytes,
                         std::error_code* error = nullptr);

}  // namespace rt
