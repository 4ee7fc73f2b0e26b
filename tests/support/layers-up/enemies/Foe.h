// An enemy header that includes a character's: the layer check must refuse it (the companion reads enemy
// state, so enemies lie below the characters).
#pragma once
#include "players/TIALACTION.h"
