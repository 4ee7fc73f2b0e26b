// The title screen. (Placeholder until the title is built: an empty frame.)
#include "screens/Title.h"

#include "shell/FormQV.h"

int16_t quickStartFlag = 0;

void EnterTitleScreen() {}
void RunTitleFrame() { RunScreenFrame([] {}); }
void ResetTitleState() { quickStartFlag = 0; }
