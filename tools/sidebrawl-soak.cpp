// The soak run: the real game headless on a game folder for a number of frames, played by seeded random keys
// that go round the screens: the title, the options, the selection menu and each of the five game modes in
// turn, the stage title cards, play with its conversations, the pause menu and game over. It watches that
// the game never ends by itself, that no frame takes longer than a time limit, and that the live heap does
// not grow past a fixed bound once warmed up; at the end it closes the window and reads the settings and
// rankings back. The same seed plays the same keys.
//
//   sidebrawl-soak --game-dir DIR [--seed N] [--frames N] [--every-mode] [--heap-growth-mb N]
//                  [--frame-seconds N] [--trace] [--recording]
//
// --every-mode also fails the run unless every game mode was started and every screen was seen; --trace
// reports each change of screen; --recording plays on the recording backend (every picture and sound is
// still read and decoded, nothing is drawn), many times faster than SDL's software renderer. Exit status: 0
// when every check held, 1 when one failed (reported on standard error), 64 for a usage error.
#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#endif
#ifdef SOAK_ASAN
// The sanitizer runtime's count of the bytes the program holds (its quarantine left out).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "screens/gameOVER.h"
#include "shell/FormQV.h"
#include "state/FILELOAD.h"
#include "tools/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEnter = 13, kEsc = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kC = 67, kO = 79, kV = 86, kX = 88, kZ = 90;
constexpr long kHeapSampleFrames = 500;

struct Options {
    std::string gameDir;
    uint64_t seed = 1;
    long frames = 10000;
    bool everyMode = false;
    bool trace = false;
    bool recording = false;
    long heapGrowthMb = 48;
    unsigned frameSeconds = 60;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "sidebrawl-soak: " << why << "\n"
              << "usage: sidebrawl-soak --game-dir DIR [--seed N] [--frames N] [--every-mode] [--heap-growth-mb N]"
                 " [--frame-seconds N] [--trace] [--recording]\n";
    std::exit(64);
}

size_t LiveHeapBytes() {
#ifdef SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

Options options;
std::mt19937_64 keyRandom;

bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(keyRandom) < p; }
int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(keyRandom); }
int OneOf(std::initializer_list<int> keys) { return keys.begin()[Between(0, static_cast<int>(keys.size()) - 1)]; }

// ---- The player: keys held for some frames, and the plan of the current round of the title ----------------

std::array<int, 256> heldFor{};  // frames each key stays down

void Press(int key, int frames) {
    if (heldFor[static_cast<size_t>(key)] > 0) return;
    heldFor[static_cast<size_t>(key)] = frames;
    SetInjectedKey(key, true);
}

void ReleaseKeysDue() {
    for (int key = 0; key < 256; ++key) {
        int& left = heldFor[static_cast<size_t>(key)];
        if (left > 0 && --left == 0) SetInjectedKey(key, false);
    }
}

bool AnyKeyHeld() {
    return std::any_of(heldFor.begin(), heldFor.end(), [](int left) { return left > 0; });
}

// What the title leads to in each round: the selection menu with each game mode in turn, the quick start
// and the options screen. In survival (mode 3, one life) the player never fights back, so that round ends
// on the game-over screen.
enum class Plan { Selection, QuickStart, Options };
struct Round {
    Plan plan;
    int16_t mode;
};
constexpr int16_t kSurvival = 3;
constexpr Round kRounds[] = {{Plan::Selection, kSurvival}, {Plan::Selection, 1}, {Plan::Options, 0},
                             {Plan::Selection, 2},         {Plan::QuickStart, 1}, {Plan::Selection, 4},
                             {Plan::Selection, 5}};
size_t roundIndex = 0;
long playFramesLeft = 0;  // in-game frames before the round goes back to the title
bool leaving = false;     // the round is over: back to the title through the menus
long optionsFramesLeft = 0;
long selectionFramesLeft = 0;  // then the mode the selection menu shows is taken, if the wanted one is locked

const Round& CurrentRound() { return kRounds[roundIndex % std::size(kRounds)]; }

void PlayTitle() {
    leaving = false;
    const Round& r = CurrentRound();
    const int16_t wanted = r.plan == Plan::Options ? 2 : 1;
    if (AnyKeyHeld() || !Chance(0.1)) return;
    // Down goes round the three items; the quit item is never confirmed and Esc never pressed here.
    if (titleItem != wanted) {
        Press(kDown, 2);
    } else {
        Press(r.plan == Plan::QuickStart ? kO : kEnter, 2);
        // Long runs play each round for up to 6000 frames, short ones go round every mode.
        playFramesLeft = Between(std::clamp<int>(static_cast<int>(options.frames / 80), 300, 2500),
                                 std::clamp<int>(static_cast<int>(options.frames / 25), 300, 6000));
        if (r.mode == kSurvival) playFramesLeft = 6000;
        optionsFramesLeft = Between(200, 800);
        selectionFramesLeft = 1500;
    }
}

