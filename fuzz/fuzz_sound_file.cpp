// Feeds arbitrary bytes to the decoder of voice clips and the music player's Ogg Vorbis check.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/VoiceDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<int16_t> samples;
    DecodeSoundFile(bytes, 22050, 22050 * 5, samples);
    IsPlayableOggVorbis(bytes);
    return 0;
}
