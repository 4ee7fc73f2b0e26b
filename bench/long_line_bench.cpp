// Typing one long line, headless: the real program on the sample game folder, into the story by the quick
// start, with a confirm key held through the opening talk, whose first window types 20,001 characters, a
// character a frame. In one run the text is "P" and 20,000 × "a", one line running far past the window's
// right edge; in the other a "P" empties the window every 20 characters, so the line it shows stays short.
// Of the frames that type the text, each beside its goal:
// - long_us and short_us: the whole frame on the compositor (game logic, drawing, present);
// - ratio: long_us / short_us (goal 1.5 or less: text past the edge costs nothing to draw).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/SampleGame.h"
#include "bench/TimedRun.h"
#include "screens/KAIWA.h"
#include "state/GameState.h"

namespace {

constexpr size_t kTypedCharacters = bench::kLongLineCharacters;
constexpr double kGoalRatio = 1.5;
constexpr long kFrameLimit = 3 * static_cast<long>(kTypedCharacters);  // a run that never types ends all the same

// As many characters as the long line, a "P" every 20.
std::string ShortLines() {
    std::string text = "P";
    while (text.size() <= kTypedCharacters) text += text.size() % 20 == 0 ? 'P' : 'a';
    return text;
}

bool Typing() {
    return screenMode == 1 && conversationActive != 0 && currentDialogueWindow == 1 &&
           dialogueWindows(1).text.size() > kTypedCharacters && typedCharCount > 0 && typingFinished == 0;
}

// The title's start, then Enter held while the conversation lasts; the program is closed when the first
// window has typed its text.
bench::TimedRun Type(const std::filesystem::path& game) {
    return bench::RunTimed(
        game,
        [](long frame, long typed) {
            bench::StoryKeys(frame);
            return (typed > 0 && !Typing()) || frame > kFrameLimit;
        },
        Typing);
}

void BM_TypingALongLineBesideAShortOne(benchmark::State& state) {
    const std::filesystem::path& longGame = bench::LongLineGame();
    const std::filesystem::path shortGame = bench::SampleGameWithOpeningText("short-lines", ShortLines());
    if (longGame.empty() || shortGame.empty()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    double longUs = 0, shortUs = 0, frames = 0;
    for (auto _ : state) {
        const bench::TimedRun shortRun = Type(shortGame);
        const bench::TimedRun longRun = Type(longGame);
        if (shortRun.timedFrames < static_cast<long>(kTypedCharacters) ||
            longRun.timedFrames < static_cast<long>(kTypedCharacters)) {
            state.SkipWithError("the conversation did not type its text");
            return;
        }
        shortUs = shortRun.MicrosecondsPerFrame();
        longUs = longRun.MicrosecondsPerFrame();
        frames = static_cast<double>(longRun.timedFrames);
    }
    state.counters["long_us"] = longUs;
    state.counters["short_us"] = shortUs;
    state.counters["ratio"] = longUs / shortUs;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_TypingALongLineBesideAShortOne)->Iterations(1)->Unit(benchmark::kMillisecond);
