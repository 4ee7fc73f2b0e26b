// Interim definitions of the settings, data folder and stage values the sound layer reads, until their
// own modules (FILELOAD, angou, stgFile) are in place. Delete this file when they are.
#include <cstdint>
#include <string>

#include "shell/FILELOAD.h"
#include "shell/angou.h"

int32_t bgmVolume = 0;
int32_t seVolume = 0;
int32_t voiceVolume = 0;
std::string dataBasePath;
int16_t stageNumber = 0;
int16_t colourPreset = 0;
