// Hit resolution both ways (interim header: only what other modules call so far).
#pragma once
#include <cstdint>

// Tests the live attack of enemy slot 5..10 against the player and settles a guard, a hurt or a knock-out.
void ResolveEnemyAttackHits(int16_t slot);
