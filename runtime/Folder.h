// Folders held open by descriptor. The data folder is made, entered and removed through them, so a symbolic
// link standing in the place of one of its folders is never followed, and the game folder is locked through
// one.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace rt {

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens a folder by its path; links on the way to it are followed (the path is the user's choice).
    static Folder Open(const std::filesystem::path& path, std::error_code& error);

    // Opens the sub-folder `name` without following a link: a link in its place fails with ELOOP, any other
    // entry that is not a folder with ENOTDIR.
    Folder OpenSubFolder(const std::string& name, std::error_code& error) const;
    // The same, making the sub-folder first when it is missing, and failing when it cannot be written.
    Folder MakeSubFolder(const std::string& name, std::error_code& error) const;

    // Whether the folder's entries may be made and removed; error holds the reason when not.
    bool Writable(std::error_code& error) const;

    // Removes every entry that is not a folder (a link itself, never what it points at).
    void RemoveFiles() const;
    // Removes the entry `name` when it is an empty folder or a link (the link itself); anything else stays.
    void RemoveFolderOrLink(const std::string& name) const;

    // Takes the exclusive lock of the folder without waiting; false when another open folder holds it
    // (error is then clear) or the lock failed (error holds why). Held until the folder is closed.
    bool TryLock(std::error_code& error) const;

    bool IsOpen() const { return fd_ >= 0; }

private:
    explicit Folder(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace rt
