// The stage title card and the stage results.
#pragma once
#include <cstdint>

#include "screens/Window.h"

extern int16_t stageNameTimer;       // 0..150, one step every 3 frames
extern int16_t stageNameTick;        // 0..2
extern int16_t stageNameResultFlag;  // 1 = the next card shows the results and holds until a key
extern TextRect stageNameRect;

// Switches to the title card (screen mode 6); play and the opening conversation begin when it ends.
void EnterStageTitleCard();
// One frame of the card (screen mode 6).
void RunStageTitleCardFrame();

// The grey level of the card's text at timer t: fading in over t = 0..15, out over 135..150.
uint32_t StageTitleCardColour(int16_t t);

// Every value of this module back to its start-up state.
void ResetStageNameWindowState();
