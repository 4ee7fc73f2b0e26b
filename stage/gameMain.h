// The in-game frame, the HUD and the damage numbers.
#pragma once
#include <cstdint>

#include "runtime/Arrays.h"

// The depth order of one frame, rebuilt every frame: drawOrder(n) is the slot run n-th (0 = none), and
// depthKey(slot) the ground depth of slot 1..10 (999 for a free slot or one already placed).
extern rt::Array1<int16_t, 0, 10> drawOrder;
extern rt::Array1<double, 0, 10> depthKey;

// The damage numbers, entries 1..10 (the arrays have room for 20). A value is held in 32 bits, so a
// combo damage beyond 16 bits still shows as it is.
extern rt::Array1<int16_t, 0, 20> popupActive;  // 1 in use, 0 free
extern rt::Array1<int32_t, 0, 20> popupValue;
extern rt::Array1<int32_t, 0, 20> popupX;  // world x
extern rt::Array1<int32_t, 0, 20> popupY;  // screen y
extern rt::Array1<int16_t, 0, 20> popupAge;
extern rt::Array1<int16_t, 0, 20> popupOwner;

// One frame of play (screen mode 1, sub-state 0): the world, then the HUD or the conversation windows,
// then the damage numbers.
void RunGameFrame();
// Slots 1..10 into drawOrder, smallest ground depth first, equal depths lower slot first; free slots and
// depths of 999 or more are left out.
void SortActorsByDepth();
// Update and drawing of one slot of the depth order (nothing for a free slot or slot 0).
void RunActorInOrder(int16_t slot);

// The HUD over the world: face, lives, score, combo records, stage, bars, the charge levels and the move
// caption.
void DrawGameHud();
// shownMoveName in the colour, centred in the caption's rectangle.
void DrawMoveCaption(uint32_t colour);

// Ages, moves and draws the damage numbers; frees those past their last frame.
void DrawDamagePopups();
// Starts the damage number of a hit enemy slot with the combo damage on it so far.
void SpawnDamagePopup(int16_t slot);

// Resets the module's state to start-up values (tests).
void ResetGameMainState();
