// The real program asked to end by a signal: the terminal hanging up (SIGHUP), a request to end (SIGTERM)
// or an interrupt (SIGINT) all end through the orderly shut-down, as a close of the window does: status 0,
// the settings and rankings saved, the data folder removed. More of them while it shuts down change nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameFolder.h"
#include "e2e/RealProgram.h"
#include "support/CaseNames.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFiles[] = {"start.ini", "scr.ini"};

// The real program on a fresh copy of the sample game whose settings are dated an hour back, once its
// start-up has read them: from then on an orderly end saves both files.
struct StartedGame {
    fs::path game;
    fs::file_time_type datedAt;
    std::map<std::string, std::string> settings;  // the files as the program read them
    pid_t pid = -1;                                // -1 when it did not get that far (it is then killed)
};

// The command is run through the wrapper's words when there are any; prepare changes the copy first.
StartedGame StartGame(const std::string& name, const std::vector<std::string>& wrapper = {},
                      const std::function<void(const fs::path& game)>& prepare = nullptr) {
    StartedGame started;
    started.game = MakeSampleGameCopy(name);
    if (prepare) prepare(started.game);
    started.datedAt = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* file : kSettingsFiles) {
        fs::last_write_time(started.game / file, started.datedAt);
        started.settings[file] = ReadBytes(started.game / file);
    }
    started.pid = StartRealProgram(started.game, wrapper);
    return started;
}

// The orderly end: status 0, the data folder removed, both files saved whole with what the program read
// (nothing was played) and no half-written file left beside them.
void ExpectOrderlyEnd(const StartedGame& started) {
    EXPECT_EQ(support::WaitForExit(started.pid, std::chrono::seconds(30)), 0);
    EXPECT_FALSE(fs::exists(started.game / "temp")) << "the data folder was not removed";
    for (const char* file : kSettingsFiles) {
        const fs::path path = started.game / file;
        EXPECT_GT(fs::last_write_time(path), started.datedAt + std::chrono::minutes(1)) << file << " was not saved";
        EXPECT_EQ(ReadBytes(path), started.settings.at(file)) << file << " was not saved whole";
        EXPECT_FALSE(fs::exists(fs::path(path) += ".tmp")) << file << ": a half-written copy was left";
    }
}

struct EndSignal {
    const char* name;
    int signal;
};
void PrintTo(const EndSignal& s, std::ostream* os) { *os << s.name; }

class EndSignals : public ::testing::TestWithParam<EndSignal> {};

TEST_P(EndSignals, EndTheRealProgramThroughTheShutDownWithTheSettingsSaved) {
    const StartedGame started = StartGame(std::string("signal-") + GetParam().name);
    ASSERT_GT(started.pid, 0) << "the program did not read its settings";
    kill(started.pid, GetParam().signal);
    ExpectOrderlyEnd(started);
}

INSTANTIATE_TEST_SUITE_P(HangUpTerminateInterrupt, EndSignals,
                         ::testing::Values(EndSignal{"HangUp", SIGHUP}, EndSignal{"Terminate", SIGTERM},
                                           EndSignal{"Interrupt", SIGINT}),
                         support::NamedByField());

// A tune that is a FIFO no one writes is a tune that cannot be loaded, refused without waiting on it: the game
// opens it, reaches its title silent, and a SIGTERM ends it in order.
TEST(EndSignalsWithAFifo, AsTheTitlesTuneLetsTheGameReachItsTitleAndATerminateEndIt) {
    std::unique_ptr<ReadWatch> tune;
    const StartedGame started = StartGame("fifo-title-tune", {}, [&](const fs::path& game) {
        const fs::path fifo = game / "mus" / "sinra.ogg";
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        tune = std::make_unique<ReadWatch>(fifo);
    });
    ASSERT_TRUE(tune && tune->Watching());
    ASSERT_GT(started.pid, 0) << "the program did not read its settings";
    const bool refused = tune->WaitUntilRead(started.pid, std::chrono::seconds(30));
    if (!refused) {  // it waits on the FIFO, past every signal
        kill(started.pid, SIGKILL);
        support::WaitForExit(started.pid, std::chrono::seconds(30));
    }
    ASSERT_TRUE(refused) << "the title's tune was not opened and let go";
    kill(started.pid, SIGTERM);
    ExpectOrderlyEnd(started);
}

// Started with the hang-up ignored (nohup, or a launcher that ignores it), the game stays ignoring it, as
// whoever started it asked; a SIGTERM still ends it in order.
TEST(EndSignalsIgnored, AHangUpIgnoredAtTheStartLeavesTheGameRunning) {
    const StartedGame started = StartGame("signal-ignored-hang-up", {"sh", "-c", "trap '' HUP; exec \"$0\""});
    ASSERT_GT(started.pid, 0) << "the program did not read its settings";
    kill(started.pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(Ended(started.pid)) << "the ignored hang-up ended the game";
    kill(started.pid, SIGTERM);
    ExpectOrderlyEnd(started);
}

// More requests to end after a first SIGTERM: one after a delay, or one every 5 ms from the first on until
// the program has ended. The delays only spread them over the shut-down (the devices' release, the save,
// the data folder's removal take some 100 ms); wherever they land, the end is the same orderly one.
struct MoreSignals {
    EndSignal signal;
    int afterMilliseconds;  // -1: one every 5 ms
};

class SignalsDuringShutDown : public ::testing::TestWithParam<MoreSignals> {};

TEST_P(SignalsDuringShutDown, ChangeNothing) {
    const MoreSignals& param = GetParam();
    const StartedGame started = StartGame(std::string("more-signals-") + param.signal.name + "-" +
                                          std::to_string(param.afterMilliseconds));
    ASSERT_GT(started.pid, 0) << "the program did not read its settings";
    kill(started.pid, SIGTERM);
    if (param.afterMilliseconds >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(param.afterMilliseconds));
        kill(started.pid, param.signal.signal);
    } else {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Ended(started.pid) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(started.pid, param.signal.signal);
        }
    }
    ExpectOrderlyEnd(started);
}

constexpr EndSignal kTerminate{"Terminate", SIGTERM};
constexpr EndSignal kInterrupt{"Interrupt", SIGINT};

INSTANTIATE_TEST_SUITE_P(
    AfterATerminate, SignalsDuringShutDown,
    ::testing::Values(MoreSignals{kTerminate, 0}, MoreSignals{kTerminate, 20}, MoreSignals{kTerminate, 50},
                      MoreSignals{kTerminate, 80}, MoreSignals{kTerminate, 95}, MoreSignals{kTerminate, 120},
                      MoreSignals{kTerminate, 200}, MoreSignals{kTerminate, -1}, MoreSignals{kInterrupt, 0},
                      MoreSignals{kInterrupt, 20}, MoreSignals{kInterrupt, 50}, MoreSignals{kInterrupt, 80},
                      MoreSignals{kInterrupt, 95}, MoreSignals{kInterrupt, 120}, MoreSignals{kInterrupt, 200},
                      MoreSignals{kInterrupt, -1}),
    [](const ::testing::TestParamInfo<MoreSignals>& info) {
        const int after = info.param.afterMilliseconds;
        return std::string(info.param.signal.name) +
               (after < 0 ? std::string("Every5ms") : "After" + std::to_string(after) + "ms");
    });

}  // namespace
