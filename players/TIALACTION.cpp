// The first playable character, with the shared player frame, runner, drawing and pickup item.
// Placeholder: the player state and the splash the motion scripts use, until the player is built.
#include "players/TIALACTION.h"

std::string playerAction;

void SpawnWaterSplash(int16_t, int16_t) {}

void ResetTialActionState() { playerAction.clear(); }
