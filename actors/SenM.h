// Hit resolution both ways. (So far only the run's knock-out count; placeholder definition in
// screens/KAIWAPlaceholders.cpp until the unit lands.)
#pragma once
#include <cstdint>

extern int16_t defeatCount;  // the player's knock-outs in the run
