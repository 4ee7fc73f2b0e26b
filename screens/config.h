// The options screen and the player's figure textures.
#pragma once

void EnterOptionsScreen();
void RunOptionsFrame();
void LoadPlayerFigureTextures(int slot);
