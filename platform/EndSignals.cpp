// The requests to end from outside the window: the terminal hanging up (SIGHUP), SIGTERM and SIGINT, each
// taken as a request to close the window.
#include "platform/EndSignals.h"

#include <SDL.h>
#include <signal.h>

#include <array>

namespace platform {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGHUP, SIGTERM, SIGINT};

volatile sig_atomic_t endRequested = 0;
bool caught = false;
std::array<struct sigaction, kEndSignals.size()> found{};  // what each signal did before

void OnEndSignal(int) { endRequested = 1; }

}  // namespace

void CatchEndSignals() {
    if (caught) return;
    caught = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kEndSignals.size(); ++i) {
        sigaction(kEndSignals[i], nullptr, &found[i]);
        // A signal ignored by whoever started the program (nohup, a launcher) stays ignored: that is what
        // they asked for.
        if (found[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
    }
}

void ReleaseEndSignals() {
    if (!caught) return;
    caught = false;
    for (size_t i = 0; i < kEndSignals.size(); ++i) sigaction(kEndSignals[i], &found[i], nullptr);
    endRequested = 0;
}

bool TakeEndRequest() {
    if (endRequested == 0) return false;
    endRequested = 0;
    return true;
}

}  // namespace platform
