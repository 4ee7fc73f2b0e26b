// The game state that modules of many layers read: each global declared once here, defined (and changed)
// by the module that owns it, named at each block. And the procedures of higher layers that lower modules
// call, passed in by the modules that own them.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Hook.h"

// ---- The main form (shell/FormQV) and the frame contract (state/Frame) ------------------------------------
extern int16_t screenMode;     // 1 in game, 2 title, 3 options, 4 selection, 6 title card, 7 ending, 10 game over
extern int16_t gameSubState;   // in game: 0 playing, 1 pause menu, 2 or more cut-scene bars
extern double frameClock;      // 0..255, +1 per frame
extern double halfFrameClock;  // 0..255.5, +0.5 per frame
extern int16_t cursorFrame;    // 0..15, menu cursor cell

// ---- The data folder (shell/angou) -------------------------------------------------------------------------
// The data folder: the program folder & "\temp".
extern std::string dataBasePath;

// ---- The stage globals, overwritten by each stage file (stage/stgFile) -------------------------------------
extern std::string stageName;  // base name of the stage file ("stg1", "stgEI", ...)
extern std::string stageTitle;  // empty = no title card
extern int16_t stageNumber;     // 1..6
extern int16_t hudPlateSrcX;
extern int16_t hudPlateSrcY;
extern std::string farLayerImage;    // empty = no layer; "-" = drawn from whatever its slot holds
extern std::string mainLayerImage;
extern std::string frontLayerImage;
extern int16_t stageType;  // 1, 2, 3, 4 and 30 have effects
extern std::string stageMusicName;
extern int16_t colourPreset;  // 1..4
extern int32_t walkMinX;
extern int32_t walkMinY;
extern int32_t walkMaxX;  // also the stage width
extern int32_t walkMaxY;
extern std::string openingTalk;
extern std::string playerDownTalk;
extern std::string stageClearTalk;
extern std::string bossDefeatTalk;
extern std::string bossName;
extern int16_t maxActiveEnemies;  // enemies on the field at once: slots 5 .. maxActiveEnemies + 4
extern int16_t enemiesToDefeat;   // kills still needed to clear the stage
// (The enemy templates and their count live with the actor tables.)

// ---- The player (players/TIALACTION) -----------------------------------------------------------------------
// The player's action: "", "ID", "DEF", "JUMP", "JUMB", "JUMP2", "ATK…", "J-ATK…", "ATKHUK", "ATKSTART",
// "ATKPOSE", "DAM", "J-DAM", "DOWN", "SIN".
extern std::string playerAction;

// ---- The conversation engine (screens/KAIWA) ---------------------------------------------------------------
extern int16_t conversationActive;     // 1 while a conversation runs
extern int16_t worldHidden;            // 1 = the in-game frame draws only the windows
// The shared key latch of the menus, the pause key and the conversations: a confirm key acts only while
// it is 0; only the conversation's advance counts it down while a confirm key is held.
extern int16_t menuKeyLatch;

// ---- The selection menu (screens/charaselect) and the title (screens/Title) --------------------------------
extern int16_t gameMode;           // 1 story, 2 practice, 3 survival, 4 basic, 5 extra
extern int16_t quickStartFlag;    // -1 after a start with the O key, 0 after a normal start

// ---- Procedures of higher layers, passed in by their owners before the program starts ----------------------
extern rt::Hook<void(const std::string& name)> startConversationHook;       // screens/KAIWA StartConversation
extern rt::Hook<void()> updateConversationWindowsHook;                      // screens/Window
extern rt::Hook<void(int16_t x, int16_t y, int16_t width, int16_t height)> drawScrollingFillHook;  // screens/Window
extern rt::Hook<void()> openPauseMenuHook;                                  // screens/gameOVER
extern rt::Hook<void()> enterGameOverHook;                                  // screens/gameOVER
extern rt::Hook<void()> enterStageTitleCardHook;                            // screens/stageNameWindow
extern rt::Hook<void(int16_t slot, int16_t size)> spawnWaterSplashHook;          // players/PlayerCommon
extern rt::Hook<void(int16_t slot, int16_t templateNumber)> spawnEnemyHook; // stage/stgFile SpawnEnemy
extern rt::Hook<void(int16_t slot)> resolveEnemyAttackHitsHook;             // stage/SenM
