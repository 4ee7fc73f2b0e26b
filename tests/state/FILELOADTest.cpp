/*
 * Exercises loading and saving of start.ini and scr.ini against real files in a temporary program
 * folder. The settings live in global variables, so the tests write files, load them, compare the
 * variables, change some, save, and compare the bytes or load again after a reset. Later tests
 * cover failure: bad input, a folder that cannot be written, a save killed in a child process, and
 * links standing where temporary files go. ResetSettingsState separates the cases, because a load
 * leaves some variables untouched.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"
#include "support/UnwritableFolder.h"

namespace fs = std::filesystem;

namespace {

// Twelve lines. The sixth to eighth hold effectsLevel 2, unlockedSpLevel 3 and selectedWeapon(1)
// 7; the ninth has one flag for each of ten weapons, the tenth the selected and unlocked costumes,
// and the last one flag for each of five companions. Several tests find a line by its text, so
// changing a value here can break their searches.
const std::string kStartIni =
    "8000\r\n-1000\r\n-2000\r\n0\r\n1\r\n2\r\n3\r\n7\r\n1,1,0,0,0,0,1,0,0,1\r\n2,3\r\n4\r\n1,0,1,0,0\r\n";

// Builds scr.ini from seven fixed lines, one for each mode with its three ranks, followed by the
// caller's character count and combo lines. Mode 3 rank 2 is 800, and the seventh line holds both
// ends of the 32-bit range.
std::string ScrIni(const std::string& countAndCombos) {
    return "5000,3000,100\r\n0,0,0\r\n900,800,700\r\n1,0,0\r\n0,0,0\r\n0,0,0\r\n2147483647,-5,-2147483648\r\n" +
           countAndCombos;
}
// A combo line is three pairs of hits and damage. For character 2, "31,999,5,120.5,1,20" gives 31
// hits for 999, 5 hits for 120.5 and 1 hit for 20.
const std::string kScrIni = ScrIni("2\r\n12,340,8,200,0,0\r\n31,999,5,120.5,1,20\r\n");

// Resets the globals before and after every test, so no test sees another's values. The folder is
// a member, so it exists before SetUp and outlasts TearDown.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override { ResetSettingsState(); }
    void WriteFiles(const std::string& start, const std::string& scr) {
        folder.Write("start.ini", start);
        folder.Write("scr.ini", scr);
    }
    TempProgramFolder folder;
};

// Counts CR LF pairs, stepping two bytes past each one. A last line without that ending, or with a
// bare LF, is not counted.
size_t CountLines(const std::string& bytes) {
    size_t n = 0;
    for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++n;
    return n;
}

}  // namespace

TEST_F(Settings, LoadThenSaveGivesTheSameBytes) {
    WriteFiles(kStartIni, kScrIni);
    LoadSettingsAndScores();
    EXPECT_TRUE(settingsLoaded);
    EXPECT_EQ(bgmVolume, 8000);
    EXPECT_EQ(seVolume, -1000);
    EXPECT_EQ(voiceVolume, -2000);
    EXPECT_EQ(effectsLevel, 2);
    EXPECT_EQ(selectedWeapon(1), 7);
    EXPECT_EQ(selectedCostume(1), 2);
    EXPECT_EQ(costumesUnlocked(1), 3);
    EXPECT_EQ(selectedCompanion, 4);
    EXPECT_EQ(companionsUnlocked(3), 1);
    EXPECT_EQ(scoreRanking(3, 2), 800);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(scoreRanking(7, 3), -2147483647 - 1);
    EXPECT_EQ(characterCount, 2);
    EXPECT_EQ(comboHitsRanking(2, 1), 31);
    EXPECT_EQ(comboDamageRanking(2, 2), 120.5);
    EXPECT_EQ(comboDamageRanking(2, 3), 20);

    // Equal bytes also pin the number format: 120.5 and 20 must come back without added zeros, and
    // the line ends must stay CR LF.
    SaveSettingsAndScores();
    EXPECT_EQ(folder.Read("start.ini"), kStartIni);
    EXPECT_EQ(folder.Read("scr.ini"), kScrIni);
    EXPECT_EQ(CountLines(folder.Read("scr.ini")), 10u);  // 7 modes, the count, 2 characters
}

TEST_F(Settings, EveryStoredVariableSurvivesASaveAndALoad) {
    bgmVolume = 10000;
    seVolume = -10000;
    voiceVolume = -1;
    scenarioVoiceOff = 1;
    difficulty = -32768;  // out-of-range values are kept as they are
    effectsLevel = 32767;
    unlockedSpLevel = 6;
    selectedWeapon(1) = 10;
    // Marks weapons 3, 6 and 9 as owned.
    for (int w = 1; w <= 10; ++w) weaponsOwned(1, w) = static_cast<int16_t>(w % 3 == 0);
    selectedCostume(1) = 4;
    costumesUnlocked(1) = 4;
    selectedCompanion = 5;
    for (int c = 1; c <= 5; ++c) companionsUnlocked(c) = static_cast<int16_t>(c % 2);
    // Each cell gets its own number, mode 2 rank 3 being 200003, so swapped modes or ranks would
    // show.
    for (int m = 1; m <= 7; ++m)
        for (int r = 1; r <= 3; ++r) scoreRanking(m, r) = m * 100000 + r;
    characterCount = 30;
    for (int c = 1; c <= 30; ++c)
        for (int r = 1; r <= 3; ++r) {
            comboHitsRanking(c, r) = c * 10 + r;
            comboDamageRanking(c, r) = c + r / 3.0;  // a number computed with a fraction
        }
    // Replaces the 31 the loop stored there, which is why the comparison loop below skips
    // character 30 rank 3.
    comboDamageRanking(30, 3) = 1e20;
    // Not stored: rank 4 (the ranking update's insertion slot), mode 0 and modes 8..10.
    scoreRanking(1, 4) = 99;
    scoreRanking(0, 1) = 99;
    scoreRanking(8, 1) = 99;
    comboHitsRanking(1, 4) = 99;
    SaveSettingsAndScores();

    // Clears memory between save and load, so the values compared below can only come from the
    // files.
    ResetSettingsState();
    LoadSettingsAndScores();
    EXPECT_EQ(bgmVolume, 10000);
    EXPECT_EQ(seVolume, -10000);
    EXPECT_EQ(voiceVolume, -1);
    EXPECT_EQ(scenarioVoiceOff, 1);
    EXPECT_EQ(difficulty, -32768);
    EXPECT_EQ(effectsLevel, 32767);
    EXPECT_EQ(unlockedSpLevel, 6);
    EXPECT_EQ(selectedWeapon(1), 10);
    for (int w = 1; w <= 10; ++w) EXPECT_EQ(weaponsOwned(1, w), w % 3 == 0) << w;
    EXPECT_EQ(selectedCostume(1), 4);
    EXPECT_EQ(costumesUnlocked(1), 4);
    EXPECT_EQ(selectedCompanion, 5);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(companionsUnlocked(c), c % 2) << c;
    for (int m = 1; m <= 7; ++m)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(scoreRanking(m, r), m * 100000 + r);
    EXPECT_EQ(characterCount, 30);
    for (int c = 1; c <= 30; ++c)
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(comboHitsRanking(c, r), c * 10 + r);
            if (c != 30 || r != 3) {
                // The comparison is exact, so the file must carry enough digits to give back the
                // same double, for instance for 1 + 1/3.0.
                EXPECT_EQ(comboDamageRanking(c, r), c + r / 3.0);
            }
        }
    EXPECT_EQ(comboDamageRanking(30, 3), 1e20);
    EXPECT_EQ(scoreRanking(1, 4), 0);
    EXPECT_EQ(scoreRanking(0, 1), 0);
    EXPECT_EQ(scoreRanking(8, 1), 0);
    EXPECT_EQ(comboHitsRanking(1, 4), 0);
}

TEST_F(Settings, LineNineOwnsTheWeaponsMarkedOne) {
    std::string start = kStartIni;
    // The 19 characters replaced are ten flags and nine commas. The selected weapon stays 7
    // although its flag is now 0, so selecting a weapon does not make it owned.
    start.replace(start.find("1,1,0,0,0,0,1,0,0,1"), 19, "1,1,0,0,0,0,0,0,0,0");
    WriteFiles(start, kScrIni);
    LoadSettingsAndScores();
    // Starts at 0 to check that the unused slot below weapon 1 stays clear too.
    for (int w = 0; w <= 10; ++w) EXPECT_EQ(weaponsOwned(1, w), w == 1 || w == 2) << w;
}

TEST_F(Settings, LevelsStartAtOneWhateverTheFilesHold) {
    // Values other than 1 are set first, so the 1 expected below must come from the load.
    spLevel = 5;
    startSpLevel = 4;
    WriteFiles(kStartIni, kScrIni);
    LoadSettingsAndScores();
    EXPECT_EQ(spLevel, 1);
    EXPECT_EQ(startSpLevel, 1);
    EXPECT_EQ(unlockedSpLevel, 3);
}

TEST_F(Settings, ItemsMayBeSplitAcrossLinesAndCommasOnReading) {
    std::string start = kStartIni;
    // Turns every line end into a comma, the last one included, so start.ini becomes a single line
    // that ends in a comma. The search resumes at the comma just written.
    for (size_t p = 0; (p = start.find("\r\n", p)) != std::string::npos;) start.replace(p, 2, ",");
    // Spreads the first character's six items over three lines, ends the third with a bare LF, and
    // leaves the last line without an end.
    WriteFiles(start, ScrIni("2\r\n12\r\n340,8\r\n200,0,0\n31,999,5,120.5,1,20"));
    LoadSettingsAndScores();
    EXPECT_EQ(companionsUnlocked(3), 1);
    EXPECT_EQ(comboDamageRanking(2, 3), 20);
}

// Counts outside the selectable characters are taken as they are; only the tables' end at 30 is a failure.
TEST_F(Settings, ACountBelowOneReadsNoComboLinesAndIsWrittenBackUnchanged) {
    for (const std::string count : {"0", "-1", "-32768"}) {
        ResetSettingsState();
        // A marker: the load does not clear the combo table, so the 5 survives when no combo line
        // is read.
        comboHitsRanking(1, 1) = 5;
        const std::string scr = ScrIni(count + "\r\n");
        WriteFiles(kStartIni, scr);
        ASSERT_NO_THROW(LoadSettingsAndScores()) << count;
        EXPECT_TRUE(settingsLoaded);
        EXPECT_EQ(characterCount, std::stoi(count));
        EXPECT_EQ(comboHitsRanking(1, 1), 5) << count << ": no combo line is read";
        SaveSettingsAndScores();
        EXPECT_EQ(folder.Read("scr.ini"), scr) << count;
    }
}

TEST_F(Settings, AnEmptyLastItemReadsAsZeroWithOrWithoutAFinalLineEnd) {
    const std::string withoutLastLine = kStartIni.substr(0, kStartIni.rfind("1,0,1,0,0"));
    for (const char* lastLine : {"1,0,1,0,", "1,0,1,0,\r\n"}) {
        ResetSettingsState();
        // A nonzero marker, so the 0 expected below proves that the empty fifth item was read and
        // not skipped.
        companionsUnlocked(5) = 9;
        WriteFiles(withoutLastLine + lastLine, kScrIni);
        ASSERT_NO_THROW(LoadSettingsAndScores()) << lastLine;
        EXPECT_TRUE(settingsLoaded);
        EXPECT_EQ(companionsUnlocked(3), 1);
        EXPECT_EQ(companionsUnlocked(5), 0) << lastLine;
    }
}

TEST_F(Settings, BadFilesFailAndLeaveTheSettingsUnloaded) {
    // Drops the twelfth line, leaving the companion flags without input.
    std::string eleven = kStartIni.substr(0, kStartIni.rfind("1,0,1,0,0"));
    std::string wrongType = kStartIni;
    // The search matches the fifth line, a lone 1; adding 2 steps over the line end before it to
    // the digit.
    wrongType.replace(wrongType.find("\r\n1\r\n") + 2, 1, "easy");
    // All 31 lines are present, so the failure comes from the count passing 30 and not from
    // running out of input.
    std::string thirtyOneLines;
    for (int c = 0; c < 31; ++c) thirtyOneLines += "1,1,1,1,1,1\r\n";
    std::string tooWide = kStartIni;
    // 40000 is above 32767, the largest signed 16-bit value.
    tooWide.replace(tooWide.find("\r\n1\r\n") + 2, 1, "40000");
    // Each case spoils one thing and keeps the other file good. The last one puts 2147483648, one
    // above the 32-bit maximum, in place of the leading 5000.
    struct Case {
        const char* what;
        std::string start;  // empty = missing
        std::string scr;
    } cases[] = {
        {"missing start.ini", "", kScrIni},
        {"missing scr.ini", kStartIni, ""},
        {"start.ini ends early", eleven, kScrIni},
        {"a word for a number", wrongType, kScrIni},
        {"a number too wide for 16 bits", tooWide, kScrIni},
        {"31 characters", kStartIni, ScrIni("31\r\n" + thirtyOneLines)},
        {"fewer lines than characters", kStartIni, ScrIni("3\r\n1,1,1,1,1,1\r\n1,1,1,1,1,1\r\n")},
        {"a score past 32 bits", kStartIni, "2147483648" + kScrIni.substr(4)},
    };
    for (const Case& c : cases) {
        ResetSettingsState();
        // Removes what the previous case wrote, otherwise a "missing" case would find an old file.
        // Removing an absent file is not an error.
        fs::remove(folder.Path() / "start.ini");
        fs::remove(folder.Path() / "scr.ini");
        if (!c.start.empty()) folder.Write("start.ini", c.start);
        if (!c.scr.empty()) folder.Write("scr.ini", c.scr);
        EXPECT_THROW(LoadSettingsAndScores(), rt::RuntimeFailure) << c.what;
        EXPECT_FALSE(settingsLoaded) << c.what;
    }
}

TEST_F(Settings, FileNamesAreFoundWithoutRegardToCase) {
    folder.Write("START.INI", kStartIni);
    folder.Write("Scr.Ini", kScrIni);
    LoadSettingsAndScores();
    bgmVolume = 1000;
    SaveSettingsAndScores();
    EXPECT_EQ(folder.Read("START.INI").substr(0, 6), "1000\r\n");  // the existing file is replaced
    EXPECT_FALSE(fs::exists(folder.Path() / "start.ini"));
}

// A save that cannot write keeps both old files whole and fails, naming the file.
TEST_F(Settings, AFailedSaveKeepsTheOldFilesWhole) {
    WriteFiles(kStartIni, kScrIni);
    LoadSettingsAndScores();
    bgmVolume = 1234;
    // With no characters scr.ini would come out shorter, so a rewritten file could not pass for
    // the old one.
    characterCount = 0;

    // Stays empty if the save does not throw, and then the search for the file name fails the
    // test.
    std::string report;
    {
        // Lives only for this block, so the folder is read after the object is gone.
        support::UnwritableFolder unwritable(folder.Path());
        try {
            SaveSettingsAndScores();
        } catch (const rt::RuntimeFailure& failure) {
            report = failure.what();
        }
    }
    EXPECT_NE(report.find("start.ini"), std::string::npos) << report;
    EXPECT_EQ(folder.Read("start.ini"), kStartIni);
    EXPECT_EQ(folder.Read("scr.ini"), kScrIni);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 2u);  // no temporary file left behind
}

namespace {

// Returns a set because directory iteration has no fixed order, while sets compare by content.
std::set<std::string> EntryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs the save in a child process that a write past `limit` bytes of a file kills (SIGXFSZ, the signal's
// default action, without a core file): the kill comes inside the save, always at the same place.
// True when the save was killed so.
bool SaveKilledAtFileSize(rlim_t limit) {
    // The child gets a copy of the settings in memory, and its limits and signal action do not
    // touch the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_DUMPABLE, 0);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        // Lowers only the soft limit; the hard limit keeps the value just read.
        size.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        // Both ways out use _exit, which runs no destructors or exit handlers, so the child leaves
        // the fixture and its folder to the parent. Exit codes 0 and 2 are normal exits and make
        // the function return false.
        try {
            SaveSettingsAndScores();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    // A failed fork gives -1, which must not reach waitpid, where it would mean any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace

// Saves killed half-way, in start.ini and in scr.ini, each twice: the files stay whole (old or new), each
// kill leaves at most the one temporary file of its file, and the next save replaces it, leaving none.
TEST_F(Settings, SavesKilledHalfWayLeaveNoTemporaryFileAfterTheNextSave) {
    WriteFiles(kStartIni, kScrIni);
    LoadSettingsAndScores();
    bgmVolume = 1234;
    scoreRanking(1, 1) = 6000;
    // The new value has four digits like the old one, so the new start.ini is as long as the old,
    // which the size limit below relies on.
    const std::string newStart = "1234" + kStartIni.substr(4);
    const std::string newScr = "6000" + kScrIni.substr(4);
    // The second kill needs a limit that start.ini just fits and scr.ini exceeds.
    ASSERT_LT(kStartIni.size(), kScrIni.size());
    // A limit of 0 kills at the first byte of start.ini. With start.ini's own size as the limit,
    // that file is completed and replaced before the kill in scr.ini, so the new start.ini stands
    // beside the old scr.ini.
    struct Kill {
        const char* during;
        rlim_t limit;
        const std::string& start;  // start.ini after the kill
    } kills[] = {
        {"start.ini", 0, kStartIni},
        {"scr.ini", kStartIni.size(), newStart},  // start.ini fits, scr.ini does not
    };
    const std::set<std::string> allowed = {"start.ini", "scr.ini", "start.ini.tmp", "scr.ini.tmp"};
    for (const Kill& kill : kills) {
        // The second round starts with whatever temporary file the first left, so leftovers must
        // not block a save or pile up.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string("killed during ") + kill.during + ", round " + std::to_string(round));
            ASSERT_TRUE(SaveKilledAtFileSize(kill.limit));
            EXPECT_EQ(folder.Read("start.ini"), kill.start);
            EXPECT_EQ(folder.Read("scr.ini"), kScrIni);
            for (const std::string& name : EntryNames(folder.Path())) EXPECT_EQ(allowed.count(name), 1u) << name;
        }
    }
    // Runs in the parent, which has no size limit and still holds the changed values.
    SaveSettingsAndScores();
    EXPECT_EQ(folder.Read("start.ini"), newStart);
    EXPECT_EQ(folder.Read("scr.ini"), newScr);
    EXPECT_EQ(EntryNames(folder.Path()), (std::set<std::string>{"start.ini", "scr.ini"}));
}

// A symbolic link named like a save's temporary file (the fixed name, and the name with this process's id
// that was used before), pointing at a file outside the game folder: the save never writes through it. It
// fails on that file, which stays the old plain file, and the file outside is unchanged.
TEST(SettingsSave, NeverWritesThroughALinkNamedLikeItsTemporaryFile) {
    // Uses no fixture because the game folder must be a subfolder here, leaving room beside it for
    // a file outside. Each pass sets links for one of the two files only, so the save meets them
    // at a known file.
    for (const char* file : {"start.ini", "scr.ini"}) {
        SCOPED_TRACE(file);
        TempProgramFolder root;
        const fs::path game = root.Path() / "game";
        const fs::path canary = root.Path() / "canary.ini";
        root.Write("game/start.ini", kStartIni);
        root.Write("game/scr.ini", kScrIni);
        root.Write("canary.ini", "canary\r\n");
        rt::SetProgramFolder(game.string());
        support::OpenAndHoldProgramFolder();
        ResetSettingsState();
        LoadSettingsAndScores();
        bgmVolume = 1234;
        // The links are made after the load, so only the save can meet them.
        for (const std::string& suffix : {std::string(".tmp"), ".tmp" + std::to_string(::getpid())})
            fs::create_symlink(canary, game / (file + suffix));

        std::string report;
        try {
            SaveSettingsAndScores();
        } catch (const rt::RuntimeFailure& failure) {
            report = failure.what();
        }
        EXPECT_NE(report.find(file), std::string::npos) << report;
        EXPECT_EQ(root.Read("canary.ini"), "canary\r\n");
        // symlink_status does not follow links, so a link put in the settings file's place would
        // be noticed.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game / file)));
        EXPECT_EQ(root.Read(fs::path("game") / file), file == std::string("start.ini") ? kStartIni : kScrIni);
        // The link itself must survive too: the save neither removes nor replaces it.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(game / (file + std::string(".tmp")))));
        // There is no TearDown here, so each pass clears the globals itself.
        ResetSettingsState();
    }
}

