// PLACEHOLDERS for the procedures of units not yet in the tree that the in-game frame calls. Each stands in
// until its unit lands, then it is deleted here.
#include "players/MORIACTION.h"

// players/MORIACTION: no second character's input.
void ReadMoriInput() {}
