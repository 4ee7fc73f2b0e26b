// Feeds arbitrary bytes to the sound loaders of the platform layer: the wave reader of the sound buffers
// (checked as on the recording backend, and decoded into a chunk of the real mixer over SDL's dummy audio
// driver), the decoder of voice clips and the music player's Ogg Vorbis check.
#include <SDL_mixer.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/VoiceDecoder.h"

namespace {
bool OpenMixer() {
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SelectBackend(BackendKind::Sdl);
        return InitDirectSound();
    }();
    return open;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeWaveSound(bytes, false);
    if (OpenMixer()) {
        SoundBuffer b = DecodeWaveSound(bytes, true);
        if (b.chunk != nullptr) Mix_FreeChunk(b.chunk);
    }
    std::vector<int16_t> samples;
    DecodeSoundFile(bytes, 22050, 22050 * 5, samples);
    IsPlayableOggVorbis(bytes);
    return 0;
}