void PlayOptions() {
    if (AnyKeyHeld()) return;
    if (optionsFramesLeft-- > 0) {
        if (Chance(0.08)) Press(OneOf({kLeft, kRight, kUp, kDown}), Between(1, 25));
        return;
    }
    if (!Chance(0.1)) return;
    if (optionsCursor != 1) Press(kUp, 2);
    else Press(kEnter, 2);
}

void PlaySelection() {
    --selectionFramesLeft;
    if (AnyKeyHeld() || !Chance(0.1)) return;
    const int16_t target = CurrentRound().mode;
    if (selectRow == 3 && gameMode != target && selectionFramesLeft > 0) {
        Press(kRight, 2);
    } else if (selectRow == 1) {
        Press(kDown, 2);  // the first row's confirm goes back to the title
    } else if ((selectRow == 4 || selectRow == 5) && Chance(0.15)) {
        // A weapon or a companion. The character stays the first: the sample game holds no motions of the
        // second yet, and a player whose knock-down motion is missing stays down for ever.
        Press(OneOf({kLeft, kRight}), 2);
    } else {
        Press(kEnter, 2);
    }
}

void PlayInGame() {
    if (conversationActive == 1) {
        if (!AnyKeyHeld() && Chance(0.08)) Press(OneOf({kEnter, kZ, kEsc}), Between(1, 30));
        return;
    }
    if (--playFramesLeft <= 0) leaving = true;
    if (leaving) {
        if (!AnyKeyHeld() && Chance(0.05)) Press(kEsc, 2);  // the pause menu, whose second item leads out
        return;
    }
    if (gameMode == kSurvival) return;
    if (Chance(0.05)) Press(OneOf({kLeft, kRight, kUp, kDown}), Between(5, 60));
    if (Chance(0.08)) Press(kZ, Between(1, 3));
    if (Chance(0.01)) Press(kX, Between(10, 90));
    if (Chance(0.01)) Press(kC, Between(5, 40));
    if (Chance(0.015)) Press(OneOf({kSpace, kV}), Between(1, 8));
    if (Chance(0.0015)) Press(kEsc, 2);  // pause now and then
}

// The pause menu and the game-over screen share their items: 1 resume or continue, 2 the title.
void PlayPauseOrGameOver() {
    if (AnyKeyHeld() || !Chance(0.05)) return;
    const int16_t wanted = leaving || (screenMode == 10 && Chance(0.5)) ? 2 : 1;
    if (gameOverItem != wanted) Press(kDown, 2);
    else Press(kEnter, 2);
}

void PlayOther() {
    if (!AnyKeyHeld() && Chance(0.03)) Press(OneOf({kEnter, kZ, kEsc}), 2);
}

// ---- The watch ---------------------------------------------------------------------------------------------

std::map<std::string, long> framesOn;   // frames presented on each screen
std::array<long, 6> gamesStarted{};     // by game mode 1..5
long conversationsStarted = 0;
bool wasInGame = false, wasTalking = false;
size_t warmHeap = 0, highestHeap = 0;
long lastHandled = -1;
bool closing = false;
std::vector<std::string> problems;

std::string ScreenName() {
    switch (screenMode) {
        case 1: return gameSubState == 0 ? "play" : gameSubState == 1 ? "pause" : "cut-scene";
        case 2: return "title";
        case 3: return "options";
        case 4: return "selection";
        case 6: return "title card";
        case 7: return "ending";
        case 10: return "game over";
        default: return "start-up";
    }
}

void OnFrameTimeOut(int) {
    static const char kMessage[] = "sidebrawl-soak: no frame presented within the time limit\n";
    (void)!::write(2, kMessage, sizeof kMessage - 1);
    _exit(1);
}

