// PLACEHOLDERS for what the enemy update calls in modules not built yet; remove each once its owner has it.
#include <string>

#include "actors/SenM.h"
#include "actors/stgFile.h"
#include "screens/KAIWA.h"

// Hit resolution (SenM): enemy attacks on the player.
void ResolveEnemyAttackHits(int16_t) {}

// Conversation engine (KAIWA).
int16_t conversationActive = 0;

// Stage globals (stgFile): the kinds' decisions read the stage's names; the sound layer reads the stage
// number and colour preset (these two moved here from the removed shell/SettingsInterim.cpp).
std::string stageName;
std::string stageTitle;
int16_t stageNumber = 0;
int16_t colourPreset = 0;
