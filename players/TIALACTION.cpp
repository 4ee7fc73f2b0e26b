// The first playable character, with the shared player frame, runner, drawing and pickup item.
// (So far only the player state, and no water splash.)
#include "players/TIALACTION.h"

std::string playerAction;
std::string queuedAction;
std::string queuedMotion;
int16_t livesLeft = 0;

void SpawnWaterSplash(int16_t, int16_t) {}

void ResetTialActionState() {
    playerAction.clear();
    queuedAction.clear();
    queuedMotion.clear();
    livesLeft = 0;
}
