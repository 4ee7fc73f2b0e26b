// Files of the game folder opened for reading: never waited on, only plain files.
#include "runtime/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace rt {

namespace {
// Opens plain files for reading and reads them through descriptors that have one owner each.
// OpenPlainFile opens first, then judges the open descriptor, and hands it over only when all
// checks pass; ReadUpTo then reads from it. Failures travel as std::error_code, from errno or from
// this category, which serves entries that have no fitting errno value.
class FileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int) const override { return "not a plain file"; }
};
}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor closes nothing.
Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool Descriptor::Close() {
    // Cleared before the close, so the destructor cannot close the same number again, even when
    // this close fails.
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

// A code of 0 would read as success, hence EIO in its place.
std::error_code LastSystemError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

std::error_code NotAPlainFile() {
    // An error_code keeps a pointer to its category, so the category must outlive every code made
    // from it.
    static const FileKindCategory category;
    return std::error_code(1, category);
}

PlainFile OpenPlainFile(const std::filesystem::path& path, std::error_code& error) {
    if (path.empty()) {  // names no file
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    PlainFile file;
    file.fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status{};
    if (!file.fd.IsOpen() || ::fstat(file.fd.Get(), &status) != 0) {
        error = LastSystemError();
        return {};
    }
    // Judged by the open descriptor, not the path, so the entry checked is the one that will be
    // read.
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? std::make_error_code(std::errc::is_a_directory) : NotAPlainFile();
        return {};
    }
    // A plain file is read as any other open would read it.
    const int flags = ::fcntl(file.fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = LastSystemError();
        return {};
    }
    error.clear();
    file.size = static_cast<uint64_t>(status.st_size);
    return file;
}

size_t ReadUpTo(int fd, char* into, size_t size, std::error_code& error) {
    size_t done = 0;
    while (done < size) {
        errno = 0;
        const ssize_t got = ::read(fd, into + done, size - done);
        // A signal interrupted the read before any byte arrived; it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = LastSystemError();
            break;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace rt
