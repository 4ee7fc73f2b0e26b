// Motion scripts: the .qvn loader, the enemy interpreter with its command steps, scripted moves, actor
// drawing and the kill bookkeeping.
#pragma once
#include <cstdint>
#include <string>

// Reads "\stk\" & name & ".qvn" of the program folder into script slot 0..10; a missing file leaves the
// previous motion in place.
void LoadMotionScript(int16_t slot, const std::string& name);

// The run's score.
extern int32_t score;
