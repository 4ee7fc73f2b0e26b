// Hit resolution both ways: the player's and the companion's attack boxes against the enemies, and the
// enemies' attack boxes against the player, with guards, hurts and knock-outs.
#pragma once
#include <cstdint>

// Once per frame: the live attack box of the player (slot 1) against enemy slots 5..10. An armed attack
// is tested for as many frames as its duration; each target is hit at most once per attack identity.
void ResolvePlayerAttackHits();
// The same for the companion (slot 4), without the weapon's reach, combos, score or damage numbers.
void ResolveCompanionAttackHits();

// The live attack box of enemy slot 5..10 against the player: nothing, a guard, a broken guard or a hurt.
// The caller counts the attack's duration down.
void ResolveEnemyAttackHits(int16_t slot);
// A successful guard against the attack of the slot: voice, sound, guard motion, spark, push-back, a
// longer invulnerability, and the attack's damage entry halved.
void HandlePlayerGuard(int16_t slot);
// The attack of the slot hurts or knocks out the player, unless the player is down or invulnerable.
void ApplyPlayerDamage(int16_t slot);

// The module keeps no state of its own: everything it reads and writes lives in the actor tables and in
// the player's and the run's state.
