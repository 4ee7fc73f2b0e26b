// The stage title card and the stage results. (Placeholder: an empty frame.)
#include "screens/stageNameWindow.h"

#include "shell/FormQV.h"

void RunStageTitleCardFrame() { RunScreenFrame([] {}); }
