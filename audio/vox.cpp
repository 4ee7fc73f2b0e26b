// Music (one Ogg tune at a time, looping, with fades) and the voice clips of the conversations, at the
// volumes of the settings.
#include "audio/vox.h"

#include <algorithm>
#include <string>

#include "platform/VoiceClip.h"
#include "platform/VoxPlayer.h"
#include "runtime/Convert.h"
#include "runtime/Paths.h"
#include "state/FILELOAD.h"

int32_t musicHandle = -1;
std::string requestedMusic;
std::string currentMusic;

void PlayStageMusic(std::string_view name) {
    requestedMusic = std::string(name);
    // An empty name also ends here while currentMusic is empty, as after ResetVoxState.
    if (requestedMusic == currentMusic) return;
    // Set before the load, so a tune that failed to load is not tried again until another name is
    // asked for or the state is reset.
    currentMusic = requestedMusic;
    if (musicHandle >= 0) VoxRelease(musicHandle);
    musicHandle = VoxLoad(rt::ProgramFolder() + "\\mus\\" + currentMusic + ".ogg");
    if (musicHandle < 0) return;
    VoxSetLoop(musicHandle, 1000);
    ApplyMusicVolume();
    VoxPlay(musicHandle);
    FadeMusicToSetting(0);
}

void ApplyMusicVolume() { VoxSetVolume(musicHandle, bgmVolume); }

void FadeMusicToSetting(int32_t fromVolume) { VoxFade(musicHandle, fromVolume, bgmVolume, kMusicFadeMs); }

void FadeMusicFromSetting(int32_t toVolume) { VoxFade(musicHandle, bgmVolume, toVolume, kMusicFadeMs); }

void ReleaseStageMusic() {
    VoxRelease(musicHandle);
    VoxDelete(musicHandle);
}

int VoiceClipVolume() {
    // Maps -10000 to 0, -4000 to 50 and 0 to 83 (83.33 rounded); the upper clamp only acts on
    // settings above 2000.
    double volume = rt::RoundHalfEven((static_cast<double>(voiceVolume) + 10000) / 120);
    return static_cast<int>(std::clamp(volume, 0.0, 100.0));
}

void PlayVoiceClip(std::string_view path) { PlayVoiceClipAtVolume(std::string(path) + ".wma", VoiceClipVolume()); }

void ResetVoxState() {
    ReleaseVoiceClip();
    ResetVoxPlayerState();
    // With -1 the next PlayStageMusic skips VoxRelease, and the cleared currentMusic lets it load
    // the same tune name afresh.
    musicHandle = -1;
    requestedMusic.clear();
    currentMusic.clear();
}
