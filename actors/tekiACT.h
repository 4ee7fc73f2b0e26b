// Motion scripts: the .qvn loader, the enemy interpreter with its command steps, scripted moves, actor
// drawing and the kill bookkeeping. (So far only what the conversations use; placeholder definitions in
// actors/stgFilePlaceholders.cpp and screens/KAIWAPlaceholders.cpp until the unit lands.)
#pragma once
#include <cstdint>
#include <string>

// Reads "\stk\" & name & ".qvn" of the program folder into the tables of script slot 0..10; a missing
// file leaves the previous motion in place.
void LoadMotionScript(int16_t slot, const std::string& name);

// The run's score.
extern int32_t score;

// Kill counters by enemy kind: zero at start-up, never reset, never saved.
extern int16_t killsKoneko;
extern int16_t killsSkullGold;
extern int16_t killsLichShadow;
extern int16_t killsChou;
extern int16_t killsTetsu;
extern int16_t killsMinotaur;
extern int16_t killsScorpion;
