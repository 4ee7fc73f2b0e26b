// One run of the real program headless on a game folder, its frames timed while the game is in a state of
// interest: what the benchmarks that time whole frames of the sample game share.
#pragma once
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/stageNameWindow.h"
#include "shell/FormQV.h"
#include "state/GameState.h"
#include "tools/HeadlessGame.h"

namespace bench {

struct TimedRun {
    long timedFrames = 0;  // frames presented in the state of interest
    std::chrono::steady_clock::duration measured{};

    // Of each frame after the first in that state, from the present before it to its own.
    double MicrosecondsPerFrame() const {
        return std::chrono::duration<double, std::micro>(measured).count() / static_cast<double>(timedFrames - 1);
    }
};

// The title's quick start: O tapped while the title's cursor is on its first item.
inline void QuickStartKey(long frame) {
    constexpr int kO = 'O';
    SetInjectedKey(kO, screenMode == 2 && titleItem == 1 && frame % 20 < 2);
}

// The keys into the story and through its talks: the quick start, then Enter held while a conversation runs
// in play.
inline void StoryKeys(long frame) {
    constexpr int kEnter = 13;
    QuickStartKey(frame);
    SetInjectedKey(kEnter, screenMode == 1 && conversationActive != 0);
}

// Runs the program on the game folder until it is closed: once a frame, before the window's events,
// `keys` sets the injected keys for the frame presented next and answers whether to close the program now
// (given that frame's number and the frames timed so far); `timed` tells at each present whether the frame
// is one of interest.
inline TimedRun RunTimed(const std::filesystem::path& game, const std::function<bool(long frame, long timed)>& keys,
                         const std::function<bool()>& timed) {
    ResetPlatformState();
    ResetKaiwaState();  // the last run's conversation and card are not this one's
    ResetStageNameWindowState();
    StartHeadlessGame(game.string(), 1, BackendKind::Sdl);
    TimedRun run;
    long lastFrame = -1;
    bool closing = false;
    std::chrono::steady_clock::time_point last{};
    Hooks().beforeWindowEvents = [&] {
        const long frame = PresentedFrameCount();
        if (frame == lastFrame) return;  // events are also processed inside a frame
        lastFrame = frame;
        if (keys(frame, run.timedFrames) && !closing) {
            closing = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    Hooks().beforePresent = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (timed()) {
            if (run.timedFrames > 0) run.measured += now - last;
            ++run.timedFrames;
        }
        last = now;
    };
    RunProgram();
    ClearInjectedKeys();  // the next run's title would take a held key for its own
    Hooks() = PlatformHooks{};
    ResetPlatformState();
    return run;
}

}  // namespace bench
