#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "runtime/Folder.h"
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
