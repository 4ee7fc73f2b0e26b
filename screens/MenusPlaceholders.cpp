// PLACEHOLDERS for what the menus call in units not built yet: the players and the companion, the
// conversation steps and windows, and the shared menu key latch. Each does nothing; when a unit lands,
// delete its lines here.
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/Window.h"

// players/TIALACTION
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t chargeFlashFrames = 0;
void UpdateTialFrame() {}
void HandleTialKnockout() {}
void UpdatePickupItem() {}

// players/MORIACTION
void UpdateMoriFrame() {}
void HandleMoriKnockout() {}

// players/INUACTION
void RunCompanionMotionScript() {}
void UpdateCompanion(int16_t) {}

// screens/KAIWA, screens/Window
void RunConversationScript() {}
void UpdateConversationWindows() {}

// screens/Title
int16_t menuKeyLatch = 0;
