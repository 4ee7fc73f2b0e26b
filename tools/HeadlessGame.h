// What the tools that run the real game headless share: their command-line options and the start of the run.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Backend.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"

// Reads "--name value" options and "--flag" switches in order: handle(name, value) gets a function that
// takes the option's value (a missing one is a usage error) and returns false for an unknown name.
template <typename Usage, typename Handle>
void ReadToolOptions(int argc, char** argv, Usage usage, Handle handle) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(name + " needs a value");
            return argv[++i];
        };
        if (!handle(name, value)) usage("unknown argument " + name);
    }
}

// The game folder as the program folder, SDL's headless drivers, the game's random generator on a fixed
// seed, the backend, and presents that are not paced.
inline void StartHeadlessGame(const std::string& gameDir, uint64_t seed, BackendKind backend) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The window's pixels are never shown: a plain memory framebuffer halves the time of a frame on the
    // offscreen driver, whose accelerated one goes through a software OpenGL.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    rt::SetProgramFolder(std::filesystem::absolute(gameDir).lexically_normal().string());
    rt::SetFixedSeed(true, seed);
    SelectBackend(backend);
    Hooks().paced = false;
}
