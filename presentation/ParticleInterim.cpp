// Interim: stand-in definitions of globals that the actor and settings modules own. They are weak, so the
// owners' own definitions replace them once those modules are in the build.
#include "presentation/ParticleInterim.h"

#include "shell/FILELOAD.h"

__attribute__((weak)) rt::Array1<double, 0, 15> actorX;
__attribute__((weak)) rt::Array1<double, 0, 15> actorY;
__attribute__((weak)) double scratchAngle = 0;
__attribute__((weak)) int16_t effectsLevel = 0;
