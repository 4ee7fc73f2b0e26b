// The main form: start-up, the main loop and its screen dispatch, the one shut-down path.
#pragma once
#include <cstdint>

extern int16_t screenMode;    // 1 in game, 2 title, 3 options, 4 selection, 6 title card, 7 ending, 10 game over
extern int16_t gameSubState;  // in game: 0 playing, 1 pause menu, 2 or more cut-scene bars
extern double frameClock;      // 0..255, +1 per frame
extern double halfFrameClock;  // 0..255.5, +0.5 per frame
extern int16_t cursorFrame;    // 0..15, menu cursor cell

// The whole program: Form_Load, the main loop, and the end. Returns the exit status.
int RunProgram();

void Form_Load();
void Form_Unload();
void Form_GotFocus();
void Shoki();
void PlayerSel();
void RunMainLoop();

// Releases everything and removes the temporary data; the caller ends the program right after.
void ShutDownAndCleanUp();

// Lets the window process its pending events; a close runs Form_Unload, which ends the program.
void DoEvents();

// The screen frame contract: begin scene, clear, sprite batch, the content, clocks and cursor frame, end,
// present. A run-time failure inside is trapped: ShutDownAndCleanUp and the end of the program.
void RunScreenFrame(void (*content)());

// Ends the program through the shut-down path (for the trap and the title's quit).
[[noreturn]] void ShutDownAndEnd(int status = 0);

// Resets the module's state to start-up values (tests).
void ResetFormState();
