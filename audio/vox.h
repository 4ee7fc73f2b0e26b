// Music (one Ogg tune at a time, looping, with fades) and the voice clips of the conversations.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/VoiceClip.h"

extern int32_t musicHandle;        // the loaded tune's handle; -1 = no tune
extern std::string requestedMusic; // the tune name last asked for
extern std::string currentMusic;   // the tune name last loaded (also when the load failed)

constexpr int32_t kMusicFadeMs = 2000;

// Starts the tune "mus\" & name & ".ogg" of the program folder, looping and fading in from silence,
// unless name is the current tune already. A tune that cannot be loaded leaves the game silent.
void PlayStageMusic(std::string_view name);
// Sets the tune's volume to bgmVolume.
void ApplyMusicVolume();
// Fades the tune from fromVolume to bgmVolume over 2000 ms.
void FadeMusicToSetting(int32_t fromVolume);
// Fades the tune from bgmVolume to toVolume over 2000 ms.
void FadeMusicFromSetting(int32_t toVolume);
// Releases the tune (shut-down).
void ReleaseStageMusic();

// Plays the clip path & ".wma" once at the voice volume, replacing a clip still playing. A clip that
// cannot be opened or decoded is not heard; nothing is reported.
void PlayVoiceClip(std::string_view path);
// The voice player's volume, 0..100: (voiceVolume + 10000) / 120, rounded half to even.
int VoiceClipVolume();

void ResetVoxState();
