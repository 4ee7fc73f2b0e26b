// Which backend the platform layer runs on, and the hooks the tools attach to it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Sdl: real play, or headless with SDL's offscreen video and dummy audio drivers.
// Recording: nothing is shown or heard; every draw, text and sound call is recorded (see Recording.h)
// and key states come from the test.
enum class BackendKind { Sdl, Recording };

// Switching to the other backend first releases every texture and the device of the one in use; hooks,
// keys and the recording stay as they are. The start-up backend is Recording; the program selects Sdl.
void SelectBackend(BackendKind kind);
BackendKind CurrentBackend();

// Hooks for the replay driver and tests. They are empty in play.
struct PlatformHooks {
    std::function<void()> beforeWindowEvents;  // called at the start of ProcessWindowEvents
    std::function<void()> beforePresent;       // called by Present before the frame is shown
    bool paced = true;                         // false: presents are not paced to 60 per second
};
PlatformHooks& Hooks();

// Writes the current back buffer (before Present) as a PNG to a file-system path; false on failure or on
// the recording backend.
bool SaveBackBufferPng(const std::string& path);
// Reads the current back buffer, 640 × 480 pixels row by row, each 0xFFRRGGBB; false on the recording
// backend or when no device is open.
bool ReadBackBufferPixels(std::vector<uint32_t>& pixels);
// How many bands of rows the SDL backend's compositor draws on at once (1: the calling thread alone); the
// picture is the same for any count. By default the machine's processors, at most 8.
void SetDrawBands(int count);
// Number of frames presented since start-up.
long PresentedFrameCount();

// Key states injected by the replay driver: they override the keyboard (or the recorded keys) for that
// code on both backends until cleared. Codes 0..255.
void SetInjectedKey(int code, bool down);
void ClearInjectedKeys();

// Releases everything (textures, sound buffers, device) and returns the whole platform layer to its
// start-up values: recording backend, empty recording, keys up, hooks empty, blend state normal, and the
// end signals as they were before InitDirect3D caught them.
void ResetPlatformState();
