// Whole-process figures of the real program (the replay driver, headless), each beside its goal:
// - start-up: from the moment the process is started to the presenting of the title's first frame, on the
//   sample game folder (goal 1 s) and on the same folder with 100 MiB more of enciphered pictures (the
//   projection for a large data folder, from the same run's deciphering rate, stands beside it);
// - memory: the peak resident size (/usr/bin/time -v) of a replay that starts the story, talks through the
//   opening conversation and fights on the first stage for 3000 frames (goal 150 MB), and of one that types
//   an opening conversation whose first window is one line of 20,000 characters, a character a frame with
//   a confirm key held (goal 150 MB), and of one that shows the results title card of a second stage
//   titled 20,000 × "あ" (goal 150 MB), and of a start-up to the title on the sample folder with a voice clip
//   of 2 GiB (sparse) in qma/ (goal 100 MB: the clip is copied in pieces).
// The game folders are made with the sample maker next to the benchmark programs' folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/rijn.h"
#include "runtime/Paths.h"
#include "bench/SampleGame.h"
#include "tests/support/RunProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStartUpGoalMs = 1000;
constexpr double kMemoryGoalMb = 150;
constexpr double kHugeClipGoalMb = 100;
constexpr int kPaddingFiles = 25;
constexpr size_t kPaddingFileSize = 4 * 1024 * 1024;  // 25 × 4 MiB = 100 MiB
const std::string kPassword = "Daduz-Idizaz";

// The replay of the memory figure: into the story, through the opening talk, walking, a combo, a charge
// release, a jump and a guard, then fighting on.
constexpr char kPlayKeys[] =
    "wait titleItem 1\n10 O down\n12 O up\n"
    "wait conversationActive 1\n1 Enter down\nwait conversationActive 0\n1 Enter up\n"
    "40 Right down\n200 Right up\n210 Z down\n212 Z up\n218 Z down\n220 Z up\n"
    "300 X down\n370 X up\n400 Space down\n402 Space up\n450 C down\n480 C up\n"
    "500 Left down\n700 Left up\n710 Z down\n712 Z up\n716 Z down\n718 Z up\n722 Z down\n724 Z up\n"
    "800 Right down\n1000 Right up\n1010 Z down\n1012 Z up\n1100 X down\n1180 X up\n";
constexpr long kPlayFrames = 3000;

// The replay of the long line: into the story, then Enter held until the conversation has ended.
constexpr char kLongLineKeys[] =
    "wait titleItem 1\n10 O down\n12 O up\nwait conversationActive 1\n1 Enter down\nwait conversationActive 0\n";
constexpr long kLongLineFrames = static_cast<long>(bench::kLongLineCharacters) + 2000;

// The replay of the long title: into the story, Enter held through the first stage's opening, which leads to
// the second stage's results card; the card then holds until the replay ends.
constexpr char kLongTitleKeys[] =
    "wait titleItem 1\n10 O down\n12 O up\nwait conversationActive 1\n1 Enter down\nwait screenMode 6\n1 Enter up\n";
constexpr long kLongTitleFrames = 800;

using bench::BuildFolder;
using bench::Folder;
using bench::SampleGame;

// The sample folder with 100 MiB more of enciphered pictures (random bytes: every file is deciphered and
// written out; none is loaded as a picture).
const fs::path& LargeGame() {
    static const fs::path game = [] {
        const fs::path copy = bench::CopyOfSampleGame("large");
        if (copy.empty()) return fs::path();
        const unsigned char salt[8] = {3, 1, 4, 1, 5, 9, 2, 6};
        std::mt19937 gen(7);
        std::string plain(kPaddingFileSize, '\0');
        const fs::path plainFile = Folder().root / "padding.plain";
        for (int i = 0; i < kPaddingFiles; ++i) {
            for (char& c : plain) c = static_cast<char>(gen() & 0xFF);
            std::ofstream(plainFile, std::ios::binary) << plain;
            const fs::path out = copy / "qvcg" / ("padding" + std::to_string(i) + ".rga");
            EncryptFile(plainFile.string(), out.string(), kPassword, salt);
        }
        fs::remove(plainFile);
        return copy;
    }();
    return game;
}

// The start-up presents one progress frame per enciphered file before the title's first frame.
long ProgressFrames(const fs::path& game) {
    long n = 0;
    for (const char* folder : {"qvcg", "qvdef"})
        for (const auto& entry : fs::directory_iterator(game / folder)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

uintmax_t ArchiveBytes(const fs::path& game) {
    uintmax_t n = 0;
    for (const char* folder : {"qvcg", "qvdef"})
        for (const auto& entry : fs::directory_iterator(game / folder)) n += entry.file_size();
    return n;
}

struct ProcessRun {
    bool ok = false;
    double titleMs = 0;      // process start to the title's first frame
    double wholeMs = 0;      // process start to its end (after the orderly shut-down)
    double peakMb = 0;       // peak resident size
};

// Runs the replay driver under /usr/bin/time -v; the clock starts just before the process is started.
ProcessRun RunReplay(const fs::path& game, const std::string& args) {
    const fs::path timeFile = Folder().root / "time.txt";
    const std::string command = "/usr/bin/time -v -o '" + timeFile.string() + "' '" +
                                (BuildFolder() / "sidebrawl-replay").string() + "' --game-dir '" + game.string() +
                                "' --seed 1 --report-title " + args + " 2>/dev/null";
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return run;
    long long titleClock = -1;
    std::array<char, 256> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), out) != nullptr)
        std::sscanf(line.data(), "title-frame-clock %lld", &titleClock);
    const int status = pclose(out);
    const auto end = std::chrono::steady_clock::now();
    const long long startClock =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    run.titleMs = static_cast<double>(titleClock - startClock) / 1e6;
    run.wholeMs = std::chrono::duration<double, std::milli>(end - start).count();
    std::ifstream time(timeFile);
    std::string text;
    while (std::getline(time, text)) {
        long kb = 0;
        if (std::sscanf(text.c_str(), " Maximum resident set size (kbytes): %ld", &kb) == 1) run.peakMb = kb / 1024.0;
    }
    run.ok = status == 0 && titleClock >= 0;
    return run;
}

