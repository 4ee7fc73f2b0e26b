// The enemy update core.
#pragma once
#include <cstdint>

// One pass of an enemy or non-player character in slot 5..10: update and drawing.
void UpdateEnemy(int16_t slot);
