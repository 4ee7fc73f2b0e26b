// Folders held open by descriptor.
#include "runtime/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/Text.h"

namespace rt {

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::error_code LastError(int fallback = EIO) {
    return std::error_code(errno != 0 ? errno : fallback, std::generic_category());
}

// A name that stays inside the folder it is looked up in.
bool IsEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Copies the `size` bytes of the file `from` to `to` extent by extent of its data, leaving its holes holes.
bool CopyData(int from, int to, off_t size) {
    for (off_t at = 0; at < size;) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
        off_t hole = data < 0 ? size : ::lseek(from, data, SEEK_HOLE);
        if (data < 0) data = at;  // a file system that cannot tell: all of it is data
        if (hole < 0 || hole > size) hole = size;
        if (::lseek(from, data, SEEK_SET) < 0 || ::lseek(to, data, SEEK_SET) < 0 ||
            !CopyAll(from, to, static_cast<uint64_t>(hole - data)))
            return false;
        at = hole;
    }
    return ::ftruncate(to, size) == 0;
}

// The type bits of an entry itself (a link is not followed), or 0 when it cannot be read.
mode_t EntryType(int folder, const char* name) {
    struct stat status{};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? (status.st_mode & S_IFMT) : 0;
}
}  // namespace

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Folder Folder::Open(const std::filesystem::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), kFolderFlags);
    error = fd < 0 ? LastError() : std::error_code();
    return Folder(fd);
}

Folder Folder::OpenSubFolder(const std::string& name, std::error_code& error) const {
    const int fd = ::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
    error = fd < 0 ? LastError() : std::error_code();
    // The system reports a link refused here as not a folder.
    if (error.value() == ENOTDIR && EntryType(fd_, name.c_str()) == S_IFLNK)
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return Folder(fd);
}

Folder Folder::MakeSubFolder(const std::string& name, std::error_code& error) const {
    const int makeError = ::mkdirat(fd_, name.c_str(), 0777) == 0 ? 0 : errno;
    Folder sub = OpenSubFolder(name, error);
    // A folder that is there already is no hindrance; one that is missing reports why it was not made.
    if (error.value() == ENOENT && makeError != 0) error = std::error_code(makeError, std::generic_category());
    if (!error) sub.Writable(error);
    if (error) return Folder();
    return sub;
}

bool Folder::Writable(std::error_code& error) const {
    const bool writable = ::faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) == 0;
    error = writable ? std::error_code() : LastError();
    return writable;
}

bool Folder::IsEntryOf(const Folder& parent, const std::string& name) const {
    struct stat mine{}, entry{};
    return ::fstat(fd_, &mine) == 0 && ::fstatat(parent.fd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(entry.st_mode) && entry.st_dev == mine.st_dev && entry.st_ino == mine.st_ino;
}

bool Folder::WriteWhole(const std::string& name, const std::function<bool(int fd)>& fill,
                        std::error_code& error) const {
    if (!IsEntryName(name)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::string temp = name + ".tmp";
    if (EntryType(fd_, temp.c_str()) == S_IFREG) ::unlinkat(fd_, temp.c_str(), 0);
    const int fd = ::openat(fd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = LastError();
        return false;
    }
    errno = 0;
    bool ok = fill(fd);
    if (!ok) error = LastError();
    if (::close(fd) != 0 && ok) {
        error = LastError();
        ok = false;
    }
    if (ok && ::renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0) {
        error = LastError();
        ok = false;
    }
    if (ok) error.clear();
    else ::unlinkat(fd_, temp.c_str(), 0);
    return ok;
}

bool Folder::CopyIn(const std::filesystem::path& source, const std::string& name, std::error_code& error) const {
    // Opened without waiting, so a pipe standing there is refused, not waited on.
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) {
        error = LastError();
        return false;
    }
    struct stat status{};
    bool ok = ::fstat(from, &status) == 0 && S_ISREG(status.st_mode);
    if (!ok) error = std::make_error_code(std::errc::invalid_argument);
    ok = ok && WriteWhole(name, [&](int to) { return CopyData(from, to, status.st_size); }, error);
    ::close(from);
    return ok;
}

void Folder::ForEachEntry(const std::function<bool(const char* name)>& visit) const {
    const int listed = ::dup(fd_);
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
    if (!IsEntryName(name) || EntryType(fd_, name.c_str()) != 0) return name;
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
        const mode_t type = EntryType(fd_, name);
        if (type != 0 && type != S_IFDIR) ::unlinkat(fd_, name, 0);
        return true;
    });
}

void Folder::RemoveFolderOrLink(const std::string& name) const {
    const mode_t type = EntryType(fd_, name.c_str());
    if (type == S_IFDIR) ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR);
    else if (type == S_IFLNK) ::unlinkat(fd_, name.c_str(), 0);
}

bool Folder::TryLock(std::error_code& error) const {
    error.clear();
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) error = LastError();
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
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    while (length > 0) {
        errno = 0;
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::min(length, kPiece), 0);
        if (copied == 0) return true;
        if (copied > 0) {
            length -= static_cast<uint64_t>(copied);
            continue;
        }
        if (errno == EINTR) continue;
        // The kernel cannot copy between these two (another file system, a kind of file it does not copy):
        // the rest through a buffer.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    while (length > 0) {
        errno = 0;
        const ssize_t got = ::read(from, buffer.data(), static_cast<size_t>(std::min<uint64_t>(length, buffer.size())));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(got)))) return false;
        length -= static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace rt
