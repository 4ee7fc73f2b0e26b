// Music and voice clips. (Placeholder declarations until the sound unit lands; the definitions are in
// actors/stgFilePlaceholders.cpp.)
#pragma once
#include <string>

extern int musicHandle;  // the loaded tune, -1 none

// Starts the tune mus\<name>.ogg unless it is already the current one.
void PlayStageMusic(const std::string& name);
void ReleaseStageMusic();
