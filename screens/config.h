// The options screen and the player's figure textures.
#pragma once
#include <cstdint>

extern int16_t optionsCursor;     // item 1..optionsItemCount
extern int16_t optionsItemCount;  // 8, or 9 once more than one costume is unlocked
extern int16_t optionsUpRepeat;
extern int16_t optionsDownRepeat;
extern int16_t optionsLeftRepeat;
extern int16_t optionsRightRepeat;

// Called by the title screen (its second item).
void EnterOptionsScreen();
// One frame of the options screen (screen mode 3).
void RunOptionsFrame();
void HandleOptionsInput();
void DrawOptionsScreen();

// The figure sheet (texture 10) and, for the first character, the held weapon (texture 11) of the slot's
// character in the chosen costume and weapon. A picture that cannot be loaded leaves its texture empty.
void LoadPlayerFigureTextures(int16_t slot);

// Every value of this module back to its start-up state.
void ResetConfigState();
