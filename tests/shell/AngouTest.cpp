#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/rijn.h"
#include "runtime/Failure.h"
#include "runtime/Text.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "support/OpenAndHoldProgramFolder.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using support::ReadBytes;
using support::WriteBytes;

namespace {

const unsigned char kSalt[8] = {1, 2, 3, 4, 5, 6, 7, 8};

std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

class Angou : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        Hooks() = PlatformHooks{};
        ProcessWindowEvents();  // drops a close left by an earlier test
        ClearRecording();
        ResetFormState();
        ResetAngouState();
        ResetRijnState();
    }
    void TearDown() override { Hooks() = PlatformHooks{}; }

    // An enciphered file of the program folder with the given plain content.
    void Archive(const std::string& relative, const std::string& plain) {
        WriteBytes(folder / "plain", plain);
        fs::create_directories((folder / relative).parent_path());
        ASSERT_TRUE(EncryptFile((folder / "plain").string(), (folder / relative).string(), archivePassword, kSalt));
        fs::remove(folder / "plain");
    }
    void Prepare() {
        PrepareDataFolders();
        DecryptArchiveFolders();
    }

    support::ScratchFolder folder{"angou"};
};

}  // namespace

TEST_F(Angou, PreparationFillsTheDataFolderByTheExtensionTable) {
    struct Case {
        const char* enciphered;
        const char* plain;  // "" = skipped
    } cases[] = {
        {"qvcg/title.rpg", "temp/cg/title.qpg"}, {"qvcg/a.rrn", "temp/cg/a.qvn"}, {"qvcg/a.rai", "temp/cg/a.kai"},
        {"qvcg/a.rtg", "temp/cg/a.stg"},         {"qvcg/a.rnn", "temp/cg/a.qnn"}, {"qvcg/a.rga", "temp/cg/a.qtt"},
        {"qvcg/b.qma", "temp/cg/b.wma"},         {"qvcg/UP.RPG", "temp/cg/UP.qpg"}, {"qvcg/rpg", "temp/cg/qpg"},
        {"qvdef/hit.rwv", "temp/def/hit.qv3"},
        // Endings in no row are skipped, not deciphered onto the name of the file before them.
        {"qvcg/ab", ""}, {"qvcg/zz.txt", ""}, {"qvdef/readme.rpx", ""},
    };
    std::set<std::string> expectedCg, expectedDef;
    for (const Case& c : cases) {
        Archive(c.enciphered, c.enciphered);
        std::string plain = c.plain;
        if (plain.rfind("temp/cg/", 0) == 0) expectedCg.insert(plain.substr(8));
        if (plain.rfind("temp/def/", 0) == 0) expectedDef.insert(plain.substr(9));
    }
    WriteBytes(folder / "qma/v01.qma", "voice one");
    WriteBytes(folder / "qma/v02.qma", "voice two");
    expectedDef.insert({"v01.wma", "v02.wma"});
    fs::create_directories(folder / "qvcg/sub.rpg");  // a folder is not a file to decipher

    Prepare();

    EXPECT_EQ(dataBasePath, folder.root.string() + "\\temp");
    EXPECT_EQ(FileNames(folder / "temp/cg"), expectedCg);
    EXPECT_EQ(FileNames(folder / "temp/def"), expectedDef);
    EXPECT_TRUE(fs::is_directory(folder / "temp/stk"));
    EXPECT_TRUE(FileNames(folder / "temp/stk").empty());
    for (const Case& c : cases) {
        if (*c.plain == '\0') continue;
        EXPECT_EQ(ReadBytes(folder / c.plain), c.enciphered) << c.plain;
    }
    EXPECT_EQ(ReadBytes(folder / "temp/def/v02.wma"), "voice two");
}

TEST_F(Angou, ANewStartDeciphersAndCopiesOverAnEarlierRunsFiles) {
    Archive("qvcg/title.rpg", "old picture");
    WriteBytes(folder / "qma/v01.qma", "old one");
    WriteBytes(folder / "qma/v02.qma", "old two");
    Prepare();  // and no clean-up, as after an untrapped start-up failure
    Archive("qvcg/title.rpg", "new picture");
    WriteBytes(folder / "qma/v01.qma", "new one");
    WriteBytes(folder / "qma/v02.qma", "new two");
    Prepare();
    EXPECT_EQ(ReadBytes(folder / "temp/cg/title.qpg"), "new picture");
    EXPECT_EQ(FileNames(folder / "temp/def"), (std::set<std::string>{"v01.wma", "v02.wma"}));
    EXPECT_EQ(ReadBytes(folder / "temp/def/v01.wma"), "new one");
    EXPECT_EQ(ReadBytes(folder / "temp/def/v02.wma"), "new two");
}

