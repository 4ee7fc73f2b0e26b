// PLACEHOLDERS for the procedures and state of units not yet in the tree that the in-game frame, the HUD
// and the title call. Each stands in until its unit lands, then it is deleted here.
#include <string>

#include "platform/DX3DM.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "screens/Window.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "shell/FormQV.h"

// players/TIALACTION, MORIACTION: the player state block; no input, and no player is updated or drawn.
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t chargeFlashFrames = 0;
std::string shownMoveName;
int16_t moveNameTimer = 0;
void ReadTialInput() {}
void UpdateTialFrame() {}
void ReadMoriInput() {}
void UpdateMoriFrame() {}

// screens/Window: no windows and no glow are drawn.
void UpdateConversationWindows() {}
void DrawScrollingFill(int16_t, int16_t, int16_t, int16_t) {}

// screens/charaselect and config: only the screen mode changes, to the screens' empty frames.
void EnterSelectionMenu() { screenMode = 4; }
void EnterOptionsScreen() { screenMode = 3; }

// platform/DX3DM: the text is drawn left aligned in the rectangle until the layer centres it.
void DrawTextLargeCentred(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    DrawTextLarge(utf8, colour, left, top, right, bottom);
}
