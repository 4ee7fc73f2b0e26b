// PLACEHOLDERS for what the menus call in units not built yet: the players' knock-outs, the companion's
// runner and the conversation step. Each does nothing; when a unit lands, delete its lines here.
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"

// players/TIALACTION, MORIACTION
void HandleTialKnockout() {}
void HandleMoriKnockout() {}

// players/INUACTION
void RunCompanionMotionScript() {}
