// PLACEHOLDERS for procedures and state of units not yet in the tree that the hit resolution uses; each
// is deleted here when its unit lands (declared in actors/gameMain.h, actors/tekiACT.h,
// players/TIALACTION.h and screens/KAIWA.h).
#include <string>

#include "actors/tekiACT.h"
#include "players/TIALACTION.h"

// players/TIALACTION: the run's knock-outs.
int16_t defeatCount = 0;

