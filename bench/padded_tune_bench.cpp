// A stage start beside the same with its tune padded, headless: the real program on the sample game folder
// with the SDL backend (the real mixer over SDL's dummy audio driver), into the story by the quick start.
// Measured from the present of the title's last frame to the present of the first frame after the opening
// talk has asked for its tune (stk/stg1op.kai: mus/stage1.ogg), so the figure holds the stage file, the
// layers, both tunes' loads and the first frames of play. In one run mus/stage1.ogg is the sample's tune;
// in the other it is followed by 64 MiB of zeros. Beside their goal:
// - plain_ms and padded_ms: the stage start of each;
// - ratio: padded_ms / plain_ms (goal 1.5 or less: the junk after the tune's last page is never read).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "audio/vox.h"
#include "bench/SampleGame.h"
#include "bench/TimedRun.h"
#include "state/GameState.h"

namespace {

constexpr double kGoalRatio = 1.5;
constexpr uintmax_t kPadding = 64u * 1024 * 1024;
constexpr long kFrameLimit = 3000;  // a run that never reaches the stage ends all the same
const std::string kOpeningTune = "stage1";

// The sample game whose opening tune is followed by 64 MiB of zeros, made once per run.
const std::filesystem::path& PaddedTuneGame() {
    static const std::filesystem::path game =
        bench::SampleGameWithFileGrownBy("padded-tune", "mus/" + kOpeningTune + ".ogg", kPadding);
    return game;
}

// One run of the program: the quick start on the title, closed once the opening talk's tune is current.
struct StageStartRun {
    std::chrono::steady_clock::time_point titleLeft{}, stageStarted{};
    bool sawTitle = false, started = false;

    bool Keys(long frame) const {
        bench::QuickStartKey(frame);
        return started || frame > kFrameLimit;
    }

    void Frame() {
        const auto now = std::chrono::steady_clock::now();
        if (screenMode == 2) {
            sawTitle = true;
            titleLeft = now;
        }
        // the last run's stage is still in the globals until the title
        if (sawTitle && !started && screenMode == 1 && currentMusic == kOpeningTune) {
            started = true;
            stageStarted = now;
        }
    }

    double Milliseconds() const { return std::chrono::duration<double, std::milli>(stageStarted - titleLeft).count(); }
};

StageStartRun StartStage(const std::filesystem::path& game) {
    StageStartRun run;
    bench::RunTimed(
        game, [&](long frame, long) { return run.Keys(frame); },
        [&] {
            run.Frame();
            return false;
        });
    return run;
}

void BM_StageStartWithAPaddedTuneBesideThePlainOne(benchmark::State& state) {
    const std::filesystem::path& plainGame = bench::SampleGame();
    const std::filesystem::path& paddedGame = PaddedTuneGame();
    if (plainGame.empty() || paddedGame.empty()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    double plainMs = 0, paddedMs = 0;
    for (auto _ : state) {
        const StageStartRun plain = StartStage(plainGame);
        const StageStartRun padded = StartStage(paddedGame);
        if (!plain.started || !padded.started) {
            state.SkipWithError("the stage did not start");
            return;
        }
        plainMs += plain.Milliseconds();
        paddedMs += padded.Milliseconds();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plainMs / n;
    state.counters["padded_ms"] = paddedMs / n;
    state.counters["ratio"] = paddedMs / plainMs;
    state.counters["goal_ratio"] = kGoalRatio;
}

}  // namespace

BENCHMARK(BM_StageStartWithAPaddedTuneBesideThePlainOne)->Iterations(3)->Unit(benchmark::kMillisecond);
