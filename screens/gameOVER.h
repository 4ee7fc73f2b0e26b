// Pause, game over, continue, the ending, the cut-scene bars and the ranking update at the end of a run.
#pragma once
#include <cstdint>

// The pause and game-over menu: 1 continue (game over) or resume (pause), 2 quit; also the sound group of
// the menu's sounds. On the ending screen 2 means the screen is being left.
extern int16_t gameOverItem;
extern int16_t gameOverUpRepeat;
extern int16_t gameOverDownRepeat;
extern int32_t continueCountdown;  // frames left on the game-over screen, 600 at its start
extern int16_t letterboxCounter;   // frames of the cut-scene wait, 0..30
// Set once quitting was chosen (a confirm on quit, or the countdown ending on it): the menu then takes no
// keys, and the run ends when the fade to black has one frame left. The highlighted item alone never quits.
extern bool quitRequested;

// Called by the player input when the pause key is pressed in play.
void OpenPauseMenu();
// Called by the player's knock-out handling when no life is left.
void EnterGameOver();
void HandlePauseOrGameOverInput();
// Play goes on after a game over: five lives, half the score, the player revived.
void ContinueGame();
// The run's score and best chains into the ranking tables; the run's values are cleared.
void RecordRankings();
// One frame of the pause menu (screen mode 1, sub-state 1) or of the game-over screen (screen mode 10).
void RunPauseOrGameOverFrame();
// The ending picture (screen mode 7): entered by a conversation, left by a confirm.
void EnterEndingScreen();
void RunEndingFrame();
void HandleEndingInput();
// One frame of the cut-scene bars (sub-state 2): 30 frames, then the conversation goes on in play.
void RunCutsceneFrame();

// Update and draw of the active actors of slots 1..10, nearest to the back first (ties to the lower slot).
void UpdateActorsInDepthOrder();

// Every value of this module back to its start-up state.
void ResetGameOverState();
