// The terminal's hang-up (SIGHUP) taken as a request to close the window.
#include "platform/HangUp.h"

#include <signal.h>

namespace platform {

namespace {

volatile sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

}  // namespace

void CatchHangUp() {
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool TakeHangUp() {
    if (hungUp == 0) return false;
    hungUp = 0;
    return true;
}

}  // namespace platform