TEST_F(Angou, TwelveFilesDrawTwelveProgressFrames) {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) {
        names.push_back("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".rpg");
        Archive("qvcg/" + names.back(), names.back());
    }
    // qvdef is missing: it deciphers nothing and draws no frame.
    Prepare();

    const Recording& r = Recorded();
    ASSERT_EQ(r.texts.size(), 12u);
    EXPECT_EQ(r.presents, 12);
    EXPECT_EQ(r.clears, 12);
    ASSERT_EQ(r.draws.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        const std::string next = i + 1 < names.size() ? names[i + 1] : "";
        const TextRecord& t = r.texts[i];
        EXPECT_EQ(t.text, "処理中(" + rt::Str(static_cast<long long>(i + 1)) + "):/qvcg/" + next);
        EXPECT_EQ(t.colour, 0xFFFFFFFFu);
        EXPECT_EQ(std::make_tuple(t.left, t.top, t.right, t.bottom), std::make_tuple(20, 400, 620, 480));
        const DrawRecord& d = r.draws[i];
        EXPECT_TRUE(d.whole);
        EXPECT_EQ(std::make_tuple(d.texture, d.destX, d.destY, d.colour), std::make_tuple(1, 120, 150, 0xFFFFFFFFu));
        EXPECT_EQ(t.text.find(archivePassword), std::string::npos);
    }
    EXPECT_EQ(r.texts[2].text, "処理中( 3):/qvcg/f04.rpg");
    EXPECT_EQ(r.texts[11].text, "処理中( 12):/qvcg/");
    EXPECT_EQ(FileNames(folder / "temp/cg").size(), 12u);
}

TEST_F(Angou, AnEmptyFolderDeciphersNothingAndTheNextOneGoesOn) {
    fs::create_directories(folder / "qvcg");
    Archive("qvdef/hit.rwv", "hit");
    Prepare();
    ASSERT_EQ(Recorded().texts.size(), 1u);
    EXPECT_EQ(Recorded().texts[0].text, "処理中( 1):/qvdef/");
    EXPECT_EQ(ReadBytes(folder / "temp/def/hit.qv3"), "hit");
}

TEST_F(Angou, AWindowCloseBetweenFilesEndsThePreparationWithoutSaving) {
    for (const char* name : {"a.rpg", "b.rpg", "c.rpg", "d.rpg"}) Archive(std::string("qvcg/") + name, name);
    PrepareDataFolders();
    int eventPasses = 0;
    std::set<std::string> deciphered;
    Hooks().beforeWindowEvents = [&] {
        if (++eventPasses == 3) {  // once before the folders, then after a.rpg and after b.rpg
            deciphered = FileNames(folder / "temp/cg");
            RequestRecordedWindowClose();
        }
    };
    EXPECT_THROW(DecryptArchiveFolders(), rt::EndProgram);
    EXPECT_EQ(eventPasses, 3);
    EXPECT_EQ(deciphered, (std::set<std::string>{"a.qpg", "b.qpg"}));
    EXPECT_EQ(Recorded().presents, 2);
    EXPECT_FALSE(fs::exists(folder / "start.ini"));
    EXPECT_FALSE(fs::exists(folder / "scr.ini"));
}

TEST_F(Angou, AFailureInTheProgressFrameEndsTheProgramAsATrappedFailure) {
    Hooks().beforePresent = [] { rt::Fail("present failed"); };
    int status = -1;
    try {
        DrawPreparationProgress(1, "\\qvcg\\", "a.rpg");
    } catch (const rt::EndProgram& end) {
        status = end.status;
    }
    EXPECT_EQ(status, kExitTrappedFailure);
}

