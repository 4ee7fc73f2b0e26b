// The terminal's hang-up (SIGHUP) taken as a request to close the window.
#pragma once

namespace platform {

// From now on SIGHUP is caught instead of ending the program at once. SDL turns SIGINT and SIGTERM into
// its quit event but leaves SIGHUP alone, and its default would end the program without the shut-down.
void CatchHangUp();

// True once for every hang-up caught since the last call.
bool TakeHangUp();

}  // namespace platform
