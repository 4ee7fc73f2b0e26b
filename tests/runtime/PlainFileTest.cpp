// Files are opened for reading one way: never waited on, and kept only when they are plain files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/Paths.h"
#include "runtime/PlainFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A socket bound at the path while this lives.
class BoundSocket {
public:
    explicit BoundSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

// Every kind of entry that can stand where a file is read: only the plain file opens, with its size; the rest
// fail at once with their reason (a socket is not even opened), a FIFO that no one writes among them. The
// whole-file read says the same.
TEST(PlainFile, OpensOnlyAPlainFileAndRefusesEveryOtherKindAtOnce) {
    TempProgramFolder folder;
    folder.Write("plain", "seven b");
    fs::create_directories(folder.Path() / "folder");
    ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink("plain", folder.Path() / "link");
    const BoundSocket socket(folder.Path() / "socket");
    ASSERT_TRUE(socket.Bound());
    const std::error_code none, missing = std::make_error_code(std::errc::no_such_file_or_directory);
    const struct {
        fs::path path;
        std::error_code error;
    } cases[] = {
        {folder.Path() / "plain", none},
        {folder.Path() / "link", none},  // links are followed
        {folder.Path() / "missing", missing},
        {fs::path(), missing},
        {folder.Path() / "folder", std::make_error_code(std::errc::is_a_directory)},
        {folder.Path() / "fifo", rt::NotAPlainFile()},
        {folder.Path() / "socket", std::make_error_code(std::errc::no_such_device_or_address)},  // not opened
        {"/dev/zero", rt::NotAPlainFile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::error_code error;
        const rt::PlainFile file = rt::OpenPlainFile(c.path, error);
        EXPECT_EQ(error, c.error) << error.message();
        EXPECT_EQ(file.fd.IsOpen(), !c.error);
        std::string bytes = "untouched";
        EXPECT_EQ(rt::ReadWholeFile(c.path, bytes, &error), !c.error);
        EXPECT_EQ(error, c.error);
        if (c.error) {
            EXPECT_EQ(bytes, "untouched");
            continue;
        }
        EXPECT_EQ(file.size, 7u);
        EXPECT_EQ(bytes, "seven b");
    }
    EXPECT_EQ(rt::NotAPlainFile().message(), "not a plain file");
}

}  // namespace
