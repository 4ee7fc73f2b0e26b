// Interim: the actor state the particle kinds use, until the shared actor header replaces this file.
#pragma once
#include "runtime/Arrays.h"

extern rt::Array1<double, 0, 15> actorX;  // world x of each actor slot
extern rt::Array1<double, 0, 15> actorY;  // ground depth of each actor slot
extern double scratchAngle;               // shared scratch angle in degrees
