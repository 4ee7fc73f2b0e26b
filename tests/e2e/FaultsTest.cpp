// Faults around the files, through the replay driver on a copy of the sample game: the window closed at
// every kind of place (while the data is prepared, on every screen, while a conversation is read and inside
// one of its steps), a program folder that cannot be written at the end, a disk that fills while the data
// is prepared, and an archive file that cannot be read. Nothing is lost and nothing is left half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"
#include "platform/rijn.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "state/FILELOAD.h"
#include "support/CaseNames.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

const auto kAnHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);

// A run of the driver with a key script (no wait for the title is added), its files before and after.
struct FaultRun {
    fs::path game, out;
    std::string startBefore, scoresBefore, state, report;
    int status = -1;

    explicit FaultRun(const std::string& name) : game(MakeSampleGameCopy(name)), out(game.parent_path() / "out") {
        fs::create_directories(out);
    }

    // Runs the script; the settings files are dated an hour back first, so a save shows.
    void Run(const std::string& keys, const std::string& args = "", const std::string& prefix = "") {
        startBefore = ReadBytes(game / "start.ini");
        scoresBefore = ReadBytes(game / "scr.ini");
        for (const char* file : {"start.ini", "scr.ini"}) fs::last_write_time(game / file, kAnHourAgo);
        const fs::path script = game.parent_path() / "keys.txt";
        std::ofstream(script) << keys;
        const std::string keysArgs = "--keys '" + script.string() + "' --state --wait-limit 4000 --frames 100000 ";
        status = RunReplay(game, out, keysArgs + args, prefix);
        state = ReadBytes(out / "state.json");
        report = ReadBytes(out.string() + ".stderr");
    }
    bool Saved(const char* file) const {
        return fs::last_write_time(game / file) > kAnHourAgo + std::chrono::minutes(1);
    }
    // Both files read back whole.
    bool SettingsLoad() const {
        rt::SetProgramFolder(game.string());
        ResetSettingsState();
        bool whole = true;
        try {
            LoadSettingsAndScores();
        } catch (const rt::RuntimeFailure&) {
            whole = false;
        }
        ResetSettingsState();
        return whole;
    }
    // No temporary file of a save or a decipherment is left in the folder.
    bool NoHalfWrittenFile(const fs::path& folder) const {
        for (const fs::path& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.filename().string();
            if (name.find(".tmp") != std::string::npos || name.find(".part") != std::string::npos) return false;
        }
        return true;
    }
};

// Key scripts that reach each place.
const std::string kToPlay = "wait titleItem 1\n2 O down\n3 O up\nwait conversationActive 1\n1 Esc down\n"
                            "wait conversationActive 0\n1 Esc up\n";
const std::string kToSurvival = "wait titleItem 1\n5 Enter down\n6 Enter up\nwait screenMode 4\n10 Right down\n"
                                "11 Right up\n20 Right down\n21 Right up\n30 Enter down\n31 Enter up\n40 Enter down\n"
                                "41 Enter up\n50 Enter down\n51 Enter up\n60 Enter down\n61 Enter up\n";

