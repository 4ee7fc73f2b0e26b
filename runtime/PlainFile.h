// Files of the game folder opened for reading, one way for every reader: never waited on, and only when
// they are plain files, so a FIFO, a device or a folder standing in a file's place is refused at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace rt {

// An open file descriptor, closed when its owner goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes it now; false (errno telling why) when the close reported a failure, as a write-back may.
    bool Close();

private:
    int fd_ = -1;
};

// The error errno holds after a system call that failed (EIO when it holds none).
std::error_code LastSystemError();

// The reason given for an entry that is there but is no plain file and no folder (a FIFO, a device, a socket).
std::error_code NotAPlainFile();

// A plain file open for reading, with the size it had when it was opened.
struct PlainFile {
    Descriptor fd;
    uint64_t size = 0;
};

// Opens the file at `path` (links followed) without waiting: it is opened non-blocking, so nothing that stands
// there can hold the open up (a FIFO with no writer), and then kept only when it is a plain file. A folder
// fails with EISDIR, any other kind with NotAPlainFile(); error holds why it failed.
PlainFile OpenPlainFile(const std::filesystem::path& path, std::error_code& error);

// Reads up to `size` bytes from the descriptor, fewer only at the end of the file or on a failure (error
// then tells why).
size_t ReadUpTo(int fd, char* into, size_t size, std::error_code& error);

}  // namespace rt
