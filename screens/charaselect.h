// The selection menu: mode, character, weapon and companion.
#pragma once
#include <cstdint>

extern int16_t selectedCharacter;  // 1..characterCount
extern int16_t gameMode;           // 1 story, 2 practice, 3 survival, 4 basic, 5 extra

void EnterSelectionMenu();
void RunSelectionMenuFrame();
