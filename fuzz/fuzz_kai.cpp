// Feeds arbitrary bytes to the conversation loader as a .kai file of a temporary program folder, then runs
// its steps with the windows and the advance keys for a few frames. A script may fail; it must never crash,
// hang or leak.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Window.h"
#include "screens/stageNameWindow.h"
#include "shell/FormQV.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzPicture("temp/cg/f.qnn");  // the one face the scripts may name ("f"); others are missing
    WriteFuzzInput("stk/fuzz.kai", data, size);
    ResetActorTables();
    ResetKaiwaState();
    ResetWindowState();
    ResetStageNameWindowState();
    ResetStgFileState();
    ResetTialActionState();
    ResetHukugouShoriState();
    ResetSettingsState();
    ReleaseAllRecordedKeys();
    gameSubState = 0;
    menuKeyLatch = 0;
    // The input's length picks the character, the companion and the keys held.
    actors(1).motionPrefix = (size / 2) % 2 == 0 ? "tia" : "mor";
    selectedCompanion = static_cast<int16_t>(size % 3);
    spLevel = static_cast<int16_t>(1 + size % 6);
    rt::SeedRandom(size);
    try {
        StartConversation("fuzz");
        for (int frame = 0; frame < 40 && conversationActive == 1; ++frame) {
            SetRecordedKey(27, frame % 3 == 0);
            SetRecordedKey(13, frame % 5 == 0);
            UpdateConversationWindows();
            if (gameSubState > 1) gameSubState = 0;  // the cut-scene frame's end
            ClearRecording();
        }
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
