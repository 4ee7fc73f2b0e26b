// The scene a menu screen shows the player in.
#include "screens/MenuScene.h"

#include "players/TIALACTION.h"
#include "presentation/haikeiHyozi.h"
#include "stage/stgFile.h"
#include "state/Actors.h"

// Wipes what play may have left on the player (key latches, script movement, charge, glow and
// action), fixes walk limits and camera, then writes the caller's position: the title passes (130,
// 420), the selection menu (130, 440).
void PlacePlayerInMenuScene(double x, double y) {
    leftKeyLatch = 0;
    rightKeyLatch = 0;
    upKeyLatch = 0;
    downKeyLatch = 0;
    scriptMoveMode(playerSlot) = 0;
    walkMinX = 0;
    walkMaxX = 1024;
    walkMinY = 0;
    walkMaxY = 480;
    actors(playerSlot).state = stateNeutral;
    actorZ(playerSlot) = 0;
    chargeFlashFrames = 0;
    glowFrames(playerSlot) = 0;
    playerAction.clear();
    cameraX = 0;
    actorX(playerSlot) = x;
    actorY(playerSlot) = y;
    actors(playerSlot).facing = 0;
}
