// Feeds arbitrary bytes to the particle-definition loader as a .qvp file of a temporary program folder,
// then runs a few particle frames of whatever it loaded.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzFolder.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "presentation/Particle.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "state/FILELOAD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzInput("stk/fuzz.qvp", data, size);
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
