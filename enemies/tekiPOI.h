// The enemy kinds as data: one row per kind, run by the update core's engine.
#pragma once
#include <vector>

#include "enemies/tekiUGOKI.h"

// Every kind, in dispatch order. A name reaches at most one row.
const std::vector<EnemyKind>& EnemyKinds();
