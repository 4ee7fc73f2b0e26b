// Sound buffers over the mixer's channels: the audio device, the wave files they are made from, playing them.
#include "platform/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/SoundRelease.h"
#include "platform/VoiceClip.h"
#include "platform/VoiceDecoder.h"
#include "platform/VoxPlayer.h"
#include "runtime/Paths.h"

bool directSoundOpen = false;
rt::Array1<SoundBuffer, 0, 200> soundBuffers;

namespace {

constexpr int kMixerRate = 44100;
constexpr int kMixerChunkSize = 1024;
constexpr long kSilent = -10000;

bool OnRecordingBackend() { return CurrentBackend() == BackendKind::Recording; }

void Record(const char* call, int buffer, std::string_view name = {}, bool loaded = true) {
    SoundRecord r;
    r.call = call;
    r.buffer = buffer;
    r.name = std::string(name);
    r.loaded = loaded;
    Recorded().sounds.push_back(r);
}

// Reads a wave file: into a mixer chunk on the Sdl backend, only to check it on the recording backend.
SoundBuffer CreateSoundBuffer(std::string_view path) {
    std::string bytes;
    if (!rt::ReadWholeFile(rt::MapPath(path), bytes)) return {};
    if (OnRecordingBackend()) return DecodeWaveSound(bytes, false);
    if (!directSoundOpen) return {};
    return DecodeWaveSound(bytes, true);
}

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The wave reader sets aside room for each chunk's declared length before reading it, and the mixer then
// converts the sound to its own rate. So a chunk that claims more bytes than the file holds is cut to what
// the file holds (a truncated wave plays what it has), and a wave that would grow past ten minutes at the
// mixer's rate (a rate of a few samples per second, say) is refused. False when refused.
bool BoundWaveChunks(std::string& wave) {
    uint64_t channels = 0, rate = 0;
    for (size_t at = 12; at + 8 <= wave.size();) {
        const size_t room = wave.size() - at - 8;
        uint32_t length = Le32(wave, at + 4);
        if (length > room) {
            length = static_cast<uint32_t>(room);
            for (int i = 0; i < 4; ++i) wave[at + 4 + static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
        }
        const std::string_view id(wave.data() + at, 4);
        if (id == "fmt " && length >= 8) {
            channels = static_cast<unsigned char>(wave[at + 10]) | static_cast<unsigned char>(wave[at + 11]) << 8;
            rate = Le32(wave, at + 12);
        }
        if (id == "data") {
            // At most two samples a byte (4-bit ADPCM), spread over the channels, then resampled.
            if (channels == 0 || rate == 0) return true;  // the reader refuses it itself
            const uint64_t frames = uint64_t{length} * 2 / channels;
            return frames * kMixerRate / rate <= MaxVoiceClipFrames(kMixerRate);
        }
        at += 8 + uint64_t{length} + (length & 1);
    }
    return true;
}

// Sets a channel's volume and pan as a DirectSound buffer's, in hundredths of a decibel.
void SetChannelVolumeAndPan(int channel, long volume, long pan) {
    Mix_Volume(channel, MixerVolumeFromHundredthsDb(volume));
    int left = PanningLevelFromHundredthsDb(pan > 0 ? -pan : 0);
    int right = PanningLevelFromHundredthsDb(pan < 0 ? pan : 0);
    Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

}  // namespace

// A chunk outlives the mixer it was made for, so a buffer is also freed after the device has closed.
void ReleaseSoundBuffer(int index) {
    SoundBuffer& b = soundBuffers(index);
    if (!b.loaded) return;
    if (b.chunk != nullptr) {
        if (directSoundOpen) Mix_HaltChannel(index);
        Mix_FreeChunk(b.chunk);
    }
    if (OnRecordingBackend()) Record("stop", index);
    b = SoundBuffer{};
}

int MixerVolumeFromHundredthsDb(long volume) {
    if (volume <= kSilent) return 0;
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::pow(10.0, std::min(volume, 0L) / 2000.0)));
}