TEST_F(Angou, RemovingTheDataFolderNeverFollowsALinkOutOfIt) {
    Archive("qvcg/title.rpg", "title");
    WriteBytes(folder / "qma/v01.qma", "voice");
    WriteBytes(folder / "outside/keep.txt", "keep");
    Prepare();
    fs::create_symlink(folder / "outside/keep.txt", folder / "temp/cg/file-link");
    fs::create_symlink(folder / "outside", folder / "temp/def/folder-link");
    fs::remove(folder / "temp/stk");
    fs::create_symlink(folder / "outside", folder / "temp/stk");

    RemoveTempFolders();
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "temp")));
    EXPECT_EQ(ReadBytes(folder / "outside/keep.txt"), "keep");
    EXPECT_EQ(FileNames(folder / "outside"), std::set<std::string>{"keep.txt"});

    // temp itself a link: the link goes, what it points at stays.
    fs::create_directories(folder / "outside/cg");
    WriteBytes(folder / "outside/cg/x.qpg", "x");
    fs::create_symlink(folder / "outside", folder / "temp");
    RemoveTempFolders();
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "temp")));
    EXPECT_EQ(ReadBytes(folder / "outside/cg/x.qpg"), "x");
    EXPECT_EQ(ReadBytes(folder / "outside/keep.txt"), "keep");
}

// Every file below a folder with its bytes, for seeing that nothing there changed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "";
    return files;
}

// A game folder whose data folder, or one of its folders, is a symbolic link to a folder beside the game
// folder: the preparation refuses it before deciphering or copying anything, reports it, and neither it nor
// the clean-up touches what lies outside.
TEST_F(Angou, ADataFolderThatIsALinkOutOfTheGameFolderIsRefused) {
    for (const char* linked : {"temp", "temp/cg", "temp/def", "temp/stk"}) {
        SCOPED_TRACE(linked);
        ClearRecording();
        fs::remove_all(folder.root);
        const fs::path game = folder / "game", canary = folder / "canary";
        Archive("game/qvcg/title.rpg", "title");
        Archive("game/qvdef/hit.rwv", "hit");
        WriteBytes(game / "qma/v01.qma", "voice");
        WriteBytes(canary / "keep.txt", "keep");
        fs::create_directories(canary / "cg");
        fs::create_directories((game / linked).parent_path());
        fs::create_directory_symlink(canary, game / linked);
        const auto before = Contents(canary);
        rt::SetProgramFolder(game.string());
        support::OpenAndHoldProgramFolder();

        std::string report;
        try {
            Prepare();
        } catch (const rt::RuntimeFailure& failure) {
            report = failure.what();
        }
        EXPECT_NE(report.find("the game folder is not writable: " + (game / linked).string()), std::string::npos)
            << report;
        EXPECT_NE(report.find("symbolic link"), std::string::npos) << report;
        EXPECT_EQ(Contents(canary), before);
        EXPECT_EQ(Recorded().presents, 0) << "the preparation went on";
        RemoveTempFolders();
        EXPECT_EQ(Contents(canary), before);
    }
}

// Every entry below a folder (a link as itself, never followed).
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(fs::relative(it->path(), folder).string());
    return names;
}

// A folder of the data folder moved aside, with a link to a folder beside the game folder put in its place,
// while the game fills it (between two clips or two deciphered files): the files go on into the real folder
// the start-up made, nothing reaches the folder outside, and once the deciphering is done the start-up fails
// naming the folder, after removing what it wrote (through the real folders) and the link.
TEST_F(Angou, AFolderSwappedForALinkWhileTheGameFillsItGetsNothingOutside) {
    const struct {
        const char* swapped;
        bool duringTheVoiceCopy;  // else between the first two deciphered pictures
    } cases[] = {{"temp", false}, {"temp/cg", false}, {"temp/def", false}, {"temp/def", true}, {"temp", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.swapped) + (c.duringTheVoiceCopy ? " during the voice copy" : ""));
        fs::remove_all(folder.root);
        const fs::path game = folder / "game", outside = folder / "outside", aside = game / "aside";
        for (const char* name : {"a", "b", "c"}) Archive(std::string("game/qvcg/") + name + ".rpg", name);
        Archive("game/qvdef/hit.rwv", "hit");
        WriteBytes(game / "qma/v01.qma", "voice one");
        WriteBytes(game / "qma/v02.qma", "voice two");
        WriteBytes(outside / "keep.txt", "keep");
        for (const char* sub : {"cg", "def", "stk"}) fs::create_directories(outside / sub);
        const auto before = Contents(outside);
        rt::SetProgramFolder(game.string());
        support::OpenAndHoldProgramFolder();
        ResetAngouState();

        // One pass after each clip; then one before the folders, one after each file, one between them and
        // one at the end.
        const int swapAt = c.duringTheVoiceCopy ? 1 : 2 + 2;
        constexpr int kLastPass = 2 + 1 + 3 + 1 + 1 + 1;
        int passes = 0;
        std::set<std::string> inTheRealFolder;
        Hooks().beforeWindowEvents = [&] {
            ++passes;
            if (passes == swapAt) {
                fs::rename(game / c.swapped, aside);
                fs::create_directory_symlink(outside, game / c.swapped);
            }
            if (passes == kLastPass) inTheRealFolder = Entries(aside);
        };
        std::string report;
        try {
            Prepare();
        } catch (const rt::RuntimeFailure& failure) {
            report = failure.what();
        }
        Hooks().beforeWindowEvents = nullptr;

        EXPECT_EQ(passes, kLastPass);
        EXPECT_NE(report.find("the data folder was replaced while it was prepared: " + (game / c.swapped).string()),
                  std::string::npos)
            << report;
        EXPECT_EQ(Contents(outside), before);
        const std::set<std::string> cg = {"a.qpg", "b.qpg", "c.qpg"}, def = {"hit.qv3", "v01.wma", "v02.wma"};
        std::set<std::string> expected = c.swapped == std::string("temp/cg") ? cg : def;
        if (c.swapped == std::string("temp")) {
            expected = {"cg", "def", "stk"};
            for (const std::string& file : cg) expected.insert("cg/" + file);
            for (const std::string& file : def) expected.insert("def/" + file);
        }
        EXPECT_EQ(inTheRealFolder, expected);
        EXPECT_EQ(Entries(aside), std::set<std::string>{}) << "the real folder was not emptied";
        EXPECT_FALSE(fs::exists(fs::symlink_status(game / "temp"))) << "the link or the data folder stayed";
    }
}

