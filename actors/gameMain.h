// The in-game frame, the HUD and the damage numbers.
#pragma once
#include <cstdint>

void RunGameFrame();

// A damage number over the enemy slot, after each hit of the player's attacks.
void SpawnDamagePopup(int16_t slot);
