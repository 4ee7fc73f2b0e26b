// PLACEHOLDERS for procedures and state of units not yet in the tree that the hit resolution uses; each
// is deleted here when its unit lands (declared in actors/gameMain.h, actors/tekiACT.h,
// players/TIALACTION.h and screens/KAIWA.h).
#include <string>

#include "actors/gameMain.h"
#include "actors/tekiACT.h"
#include "players/TIALACTION.h"
#include "screens/KAIWA.h"

// actors/gameMain: no damage numbers.
void SpawnDamagePopup(int16_t) {}

// actors/tekiACT: the run's score.
int32_t score = 0;

// players/TIALACTION: the player's charge, the run's lives and knock-outs, and the reset after a hit
// (nothing to reset while the player is not built; the hit resolution sets the hit action itself).
int16_t chargeFrames = 0;
int16_t livesLeft = 0;
int16_t defeatCount = 0;
void ResetPlayerAction() {}

// screens/KAIWA: only the flag of a running conversation; no script is read.
void StartConversation(const std::string& name) {
    if (!name.empty()) conversationActive = 1;
}
