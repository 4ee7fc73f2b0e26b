// Hit resolution between the player, the companion and the enemies.
#pragma once

// The player's live attack box against enemies 5..10.
void ResolvePlayerAttackHits();
