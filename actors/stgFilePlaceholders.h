// PLACEHOLDERS: declarations of procedures and state that other units are being written to hold; the
// stage start and the waves call them. When a unit lands, include its header instead and delete the
// matching lines here and in stgFilePlaceholders.cpp.
#pragma once
#include <cstdint>
#include <string>

// actors/tekiACT.h: the motion-script loader and the kill bookkeeping's score.
void LoadMotionScript(int16_t slot, const std::string& name);
extern int32_t score;

// enemies/tekiUGOKI.h: the enemy texture cache.
void AssignEnemyTextures(int16_t slot, int16_t templateNumber);
