// PLACEHOLDERS for the units the menus call that are not in the tree yet: the players and the companion,
// the motion-script loader and the score, the stage start, hit resolution, the enemy update, the
// background layers, the conversations and their windows, and the shared menu key latch. Each does
// nothing. When a unit lands, delete its lines here.
#include <string>

#include "actors/SenM.h"
#include "actors/stgFile.h"
#include "actors/tekiACT.h"
#include "enemies/tekiUGOKI.h"
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/haikeiHyozi.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/Window.h"

// players/TIALACTION
std::string playerAction;
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t chargeFlashFrames = 0;
int16_t livesLeft = 0;
int16_t defeatCount = 0;
void UpdateTialFrame() {}
void HandleTialKnockout() {}
void UpdatePickupItem() {}

// players/MORIACTION
void UpdateMoriFrame() {}
void HandleMoriKnockout() {}

// players/INUACTION
void RunCompanionMotionScript() {}
void UpdateCompanion(int16_t) {}

// actors/tekiACT
void LoadMotionScript(int16_t, const std::string&) {}
int32_t score = 0;

// actors/stgFile
void StartSelectedStage() {}

// actors/SenM
void ResolvePlayerAttackHits() {}

// enemies/tekiUGOKI
void UpdateEnemy(int16_t) {}

// presentation/haikeiHyozi
void UpdateCameraAndMainLayer() {}
void DrawFarLayers() {}
void DrawFrontLayer() {}

// screens/KAIWA, screens/Window
int16_t conversationActive = 0;
void RunConversationScript() {}
void UpdateConversationWindows() {}

// screens/Title
int16_t menuKeyLatch = 0;
