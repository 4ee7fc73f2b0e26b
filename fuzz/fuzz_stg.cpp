// Feeds arbitrary bytes to the stage loader as a .stg file of a temporary program folder, then runs a few
// wave frames on whatever templates it read. A load may fail; it must never crash, hang or leak.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzFolder.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzInput("stk/fuzz.stg", data, size);
    ResetActorTables();
    ResetStgFileState();
    ResetKaiwaState();
    ResetTitleState();
    ResetTialActionState();
    ResetHukugouShoriState();
    // The input's length picks the difficulty, the quick start and the character.
    difficulty = static_cast<int16_t>(size % 3);
    quickStartFlag = (size / 3) % 2 == 0 ? 0 : -1;
    actors(1).motionPrefix = (size / 6) % 2 == 0 ? "mor" : "tia";
    selectedWeapon(1) = static_cast<int16_t>(size % 13);
    selectedCompanion = static_cast<int16_t>(size % 2);
    rt::SeedRandom(size);
    stageName = "fuzz";
    try {
        LoadStageFile();
        for (int frame = 0; frame < 4; ++frame) UpdateEnemyWaves();
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
