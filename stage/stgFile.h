// Stage start, the stage files, the enemy waves and spawning.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"
#include "state/GameState.h"

// The stage globals are declared with the game state.

// The player's weapon reach (element 1), set with the power and speed factors by the stage start.
extern rt::Array1<float, 0, 3> weaponReach;

// Frames left before the stage-clear conversation starts; 0 = not counting. Every conversation start
// sets it to 0.
extern int16_t stageClearDelay;

// A run from the first story stage: full hit points, five lives, no score, then "stg1".
void StartNewGame();
// Starts the stage named by stageName ("stg1" is a new game).
void StartSelectedStage();
// The player's entrance motion, then LoadStageFile.
void PrepareStage();
// Reads stk\<stageName>.stg and builds the stage: enemy slots freed, player placed, opening enemy,
// layers and stage-type pictures, music, tints, the player's weapon, then the title card or play with the
// opening conversation. A missing or bad file, more than 20 templates, an opening template outside 0..20
// or a picture that cannot be loaded is a run-time failure.
void LoadStageFile();
// sceneTint and actorTint from colourPreset 1..4; any other preset leaves both as they are.
void SetTintsFromColourPreset();

// Once per in-game frame after the actors: the stage-clear countdown and the spawning into free slots.
// Spawning tests slots 5..maxActiveEnemies + 4: a count that reaches past slot 15 is a run-time failure.
void UpdateEnemyWaves();
// Turns template t into a live enemy in the slot. Slots above 10 and templates that no stage file has
// filled (outside 1..filledEnemyTemplates) spawn nothing; below slot 11, a template number outside 0..20
// is a run-time failure.
void SpawnEnemy(int16_t slot, int16_t templateNumber);

// Every value of this module back to its start-up state.
void ResetStgFileState();
