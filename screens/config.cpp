// The options screen and the player's figure textures. (Placeholder: an empty frame.)
#include "screens/config.h"

#include "shell/FormQV.h"

void RunOptionsFrame() { RunScreenFrame([] {}); }
void LoadPlayerFigureTextures(int) {}
