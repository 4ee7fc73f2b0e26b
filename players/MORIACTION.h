// The second playable character.
#pragma once

// The second character's keyboard reader.
void ReadMoriInput();
// One pass of the player (slot 1) when its motion prefix is "mor": update and drawing.
void UpdateMoriFrame();
