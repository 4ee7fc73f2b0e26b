// The first playable character, with the shared player frame, runner, drawing and pickup item.
#pragma once
#include <cstdint>
#include <string>

// The player's action as text: "", "ID", "DEF", "JUMP", "ATK…", "J-ATK…", "DAM", "DOWN", "SIN" ...
extern std::string playerAction;

// The water splash of an actor slot 0..15; size 1, 2 or 3 (any other size makes only the particles).
void SpawnWaterSplash(int16_t slot, int16_t size);

// Resets the module's state to start-up values (tests).
void ResetTialActionState();
