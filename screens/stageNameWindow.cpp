// The stage title card and the stage results. (Placeholder: an empty frame.)
#include "screens/stageNameWindow.h"

#include "shell/FormQV.h"

// Placeholder until the title card is built: nothing happens.
void EnterStageTitleCard() {}
void RunStageTitleCardFrame() { RunScreenFrame([] {}); }
