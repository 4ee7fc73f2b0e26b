// Pause, game over, continue, the ending and the cut-scene bars.
#pragma once

void RunPauseOrGameOverFrame();
void RunCutsceneFrame();
void RunEndingFrame();

// The pause key in play opens the pause menu (sub-state 1).
void OpenPauseMenu();
// A knock-out with no life left: the game-over screen with the dead pose.
void EnterGameOver();
