// The title screen.
#pragma once

void EnterTitleScreen();
void RunTitleFrame();
