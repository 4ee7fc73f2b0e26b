// The main form: start-up, the main loop and its screen dispatch, the one shut-down path.
#pragma once
#include "state/Frame.h"
#include "state/GameState.h"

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
// (ShutDownAndEnd, DoEvents and the screen frame contract are in state/Frame, which this form passes its
// ShutDownAndCleanUp and Form_Unload to.)

// The frame procedure the main loop runs for a screen; tests replace them to watch the dispatch.
enum class ScreenFrame { Game, PauseOrGameOver, Cutscene, Title, Options, SelectionMenu, TitleCard, Ending, Count };
void SetScreenFrameProcedure(ScreenFrame which, void (*procedure)());

// Resets the module's state to start-up values (tests).
void ResetFormState();
