// The selection menu: mode, character, weapon and companion. (Placeholder: an empty frame.)
#include "screens/charaselect.h"

#include "shell/FormQV.h"

int16_t selectedCharacter = 0;
int16_t gameMode = 0;

void RunSelectionMenuFrame() { RunScreenFrame([] {}); }
