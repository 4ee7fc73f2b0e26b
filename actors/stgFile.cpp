// Stage start, the stage files, the enemy waves and spawning.
#include "actors/stgFile.h"

// Holds the one shared copy of the current stage's settings, with plain numbers at zero and texts
// empty at start-up, for units that include the stage header to read and overwrite.
std::string stageName;
std::string stageTitle;
int16_t stageNumber = 0;
int16_t hudPlateSrcX = 0;
int16_t hudPlateSrcY = 0;
std::string farLayerImage;
std::string mainLayerImage;
std::string frontLayerImage;
int16_t stageType = 0;
std::string stageMusicName;
int16_t colourPreset = 0;
int32_t walkMinX = 0;
int32_t walkMinY = 0;
int32_t walkMaxX = 0;
int32_t walkMaxY = 0;
std::string openingTalk;
std::string playerDownTalk;
std::string stageClearTalk;
std::string bossDefeatTalk;
std::string bossName;
int16_t maxActiveEnemies = 0;
int16_t enemiesToDefeat = 0;
rt::Array1<float, 0, 3> weaponReach;
