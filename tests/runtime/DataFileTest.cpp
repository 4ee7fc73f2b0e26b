#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "support/TempFolder.h"

namespace {
// Every item of the bytes, read as text until the reader reports the end.
std::vector<std::string> Items(std::string_view bytes) {
    rt::DataFileReader in;
    in.SetBytes(bytes);
    std::vector<std::string> items;
    while (!in.AtEnd()) items.push_back(in.ReadText());
    return items;
}
using Items_ = std::vector<std::string>;
}  // namespace

TEST(DataFileReader, SplitsItemsAtCommasAndLineEnds) {
    struct Case {
        const char* bytes;
        Items_ items;
    } cases[] = {
        {"1,\"a,b\",,2\r\n", {"1", "a,b", "", "2"}},
        {"1\n2\n", {"1", "2"}},                                  // LF alone ends a line
        {"1\r2", {"1", "2"}},                                    // CR alone too
        {"  1 ,\t2  \r\n3", {"1", "2", "3"}},                    // blanks around unquoted items
        {"\" a \",b", {" a ", "b"}},                             // quotes keep blanks
        {"\"ab\" junk,c", {"ab", "c"}},                          // after the closing quote up to the separator
        {"\"two\r\nlines\",x", {"two\r\nlines", "x"}},           // a quoted item runs to its quote
        {"\"open", {"open"}},                                    // a quote never closed ends at the end
        {"1,\r\n2", {"1", "", "2"}},                             // an empty item before a line end
        {"1,", {"1", ""}},                                       // a final comma opens an empty last item
        {"1,  ", {"1", ""}},
        {",", {"", ""}},
        {"1\r\n\r\n  \r\n", {"1"}},                              // trailing blank lines hold no item
        {"", {}},
        {"\"\",\"\"", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Items(c.bytes), c.items) << c.bytes;
}

// A file ending right after its last comma reads as the same file with a final line end.
TEST(DataFileReader, AFinalCommaReadsAlikeWithOrWithoutALineEnd) {
    for (const char* bytes : {"1,0,1,0,", "1,a,0,0,1,NON,", "x, ", ",", "\"q\","}) {
        const std::string withLineEnd = std::string(bytes) + "\r\n";
        EXPECT_EQ(Items(bytes), Items(withLineEnd)) << bytes;
        rt::DataFileReader in;
        in.SetBytes(bytes);
        while (!in.AtEnd()) in.ReadText();
        EXPECT_THROW(in.ReadInt16(), rt::RuntimeFailure) << bytes << ": past the end";
    }
    rt::DataFileReader in;
    in.SetBytes("7,");
    EXPECT_EQ(in.ReadInt16(), 7);
    EXPECT_EQ(in.ReadInt16(), 0);
    EXPECT_TRUE(in.AtEnd());
}

TEST(DataFileReader, SaysWhetherAnItemStoodInQuotes) {
    rt::DataFileReader in;
    in.SetBytes("\"2\",2,\"\",, \"a\" \r\nb,\"c");
    const std::pair<const char*, bool> expected[] = {{"2", true}, {"2", false}, {"", true}, {"", false},
                                                     {"a", true}, {"b", false}, {"c", true}};
    for (const auto& [text, quoted] : expected) {
        const rt::TextItem item = in.ReadTextItem();
        EXPECT_EQ(item.text, text);
        EXPECT_EQ(item.quoted, quoted) << text;
    }
    EXPECT_TRUE(in.AtEnd());
}

TEST(DataFileReader, DecodesCp932) {
    struct Case {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"\x83\x65\x83\x42\x83\x41\x83\x8B", "ティアル"},
        {"\x81\x60", "\xEF\xBD\x9E"},  // wave dash position: U+FF5E FULLWIDTH TILDE, as Windows reads it
        {"\x81\x7C", "\xEF\xBC\x8D"},  // U+FF0D FULLWIDTH HYPHEN-MINUS
        {"\x87\x40", "①"},             // NEC row 13, not in plain Shift_JIS
        {"\x95\x5C", "表"},            // trail byte 0x5C is no backslash
        {"\x83\x5C\x83\x74\x83\x67", "ソフト"},
        {"\xB1", "ｱ"},                 // half-width katakana
    };
    for (const Case& c : cases) {
        rt::DataFileReader in;
        in.SetBytes(std::string(c.bytes) + ",\"" + c.bytes + "\"");
        EXPECT_EQ(in.ReadText(), c.utf8);
        EXPECT_EQ(in.ReadText(), c.utf8);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(DataFileReader, ReadsNumbersAsTheFieldsType) {
    rt::DataFileReader in;
    in.SetBytes("12,2.5,3.5,-7,,+5,\" 9 \",1e3,.5,-0.25,2147483647,1.5e-3\r\n");
    EXPECT_EQ(in.ReadInt16(), 12);
    EXPECT_EQ(in.ReadInt16(), 2);  // halves to even
    EXPECT_EQ(in.ReadInt16(), 4);
    EXPECT_EQ(in.ReadInt32(), -7);
    EXPECT_EQ(in.ReadInt16(), 0);  // an empty item
    EXPECT_EQ(in.ReadInt16(), 5);
    EXPECT_EQ(in.ReadInt16(), 9);
    EXPECT_EQ(in.ReadDouble(), 1000.0);
    EXPECT_EQ(in.ReadDouble(), 0.5);
    EXPECT_EQ(in.ReadSingle(), -0.25f);
    EXPECT_EQ(in.ReadInt32(), 2147483647);
    EXPECT_EQ(in.ReadDouble(), 1.5e-3);
    EXPECT_TRUE(in.AtEnd());
}

TEST(DataFileReader, WrongTypesAndTheEndAreFailures) {
    using Read = std::function<void(rt::DataFileReader&)>;
    const Read int16 = [](rt::DataFileReader& in) { in.ReadInt16(); };
    const Read int32 = [](rt::DataFileReader& in) { in.ReadInt32(); };
    const Read real = [](rt::DataFileReader& in) { in.ReadDouble(); };
    const Read single = [](rt::DataFileReader& in) { in.ReadSingle(); };
    const Read text = [](rt::DataFileReader& in) { in.ReadText(); };
    struct Case {
        const char* bytes;
        int itemsBefore;  // read as text first
        Read read;
    } cases[] = {
        {"abc", 0, int16},   {"12a", 0, int16},      {"1 2", 0, int16},   {"32768", 0, int16},
        {"-32769", 0, int16}, {"2.5e4,3.27675e4", 1, int16},             {"0x10", 0, int32},
        {"2147483648", 0, int32}, {"1.5.2", 0, real}, {"inf", 0, real},   {"nan", 0, real},
        {"-", 0, real},      {"+", 0, real},         {"+-5", 0, real},    {"++5", 0, real},
        {"1e400", 0, real},  {"1e39", 0, single},    {"ＡＢ", 0, real},   {"", 0, text},
        {"\r\n \r\n", 0, text}, {"1,", 2, text},    {"1,  ", 2, real},   {"a,b", 2, text},
    };
    for (const Case& c : cases) {
        rt::DataFileReader in;
        in.SetBytes(c.bytes);
        for (int i = 0; i < c.itemsBefore; ++i) in.ReadText();
        EXPECT_THROW(c.read(in), rt::RuntimeFailure) << c.bytes;
    }
}

TEST(DataFileReader, OpensGamePaths) {
    TempProgramFolder folder;
    folder.Write("stk/a.qvn", "HY,1\r\n");
    rt::DataFileReader in;
    EXPECT_TRUE(in.Open(folder.Game("STK\\A.QVN")));
    EXPECT_EQ(in.ReadText(), "HY");
    EXPECT_FALSE(in.Open(folder.Game("stk\\missing.qvn")));
}

// A file that cannot be opened fails with the system's reason and the file's path as the system writes it;
// what stands in a file's place and is none (a folder, a FIFO no one writes) is refused at once.
TEST(DataFileReader, AFileThatCannotBeReadIsReportedWithTheSystemsReason) {
    TempProgramFolder folder;
    folder.Write("stk/locked.kai", "1\r\n");
    std::filesystem::permissions(folder.Path() / "stk/locked.kai", std::filesystem::perms::none);
    std::filesystem::create_directories(folder.Path() / "stk/folder.kai");
    ASSERT_EQ(::mkfifo((folder.Path() / "stk/fifo.kai").c_str(), 0600), 0);
    const std::string shown = rt::ProgramFolder() + "/stk/";
    const struct {
        const char* name;
        std::string report;
    } cases[] = {
        {"missing.kai", "file not found: " + shown + "missing.kai"},
        {"folder.kai", "cannot read " + shown + "folder.kai: Is a directory"},
        {"fifo.kai", "cannot read " + shown + "fifo.kai: not a plain file"},
        {"locked.kai", ::geteuid() == 0 ? "" : "cannot read " + shown + "locked.kai: Permission denied"},
    };
    for (const auto& c : cases) {
        if (c.report.empty()) continue;  // root reads every file
        rt::DataFileReader in;
        try {
            in.OpenOrFail(folder.Game(std::string("stk\\") + c.name));
            ADD_FAILURE() << c.name << " opened";
        } catch (const rt::RuntimeFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), c.report);
        }
    }
}

TEST(DataFileWriter, WritesCrLfLinesAndShortestReals) {
    rt::DataFileWriter out;
    out.Item(1).Item(-20).EndLine().Real(250.0).Real(0.1).Real(-0.0).Real(1.0 / 3).Real(1e20).EndLine();
    EXPECT_EQ(out.Bytes(), "1,-20\r\n250,0.1,0,0.3333333333333333,1e+20\r\n");
    rt::DataFileReader in;
    in.SetBytes(out.Bytes());
    for (double expected : {1.0, -20.0, 250.0, 0.1, 0.0, 1.0 / 3, 1e20}) EXPECT_EQ(in.ReadDouble(), expected);
}
