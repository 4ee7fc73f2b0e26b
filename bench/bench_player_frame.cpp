// One player frame in the middle of a combo move with an afterimage trail of six ghosts and a glow, on the
// recording backend: the heaviest pass the player's frame makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

static void BM_PlayerFrameDuringACombo(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("bench-player-" + std::to_string(::getpid()));
    fs::create_directories(folder / "stk");
    std::string text = "HY,0,512,100,128,-50,-128,1,0,0\r\nZAN,5\r\n";
    for (int i = 0; i < 30; ++i) text += "HY," + std::to_string(i % 10 * 100) + ",512,100,128,-50,-128,3,0,0\r\n";
    text += "RET,0,0\r\n";
    for (int i = 0; i < 30; ++i) text += "WY,0,0,20,-40,0.25,3\r\n";
    std::ofstream(folder / "stk" / "tiabench.qvn", std::ios::binary) << text;
    SelectBackend(BackendKind::Recording);
    rt::SetProgramFolder(folder.string());
    ResetActorTables();
    ResetTialActionState();
    gameSubState = 0;
    actors(1).motionPrefix = "tia";
    actors(1).speedFactor = 1.0f;
    actorX(1) = 400;
    actorY(1) = 300;
    LoadMotionScript(1, "tiabench");
    playerAction = "ATK1";
    for (int i = 0; i < 120; ++i) UpdateTialFrame();  // the trail filled with display lines
    for (auto _ : state) {
        glowFrames(1) = 10;
        UpdateTialFrame();
        if (Recorded().draws.size() > 100000) ClearRecording();
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_PlayerFrameDuringACombo);
