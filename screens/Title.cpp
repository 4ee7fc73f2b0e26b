// The title screen. (Placeholder until the title is built: an empty frame.)
#include "screens/Title.h"

#include "shell/FormQV.h"

void EnterTitleScreen() {}
void RunTitleFrame() { RunScreenFrame([] {}); }
