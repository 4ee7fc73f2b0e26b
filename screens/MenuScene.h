// The scene a menu screen shows the player in: a 1024 × 480 walk area, the view at its left edge, the
// player standing and facing as in its sheet, with no move, glow or key held.
#pragma once

void PlacePlayerInMenuScene(double x, double y);
