// The enemy update core.
#pragma once
#include <cstdint>

// Update and draw of an enemy or non-player character (slots 5..10).
void UpdateEnemy(int16_t slot);
