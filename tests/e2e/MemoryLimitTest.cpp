// The game with its address space limited (as `ulimit -v 1500000` does) on a copy of the sample game with one
// file grown to 2 GiB (sparse): an allocation that cannot be made is a failure like any other. Read at
// start-up it ends there with the start-up's report; read in a frame it is trapped and ends through the
// shut-down; a huge voice clip, copied in pieces, costs nothing: the real program reaches its title and plays
// it, and a SIGTERM ends it in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameFolder.h"
#include "e2e/RealProgram.h"
#include "shell/FormQV.h"
#include "support/CaseNames.h"
#include "support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLimit{"prlimit", "--as=1536000000"};
constexpr uintmax_t kHuge = uintmax_t{2} << 30;

// The first bytes of a file: the whole of a settings file of the sample game, what a huge file holds before
// its hole.
std::string Head(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// How a run under the limit ended: its exit status and its standard error.
struct Ending {
    int status = -1;
    std::string report;
};

// The replay driver, fed the key script from the title's entry on.
Ending Replay(const fs::path& game, const std::string& keys) {
    const fs::path out = game.parent_path() / "out", script = game.parent_path() / "keys.txt";
    std::ofstream(script) << "wait titleItem 1\n" << keys;
    return {RunReplay(game, out, "--keys '" + script.string() + "' --wait-limit 600 --frames 100000",
                      kLimit[0] + " " + kLimit[1]),
            ReadBytes(out.string() + ".stderr")};
}

// The real program as a player starts it: once its start-up is through it plays its title for half a second
// (some 30 frames; a failure in one of them ends it with its own status), then a SIGTERM asks it to end. Its
// standard error is the test's own.
Ending TerminatedAtTheTitle(const fs::path& game) {
    const pid_t pid = StartRealProgram(game, kLimit);
    if (pid <= 0) return {-1, "the program did not read its settings"};
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    return {support::WaitForExit(pid, std::chrono::seconds(30)), ""};
}

struct HugeFile {
    const char* name;
    const char* file;  // grown to 2 GiB
    const char* keys;  // for the replay driver; none: the real program, ended by a SIGTERM at its title
    int status;
};
void PrintTo(const HugeFile& c, std::ostream* os) { *os << c.name; }

class UnderAMemoryLimit : public ::testing::TestWithParam<HugeFile> {};

TEST_P(UnderAMemoryLimit, AHugeFileEndsAsAFailureOrPlaysNeverAborting) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    const HugeFile& c = GetParam();
    const fs::path game = MakeSampleGameCopy(std::string("memory-limit-") + c.name);
    const fs::path huge = game / c.file;
    std::ofstream(huge, std::ios::app).close();
    fs::resize_file(huge, kHuge);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::string before[2];
    const char* const settings[2] = {"start.ini", "scr.ini"};
    for (int i = 0; i < 2; ++i) {
        before[i] = Head(game / settings[i]);
        fs::last_write_time(game / settings[i], anHourAgo);
    }
    const auto [status, report] = c.keys != nullptr ? Replay(game, c.keys) : TerminatedAtTheTitle(game);

    ASSERT_EQ(status, c.status) << report;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(settings[i]);
        EXPECT_EQ(Head(game / settings[i]), before[i]);
        const bool saved = fs::last_write_time(game / settings[i]) > anHourAgo + std::chrono::minutes(1);
        EXPECT_EQ(saved, status != kExitStartupFailure) << "saved only by the shut-down";
        EXPECT_FALSE(fs::exists(game / (std::string(settings[i]) + ".tmp"))) << "a half-written copy was left";
    }
    EXPECT_EQ(fs::file_size(huge), kHuge);
    if (status == kExitStartupFailure) {
        EXPECT_NE(report.find("could not start: out of memory"), std::string::npos) << report;
    } else {
        EXPECT_FALSE(fs::exists(game / "temp")) << "the data folder was not removed";
    }
    if (status == kExitTrappedFailure) {
        EXPECT_NE(report.find("run-time failure: out of memory"), std::string::npos) << report;
    }
    fs::remove(huge);
}

INSTANTIATE_TEST_SUITE_P(
    TwoGiB, UnderAMemoryLimit,
    ::testing::Values(HugeFile{"Settings", "start.ini", "", kExitStartupFailure},
                      HugeFile{"StageFile", "stk/stg1.stg", "2 O down\n3 O up\nwait screenMode 1\n30 close\n",
                               kExitTrappedFailure},
                      HugeFile{"VoiceClip", "qma/huge.qma", nullptr, kExitOk}),
    support::NamedByField());

}  // namespace
