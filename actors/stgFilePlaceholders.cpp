// PLACEHOLDERS for units not yet in the tree: each body stands in for its unit's procedure until that unit
// lands, then it is deleted here (see stgFilePlaceholders.h).
#include "actors/stgFilePlaceholders.h"

// actors/tekiACT: the kill bookkeeping's score.
int32_t score = 0;
