// The in-game frame, the HUD and the damage numbers. (Placeholder: an empty frame.)
#include "actors/gameMain.h"

#include "shell/FormQV.h"

void RunGameFrame() { RunScreenFrame([] {}); }
