// The enemy update: one frame of six thinking enemies of different kinds (dispatch by name, physics,
// facing, the roll and its bands, the script step), and a spawn's texture-cache hit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actors/tekiACT.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "shell/FormQV.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

namespace {

// Times two pieces of enemy work on the recording backend: a frame's update of six enemies, and a
// texture assignment that finds its names already entered. Both build a Folder first, which writes
// a small motion script, points the program at it, resets the actor tables and fixes the random
// seed, then removes the files at the end. It has to come before the actors are filled, since its
// constructor resets their tables.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("bench-enemy-" + std::to_string(::getpid()))) {
        fs::create_directories(path / "stk");
        std::ofstream(path / "stk" / "bnekam1.qvn", std::ios::binary)
            << "HY,0,0,128,128,-64,-128,10,0,0\r\nHY,128,0,128,128,-64,-128,10,0,0\r\nRET,0,0\r\n";
        SelectBackend(BackendKind::Recording);
        rt::SetProgramFolder(path.string());
        ResetActorTables();
        ResetTekiUGOKIState();
        gameSubState = 0;
        rt::SeedRandom(7);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

}  // namespace

static void BM_UpdateSixThinkingEnemies(benchmark::State& state) {
    Folder folder;
    const char* names[] = {"アント", "ビッグジェリー", "ロストソウル", "エルク", "パンジー", "ビー"};
    actorX(1) = 400;
    actorY(1) = 300;
    for (int16_t slot = 5; slot <= 10; ++slot) {
        ActorRecord& a = actors(slot);
        a.name = names[slot - 5];
        a.motionPrefix = "bne";
        a.thinkRange = 30000;  // bands rarely fire: the frame stays a thinking frame
        a.state = stateNeutral;
        // The six stand at 500 to 1000, all to the right of the actor in slot 1 at 400.
        actorX(slot) = 100.0 * slot;
        actorY(slot) = 300;
        LoadMotionScript(slot, "bnekam1");
    }
    for (auto _ : state) {
        for (int16_t slot = 5; slot <= 10; ++slot) {
            // An update may move an enemy on to another state, so each frame puts it back to
            // neutral first.
            actors(slot).state = stateNeutral;
            UpdateEnemy(slot);
        }
        benchmark::DoNotOptimize(actors(5).facing);
        ClearRecording();  // the recorded draws would otherwise pile up
    }
}
BENCHMARK(BM_UpdateSixThinkingEnemies);

static void BM_AssignEnemyTexturesHit(benchmark::State& state) {
    Folder folder;
    // Eight different kinds are assigned through the one actor in slot 5, which ends up with the
    // eighth kind's texture name. The timed loop asks for that same kind again.
    for (int16_t k = 1; k <= 8; ++k) {
        enemyTemplates(k).textureName = "kind" + std::to_string(k);
        enemyTemplates(k).weaponTexture = "W000";
        actors(5).textureName = enemyTemplates(k).textureName;
        AssignEnemyTextures(5, k);
    }
    actors(5).state = stateNeutral;
    actors(5).weaponTexture = "W000";
    for (auto _ : state) {
        AssignEnemyTextures(5, 8);
        benchmark::DoNotOptimize(actors(5).textureIndex);
    }
}
BENCHMARK(BM_AssignEnemyTexturesHit);
