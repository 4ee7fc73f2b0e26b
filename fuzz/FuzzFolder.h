// The temporary program folder the fuzz targets write their input into: made once per process (with stk,
// temp/cg and temp/def inside, the data folder set to temp), the recording backend selected, removed at exit.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/Backend.h"
#include "runtime/Paths.h"
#include "shell/angou.h"

inline const std::filesystem::path& FuzzProgramFolder() {
    // The name is kept where nothing destroys it before the removal at exit: the path below is destroyed
    // first, its destructor being registered after the removal.
    static char name[] = "/tmp/sidebrawl-fuzz-XXXXXX";
    static const std::filesystem::path folder = [] {
        if (mkdtemp(name) == nullptr) abort();
        const std::filesystem::path made = name;
        for (const char* sub : {"stk", "temp/cg", "temp/def"}) std::filesystem::create_directories(made / sub);
        rt::SetProgramFolder(made.string());
        dataBasePath = rt::ProgramFolder() + "\\temp";
        SelectBackend(BackendKind::Recording);
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(name, ec);
        });
        return made;
    }();
    return folder;
}

// Writes the input as a file of the program folder (relative name with "/").
inline void WriteFuzzInput(const std::string& relative, const uint8_t* data, size_t size) {
    std::ofstream(FuzzProgramFolder() / relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes a 256 x 256 PNG picture as a file of the program folder once per process (relative name with "/").
inline void WriteFuzzPicture(const std::string& relative) {
    const std::filesystem::path path = FuzzProgramFolder() / relative;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr || IMG_SavePNG(picture, path.c_str()) != 0) abort();
    SDL_FreeSurface(picture);
}
