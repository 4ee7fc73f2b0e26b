// Hit resolution both ways: the player's and the companion's attacks on enemies, enemy attacks on the
// player. (Interim header: only what other modules call so far; the hit resolution fills it in.)
#pragma once
#include <cstdint>

// Tests the live attack of enemy slot 5..10 against the player and settles a guard, a hurt or a knock-out.
void ResolveEnemyAttackHits(int16_t slot);