struct CloseCase {
    const char* name;
    std::string keys;
    bool savesSettings;
    std::function<void(const fs::path& game)> prepare;
    // start.ini as the run leaves it, from the one it loaded.
    std::function<std::string(const std::string& start)> changes;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

std::string Unchanged(const std::string& start) { return start; }

const CloseCase kCloses[] = {
    {"BetweenTwoVoiceClipsCopied", "0 close\n", false, nullptr, Unchanged},
    {"BetweenTwoDecipheredFiles", "50 close\n", false, nullptr, Unchanged},
    {"OnTheTitle", "wait titleItem 1\n10 close\n", true, nullptr, Unchanged},
    {"OnTheOptionsScreen", "wait titleItem 1\n5 Down down\n6 Down up\n10 Enter down\n11 Enter up\nwait screenMode 3\n"
                           "10 close\n",
     true, nullptr, Unchanged},
    {"OnTheSelectionMenu", "wait titleItem 1\n5 Enter down\n6 Enter up\nwait screenMode 4\n10 close\n", true, nullptr,
     Unchanged},
    {"OnTheStageTitleCard", kToSurvival + "wait screenMode 6\n5 close\n", true, nullptr, Unchanged},
    {"WhileAConversationIsRead", "wait titleItem 1\n2 O down\n3 O up\nwait conversationActive 1\n0 close\n", true,
     nullptr, Unchanged},
    {"InsideAConversationStep", "wait titleItem 1\n2 O down\n3 O up\nwait conversationPos 3\n0 close\n", true, nullptr,
     Unchanged},
    {"InACutScene", "wait titleItem 1\n2 O down\n3 O up\nwait conversationActive 1\n1 Esc down\nwait gameSubState 2\n"
                    "1 close\n",
     true, nullptr, Unchanged},
    {"InPlay", kToPlay + "20 close\n", true, nullptr, Unchanged},
    {"InThePauseMenu", kToPlay + "10 Esc down\n11 Esc up\nwait gameSubState 1\n5 close\n", true, nullptr, Unchanged},
    // The story's ending raises the unlocked SP level (start.ini line 7) before its picture shows.
    {"OnTheEnding", "wait titleItem 1\n2 O down\n3 O up\nwait screenMode 7\n5 close\n", true,
     [](const fs::path& game) {
         std::ofstream(game / "stk" / "stg1op.kai", std::ios::binary) << "21,\"\",0,0,0,\"NON\",\"\"\r\n";
     },
     [](const std::string& start) { return WithLine(start, 7, "2"); }},
    {"OnTheGameOverScreen", kToSurvival + "wait screenMode 10\n5 close\n", true, nullptr, Unchanged},
};

class WindowClosed : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowClosed, EndsInOrderLosingNothing) {
    const CloseCase& c = GetParam();
    FaultRun run(std::string("closed-") + c.name);
    if (c.prepare) c.prepare(run.game);
    run.Run(c.keys);
    ASSERT_EQ(run.status, kExitOk) << run.report;
    EXPECT_FALSE(fs::exists(run.game / "temp")) << "the data folder was not removed";
    EXPECT_TRUE(run.NoHalfWrittenFile(run.game));
    EXPECT_EQ(run.Saved("start.ini"), c.savesSettings);
    EXPECT_EQ(run.Saved("scr.ini"), c.savesSettings);
    EXPECT_EQ(ReadBytes(run.game / "start.ini"), c.changes(run.startBefore));
    EXPECT_TRUE(run.SettingsLoad());
    EXPECT_EQ(run.report.find("failure"), std::string::npos) << run.report;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, WindowClosed, ::testing::ValuesIn(kCloses), support::NamedByField());

// A save that cannot write at the end reports it and keeps both old files whole, although the run changed a
// setting (the music volume, on the options screen); the data folder stays, as after any untrapped failure.
TEST(Faults, AProgramFolderThatCannotBeWrittenAtTheEndKeepsTheOldFilesWhole) {
    FaultRun run("fault-read-only");
    run.Run("wait titleItem 1\n5 Down down\n6 Down up\n10 Enter down\n11 Enter up\nwait screenMode 3\n"
            "10 Right down\n11 Right up\n20 close\n",
            "--read-only-at-close");
    fs::permissions(run.game, fs::perms::owner_all);
    EXPECT_EQ(run.status, kExitStartupFailure) << run.report;
    EXPECT_NE(run.report.find("could not be saved"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("start.ini"), std::string::npos) << run.report;
    EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
    EXPECT_EQ(ReadBytes(run.game / "scr.ini"), run.scoresBefore);
    EXPECT_TRUE(run.NoHalfWrittenFile(run.game));
    EXPECT_TRUE(fs::exists(run.game / "temp"));
}

// Every file the preparation left in the data folder is its archive's whole plain file.
void ExpectEveryPreparedFileWhole(const fs::path& game, size_t limit) {
    static const std::map<std::string, std::string> kArchiveEndings = {
        {"qnn", "rnn"}, {"qtt", "rga"}, {"qpg", "rpg"}, {"qv3", "rwv"}};
    rt::SetProgramFolder(game.string());
    size_t whole = 0;
    for (const char* folder : {"cg", "def"}) {
        for (const fs::path& file : fs::directory_iterator(game / "temp" / folder)) {
            const std::string name = file.filename().string();
            const std::string ending = name.substr(name.size() - 3);
            if (ending == "wma") continue;  // a voice clip, copied
            SCOPED_TRACE(name);
            ASSERT_EQ(kArchiveEndings.count(ending), 1u) << "not a deciphered file";
            const std::string archive = (folder == std::string("cg") ? "qvcg\\" : "qvdef\\") +
                                        name.substr(0, name.size() - 3) + kArchiveEndings.at(ending);
            std::error_code error;
            ASSERT_TRUE(
                DecryptFile(game.string() + "\\" + archive, rt::Folder::Open(game, error), "plain", archivePassword));
            EXPECT_EQ(ReadBytes(file), ReadBytes(game / "plain"));
            EXPECT_LE(fs::file_size(file), limit);
            fs::remove(game / "plain");
            ++whole;
        }
    }
    EXPECT_GT(whole, 50u);
}

// A disk that fills while the data is prepared: the files that no longer fit are missing, none is cut short.
// With a fixed picture among them the start-up fails untrapped; otherwise the game goes on and ends in order.
TEST(Faults, ADiskThatFillsWhileTheDataIsPreparedLeavesNoHalfWrittenFile) {
    {
        FaultRun run("fault-disk-full-early");
        run.Run("wait titleItem 1\n10 close\n", "--file-size-limit 100000");
        EXPECT_EQ(run.status, kExitStartupFailure) << run.report;
        EXPECT_NE(run.report.find("place.qtt"), std::string::npos) << run.report;
        ExpectEveryPreparedFileWhole(run.game, 100000);
        for (const char* folder : {"temp/cg", "temp/def"}) EXPECT_TRUE(run.NoHalfWrittenFile(run.game / folder));
        EXPECT_FALSE(run.Saved("start.ini"));
        EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
    }
    {
        FaultRun run("fault-disk-full-late");
        run.Run(kToPlay + "10 close\n", "--file-size-limit 300000");
        EXPECT_EQ(run.status, kExitOk) << run.report;
        EXPECT_TRUE(StateHas(run.state, "screenMode", "1")) << run.state;
        EXPECT_FALSE(fs::exists(run.game / "temp"));
        EXPECT_TRUE(run.Saved("start.ini"));
        EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
        EXPECT_EQ(ReadBytes(run.game / "scr.ini"), run.scoresBefore);
    }
}

// Hands a folder and everything in it to nobody (user and group 65534).
void GiveToNobody(const fs::path& folder) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
}

