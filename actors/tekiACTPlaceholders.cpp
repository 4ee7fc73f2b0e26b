// Placeholders for the actor drawing, the effect step, the kill bookkeeping and the summons of tekiACT,
// until those are built; they do only what the motion scripts need to keep running.
#include "actors/Actors.h"
#include "actors/stgFile.h"
#include "actors/tekiACT.h"

void DrawActor(int16_t, int16_t, int16_t) {}

void DrawActorAfterimage(int16_t, int16_t, int16_t, uint32_t, double, double, double, int16_t, int16_t) {}

void DrawActorEffect(int16_t, int16_t) {}

void RunEffectStep(int16_t, int16_t, const std::string&, double, double) {}

// Placeholder: the slot becomes free, as the real bookkeeping leaves it.
void BookEnemyKill(int16_t slot) {
    actors(slot).state = stateFree;
    scriptMoveMode(slot) = 0;
}

void UpdateComboRecords(int16_t) {}

void SummonMinionsNearLeader() {}

void SummonMinionsAtRandom() {}
