// Feeds arbitrary bytes to the frame-animation loader as a .qvf file of a temporary program folder: the
// list is started until the owner's ten entries are full (at positions that may not fit the entries), and
// whatever started is drawn for a few frames. A list may start nothing; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "actors/tekiACT.h"
#include "fuzz/FuzzFolder.h"
#include "platform/Recording.h"
#include "presentation/HukugouShori.h"
#include "runtime/Failure.h"
#include "state/Actors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzPicture("temp/cg/f.qnn");  // the one picture a list may name ("f.png", "f.qnn"); others are missing
    WriteFuzzInput("stk/fuzz.qvf", data, size);
    ResetActorTables();
    ResetHukugouShoriState();
    effectTextureNames(1) = "normal1.qnn";
    effectTextureNames(2) = "light1.qnn";
    effectTextureNames(3) = "mahouzin.qnn";
    // The input's length picks the owner, the layer and the blending.
    const auto owner = static_cast<int16_t>(size % 16);
    const auto layer = static_cast<int16_t>(size % 5);
    const auto additive = static_cast<int16_t>(size % 2);
    const double positions[] = {320, -40, 40000, 1e300};
    try {
        for (int start = 0; start < 12; ++start)
            StartActorEffect(owner, "fuzz", positions[start % 4], positions[(start / 4) % 4], layer, additive);
        for (int frame = 0; frame < 8; ++frame)
            for (int16_t entry = 1; entry <= 10; ++entry)
                if (actorEffects(owner, entry).layer != 0) DrawActorEffect(owner, entry);
    } catch (const rt::RuntimeFailure&) {
    }
    ClearRecording();
    return 0;
}
