// PLACEHOLDERS for units not yet in the tree that the conversations, the windows and the title card use.
// Each definition stands in for its unit until that unit lands; then it is deleted here. The declarations
// are in the owners' headers named below.
#include <string>
#include <string_view>

#include "actors/SenM.h"
#include "actors/tekiACT.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "screens/Title.h"
#include "screens/gameOVER.h"

// actors/tekiACT.h: the kill counters (LoadMotionScript and score stand in actors/stgFilePlaceholders.cpp).
int16_t killsKoneko = 0;
int16_t killsSkullGold = 0;
int16_t killsLichShadow = 0;
int16_t killsChou = 0;
int16_t killsTetsu = 0;
int16_t killsMinotaur = 0;
int16_t killsScorpion = 0;

// actors/SenM.h
int16_t defeatCount = 0;

// players/TIALACTION.h
int16_t rightKeyLatch = 0;
int16_t leftKeyLatch = 0;
int16_t upKeyLatch = 0;
int16_t downKeyLatch = 0;
int16_t attackKeyLatch = 0;
int16_t chargeFrames = 0;
int16_t chargeFlashFrames = 0;
int16_t topChargeMoveCount = 0;

// screens/Title.h
int16_t menuKeyLatch = 0;

// screens/gameOVER.h: no rankings are recorded and no ending is shown.
int16_t letterboxCounter = 0;
void RecordRankings() {}
void EnterEndingScreen() {}

// platform/DX3DM.h: drawn left-aligned until the platform layer centres it.
void DrawTextLargeCentred(std::string_view utf8, uint32_t colour, int left, int top, int right, int bottom) {
    DrawTextLarge(utf8, colour, left, top, right, bottom);
}
