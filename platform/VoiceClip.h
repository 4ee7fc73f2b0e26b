// The voice clips on the mixer's voice channel: decoded whole to samples, played once.
#pragma once
#include <string>

// Plays the clip at a game path once at a volume of 0..100, replacing a clip still playing (also when the new
// one cannot be played). A clip that cannot be opened or decoded is not heard; nothing is reported.
void PlayVoiceClipAtVolume(const std::string& clip, int volume);

// Stops the voice clip and frees its sound (the audio device is closing).
void ReleaseVoiceClip();
