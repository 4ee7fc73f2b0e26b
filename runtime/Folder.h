// Folders held open by descriptor. The data folder is made, entered, written and removed through them, so a
// symbolic link standing in the place of one of its folders is never followed, and the game folder is locked
// through one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/PlainFile.h"

namespace rt {

class Folder {
public:
    Folder() = default;

    // Opens a folder by its path; links on the way to it are followed (the path is the user's choice).
    static Folder Open(const std::filesystem::path& path, std::error_code& error);

    // Opens the sub-folder `name` without following a link: a link in its place fails with ELOOP, any other
    // entry that is not a folder with ENOTDIR.
    Folder OpenSubFolder(const std::string& name, std::error_code& error) const;
    // The same, making the sub-folder first when it is missing, and failing when it cannot be written.
    Folder MakeSubFolder(const std::string& name, std::error_code& error) const;

    // The entry `name` as it is spelled in this folder: `name` when it is there (or nowhere), else the first
    // entry whose name is the same without regard to case, as the game's Windows names are matched.
    std::string Spelling(const std::string& name) const;

    // Whether the folder's entries may be made and removed; error holds the reason when not.
    bool Writable(std::error_code& error) const;

    // Whether the entry `name` of parent is this very folder (a link there is not followed, so it is not).
    bool IsEntryOf(const Folder& parent, const std::string& name) const;

    // Writes the file `name` of this folder whole or not at all. fill writes the content into a new file made
    // under the name `name`.tmp (never opened through a link: a plain file left there by a write cut short is
    // removed first, a link or a folder of that name makes the write fail), which is then renamed over `name`,
    // so whatever entry stood there (a link, a hard link to a file elsewhere) is replaced as an entry and what
    // it leads to is never written. When fill or a step fails, `name` is untouched, the temporary file is
    // removed, and error holds why. `name` is one entry of this folder: no "/", not "." or "..".
    bool WriteWhole(const std::string& name, const std::function<bool(int fd)>& fill, std::error_code& error) const;

    // Writes the file `name` as WriteWhole does, as a copy of the plain file at `source` (opened by its path,
    // links followed, as OpenPlainFile opens it), in bounded pieces however large it is. Only the file's data is
    // copied: its holes stay holes, so a sparse file costs no more than its data. The copy is of the size the
    // file had when it was opened: a file that gives fewer bytes than that (it shrank while it was copied, or it
    // claims more than it holds) fails with ENODATA and leaves nothing.
    bool CopyIn(const std::filesystem::path& source, const std::string& name, std::error_code& error) const;

    // Removes every entry that is not a folder (a link itself, never what it points at).
    void RemoveFiles() const;
    // Removes the entry `name` when it is an empty folder or a link (the link itself); anything else stays.
    void RemoveFolderOrLink(const std::string& name) const;

    // Takes the exclusive lock of the folder without waiting; false when another open folder holds it
    // (error is then clear) or the lock failed (error holds why). Held until the folder is closed.
    bool TryLock(std::error_code& error) const;

    bool IsOpen() const { return fd_.IsOpen(); }

private:
    explicit Folder(int fd) : fd_(fd) {}
    int Fd() const { return fd_.Get(); }
    // Calls visit with each entry's name (".", ".." too) until it returns false.
    void ForEachEntry(const std::function<bool(const char* name)>& visit) const;
    Descriptor fd_;
};

// Writes all the bytes to the descriptor; false (errno telling why) when a write failed.
bool WriteAll(int fd, std::string_view bytes);

// Copies the file `from` from where it stands to the descriptor `to`: `length` bytes, or everything up to the
// file's end when no length is given, in bounded pieces however large it is: by the kernel (copy_file_range)
// where it serves, else through a buffer of a few hundred KiB made only then. False (errno telling why) when
// a read or a write failed, or with ENODATA when the file ended before `length` bytes.
constexpr uint64_t kToTheEnd = UINT64_MAX;
bool CopyAll(int from, int to, uint64_t length = kToTheEnd);

}  // namespace rt
