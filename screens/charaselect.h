// The selection menu: mode, character, weapon and companion, its drawing and the rankings it shows.
#pragma once
#include <cstdint>

#include "runtime/Arrays.h"
#include "state/GameState.h"

extern int16_t selectedCharacter;  // 1..characterCount (gameMode is declared with the game state)

// Menu state.
extern int16_t selectRow;          // 1 back, 2 character, 3 mode, 4 weapon, 5 companion and start
extern int16_t modeCount;          // 5
extern int16_t previousCharacter;  // the carousel neighbours of selectedCharacter (wrapping)
extern int16_t nextCharacter;
// Characters the carousel offers: the first characterCount entries that have a controller (the first two);
// never fewer than one. Set on entering the menu.
extern int16_t selectableCharacterCount;
// The portrait slide: 0 none; +1 .. +16 towards the next character, -1 .. -16 towards the previous one.
extern int16_t characterSlide;
extern int16_t unlockedCompanionCount;  // companions 1..5 unlocked, counted on entering the menu
extern int16_t startCountdown;          // frames until the chosen mode starts; 0 = no start under way
extern int16_t selectUpRepeat;
extern int16_t selectDownRepeat;
extern int16_t selectLeftRepeat;
extern int16_t selectRightRepeat;
// Top-left corners: element 1 the portrait panel (278, 90), element 2 the mode panel (50, 250).
extern rt::Array1<int16_t, 0, 2> selectPanelX;
extern rt::Array1<int16_t, 0, 2> selectPanelY;

// Called by the title screen (its first item).
void EnterSelectionMenu();
// One frame of the menu (screen mode 4).
void RunSelectionMenuFrame();
// The keys of one frame, while no start is under way.
void HandleSelectionInput();
// The end of the start countdown: the chosen mode's first stage.
void StartSelectedMode();
// Portrait textures 40 (next), 41 (selected), 42 (previous): mode 2 loads all three; 0 after a slide to the
// previous character and 1 after a slide to the next one move two of them and load the third.
void LoadCharacterPortraits(int16_t mode);
void InitCharacterTable();
// The chosen entry of the character table into the player's record (slot 1).
void ApplySelectedCharacter();
// The companion's record (slot 4), sheet and idle motion from selectedCompanion.
void SetUpCompanion();
void SelectPreviousWeapon();
void SelectNextWeapon();
void SelectPreviousCompanion();
void SelectNextCompanion();

// The menu's picture once per frame: portraits, mode buttons, previews, the row's text and rankings.
void DrawSelectionMenu();

// Every value of this module back to its start-up state.
void ResetCharaselectState();
