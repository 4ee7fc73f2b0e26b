// Motion scripts: the .qvn loader, the enemy interpreter with its command steps, scripted moves, actor
// drawing and the kill bookkeeping.
#pragma once
#include <cstdint>

// The run's score.
extern int32_t score;
