// PLACEHOLDERS for what the enemy update calls in modules not built yet; remove each once its owner has it.
#include "actors/SenM.h"

// Hit resolution (SenM): enemy attacks on the player.
void ResolveEnemyAttackHits(int16_t) {}