int PanningLevelFromHundredthsDb(long attenuation) {
    if (attenuation <= kSilent) return 0;
    return static_cast<int>(std::lround(255 * std::pow(10.0, std::min(attenuation, 0L) / 2000.0)));
}

SoundBuffer DecodeWaveSound(std::string_view bytes, bool intoMixer) {
    // The mixer's loader reads every sound format it knows (Ogg, MP3, FLAC, tracker and MIDI files among
    // them); the buffers hold wave data only, so nothing else reaches those decoders.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return {};
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return {};
    std::string wave(bytes);
    if (!BoundWaveChunks(wave)) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    if (rw == nullptr) return {};
    if (intoMixer) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        return SoundBuffer{chunk, chunk != nullptr};
    }
    SDL_AudioSpec waveFormat;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &waveFormat, &data, &length) == nullptr) return {};
    SDL_FreeWAV(data);
    return SoundBuffer{nullptr, true};
}

bool InitDirectSound() {
    if (OnRecordingBackend()) return RecordedSoundDevice();
    if (directSoundOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kMixerRate, AUDIO_S16SYS, 2, kMixerChunkSize, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kVoiceChannel + 1);
    directSoundOpen = true;
    return true;
}

void LoadSoundBuffer(int index, std::string_view path) {
    ReleaseSoundBuffer(index);
    SoundBuffer made = CreateSoundBuffer(path);
    soundBuffers(index) = made;
    if (OnRecordingBackend()) Record("load", index, path, made.loaded);
}

void PlayBufferOnce(int index, long volume, long pan) {
    bool inRange = rt::Array1<SoundBuffer, 0, 200>::InBounds(index);
    const SoundBuffer* b = inRange ? &soundBuffers(index) : nullptr;
    if (OnRecordingBackend()) {
        SoundRecord r;
        r.call = "play";
        r.buffer = index;
        r.volume = volume;
        r.pan = pan;
        r.loaded = b != nullptr && b->loaded;
        Recorded().sounds.push_back(r);
        return;
    }
    if (b == nullptr || b->chunk == nullptr) return;
    // Tested before the volume and pan are set: a channel that ends in between has already dropped its
    // panning, so a restart always carries the new pan.
    bool stillPlaying = Mix_Playing(index) != 0;
    SetChannelVolumeAndPan(index, volume, pan);
    if (!stillPlaying) Mix_PlayChannel(index, b->chunk, 0);
}

void PlayBufferLooping(int index, long volume, std::string_view name) {
    const SoundBuffer& b = soundBuffers(index);
    if (OnRecordingBackend()) {
        SoundRecord r;
        r.call = "loop";
        r.buffer = index;
        r.name = std::string(name);
        r.volume = volume;
        r.loop = true;
        r.loaded = true;
        Recorded().sounds.push_back(r);
        return;
    }
    SetChannelVolumeAndPan(index, volume, 0);
    Mix_PlayChannel(index, b.chunk, -1);
}

namespace {
// Closes the mixer with the voice clip and the tune's sound; the buffers keep what they hold.
void CloseMixer() {
    if (!directSoundOpen) return;
    ReleaseVoiceClip();
    CloseVoxAudio();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    directSoundOpen = false;
}
}  // namespace

// Buffer 0 is no buffer of the game's: the release leaves it as it is.
void ReleaseSoundBuffers() {
    for (int index = 1; index <= 200; ++index) ReleaseSoundBuffer(index);
    CloseMixer();
}

void CloseAudioDevice() {
    if (!directSoundOpen) return;
    for (int index = 0; index <= 200; ++index) ReleaseSoundBuffer(index);
    CloseMixer();
}

void ResetSoundDeviceState() {
    CloseAudioDevice();
    for (SoundBuffer& b : soundBuffers) {
        if (b.chunk != nullptr) Mix_FreeChunk(b.chunk);  // left by a release that kept buffer 0
        b = SoundBuffer{};
    }
}
