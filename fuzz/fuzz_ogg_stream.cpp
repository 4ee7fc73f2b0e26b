// Feeds arbitrary bytes to the music player's page walk, which finds a tune's Ogg stream amid junk, and
// holds it to what it promises: the stream is the source's bytes from a page within the first 64 KiB, and
// walking the stream alone finds all of it again. Then the player's check of the stream.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/OggStream.h"
#include "platform/VoiceDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::OggStream stream = platform::ReadOggStream(bytes);
    if (stream.bytes.empty()) return 0;
    if (stream.start >= platform::kFirstPageWithin || bytes.substr(stream.start, stream.bytes.size()) != stream.bytes)
        __builtin_trap();
    const platform::OggStream again = platform::ReadOggStream(stream.bytes);
    if (again.start != 0 || again.bytes != stream.bytes) __builtin_trap();
    IsPlayableOggVorbis(stream.bytes);
    return 0;
}
