// PLACEHOLDERS for procedures and state of units not yet in the tree that the hit resolution uses; each
// is deleted here when its unit lands (declared in actors/gameMain.h, actors/tekiACT.h,
// players/TIALACTION.h and screens/KAIWA.h).
#include <string>

#include "actors/tekiACT.h"
#include "players/TIALACTION.h"

// players/TIALACTION: the player's charge, the run's knock-outs, and the reset after a hit
// (nothing to reset while the player is not built; the hit resolution sets the hit action itself).
int16_t chargeFrames = 0;
int16_t defeatCount = 0;
void ResetPlayerAction() {}

