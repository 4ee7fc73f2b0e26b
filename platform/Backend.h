// Which backend the platform layer runs on, and the hooks the tools attach to it.
#pragma once
#include <functional>
#include <string>

// Sdl: real play, or headless with SDL's offscreen video and dummy audio drivers.
// Recording: nothing is shown or heard; every draw, text and sound call is recorded (see Recording.h)
// and key states come from the test.
enum class BackendKind { Sdl, Recording };

void SelectBackend(BackendKind kind);
BackendKind CurrentBackend();

// Hooks for the replay driver and tests. They are empty in play.
struct PlatformHooks {
    std::function<void()> beforeWindowEvents;  // called at the start of ProcessWindowEvents
    std::function<void()> beforePresent;       // called by Present before the frame is shown
    bool paced = true;                         // false: presents are not paced to 60 per second
};
PlatformHooks& Hooks();

// Writes the current back buffer (before Present) as a PNG; false on failure or on the recording backend.
bool SaveBackBufferPng(const std::string& path);
// Number of frames presented since start-up.
long PresentedFrameCount();
