// Feeds arbitrary bytes to the particle-definition loader as a .qvp file of a temporary program folder,
// then runs a few particle frames of whatever it loaded.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "presentation/Particle.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "shell/FILELOAD.h"

namespace {

std::filesystem::path folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void MakeFolder() {
    char name[] = "/tmp/fuzz-qvp-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    folder = name;
    std::filesystem::create_directories(folder / "stk");
    rt::SetProgramFolder(folder.string());
    SelectBackend(BackendKind::Recording);
    atexit(RemoveFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (folder.empty()) MakeFolder();
    std::ofstream(folder / "stk" / "fuzz.qvp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ResetParticleState();
    effectsLevel = static_cast<int16_t>(size % 3);
    rt::SeedRandom(size);
    try {
        SpawnParticleEffect("fuzz", 320, 240);
        // A frame costs the definition's own pass count; the frames are run only for modest counts.
        if (particleEmitters(1).param6 <= 16) {
            for (int frame = 0; frame < 4; ++frame) {
                DrawParticleEmitters();
                ClearRecording();
            }
        }
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
