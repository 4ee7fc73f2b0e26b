// Pause, game over, continue, the ending and the cut-scene bars. (Placeholders: empty frames.)
#include "screens/gameOVER.h"

#include "shell/FormQV.h"

void RunPauseOrGameOverFrame() { RunScreenFrame([] {}); }
void RunCutsceneFrame() { RunScreenFrame([] {}); }
void RunEndingFrame() { RunScreenFrame([] {}); }
