// Feeds arbitrary bytes to the picture decoder the texture loader uses (any format, found by content).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/BackendInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_Surface* picture =
        platform::DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), 0xFF000000u);
    if (picture != nullptr) SDL_FreeSurface(picture);
    return 0;
}
