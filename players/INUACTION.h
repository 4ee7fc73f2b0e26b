// The companion animal.
#pragma once
#include <cstdint>

// One pass of the companion in its slot (always 4): update and drawing.
void UpdateCompanion(int16_t slot);