// temp outlives a kill or a failed save, so an entry there may be a hard link (or a symbolic link) to a file
// elsewhere, left in place of a voice clip, a deciphered file or the temporary name a file is written under.
// A new start makes every file new: the files linked to stay unchanged.
TEST_F(Angou, LinksLeftInTheDataFolderAreReplacedNotWrittenThrough) {
    Archive("qvcg/title.rpg", "title");
    Archive("qvdef/hit.rwv", "hit");
    WriteBytes(folder / "qma/v01.qma", "voice one");
    WriteBytes(folder / "qma/v02.qma", "voice two");
    const struct {
        const char* entry;
        bool symbolic;
        const char* becomes;  // the entry's content after the start
    } cases[] = {
        {"temp/def/v01.wma", false, "voice one"}, {"temp/def/v02.wma.tmp", false, ""},
        {"temp/def/hit.qv3", false, "hit"},       {"temp/cg/title.qpg", false, "title"},
        {"temp/cg/title.qpg.tmp", false, ""},     {"temp/def/v02.wma", true, "voice two"},
    };
    std::map<std::string, std::string> victims;
    for (const auto& c : cases) {
        const fs::path victim = folder / "victims" / fs::path(c.entry).filename();
        WriteBytes(victim, std::string("victim of ") + c.entry);
        victims[victim.string()] = ReadBytes(victim);
        fs::create_directories((folder / c.entry).parent_path());
        if (c.symbolic) fs::create_symlink(victim, folder / c.entry);
        else fs::create_hard_link(victim, folder / c.entry);
    }

    Prepare();
    for (const auto& [victim, bytes] : victims) EXPECT_EQ(ReadBytes(victim), bytes) << victim;
    for (const auto& c : cases) {
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder / c.entry))) << c.entry;
        EXPECT_EQ(fs::exists(folder / c.entry), *c.becomes != '\0') << c.entry;
        EXPECT_EQ(ReadBytes(folder / c.entry), c.becomes) << c.entry;
    }
    RemoveTempFolders();
    EXPECT_FALSE(fs::exists(folder / "temp"));
    for (const auto& [victim, bytes] : victims) EXPECT_EQ(ReadBytes(victim), bytes) << victim;
}

TEST_F(Angou, ThePasswordMayComeFromTheEnvironment) {
    ::unsetenv("SIDEBRAWL_ARCHIVE_PASSWORD");
    ResetAngouState();
    EXPECT_EQ(archivePassword, "Daduz-Idizaz");
    ::setenv("SIDEBRAWL_ARCHIVE_PASSWORD", "another one", 1);
    ResetAngouState();
    EXPECT_EQ(archivePassword, "another one");
    ::setenv("SIDEBRAWL_ARCHIVE_PASSWORD", "", 1);
    ResetAngouState();
    EXPECT_EQ(archivePassword, "Daduz-Idizaz");
    ::unsetenv("SIDEBRAWL_ARCHIVE_PASSWORD");
}
