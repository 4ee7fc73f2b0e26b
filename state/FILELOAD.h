// start.ini and scr.ini: settings, unlocks, last selections and rankings.
#pragma once
#include <cstdint>

#include "runtime/Arrays.h"

// start.ini
extern int32_t bgmVolume;         // 0..10000
extern int32_t seVolume;          // hundredths of a decibel, -10000..0
extern int32_t voiceVolume;       // hundredths of a decibel, -10000..0
extern int16_t scenarioVoiceOff;  // 1 = conversation voices off
extern int16_t difficulty;        // 0 easy, 1 normal, 2 hard
extern int16_t effectsLevel;      // 0 full, 1 fewer particles, 2 also no optional background effects
extern int16_t unlockedSpLevel;   // 1..6
extern rt::Array1<int16_t, 0, 3> selectedWeapon;               // element 1: the player's weapon 1..10
extern rt::Array2<int16_t, 0, 3, 0, 10> weaponsOwned;          // (1, 1..10)
extern rt::Array1<int16_t, 0, 3> selectedCostume;              // element 1
extern rt::Array1<int16_t, 0, 3> costumesUnlocked;             // element 1: 1..4
extern int16_t selectedCompanion;                              // 0 none, 1..5
extern rt::Array1<int16_t, 0, 5> companionsUnlocked;           // 1..5

// scr.ini. Only ranks 1..3 of modes 1..7 and of characters 1..characterCount are stored; rank 4 is the
// slot the ranking update writes a new value into before sorting it in.
extern rt::Array2<int32_t, 0, 10, 0, 4> scoreRanking;          // (game mode, rank)
extern int16_t characterCount;                                 // selectable characters, at most 30
// (character row, rank): each value as the number that was read or computed.
extern rt::Array2<double, 0, 30, 0, 4> comboHitsRanking;
extern rt::Array2<double, 0, 30, 0, 4> comboDamageRanking;

// Not stored: set to 1 by the load.
extern int16_t spLevel;
extern int16_t startSpLevel;

// True once both files have been read completely; only then does the shut-down save them.
extern bool settingsLoaded;

// Reads both files from the program folder. A missing file, a missing item, an item that does not fit its
// variable or a characterCount above 30 is a run-time failure, and settingsLoaded stays false. A count
// below 1 reads and writes no combo lines.
void LoadSettingsAndScores();
// Writes both files, each replacing the old one only when it is complete. A file that cannot be written is
// reported on standard error and is a run-time failure (the old file stays whole).
void SaveSettingsAndScores();
void ResetSettingsState();
