// The first playable character and the player state shared by both characters. (So far only the state.)
#include "players/TIALACTION.h"

std::string playerAction;
std::string queuedAction;
std::string queuedMotion;
int16_t livesLeft = 0;

void ResetTialActionState() {
    playerAction.clear();
    queuedAction.clear();
    queuedMotion.clear();
    livesLeft = 0;
}
