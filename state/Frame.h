// The screen frame contract every screen runs through, the frame clocks, the window's events and the end of
// the program. The main form passes in its shut-down and what a closed window does.
#pragma once
#include "runtime/Failure.h"
#include "runtime/Hook.h"
#include "state/GameState.h"

// Exit statuses of the program.
constexpr int kExitOk = 0;              // the title's quit, or the window closed
// An untrapped failure: at start-up no display, another instance already running in the game folder, a data
// folder that cannot be made (a folder that cannot be written, a symbolic link in its place), no sound device,
// unreadable settings or fixed textures; or settings and rankings that could not be saved at shut-down (the
// data folder then stays).
constexpr int kExitStartupFailure = 1;
constexpr int kExitTrappedFailure = 2;  // a run-time failure inside a frame, after the orderly shut-down

// Passed in by the main form (shell/FormQV): ShutDownAndCleanUp, and Form_Unload for a closed window.
extern rt::Hook<void()> shutDownAndCleanUpHook;
extern rt::Hook<void()> formUnloadHook;

// ShutDownAndCleanUp, then the end of the program with the given status.
[[noreturn]] void ShutDownAndEnd(int status);

// Lets the window process its pending events; a close runs Form_Unload, which ends the program.
void DoEvents();

// The screen frame contract: begin scene, clear, sprite batch, the content, clocks and cursor frame, end,
// present. A run-time failure inside (a failed allocation too) is trapped: no message box, one line on standard error, then
// ShutDownAndCleanUp and the end of the program (kExitTrappedFailure).
void RunScreenFrame(void (*content)());
// The same frame for a procedure whose clocks and cursor frame advance at places of its own: the content
// calls these two itself (frameClock +1 and halfFrameClock +0.5, each back to 0 at 256; cursorFrame +1, back
// to 0 above 15).
void RunScreenFrameWithOwnClocks(void (*content)());
void AdvanceFrameClocks();
void AdvanceCursorFrame();
// The same trap around any other work of a frame (the data preparation's progress frame uses it).
template <typename Work>
void RunTrapped(Work&& work);

// Implementation detail of RunTrapped: the line on standard error, the shut-down and the end.
[[noreturn]] void EndAfterTrappedFailure(const char* what);

template <typename Work>
void RunTrapped(Work&& work) {
    try {
        work();
    } catch (const std::exception& failure) {  // the game's failures, and the library's (no memory left)
        EndAfterTrappedFailure(rt::FailureText(failure));
    }
}
