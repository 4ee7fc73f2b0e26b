// The companion: one frame of a walking dog with its longest afterimage trail, scanning six live enemies
// (the roll, the bands, the turn and the arrival test, the script step, twenty ghosts and the body).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/INUACTION.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "shell/FormQV.h"
#include "stage/stgFile.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

static void BM_WalkingCompanionWithTrail(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("bench-companion-" + std::to_string(::getpid()));
    fs::create_directories(folder / "stk");
    std::ofstream(folder / "stk" / "bnzido3.qvn", std::ios::binary)
        << "HY,256,0,64,64,-32,-64,1,0,0\r\nZAN,19\r\nHY,256,0,64,64,-32,-64,6,0,0\r\n"
           "HY,320,0,64,64,-32,-64,6,0,0\r\nRET,0,0\r\n";
    SelectBackend(BackendKind::Recording);
    rt::SetProgramFolder(folder.string());
    ResetActorTables();
    ResetInuActionState();
    gameSubState = 0;
    conversationActive = 0;
    colourPreset = 3;  // the rim as well
    rt::SeedRandom(7);
    actors(playerSlot).state = stateNeutral;
    actorX(playerSlot) = 800;
    actorY(playerSlot) = 300;
    ActorRecord& dog = actors(companionSlot);
    dog.name = "イヌッピー";
    dog.motionPrefix = "bnz";
    dog.state = stateWalking;
    actorX(companionSlot) = 400;
    actorY(companionSlot) = 300;
    LoadMotionScript(companionSlot, "bnzido3");
    for (int16_t slot = 5; slot <= 10; ++slot) {
        actors(slot).state = stateNeutral;
        actorX(slot) = 100.0 * slot - 200;  // scanned, but 40 deep: outside every walk band box
        actorY(slot) = 340;
    }
    for (int frame = 0; frame < 100; ++frame) UpdateCompanion(companionSlot);  // the trail fills
    for (auto _ : state) {
        ClearRecording();
        actors(companionSlot).state = stateWalking;
        UpdateCompanion(companionSlot);
        benchmark::DoNotOptimize(actors(companionSlot).facing);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_WalkingCompanionWithTrail);
