// Folders held open by descriptor.
#include "runtime/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "runtime/Text.h"

namespace rt {

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A name that stays inside the folder it is looked up in.
bool IsEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Copies the `size` bytes of the file `from` to `to` extent by extent of its data, leaving its holes holes. A
// file that has less than that to give fails (ENODATA): it is never padded out to the size.
bool CopyData(int from, int to, off_t size) {
    for (off_t at = 0; at < size;) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end, or the file has shrunk
        off_t hole = data < 0 ? size : ::lseek(from, data, SEEK_HOLE);
        if (data < 0) data = at;  // a file system that cannot tell: all of it is data
        if (hole < 0 || hole > size) hole = size;
        if (::lseek(from, data, SEEK_SET) < 0 || ::lseek(to, data, SEEK_SET) < 0 ||
            !CopyAll(from, to, static_cast<uint64_t>(hole - data)))
            return false;
        at = hole;
    }
    struct stat status{};
    if (::fstat(from, &status) != 0) return false;
    if (status.st_size < size) {  // the holes at its end are gone
        errno = ENODATA;
        return false;
    }
    return ::ftruncate(to, size) == 0;
}

// The type bits of an entry itself (a link is not followed), or 0 when it cannot be read.
mode_t EntryType(int folder, const char* name) {
    struct stat status{};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? (status.st_mode & S_IFMT) : 0;
}
}  // namespace

Folder Folder::Open(const std::filesystem::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), kFolderFlags);
    error = fd < 0 ? LastSystemError() : std::error_code();
    return Folder(fd);
}

Folder Folder::OpenSubFolder(const std::string& name, std::error_code& error) const {
    const int fd = ::openat(Fd(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    error = fd < 0 ? LastSystemError() : std::error_code();
    // The system reports a link refused here as not a folder.
    if (error.value() == ENOTDIR && EntryType(Fd(), name.c_str()) == S_IFLNK)
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return Folder(fd);
}

Folder Folder::MakeSubFolder(const std::string& name, std::error_code& error) const {
    const int makeError = ::mkdirat(Fd(), name.c_str(), 0777) == 0 ? 0 : errno;
    Folder sub = OpenSubFolder(name, error);
    // A folder that is there already is no hindrance; one that is missing reports why it was not made.
    if (error.value() == ENOENT && makeError != 0) error = std::error_code(makeError, std::generic_category());
    if (!error) sub.Writable(error);
    if (error) return Folder();
    return sub;
}

bool Folder::Writable(std::error_code& error) const {
    const bool writable = ::faccessat(Fd(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    error = writable ? std::error_code() : LastSystemError();
    return writable;
}

bool Folder::IsEntryOf(const Folder& parent, const std::string& name) const {
    struct stat mine{}, entry{};
    return ::fstat(Fd(), &mine) == 0 && ::fstatat(parent.Fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(entry.st_mode) && entry.st_dev == mine.st_dev && entry.st_ino == mine.st_ino;
}

bool Folder::WriteWhole(const std::string& name, const std::function<bool(int fd)>& fill,
                        std::error_code& error) const {
    if (!IsEntryName(name)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::string temp = name + ".tmp";
    if (EntryType(Fd(), temp.c_str()) == S_IFREG) ::unlinkat(Fd(), temp.c_str(), 0);
    Descriptor file(::openat(Fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.IsOpen()) {
        error = LastSystemError();
        return false;
    }
    // The temporary file goes on every way out but its rename into place, a failure thrown by fill too.
    struct Removal {
        int folder;
        const std::string& name;
        bool kept = false;
        ~Removal() {
            if (!kept) ::unlinkat(folder, name.c_str(), 0);
        }
    } removal{Fd(), temp};
    errno = 0;
    bool ok = fill(file.Get());
    if (!ok) error = LastSystemError();
    if (!file.Close() && ok) {
        error = LastSystemError();
        ok = false;
    }
    if (ok && ::renameat(Fd(), temp.c_str(), Fd(), name.c_str()) != 0) {
        error = LastSystemError();
        ok = false;
    }
    if (ok) error.clear();
    removal.kept = ok;
    return ok;
}

bool Folder::CopyIn(const std::filesystem::path& source, const std::string& name, std::error_code& error) const {
    const PlainFile from = OpenPlainFile(source, error);  // a pipe standing there is refused, not waited on
    if (error) return false;
    return WriteWhole(
        name, [&](int to) { return CopyData(from.fd.Get(), to, static_cast<off_t>(from.size)); }, error);
}

void Folder::ForEachEntry(const std::function<bool(const char* name)>& visit) const {
    const int listed = ::dup(Fd());
    if (listed < 0) return;
    DIR* dir = ::fdopendir(listed);
    if (dir == nullptr) {
        ::close(listed);
        return;
    }
    ::rewinddir(dir);  // the copy shares the folder's reading place with every earlier listing
    while (const dirent* entry = ::readdir(dir))
        if (!visit(entry->d_name)) break;
    ::closedir(dir);
}

std::string Folder::Spelling(const std::string& name) const {
    if (!IsEntryName(name) || EntryType(Fd(), name.c_str()) != 0) return name;
    const std::string wanted = LowerAscii(name);
    std::string found = name;
    ForEachEntry([&](const char* entry) {
        if (LowerAscii(entry) != wanted) return true;
        found = entry;
        return false;
    });
    return found;
}

void Folder::RemoveFiles() const {
    ForEachEntry([this](const char* name) {
        const mode_t type = EntryType(Fd(), name);
        if (type != 0 && type != S_IFDIR) ::unlinkat(Fd(), name, 0);
        return true;
    });
}

void Folder::RemoveFolderOrLink(const std::string& name) const {
    const mode_t type = EntryType(Fd(), name.c_str());
    if (type == S_IFDIR) ::unlinkat(Fd(), name.c_str(), AT_REMOVEDIR);
    else if (type == S_IFLNK) ::unlinkat(Fd(), name.c_str(), 0);
}

bool Folder::TryLock(std::error_code& error) const {
    error.clear();
    if (::flock(Fd(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) error = LastSystemError();
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        errno = 0;
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

bool CopyAll(int from, int to, uint64_t length) {
    const bool toTheEnd = length == kToTheEnd;
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    while (length > 0) {
        errno = 0;
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::min(length, kPiece), 0);
        if (copied > 0) {
            length -= static_cast<uint64_t>(copied);
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        // The kernel did not copy: the end of the file, or a kind of file it copies nothing from (some give 0
        // for that), or it cannot copy between these two (another file system): the rest is read, which tells.
        if (copied == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        return false;
    }
    if (length == 0) return true;
    std::vector<char> buffer(256 * 1024);
    while (length > 0) {
        std::error_code failed;
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        const size_t got = ReadUpTo(from, buffer.data(), wanted, failed);
        if (failed) {
            errno = failed.value();
            return false;
        }
        if (!WriteAll(to, std::string_view(buffer.data(), got))) return false;
        length -= got;
        if (got < wanted) break;  // the end of the file
    }
    if (length == 0 || toTheEnd) return true;
    errno = ENODATA;  // the file ended early: it changed while it was copied
    return false;
}

}  // namespace rt
