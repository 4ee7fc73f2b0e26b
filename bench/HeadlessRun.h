// What the benchmarks that play the real program in-process share: a headless run on the SDL backend,
// driven frame by frame, from the title's quick start.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>

#include "platform/Backend.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "shell/FormQV.h"
#include "state/GameState.h"
#include "tools/HeadlessGame.h"

namespace bench {

// Runs the program on the game folder (seed 1) to its orderly end. Once a frame, before the window events
// of each newly presented one, keys(frame) sets the injected keys and returns true to close the program;
// frame() is called before each present. The keys and hooks are released at the end.
inline void RunHeadless(const std::filesystem::path& game, const std::function<bool(long)>& keys,
                        const std::function<void()>& frame) {
    ResetPlatformState();
    ResetKaiwaState();  // the last run's conversation is not this one's
    StartHeadlessGame(game.string(), 1, BackendKind::Sdl);
    long lastFrame = -1;
    bool closing = false;
    Hooks().beforeWindowEvents = [&] {
        const long presented = PresentedFrameCount();
        if (presented == lastFrame) return;  // events are also processed inside a frame
        lastFrame = presented;
        if (keys(presented) && !closing) {
            closing = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    Hooks().beforePresent = frame;
    RunProgram();
    ResetPlatformState();  // also releases the keys, which the next run's title would take for its own
}

// The title's quick start: O tapped while the title's cursor is on its first item.
inline void TapQuickStart(long frame) {
    constexpr int kO = 'O';
    SetInjectedKey(kO, screenMode == 2 && titleItem == 1 && frame % 20 < 2);
}

}  // namespace bench
