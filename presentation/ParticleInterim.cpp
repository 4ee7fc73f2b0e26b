// Interim: weak stand-ins for globals of the actor and settings modules; their own definitions win.
#include "presentation/ParticleInterim.h"

#include "shell/FILELOAD.h"

__attribute__((weak)) rt::Array1<double, 0, 15> actorX;
__attribute__((weak)) rt::Array1<double, 0, 15> actorY;
__attribute__((weak)) double scratchAngle = 0;
__attribute__((weak)) int16_t effectsLevel = 0;
