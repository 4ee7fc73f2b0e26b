// PLACEHOLDERS for the procedures and state of units not yet in the tree that the in-game frame, the HUD
// and the title call. Each stands in until its unit lands, then it is deleted here.
#include <string>

#include "actors/SenM.h"
#include "actors/stgFile.h"
#include "actors/tekiACT.h"
#include "enemies/tekiUGOKI.h"
#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/haikeiHyozi.h"
#include "screens/KAIWA.h"
#include "screens/Window.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "shell/FormQV.h"

// presentation/haikeiHyozi: no layers are drawn and the camera stays where it is.
void UpdateCameraAndMainLayer() {}
void DrawFarLayers() {}
void DrawFrontLayer() {}
void DrawLightEffects() {}

// players/TIALACTION, MORIACTION, INUACTION: the player state block; no input, no player, item or
// companion is updated or drawn.
std::string playerAction;
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t chargeFrames = 0;
int16_t chargeFlashFrames = 0;
int16_t livesLeft = 0;
std::string shownMoveName;
int16_t moveNameTimer = 0;
void ReadTialInput() {}
void UpdateTialFrame() {}
void UpdatePickupItem() {}
void ReadMoriInput() {}
void UpdateMoriFrame() {}
void UpdateCompanion(int16_t) {}

// enemies/tekiUGOKI: no enemy is updated or drawn.
void UpdateEnemy(int16_t) {}

// actors/SenM: no hits are resolved.
void ResolvePlayerAttackHits() {}
void ResolveCompanionAttackHits() {}

// actors/tekiACT: the score.
int32_t score = 0;

// actors/stgFile: no stage starts and no waves come.
void StartNewGame() {}
void UpdateEnemyWaves() {}

// screens/KAIWA and Window: no conversation runs; no windows and no glow are drawn.
int16_t conversationActive = 0;
int16_t worldHidden = 0;
int16_t menuKeyLatch = 0;
void UpdateConversationWindows() {}
void DrawScrollingFill(int16_t, int16_t, int16_t, int16_t) {}

// screens/charaselect and config: only the screen mode changes, to the screens' empty frames.
void EnterSelectionMenu() { screenMode = 4; }
void EnterOptionsScreen() { screenMode = 3; }

// platform/DX3DM: the text is drawn left aligned in the rectangle until the layer centres it.
void DrawTextLargeCentred(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    DrawTextLarge(utf8, colour, left, top, right, bottom);
}
