// Camera and background layers.
#include "presentation/haikeiHyozi.h"

double cameraX = 0;
float cameraPanX = 0;

void ResetHaikeiHyoziState() {
    cameraX = 0;
    cameraPanX = 0;
}
