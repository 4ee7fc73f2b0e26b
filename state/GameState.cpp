// The hooks of the game state: each one set by the module that owns its procedure.
#include "state/GameState.h"

rt::Hook<void(const std::string& name)> startConversationHook{"StartConversation"};
rt::Hook<void()> updateConversationWindowsHook{"UpdateConversationWindows"};
rt::Hook<void(int16_t x, int16_t y, int16_t width, int16_t height)> drawScrollingFillHook{"DrawScrollingFill"};
rt::Hook<void()> openPauseMenuHook{"OpenPauseMenu"};
rt::Hook<void()> enterGameOverHook{"EnterGameOver"};
rt::Hook<void()> enterStageTitleCardHook{"EnterStageTitleCard"};
rt::Hook<void(int16_t slot, int16_t size)> spawnWaterSplashHook{"SpawnWaterSplash"};
rt::Hook<void(int16_t slot, int16_t templateNumber)> spawnEnemyHook{"SpawnEnemy"};
rt::Hook<void(int16_t slot)> resolveEnemyAttackHitsHook{"ResolveEnemyAttackHits"};
