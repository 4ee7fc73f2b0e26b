// The real program asked to end by a signal: the terminal hanging up (SIGHUP), a request to end (SIGTERM)
// or an interrupt (SIGINT) all end through the orderly shut-down, as a close of the window does: status 0,
// the settings and rankings saved, the data folder removed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/GameFolder.h"
#include "support/CaseNames.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

// Whether a file has been read: opened and closed again without writing.
class ReadWatch {
public:
    explicit ReadWatch(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~ReadWatch() {
        if (fd_ >= 0) close(fd_);
    }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    bool Watching() const { return fd_ >= 0; }
    bool WaitUntilRead(std::chrono::milliseconds limit) const {
        pollfd ready{fd_, POLLIN, 0};
        return poll(&ready, 1, static_cast<int>(limit.count())) == 1;
    }

private:
    int fd_;
};

struct EndSignal {
    const char* name;
    int signal;
};
void PrintTo(const EndSignal& s, std::ostream* os) { *os << s.name; }

class EndSignals : public ::testing::TestWithParam<EndSignal> {};

TEST_P(EndSignals, EndTheRealProgramThroughTheShutDownWithTheSettingsSaved) {
    const fs::path game = MakeSampleGameCopy(std::string("signal-") + GetParam().name);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* file : {"start.ini", "scr.ini"}) fs::last_write_time(game / file, anHourAgo);
    // The rankings are read last at start-up: from then on an orderly end saves both files.
    const ReadWatch scores(game / "scr.ini");
    ASSERT_TRUE(scores.Watching());

    const pid_t pid = support::Spawn({(fs::path(SIDEBRAWL_BINARY_DIR) / "sidebrawl").string()},
                                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                      "SIDEBRAWL_GAME_DIR=" + game.string()});
    ASSERT_GT(pid, 0);
    const bool started = scores.WaitUntilRead(std::chrono::seconds(60));
    kill(pid, started ? GetParam().signal : SIGKILL);
    ASSERT_TRUE(started) << "the program did not read its settings";

    EXPECT_EQ(support::WaitForExit(pid, std::chrono::seconds(30)), 0);
    EXPECT_FALSE(fs::exists(game / "temp")) << "the data folder was not removed";
    for (const char* file : {"start.ini", "scr.ini"}) {
        const bool saved = fs::last_write_time(game / file) > anHourAgo + std::chrono::minutes(1);
        EXPECT_TRUE(saved) << file << " was not saved";
    }
}

INSTANTIATE_TEST_SUITE_P(HangUpTerminateInterrupt, EndSignals,
                         ::testing::Values(EndSignal{"HangUp", SIGHUP}, EndSignal{"Terminate", SIGTERM},
                                           EndSignal{"Interrupt", SIGINT}),
                         support::NamedByField());

}  // namespace
