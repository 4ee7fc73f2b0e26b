// Music (one Ogg tune at a time, looping, with fades) and the voice clips of the conversations.
#include "platform/vox.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/VoiceDecoder.h"
#include "platform/VoxPlayer.h"
#include "platform/sound.h"
#include "runtime/Convert.h"
#include "runtime/Paths.h"
#include "state/FILELOAD.h"

// Keeps one stage tune and one voice clip going, each replaced when another is asked for. Music
// calls pass musicHandle on to the player, which ignores a handle that is not loaded, so the
// volume and fade helpers need no check of their own. A voice clip is decoded whole into
// voiceSamples and played from there on its own mixer channel.
int32_t musicHandle = -1;
std::string requestedMusic;
std::string currentMusic;

namespace {

constexpr int kRecordingRate = 44100;

// The clip on the voice channel; the chunk points into samples, which this module owns.
Mix_Chunk* voiceChunk = nullptr;
std::vector<int16_t> voiceSamples;

// Gives 0 while no audio device is open, which makes PlayVoiceClip skip decoding.
int MixerRate() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) return 0;
    return rate;
}

}  // namespace

void PlayStageMusic(std::string_view name) {
    requestedMusic = std::string(name);
    // A repeated request lets the tune play on without a restart. The name is stored before the
    // load, so this also holds for a tune that failed to load.
    if (requestedMusic == currentMusic) return;
    currentMusic = requestedMusic;
    if (musicHandle >= 0) VoxRelease(musicHandle);
    musicHandle = VoxLoad(rt::ProgramFolder() + "\\mus\\" + currentMusic + ".ogg");
    if (musicHandle < 0) return;
    VoxSetLoop(musicHandle, 1000);
    ApplyMusicVolume();
    VoxPlay(musicHandle);
    // The fade has to come last, since setting the volume would stop it.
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
    // A setting of -4000 gives 6000 / 120 = 50 and 0 gives 83; from 2000 upwards the result is
    // held at 100.
    double volume = rt::RoundHalfEven((static_cast<double>(voiceVolume) + 10000) / 120);
    return static_cast<int>(std::clamp(volume, 0.0, 100.0));
}

void PlayVoiceClip(std::string_view path) {
    int volume = VoiceClipVolume();
    std::string clip = std::string(path) + ".wma";
    bool recording = CurrentBackend() == BackendKind::Recording;
    // Percent becomes the mixer's 0..128, so 83 gives 106.24 and is set as 106.
    if (!recording) Mix_Volume(kVoiceChannel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME / 100.0)));
    ReleaseVoiceClip();  // a new clip replaces the one playing, also when it cannot be played itself

    int rate = recording ? kRecordingRate : MixerRate();
    std::filesystem::path file = rt::MapPath(clip);
    std::string bytes;
    bool decoded = rate > 0 && !file.empty() && rt::ReadWholeFile(file, bytes) &&
                   DecodeSoundFile(bytes, rate, MaxVoiceClipFrames(rate), voiceSamples);
    if (recording) {
        SoundRecord r;
        r.call = "voice";
        r.name = clip;
        r.volume = volume;
        r.loaded = decoded;
        Recorded().sounds.push_back(r);
        voiceSamples.clear();
        return;
    }
    if (!decoded) return;
    // The mixer does not copy these samples, so voiceSamples must not be changed or resized until
    // ReleaseVoiceClip has freed the chunk.
    voiceChunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(voiceSamples.data()),
                                   static_cast<Uint32>(voiceSamples.size() * sizeof(int16_t)));
    if (voiceChunk == nullptr) {
        voiceSamples.clear();
        return;
    }
    Mix_PlayChannel(kVoiceChannel, voiceChunk, 0);
}

void ReleaseVoiceClip() {
    if (voiceChunk != nullptr) {
        // The channel is halted before the chunk and its samples go, as the mixer reads them while
        // playing. Freeing a chunk made from raw memory leaves the samples alone, so they are
        // cleared separately below.
        Mix_HaltChannel(kVoiceChannel);
        Mix_FreeChunk(voiceChunk);
        voiceChunk = nullptr;
    }
    voiceSamples.clear();
    voiceSamples.shrink_to_fit();
}

void ResetVoxState() {
    ReleaseVoiceClip();
    ResetVoxPlayerState();
    musicHandle = -1;
    requestedMusic.clear();
    currentMusic.clear();
}
