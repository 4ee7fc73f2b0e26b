// PLACEHOLDERS for what the menus call in units not built yet: the companion's runner. When the unit lands,
// delete its lines here.
#include "players/INUACTION.h"

// players/INUACTION
void RunCompanionMotionScript() {}
