// Starting a frame animation whose picture is cached: one small list read per start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Backend.h"
#include "presentation/HukugouShori.h"
#include "runtime/Paths.h"
#include "shell/angou.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

// Times StartActorEffect on one actor against the recording backend, with a list of one picture
// name and ten frame lines written to a temporary folder first.
static void BM_StartActorEffectCached(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("bench-effect-" + std::to_string(::getpid()));
    fs::create_directories(folder / "stk");
    std::string list = "\"light1.png\"\r\n";
    for (int k = 1; k <= 10; ++k) list += std::to_string(k) + ",0,0,64,-32,-32,1.25,715,2\r\n";
    std::ofstream(folder / "stk" / "EFFbench.qvf", std::ios::binary) << list;
    SelectBackend(BackendKind::Recording);
    rt::SetProgramFolder(folder.string());
    dataBasePath = rt::ProgramFolder() + "\\temp";
    ResetHukugouShoriState();
    ResetActorTables();
    // The list's picture is entered by hand in slot 2, under the .qnn ending, so that the start
    // finds it there.
    effectTextureNames(2) = "light1.qnn";
    for (auto _ : state) {
        // The layer goes back to 0 so that no pass starts from what the last one left.
        actorEffects(5, 1).layer = 0;
        StartActorEffect(5, "EFFbench", 320, 240, 3, 1);
        benchmark::DoNotOptimize(actorEffects(5, 1).layer);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StartActorEffectCached);
