// PLACEHOLDERS for units not yet in the tree that the conversations use. Each definition stands in for its
// unit until that unit lands; then it is deleted here. The declarations are in the owners' headers named
// below.
#include "actors/tekiACT.h"

// actors/tekiACT.h: the kill counters of the kill bookkeeping.
int16_t killsKoneko = 0;
int16_t killsSkullGold = 0;
int16_t killsLichShadow = 0;
int16_t killsChou = 0;
int16_t killsTetsu = 0;
int16_t killsMinotaur = 0;
int16_t killsScorpion = 0;

