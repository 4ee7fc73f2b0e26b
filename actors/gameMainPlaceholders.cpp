// PLACEHOLDERS for the procedures and state of units not yet in the tree that the in-game frame, the HUD
// and the title call. Each stands in until its unit lands, then it is deleted here.
#include <string>

#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/TIALACTION.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "shell/FormQV.h"

// players/TIALACTION, INUACTION: no item or companion is updated or drawn.
void UpdatePickupItem() {}
void UpdateCompanion(int16_t) {}