// An archive file the program may not read is a missing picture (here an enemy's, which is optional): the
// rest is deciphered, the stage is played and the game ends in order. Root reads every file, so a test run
// as root runs the game as nobody.
TEST(Faults, AnArchiveFileThatCannotBeReadIsAMissingPicture) {
    FaultRun run("fault-unreadable");
    const fs::path archive = run.game / "qvcg" / "zant1.rnn";
    const std::string bytes = ReadBytes(archive);
    std::string prefix;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "setpriv is needed to run as nobody";
        GiveToNobody(run.game.parent_path());
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    fs::permissions(archive, fs::perms::none);
    run.Run(kToPlay + "30 close\n", "", prefix);
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run.status, kExitOk) << run.report;
    EXPECT_TRUE(StateHas(run.state, "screenMode", "1")) << run.state;
    EXPECT_NE(run.state.find("\"name\": \"アント\""), std::string::npos) << "the enemy of the missing picture plays";
    EXPECT_FALSE(fs::exists(run.game / "temp"));
    EXPECT_TRUE(run.Saved("start.ini"));
    EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
    EXPECT_EQ(ReadBytes(archive), bytes);
}

// Every entry below a folder with its size and time of change, for seeing that nothing there changed.
std::map<std::string, std::string> Entries(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        entries[fs::relative(entry.path(), folder).string()] =
            fs::is_regular_file(status) ? std::to_string(fs::file_size(entry.path())) + " " +
                                              std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count())
                                        : "";
    }
    return entries;
}

bool PresentedNothing(const std::string& report) {
    return report.find(" 0 frames presented") != std::string::npos;
}

// A data folder, or one of its folders, that is a symbolic link to a folder beside the game folder: the
// start-up ends before any progress frame with a report, and nothing is deciphered or removed out there.
TEST(Faults, ADataFolderThatLinksOutOfTheGameFolderEndsTheStartUp) {
    for (const char* linked : {"temp", "temp/cg", "temp/def"}) {
        SCOPED_TRACE(linked);
        FaultRun run(std::string("fault-linked-") + (std::strchr(linked, '/') ? std::strchr(linked, '/') + 1 : linked));
        const fs::path canary = run.game.parent_path() / "canary";
        fs::create_directories(canary / "cg");
        std::ofstream(canary / "keep.txt") << "keep";
        fs::create_directories((run.game / linked).parent_path());
        fs::create_directory_symlink(canary, run.game / linked);
        const auto before = Entries(canary);
        run.Run("wait titleItem 1\n10 close\n");
        EXPECT_EQ(run.status, kExitStartupFailure) << run.report;
        EXPECT_NE(run.report.find("the game folder is not writable: " + (run.game / linked).string() +
                                  ": it is a symbolic link"),
                  std::string::npos)
            << run.report;
        EXPECT_TRUE(PresentedNothing(run.report)) << run.report;
        EXPECT_EQ(Entries(canary), before);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(run.game / linked)));
        EXPECT_FALSE(run.Saved("start.ini"));
        EXPECT_FALSE(run.Saved("scr.ini"));
    }
}

