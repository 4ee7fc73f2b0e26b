// Sound effects and the stage loop sound. (Placeholder declarations until the sound unit lands; the
// definitions are in actors/stgFilePlaceholders.cpp.)
#pragma once

bool InitDirectSound();
// Replaces the looping sound in buffer 146 by the current stage's loop and starts it.
void PlayStageLoopSound();