// Deciphering rate of the game on the padding files (the same files the large folder holds), for the
// projection.
double DecipherMiBPerSecond() {
    rt::SetProgramFolder(LargeGame().string());
    fs::create_directories(LargeGame() / "deciphered");
    ResetRijnState();
    std::error_code error;
    const rt::Folder deciphered = rt::Folder::Open(LargeGame() / "deciphered", error);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPaddingFiles; ++i) {
        const std::string name = "padding" + std::to_string(i);
        if (!DecryptFile(rt::ProgramFolder() + "\\qvcg\\" + name + ".rga", deciphered, name + ".qtt", kPassword))
            return 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(LargeGame() / "deciphered");
    return kPaddingFiles * (kPaddingFileSize / (1024.0 * 1024.0)) / seconds;
}

void StartUp(benchmark::State& state, const fs::path& game, bool project) {
    if (game.empty() || !fs::exists("/usr/bin/time")) {
        state.SkipWithError("no game folder or no /usr/bin/time");
        return;
    }
    const std::string frames = "--frames " + std::to_string(ProgressFrames(game) + 1);
    double title = 0, whole = 0, peak = 0;
    for (auto _ : state) {
        const ProcessRun run = RunReplay(game, frames);
        if (!run.ok) {
            state.SkipWithError("the replay failed");
            return;
        }
        state.SetIterationTime(run.titleMs / 1000);
        title += run.titleMs;
        whole += run.wholeMs;
        peak = std::max(peak, run.peakMb);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["title_ms"] = title / n;
    state.counters["goal_ms"] = kStartUpGoalMs;
    state.counters["whole_process_ms"] = whole / n;
    state.counters["peak_MB"] = peak;
    state.counters["archive_MiB"] = static_cast<double>(ArchiveBytes(game)) / (1024.0 * 1024.0);
    if (project) {
        // The sample's start-up plus 100 MiB at the game's deciphering rate.
        const double rate = DecipherMiBPerSecond();
        if (rate <= 0) {
            state.SkipWithError("the padding files did not decipher");
            return;
        }
        state.counters["decipher_MiB/s"] = rate;
        const ProcessRun sample = RunReplay(SampleGame(), "--frames " + std::to_string(ProgressFrames(SampleGame()) + 1));
        state.counters["projected_ms"] = sample.titleMs + 100.0 / rate * 1000;
    }
}

void BM_StartUpSampleFolder(benchmark::State& state) { StartUp(state, SampleGame(), false); }
void BM_StartUpSampleFolderPlus100MiB(benchmark::State& state) { StartUp(state, LargeGame(), true); }

// The peak resident size of a replay of the key script over the frames after the start-up's progress.
void PeakMemory(benchmark::State& state, const fs::path& game, const char* keyScript, long frames, long waitLimit,
                double goalMb = kMemoryGoalMb) {
    if (game.empty() || !fs::exists("/usr/bin/time")) {
        state.SkipWithError("no game folder or no /usr/bin/time");
        return;
    }
    const fs::path keys = Folder().root / "play-keys.txt";
    std::ofstream(keys) << keyScript;
    const std::string args = "--keys '" + keys.string() + "' --wait-limit " + std::to_string(waitLimit) +
                             " --frames " + std::to_string(ProgressFrames(game) + frames);
    double peak = 0, whole = 0;
    for (auto _ : state) {
        const ProcessRun run = RunReplay(game, args);
        if (!run.ok) {
            state.SkipWithError("the replay failed");
            return;
        }
        state.SetIterationTime(run.wholeMs / 1000);
        peak = std::max(peak, run.peakMb);
        whole += run.wholeMs;
    }
    state.counters["peak_MB"] = peak;
    state.counters["goal_MB"] = goalMb;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["whole_process_ms"] = whole / static_cast<double>(state.iterations());
}

void BM_PeakMemoryOfAReplayIntoPlay(benchmark::State& state) {
    PeakMemory(state, SampleGame(), kPlayKeys, kPlayFrames, 600);
}
void BM_PeakMemoryOfTypingALongLine(benchmark::State& state) {
    PeakMemory(state, bench::LongLineGame(), kLongLineKeys, kLongLineFrames, kLongLineFrames);
}

void BM_PeakMemoryOfTheResultsCardWithALongTitle(benchmark::State& state) {
    PeakMemory(state, bench::LongTitleGame(), kLongTitleKeys, kLongTitleFrames, kLongTitleFrames);
}

// The sample folder with a voice clip of 2 GiB that is all one hole.
const fs::path& HugeClipGame() {
    static const fs::path game = bench::SampleGameWithFileGrownBy("huge-clip", "qma/huge.qma", uintmax_t{2} << 30);
    return game;
}

void BM_PeakMemoryOfAStartUpWithAHugeVoiceClip(benchmark::State& state) {
    PeakMemory(state, HugeClipGame(), "wait titleItem 1\n", 60, 600, kHugeClipGoalMb);
}

}  // namespace

BENCHMARK(BM_StartUpSampleFolder)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpSampleFolderPlus100MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAReplayIntoPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfTypingALongLine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfTheResultsCardWithALongTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAStartUpWithAHugeVoiceClip)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
