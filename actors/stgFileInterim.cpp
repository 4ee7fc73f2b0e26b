// Interim: weak stand-in definitions of the stage globals until the stage-file unit is in the build; its own
// definitions win at link time. Delete this file when actors/stgFile.cpp lands.
#include "actors/stgFile.h"

__attribute__((weak)) std::string stageName;
__attribute__((weak)) std::string stageTitle;
__attribute__((weak)) int16_t stageNumber = 0;
__attribute__((weak)) int16_t hudPlateSrcX = 0;
__attribute__((weak)) int16_t hudPlateSrcY = 0;
__attribute__((weak)) std::string farLayerImage;
__attribute__((weak)) std::string mainLayerImage;
__attribute__((weak)) std::string frontLayerImage;
__attribute__((weak)) int16_t stageType = 0;
__attribute__((weak)) std::string stageMusicName;
__attribute__((weak)) int16_t colourPreset = 0;
__attribute__((weak)) int32_t walkMinX = 0;
__attribute__((weak)) int32_t walkMinY = 0;
__attribute__((weak)) int32_t walkMaxX = 0;
__attribute__((weak)) int32_t walkMaxY = 0;
__attribute__((weak)) std::string openingTalk;
__attribute__((weak)) std::string playerDownTalk;
__attribute__((weak)) std::string stageClearTalk;
__attribute__((weak)) std::string bossDefeatTalk;
__attribute__((weak)) std::string bossName;
__attribute__((weak)) int16_t maxActiveEnemies = 0;
__attribute__((weak)) int16_t enemiesToDefeat = 0;
__attribute__((weak)) rt::Array1<float, 0, 3> weaponReach;
