// Camera and background layers.
#include "presentation/haikeiHyozi.h"

double cameraX = 0;
float cameraPanX = 0;
int16_t screenShakeFrames = 0;

void ResetHaikeiHyoziState() {
    cameraX = 0;
    cameraPanX = 0;
    screenShakeFrames = 0;
}
