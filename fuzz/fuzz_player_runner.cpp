// Feeds arbitrary bytes as a motion of the player and plays it through the player's frame for a few frames
// in each action and sub-state the runner tells apart: it may fail, trapped, but never hang or crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "actors/tekiACT.h"
#include "fuzz/FuzzFolder.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"
#include "shell/FormQV.h"
#include "state/Actors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzInput("stk/tiafzz1.qvn", data, size);
    ResetActorTables();
    ResetTialActionState();
    rt::SeedRandom(size);
    const char* actions[] = {"ATK1", "J-ATK1", "DAM", "DOWN"};
    const bool second = size % 2 == 1;
    ActorRecord& p = actors(1);
    p.motionPrefix = second ? "mor" : "tia";
    p.bodyHeight = 128;
    p.speedFactor = 1.0f;
    p.maxHp = 250;
    livesLeft = static_cast<int16_t>(size % 3);
    try {
        LoadMotionScript(1, "tiafzz1");
        playerAction = actions[size % 4];
        queuedAction = "ATK2";
        queuedMotion = "tiafzz1";  // a link restarts the same motion
        for (int frame = 0; frame < 12; ++frame) {
            gameSubState = static_cast<int16_t>((frame / 3) % 3);  // play, pause, cut-scene
            if (second)
                UpdateMoriFrame();
            else
                UpdateTialFrame();
        }
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
