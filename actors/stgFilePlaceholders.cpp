// PLACEHOLDERS for units not yet in the tree: each body stands in for its unit's procedure until that unit
// lands, then it is deleted here (see stgFilePlaceholders.h).
#include "actors/stgFilePlaceholders.h"

// actors/tekiACT: a motion that is not loaded leaves the slot's previous motion in place.
void LoadMotionScript(int16_t, const std::string&) {}
int32_t score = 0;

// enemies/tekiUGOKI: no enemy pictures.
void AssignEnemyTextures(int16_t, int16_t) {}
