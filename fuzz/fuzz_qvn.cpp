// Feeds arbitrary bytes to the motion-script loader as a .qvn file of a temporary program folder, then
// steps the loaded script a few frames on the enemy interpreter.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "actors/tekiACT.h"
#include "fuzz/FuzzFolder.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "shell/FormQV.h"
#include "state/Actors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzInput("stk/fzzkam1.qvn", data, size);
    ResetActorTables();
    gameSubState = 0;
    rt::SeedRandom(size);
    const int16_t slot = static_cast<int16_t>(size % 11);
    // Any state the interpreter's END tells apart: hit stun, acting, dying, free.
    const int16_t states[] = {stateHitStun, stateActing, stateDying, stateFree};
    actors(slot).state = states[size % 4];
    actors(slot).motionPrefix = "fzz";
    try {
        LoadMotionScript(slot, "fzzkam1");  // END reloads the same file as the stance
        for (int frame = 0; frame < 8; ++frame) RunActorScript(slot);
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
