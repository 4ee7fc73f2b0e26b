#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>

#include "runtime/Folder.h"
#include "runtime/Paths.h"
#include "runtime/PlainFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A copy is made in pieces: a file of several pieces and an odd tail arrives whole under its new name, and
// what cannot be copied (a pipe, a folder, a missing file) leaves nothing behind.
TEST(FolderCopyIn, CopiesAFileOfManyPiecesWholeAndRefusesWhatIsNoPlainFile) {
    TempProgramFolder folder;
    std::string clip(3 * 1024 * 1024 + 12345, '\0');
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = static_cast<char>(i * 7 + i / 4096);
    folder.Write("qma/a.qma", clip);
    fs::create_directories(folder.Path() / "def");
    ASSERT_EQ(::mkfifo((folder.Path() / "qma" / "pipe.qma").c_str(), 0600), 0);
    std::error_code error;
    const rt::Folder def = rt::Folder::Open(folder.Path() / "def", error);
    ASSERT_FALSE(error) << error.message();

    EXPECT_TRUE(def.CopyIn(folder.Path() / "qma" / "a.qma", "a.wma", error)) << error.message();
    EXPECT_EQ(folder.Read("def/a.wma"), clip);
    for (const char* source : {"pipe.qma", "missing.qma", ""}) {
        EXPECT_FALSE(def.CopyIn(folder.Path() / "qma" / source, "b.wma", error)) << source;
        EXPECT_TRUE(error) << source;
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path() / "def")) ++entries;
    EXPECT_EQ(entries, 1u);
}

// A sparse file's holes stay holes in the copy: a huge clip made mostly of holes costs only its data.
TEST(FolderCopyIn, KeepsTheHolesOfASparseFile) {
    TempProgramFolder folder;
    const fs::path source = folder.Path() / "huge.qma";
    constexpr off_t kSize = off_t{64} << 20;
    {
        std::ofstream out(source, std::ios::binary);
        out << "head";
        out.seekp(40 << 20);
        out << "middle";
    }
    fs::resize_file(source, kSize);
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    ASSERT_TRUE(game.CopyIn(source, "huge.wma", error)) << error.message();
    const std::string copy = folder.Read("huge.wma");
    ASSERT_EQ(copy.size(), static_cast<size_t>(kSize));
    EXPECT_EQ(copy.substr(0, 4), "head");
    EXPECT_EQ(copy.substr(40 << 20, 6), "middle");
    EXPECT_EQ(copy.find_first_not_of('\0', 4), static_cast<size_t>(40 << 20));
    EXPECT_EQ(copy.find_first_not_of('\0', (40 << 20) + 6), std::string::npos);
    struct stat original {}, copied {};
    ASSERT_EQ(::stat(source.c_str(), &original), 0);
    ASSERT_EQ(::stat((folder.Path() / "huge.wma").c_str(), &copied), 0);
    if (original.st_blocks * 512 < kSize / 4) {  // the file system keeps holes
        EXPECT_LE(copied.st_blocks, original.st_blocks * 2 + 64) << "the holes were written out";
    }
}

// Where the kernel cannot copy between the two (here from a pipe), the bytes go through a buffer.
TEST(FolderCopyAll, CopiesThroughABufferWhereTheKernelCannot) {
    TempProgramFolder folder;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string bytes(40000, 'q');
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    EXPECT_TRUE(game.WriteWhole("piped", [&](int fd) { return rt::CopyAll(ends[0], fd); }, error));
    ::close(ends[0]);
    EXPECT_EQ(folder.Read("piped"), bytes);
}

// The descriptors this process has open.
size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// A file that gives fewer bytes than its size is never copied padded with zeros: a file of /sys reports a
// page and gives a line, and the kernel's copy gives nothing of it, so the rest is read, and a read that ends
// before the size fails the copy, leaving nothing. Read by pieces, a file that ends early fails the same way.
TEST(FolderCopyIn, AFileThatGivesLessThanItsSizeIsNotCopied) {
    TempProgramFolder folder;
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    for (const char* sys : {"/sys/class/net/lo/address", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        SCOPED_TRACE(sys);
        std::string line;
        if (!rt::ReadWholeFile(sys, line) || line.size() >= fs::file_size(sys)) continue;  // not here, or whole
        if (game.CopyIn(sys, "clip.wma", error)) {
            const std::string copy = folder.Read("clip.wma");
            EXPECT_TRUE(copy == line) << copy.size() << " bytes copied of the " << line.size() << " read";
        } else {
            EXPECT_EQ(error, std::make_error_code(std::errc::no_message_available)) << error.message();
            EXPECT_FALSE(fs::exists(folder.Path() / "clip.wma"));
            EXPECT_FALSE(fs::exists(folder.Path() / "clip.wma.tmp"));
        }
    }
    folder.Write("short", std::string(5000, 's'));
    const rt::PlainFile shortFile = rt::OpenPlainFile(folder.Path() / "short", error);
    EXPECT_FALSE(game.WriteWhole("copy", [&](int to) { return rt::CopyAll(shortFile.fd.Get(), to, 6000); }, error));
    EXPECT_EQ(error, std::make_error_code(std::errc::no_message_available)) << error.message();
    EXPECT_FALSE(fs::exists(folder.Path() / "copy"));
}

// A write that fails by an exception (memory that ran out inside the copy) leaves neither its temporary file
// nor an open descriptor behind.
TEST(FolderWriteWhole, AFailureThrownInsideLeavesNoTemporaryFileAndNoDescriptor) {
    TempProgramFolder folder;
    folder.Write("clip.qma", "clip");
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    const size_t descriptors = OpenDescriptors();
    EXPECT_THROW(game.WriteWhole("clip.wma", [](int) -> bool { throw std::bad_alloc(); }, error), std::bad_alloc);
    EXPECT_FALSE(fs::exists(folder.Path() / "clip.wma.tmp"));
    EXPECT_FALSE(fs::exists(folder.Path() / "clip.wma"));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// The settings files are found under the spelling they have in the folder, as the game's Windows names are.
TEST(FolderSpelling, IsTheEntrysOwnSpellingOrTheNameAsGiven) {
    TempProgramFolder folder;
    folder.Write("START.INI", "x");
    folder.Write("scr.ini", "y");
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    EXPECT_EQ(game.Spelling("start.ini"), "START.INI");
    EXPECT_EQ(game.Spelling("scr.ini"), "scr.ini");
    EXPECT_EQ(game.Spelling("Scr.Ini"), "scr.ini");
    EXPECT_EQ(game.Spelling("new.ini"), "new.ini");
    EXPECT_EQ(rt::Folder().Spelling("start.ini"), "start.ini");
}

}  // namespace
