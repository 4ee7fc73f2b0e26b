// The requests to end from outside the window: the terminal hanging up (SIGHUP), SIGTERM and SIGINT, each
// taken as a request to close the window.
#pragma once

namespace platform {

// From now on until the program ends the three are caught instead of ending it at once, so a request that
// arrives during the shut-down is taken and ignored. SDL is told to keep its hands off them: it would make
// SIGINT and SIGTERM its own quit event and put their default back when its events stop, early in the
// shut-down. A signal the program was started with ignored stays ignored. Catching them again does nothing.
void CatchEndSignals();

// Puts back what the signals did before they were caught and forgets a request not yet taken, for another
// start-up in the same process.
void ReleaseEndSignals();

// True once for every request caught since the last call.
bool TakeEndRequest();

}  // namespace platform
