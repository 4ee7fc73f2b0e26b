// The in-game frame, the HUD and the damage numbers.
#pragma once

void RunGameFrame();
