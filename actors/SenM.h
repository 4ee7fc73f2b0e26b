// Hit resolution both ways.
#pragma once

// The player's live attack box against enemy slots 5..10.
void ResolvePlayerAttackHits();
// The companion's live attack box against enemy slots 5..10.
void ResolveCompanionAttackHits();
