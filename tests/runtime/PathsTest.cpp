#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/Paths.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

TEST(MapPath, FindsComponentsWithoutRegardToCase) {
    TempProgramFolder folder;
    folder.Write("stk/tiakam1.qvn", "x");
    folder.Write("Temp/CG/Normal1.qnn", "y");
    struct Case {
        const char* relative;
        const char* expected;  // relative to the folder
    } cases[] = {
        {"stk\\tiakam1.qvn", "stk/tiakam1.qvn"},
        {"STK\\TIAKAM1.QVN", "stk/tiakam1.qvn"},
        {"stk/tiakam1.qvn", "stk/tiakam1.qvn"},
        {"temp\\cg\\normal1.qnn", "Temp/CG/Normal1.qnn"},
        {"stk\\\\.\\tiakam1.qvn", "stk/tiakam1.qvn"},  // doubled separators and "." as Windows allows
        {"stk\\new.qvn", "stk/new.qvn"},                // a missing name keeps its spelling
        {"STK\\new.qvn", "stk/new.qvn"},
        {"nothere\\x", "nothere/x"},
        {"\\stk\\tiakam1.qvn", "stk/tiakam1.qvn"},  // a leading separator stays inside the folder
    };
    for (const Case& c : cases) EXPECT_EQ(rt::MapPath(folder.Game(c.relative)), folder.Path() / c.expected) << c.relative;
    EXPECT_TRUE(rt::FileExists(folder.Game("Stk\\TiaKam1.qvn")));
    EXPECT_FALSE(rt::FileExists(folder.Game("stk")));  // a folder is not a file
}

TEST(MapPath, RefusesNamesThatLeaveTheProgramFolder) {
    TempProgramFolder folder;
    folder.Write("stk/a.qvn", "x");
    const std::string base = rt::ProgramFolder();
    const std::string refused[] = {
        base + "\\..\\secret",
        base + "\\stk\\..\\stk\\a.qvn",
        base + "/../secret",
        base + "\\C:\\Windows\\win.ini",
        base + "\\stk\\c:a.qvn",
        base + "2\\stk\\a.qvn",  // a sibling folder that shares the prefix
        "/etc/passwd",
        "C:\\game\\start.ini",
        std::string("stk\\a.qvn"),
        base,
        base + "\\",
        base + std::string("\\stk\\a.qvn\0/x", 13),  // a NUL would cut the name short
    };
    for (const std::string& path : refused) {
        EXPECT_TRUE(rt::MapPath(path).empty()) << path;
        EXPECT_FALSE(rt::FileExists(path)) << path;
    }
}

// Reports show the player paths as the system writes them; the program folder itself is left as it is.
TEST(ShownPath, ShowsTheGamesSeparatorsAsTheSystemsAfterTheProgramFolder) {
    TempProgramFolder folder;
    const std::string base = rt::ProgramFolder();
    const struct {
        std::string gamePath;
        std::string shown;
    } cases[] = {
        {base + "\\stk\\stg1.stg", base + "/stk/stg1.stg"},
        {base + "\\temp\\cg\\title.qpg", base + "/temp/cg/title.qpg"},
        {base + "/stk/a.kai", base + "/stk/a.kai"},
        {"\\qvcg\\", "/qvcg/"},  // a folder of the program folder, as the preparation screen names it
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::ShownPath(c.gamePath), c.shown) << c.gamePath;
    rt::SetProgramFolder("/games\\odd");  // a backslash in the folder's own name stays
    EXPECT_EQ(rt::ShownPath("/games\\odd\\stk\\a.kai"), "/games\\odd/stk/a.kai");
}

TEST(WriteFileAtomically, ReplacesWholeFilesOrNothing) {
    TempProgramFolder folder;
    std::error_code error;
    const rt::Folder game = rt::Folder::Open(folder.Path(), error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(rt::WriteFileAtomically(game, "start.ini", "old\r\n"));
    ASSERT_TRUE(rt::WriteFileAtomically(game, "start.ini", "new\r\n"));
    EXPECT_EQ(folder.Read("start.ini"), "new\r\n");

    EXPECT_FALSE(rt::WriteFileAtomically(game, "missing/x.ini", "y", &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(rt::WriteFileAtomically(rt::Folder(), "x.ini", "y", &error));  // a folder never opened
    EXPECT_TRUE(error);
    EXPECT_FALSE(rt::WriteFileAtomically(game, "", "y", &error));
    // A folder where the file should be: the rename fails and no temporary file is left behind.
    fs::create_directory(folder.Path() / "dir.ini");
    fs::create_directory(folder.Path() / "dir.ini" / "inside");
    EXPECT_FALSE(rt::WriteFileAtomically(game, "dir.ini", "y", &error));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 2u);  // start.ini and dir.ini
}
