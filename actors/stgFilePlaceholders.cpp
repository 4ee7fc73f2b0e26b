// PLACEHOLDERS for units not yet in the tree: each body stands in for its unit's procedure until that unit
// lands, then it is deleted here (see platform/sound.h, platform/vox.h, screens/KAIWA.h).
#include "actors/stgFile.h"
#include "screens/KAIWA.h"

// screens/KAIWA: only the flag and the countdown reset of a conversation start; no script is read.
void StartConversation(const std::string& name) {
    if (name.empty()) return;
    conversationActive = 1;
    stageClearDelay = 0;
}
