// Stage start, the stage files, the enemy waves and spawning.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"

// The stage globals, overwritten by each stage file.
extern std::string stageName;  // base name of the stage file ("stg1", "stgEI", ...)
extern std::string stageTitle;  // empty = no title card
extern int16_t stageNumber;     // 1..6
extern int16_t hudPlateSrcX;
extern int16_t hudPlateSrcY;
extern std::string farLayerImage;    // empty = no layer; "-" = drawn from whatever its slot holds
extern std::string mainLayerImage;
extern std::string frontLayerImage;
extern int16_t stageType;  // 1, 2, 3, 4 and 30 have effects
extern std::string stageMusicName;
extern int16_t colourPreset;  // 1..4
extern int32_t walkMinX;
extern int32_t walkMinY;
extern int32_t walkMaxX;  // also the stage width
extern int32_t walkMaxY;
extern std::string openingTalk;
extern std::string playerDownTalk;
extern std::string stageClearTalk;
extern std::string bossDefeatTalk;
extern std::string bossName;
extern int16_t maxActiveEnemies;
extern int16_t enemiesToDefeat;  // kills still needed to clear the stage

// The player's weapon reach (element 1), set with the power and speed factors by the stage start.
extern rt::Array1<float, 0, 3> weaponReach;

// Frames left before the stage-clear conversation starts; 0 = not counting. Every conversation start
// sets it to 0. (Placeholder definition in screens/KAIWAPlaceholders.cpp until the stage start lands.)
extern int16_t stageClearDelay;

// Reads stk\<stageName>.stg and builds the stage, then shows the title card or starts play with the
// opening conversation. (Placeholder body in screens/KAIWAPlaceholders.cpp until the stage start lands.)
void LoadStageFile();
// sceneTint and actorTint from colourPreset 1..4; any other preset leaves both as they are.
// (Placeholder body in screens/KAIWAPlaceholders.cpp until the stage start lands.)
void SetTintsFromColourPreset();
