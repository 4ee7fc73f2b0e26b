// PLACEHOLDERS for procedures of units not yet in the tree, each doing only what the player's code needs
// from it; delete each one when its unit lands (screens/gameOVER.h).
#include "screens/KAIWA.h"
#include "screens/gameOVER.h"
#include "shell/FormQV.h"

// screens/gameOVER: the pause menu opens (sub-state 1, the latch it leaves).
void OpenPauseMenu() {
    gameSubState = 1;
    menuKeyLatch = 60;
}

// screens/gameOVER: the game-over screen is entered.
void EnterGameOver() { screenMode = 10; }
