// Pause, game over, continue, the ending and the cut-scene bars.
#pragma once

void RunPauseOrGameOverFrame();
void RunCutsceneFrame();
void RunEndingFrame();