// A prefix that runs the driver as nobody when the test runs as root (root writes every folder), with the
// test's folders handed to nobody; empty otherwise.
std::string AsNobody(const fs::path& folder) {
    if (::geteuid() != 0) return "";
    if (std::system("command -v setpriv > /dev/null") != 0) return "";
    GiveToNobody(folder);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

// A game folder that cannot be written ends the start-up with a report that says so, before any progress
// frame and without making the data folder.
TEST(Faults, AGameFolderThatCannotBeWrittenEndsTheStartUpSayingSo) {
    FaultRun run("fault-read-only-start");
    const std::string prefix = AsNobody(run.game.parent_path());
    if (::geteuid() == 0 && prefix.empty()) GTEST_SKIP() << "setpriv is needed to run as nobody";
    fs::permissions(run.game, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    run.Run("wait titleItem 1\n10 close\n", "", prefix);
    fs::permissions(run.game, fs::perms::owner_all);
    EXPECT_EQ(run.status, kExitStartupFailure) << run.report;
    EXPECT_NE(run.report.find("the game folder is not writable: " + run.game.string()), std::string::npos)
        << run.report;
    EXPECT_TRUE(PresentedNothing(run.report)) << run.report;
    EXPECT_FALSE(fs::exists(run.game / "temp"));
    EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
}

// A conversation the program may not read is a failure of the frame that starts it, reported with the
// system's reason and the file's path: the settings are saved and the data folder removed.
TEST(Faults, AConversationThatCannotBeReadIsReportedAsUnreadableNotMissing) {
    FaultRun run("fault-unreadable-talk");
    const std::string prefix = AsNobody(run.game.parent_path());
    if (::geteuid() == 0 && prefix.empty()) GTEST_SKIP() << "setpriv is needed to run as nobody";
    const fs::path talk = run.game / "stk" / "stg1op.kai";
    fs::permissions(talk, fs::perms::none);
    run.Run("wait titleItem 1\n2 O down\n3 O up\nwait screenMode 1\n30 close\n", "", prefix);
    fs::permissions(talk, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run.status, kExitTrappedFailure) << run.report;
    EXPECT_NE(run.report.find("run-time failure: cannot read " + talk.string() + ": Permission denied"),
              std::string::npos)
        << run.report;
    EXPECT_FALSE(fs::exists(run.game / "temp"));
    EXPECT_TRUE(run.Saved("start.ini"));
    EXPECT_EQ(ReadBytes(run.game / "start.ini"), run.startBefore);
}

// A replay driver started in the background on a game folder, its standard output read through a pipe.
class BackgroundGame {
public:
    BackgroundGame(const fs::path& game, const fs::path& out) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        output_ = pipeEnds[0];
        const std::string driver = (fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl-replay").string();
        const std::string errors = out.string() + ".stderr";
        std::vector<std::string> args = {driver, "--game-dir", game.string(), "--out", out.string(),
                                         "--frames", "100000000", "--report-title"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, driver.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
    }
    ~BackgroundGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    BackgroundGame(const BackgroundGame&) = delete;
    BackgroundGame& operator=(const BackgroundGame&) = delete;

    // Waits (a minute at most) until the game reports its title's first frame: past its start-up.
    bool ReachedTheTitle() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::string text;
        char buffer[256];
        pollfd wanted{output_, POLLIN, 0};
        while (text.find("title-frame-clock") == std::string::npos) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return false;
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) return false;
            text.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    // Asks the game to end as the system does (SIGTERM, a close): its exit status, 128 when a signal ended it,
    // or -1 when it did not end within half a minute (it is then killed).
    int End() {
        ::kill(pid_, SIGTERM);
        const int status = support::WaitForExit(pid_, std::chrono::seconds(30));
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Two instances on one game folder: the second reports that the game already runs there and ends with
// status 1 without touching the data folder or the settings; the first plays on and ends in order.
TEST(Faults, ASecondInstanceOnTheSameFolderEndsWithoutTouchingIt) {
    FaultRun second("fault-second-instance");
    BackgroundGame first(second.game, second.game.parent_path() / "first");
    ASSERT_TRUE(first.ReachedTheTitle()) << "the first instance did not report its title within a minute";
    const auto dataBefore = Entries(second.game / "temp");
    ASSERT_FALSE(dataBefore.empty());

    second.Run("wait titleItem 1\n10 close\n");
    EXPECT_EQ(second.status, kExitStartupFailure) << second.report;
    EXPECT_NE(second.report.find("already running in this folder"), std::string::npos) << second.report;
    EXPECT_TRUE(PresentedNothing(second.report)) << second.report;
    EXPECT_EQ(Entries(second.game / "temp"), dataBefore);
    EXPECT_FALSE(second.Saved("start.ini"));
    EXPECT_FALSE(second.Saved("scr.ini"));

    EXPECT_EQ(first.End(), kExitOk);
    EXPECT_FALSE(fs::exists(second.game / "temp"));
    EXPECT_TRUE(second.Saved("start.ini"));
    EXPECT_TRUE(second.SettingsLoad());
    EXPECT_TRUE(second.NoHalfWrittenFile(second.game));
}

}  // namespace
