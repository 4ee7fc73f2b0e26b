// One in-game frame of every background layer and stage-type effect on a type 1 and a type 3 stage, drawn
// through the recording backend (ns per frame).
#include <benchmark/benchmark.h>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Random.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

namespace {

void SetUpStage(int16_t type) {
    SelectBackend(BackendKind::Recording);
    ClearRecording();
    ResetHaikeiHyoziState();
    ResetActorTables();
    rt::SeedRandom(1);
    sceneTint = 0xFFFFFF;
    effectsLevel = 0;
    stageType = type;
    stageNumber = 1;  // the type 1 stage with its chimney smoke
    colourPreset = 1;
    walkMaxX = 4000;
}

// The layer part of the in-game frame: far layers, main layer and camera, light effects, front layer. The
// player walks to and fro so the camera and every parallax layer move.
void LayerFrames(benchmark::State& state) {
    double x = 0;
    double step = 3;
    for (auto _ : state) {
        x += step;
        if (x > 4000 || x < 0) step = -step;
        actorX(1) = x;
        DrawFarLayers();
        UpdateCameraAndMainLayer();
        DrawLightEffects();
        DrawFrontLayer();
        benchmark::DoNotOptimize(Recorded().draws.data());
        Recorded().draws.clear();  // keeps its capacity: no allocation per frame
    }
}

void BM_LayersType1Stage(benchmark::State& state) {
    SetUpStage(1);
    LayerFrames(state);
}
BENCHMARK(BM_LayersType1Stage);

void BM_LayersType3Stage(benchmark::State& state) {
    SetUpStage(3);
    LayerFrames(state);
}
BENCHMARK(BM_LayersType3Stage);

}  // namespace
