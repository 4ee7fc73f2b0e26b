// The results title card with a long title, headless: the real program on the sample game folder, into the
// story by the quick start, with a confirm key held through the first stage's opening, which asks for the
// results and changes to the second stage. Its title card then holds at full brightness until a key; in
// one run the second stage is titled 20,000 × "あ", a line centred far past both edges of the window, in the
// other it keeps the sample's title. Of the frames that show the held card, each beside its goal:
// - long_us and short_us: the whole frame on the compositor (game logic, drawing, present);
// - ratio: long_us / short_us (goal 1.5 or less: a title past the window's edges costs nothing to draw).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/SampleGame.h"
#include "bench/TimedRun.h"
#include "screens/KAIWA.h"
#include "screens/stageNameWindow.h"
#include "state/GameState.h"

namespace {

constexpr double kGoalRatio = 1.5;
constexpr long kCardFrames = 300;    // frames of the held card measured
constexpr long kFrameLimit = 20000;  // a run that never reaches the card ends all the same
constexpr int16_t kHeldStep = 49;    // the card's timer while it waits for a key

bool Holding() { return screenMode == 6 && stageNameResultFlag == 1 && stageNameTimer == kHeldStep; }

// The title's start, Enter held while the conversation lasts, then no key; the program is closed when the
// card has been shown for the frames measured.
bench::TimedRun ShowCard(const std::filesystem::path& game) {
    return bench::RunTimed(
        game,
        [](long frame, long held) {
            bench::StoryKeys(frame);
            return held > kCardFrames || frame > kFrameLimit;
        },
        Holding);
}

void BM_ResultsCardWithALongTitleBesideTheSamplesTitle(benchmark::State& state) {
    const std::filesystem::path& longGame = bench::LongTitleGame();
    const std::filesystem::path shortGame = bench::SampleGameAtTheResultsCard("sample-title");
    if (longGame.empty() || shortGame.empty()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    double longUs = 0, shortUs = 0;
    for (auto _ : state) {
        const bench::TimedRun shortRun = ShowCard(shortGame);
        const bench::TimedRun longRun = ShowCard(longGame);
        if (shortRun.timedFrames < kCardFrames || longRun.timedFrames < kCardFrames) {
            state.SkipWithError("the results card was not reached");
            return;
        }
        shortUs = shortRun.MicrosecondsPerFrame();
        longUs = longRun.MicrosecondsPerFrame();
    }
    state.counters["long_us"] = longUs;
    state.counters["short_us"] = shortUs;
    state.counters["ratio"] = longUs / shortUs;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["frames"] = static_cast<double>(kCardFrames);
}

}  // namespace

BENCHMARK(BM_ResultsCardWithALongTitleBesideTheSamplesTitle)->Iterations(1)->Unit(benchmark::kMillisecond);