void Close() {
    if (closing) return;
    closing = true;
    if (options.recording) {
        RequestRecordedWindowClose();
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void WatchHeap(long frame) {
    if (frame % kHeapSampleFrames != 0) return;
    const size_t heap = LiveHeapBytes();
    // The first quarter of the run warms up: the stages and screens load their pictures and sounds.
    const bool warming = frame < options.frames / 4;
    if (warming) {
        warmHeap = std::max(warmHeap, heap);
        return;
    }
    if (warmHeap == 0) warmHeap = heap;
    highestHeap = std::max(highestHeap, heap);
    if (heap > warmHeap + static_cast<size_t>(options.heapGrowthMb) * 1024 * 1024 && problems.empty())
        problems.push_back("the live heap grew from " + std::to_string(warmHeap >> 20) + " MB to " +
                           std::to_string(heap >> 20) + " MB by frame " + std::to_string(frame));
}

// Once per presented frame, when the window's events are first processed for the next one.
void BeforeWindowEvents() {
    const long frame = PresentedFrameCount();
    if (closing || frame == lastHandled) return;
    lastHandled = frame;
    ::alarm(options.frameSeconds);
    if (options.recording) ClearRecording();  // the recording backend keeps every draw of the frame
    if (frame >= options.frames) {
        Close();
        return;
    }
    if (screenMode == 0) return;  // still preparing
    static std::string lastScreen;
    const std::string screen = ScreenName();
    if (options.trace && screen != lastScreen)
        std::cerr << frame << ": " << screen << " (game mode " << gameMode << ", round " << roundIndex << ")\n";
    if (screen == "title" && !lastScreen.empty() && lastScreen != "title") ++roundIndex;  // back from a round
    lastScreen = screen;
    ++framesOn[screen];
    // A game starts when the title or the selection menu hands over to a stage (its title card or play).
    const bool inGame = screenMode == 1 || screenMode == 6 || screenMode == 7 || screenMode == 10;
    if (inGame && !wasInGame && gameMode >= 1 && gameMode <= 5) ++gamesStarted[static_cast<size_t>(gameMode)];
    wasInGame = inGame;
    if (conversationActive == 1 && !wasTalking) ++conversationsStarted;
    wasTalking = conversationActive == 1;
    WatchHeap(frame);

    ReleaseKeysDue();
    switch (screenMode) {
        case 1:
            if (gameSubState == 0) PlayInGame();
            else if (gameSubState == 1) PlayPauseOrGameOver();
            break;
        case 2: PlayTitle(); break;
        case 3: PlayOptions(); break;
        case 4: PlaySelection(); break;
        case 10: PlayPauseOrGameOver(); break;
        default: PlayOther(); break;
    }
}

// Both settings files read back whole at the end, and every ranking is best first.
void CheckSettingsFiles() {
    ResetSettingsState();
    try {
        LoadSettingsAndScores();
    } catch (const rt::RuntimeFailure& failure) {
        problems.push_back(std::string("the settings do not read back: ") + failure.what());
        return;
    }
    for (int m = 1; m <= 7; ++m)
        for (int r = 1; r < 3; ++r)
            if (scoreRanking(m, r) < scoreRanking(m, r + 1))
                problems.push_back("the scores of mode " + std::to_string(m) + " are not best first");
    for (int c = 1; c <= characterCount; ++c)
        for (int r = 1; r < 3; ++r)
            if (comboHitsRanking(c, r) < comboHitsRanking(c, r + 1) ||
                comboDamageRanking(c, r) < comboDamageRanking(c, r + 1))
                problems.push_back("the combo rankings of character " + std::to_string(c) + " are not best first");
}

void CheckCoverage() {
    for (int16_t mode = 1; mode <= 5; ++mode)
        if (gamesStarted[static_cast<size_t>(mode)] == 0)
            problems.push_back("game mode " + std::to_string(mode) + " was never started");
    for (const char* screen : {"title", "options", "selection", "title card", "play", "pause", "game over"})
        if (framesOn[screen] == 0) problems.push_back(std::string("the ") + screen + " was never seen");
    if (conversationsStarted == 0) problems.push_back("no conversation was started");
}

}  // namespace

int main(int argc, char** argv) {
    ReadToolOptions(argc, argv, Usage, [](const std::string& a, auto value) {
        if (a == "--game-dir") options.gameDir = value();
        else if (a == "--seed") options.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--frames") options.frames = std::atol(value().c_str());
        else if (a == "--every-mode") options.everyMode = true;
        else if (a == "--trace") options.trace = true;
        else if (a == "--recording") options.recording = true;
        else if (a == "--heap-growth-mb") options.heapGrowthMb = std::atol(value().c_str());
        else if (a == "--frame-seconds") options.frameSeconds = static_cast<unsigned>(std::atol(value().c_str()));
        else return false;
        return true;
    });
    if (options.gameDir.empty()) Usage("--game-dir is required");
    if (!fs::is_directory(options.gameDir)) Usage(options.gameDir + " is not a folder");

    keyRandom.seed(options.seed);
    StartHeadlessGame(options.gameDir, options.seed, options.recording ? BackendKind::Recording : BackendKind::Sdl);
    Hooks().beforeWindowEvents = BeforeWindowEvents;
    ::signal(SIGALRM, OnFrameTimeOut);
    ::alarm(options.frameSeconds);

    const int status = RunProgram();
    ::alarm(0);
    const long presented = PresentedFrameCount();
    if (!closing) problems.push_back("the game ended by itself at frame " + std::to_string(presented));
    if (status != kExitOk) problems.push_back("exit status " + std::to_string(status));
    CheckSettingsFiles();
    if (options.everyMode) CheckCoverage();

    std::cerr << "sidebrawl-soak: " << presented << " frames, seed " << options.seed << "\n";
    for (const auto& [screen, frames] : framesOn) std::cerr << "  " << screen << ": " << frames << " frames\n";
    for (int16_t mode = 1; mode <= 5; ++mode)
        std::cerr << "  game mode " << mode << ": started " << gamesStarted[static_cast<size_t>(mode)] << " times\n";
    std::cerr << "  conversations started: " << conversationsStarted << "\n"
              << "  live heap: " << (warmHeap >> 20) << " MB warmed up, at most " << (highestHeap >> 20)
              << " MB after\n";
    for (const std::string& problem : problems) std::cerr << "sidebrawl-soak: " << problem << "\n";
    return problems.empty() ? 0 : 1;
}
