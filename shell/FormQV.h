// The main form: start-up, the main loop and its screen dispatch, the one shut-down path.
#pragma once
#include <cstdint>

extern int16_t screenMode;     // 1 in game, 2 title, 3 options, 4 selection, 6 title card, 7 ending, 10 game over
extern int16_t gameSubState;   // in game: 0 playing, 1 pause menu, 2 or more cut-scene bars
extern double frameClock;      // 0..255, +1 per frame
extern double halfFrameClock;  // 0..255.5, +0.5 per frame
extern int16_t cursorFrame;    // 0..15, menu cursor cell

// Exit statuses of the program.
constexpr int kExitOk = 0;              // the title's quit, or the window closed
// An untrapped failure: at start-up no display, another instance already running in the game folder, a data
// folder that cannot be made (a folder that cannot be written, a symbolic link in its place), no sound device,
// unreadable settings or fixed textures; or settings and rankings that could not be saved at shut-down (the
// data folder then stays).
constexpr int kExitStartupFailure = 1;
constexpr int kExitTrappedFailure = 2;  // a run-time failure inside a frame, after the orderly shut-down

// The whole program: Form_Load, the main loop, and the end. Returns the exit status.
int RunProgram();

void Form_Load();
void Form_Unload();
void Form_GotFocus();
void Shoki();
void PlayerSel();
void LoadFixedTextures();
[[noreturn]] void RunMainLoop();
// One pass of the main loop: window events, then the frame procedures of the current screen.
void RunMainLoopPass();

// Releases everything and removes the temporary data; the caller ends the program right after.
// Runs at most once per start-up. A save that fails ends the program at once (rt::End with
// kExitStartupFailure, after a report), from wherever it was called.
void ShutDownAndCleanUp();
// ShutDownAndCleanUp, then the end of the program with the given status.
[[noreturn]] void ShutDownAndEnd(int status);

// Lets the window process its pending events; a close runs Form_Unload, which ends the program.
void DoEvents();

// The screen frame contract: begin scene, clear, sprite batch, the content, clocks and cursor frame, end,
// present. A run-time failure inside is trapped: no message box, one line on standard error, then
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

// The frame procedure the main loop runs for a screen; tests replace them to watch the dispatch.
enum class ScreenFrame { Game, PauseOrGameOver, Cutscene, Title, Options, SelectionMenu, TitleCard, Ending, Count };
void SetScreenFrameProcedure(ScreenFrame which, void (*procedure)());

// Resets the module's state to start-up values (tests).
void ResetFormState();

// Implementation detail of RunTrapped: the line on standard error, the shut-down and the end.
[[noreturn]] void EndAfterTrappedFailure(const char* what);

#include "runtime/Failure.h"
template <typename Work>
void RunTrapped(Work&& work) {
    try {
        work();
    } catch (const rt::RuntimeFailure& failure) {
        EndAfterTrappedFailure(failure.what());
    }
}
