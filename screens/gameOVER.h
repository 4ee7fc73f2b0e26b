// Pause, game over, continue, the ending and the cut-scene bars.
#pragma once
#include <cstdint>

// Frames of the cut-scene wait, 0..30. (Placeholder definition in screens/KAIWAPlaceholders.cpp until the
// cut-scene frame lands.)
extern int16_t letterboxCounter;

// The run's score and chains into the ranking tables. (Placeholder in screens/KAIWAPlaceholders.cpp.)
void RecordRankings();
// Screen mode 7 with the ending picture. (Placeholder in screens/KAIWAPlaceholders.cpp.)
void EnterEndingScreen();

void RunPauseOrGameOverFrame();
void RunCutsceneFrame();
void RunEndingFrame();
