// Motion scripts: loading a typical attack motion (every enemy's motion change reads one) and one
// interpreter frame of six enemies with afterimage trails.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

namespace {

// An attack of 40 display lines with commands between them and a 40-pose weapon list.
std::string AttackScript() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "HY," + std::to_string(i * 128 % 512) + ",128,128,128,-64,-128,3,0,0\r\n";
        if (i == 2) text += "ZAN,4\r\nVOI,a,b,c\r\nMOVC,1,999,999,3\r\n";
        if (i == 10) text += "DAM,0,90,-20,20,-100,0,6,20,12,6,0,1,atk\r\nEFF,EFFx,60,-64,2,1\r\n";
        if (i == 30) text += "MOVEND\r\nZANEND\r\n";
    }
    text += "RET,0,0\r\n";
    for (int i = 0; i < 40; ++i) text += "WY,0,0,20,-40,0.25,3\r\n";
    return text;
}

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("bench-qvn-" + std::to_string(::getpid()))) {
        fs::create_directories(path / "stk");
        std::ofstream(path / "stk" / "bnhatk1.qvn", std::ios::binary) << AttackScript();
        SelectBackend(BackendKind::Recording);
        rt::SetProgramFolder(path.string());
        ResetActorTables();
        gameSubState = 0;
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

}  // namespace

static void BM_LoadMotionScript(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        LoadMotionScript(5, "bnhatk1");
        benchmark::DoNotOptimize(scriptLines(5, 1).code);
    }
}
BENCHMARK(BM_LoadMotionScript);

static void BM_RunActorScriptSixEnemies(benchmark::State& state) {
    Folder folder;
    for (int16_t slot = 5; slot <= 10; ++slot) {
        actors(slot).state = stateActing;
        LoadMotionScript(slot, "bnhatk1");
        afterimageOn(slot) = 1;
        afterimageCount(slot) = 4;
    }
    for (auto _ : state) {
        for (int16_t slot = 5; slot <= 10; ++slot) RunActorScript(slot);
        benchmark::DoNotOptimize(actorX(5));
        ClearRecording();  // the recorded draws would otherwise pile up
    }
}
BENCHMARK(BM_RunActorScriptSixEnemies);
