// The voice clips on the mixer's voice channel: decoded whole to samples, played once.
#include "platform/VoiceClip.h"

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/SoundDevice.h"
#include "platform/VoiceDecoder.h"
#include "runtime/Paths.h"

namespace {

constexpr int kRecordingRate = 44100;

// The clip on the voice channel; the chunk points into samples, which this module owns.
Mix_Chunk* voiceChunk = nullptr;
std::vector<int16_t> voiceSamples;

int MixerRate() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) return 0;
    return rate;
}

}  // namespace

void PlayVoiceClipAtVolume(const std::string& clip, int volume) {
    bool recording = CurrentBackend() == BackendKind::Recording;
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
        Mix_HaltChannel(kVoiceChannel);
        Mix_FreeChunk(voiceChunk);
        voiceChunk = nullptr;
    }
    voiceSamples.clear();
    voiceSamples.shrink_to_fit();
}
