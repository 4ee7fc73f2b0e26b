// PLACEHOLDERS for procedures and values of units not yet in the tree, each doing only what the player's
// code needs from it; delete each one when its unit lands (screens/gameOVER.h, screens/KAIWA.h,
// screens/Title.h).
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/gameOVER.h"
#include "shell/FormQV.h"

// screens/Title: the shared key latch of the menus.
int16_t menuKeyLatch = 0;

// screens/gameOVER: the pause menu opens (sub-state 1, the latch it leaves).
void OpenPauseMenu() {
    gameSubState = 1;
    menuKeyLatch = 60;
}

// screens/gameOVER: the game-over screen is entered.
void EnterGameOver() { screenMode = 10; }

// screens/KAIWA: only the flag of a conversation start; no script is read.
void StartConversation(const std::string& name) {
    if (!name.empty()) conversationActive = 1;
}
