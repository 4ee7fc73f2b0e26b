// The second playable character: its player frame, hit reaction, animations, runner and drawing.
#include "players/MORIACTION.h"

#include "players/PlayerCommon.h"

void UpdateMoriFrame() { UpdatePlayerFrame(moriCharacter); }
void ApplyMoriKnockbackSlide() { ApplyPlayerKnockbackSlide(); }
void UpdateMoriHitStun() { UpdatePlayerHitStun(moriCharacter); }
void UpdateMoriAirborneHit() { UpdatePlayerAirborneHit(moriCharacter); }
void MoveMoriWalk(float& dx, float& dy) { MovePlayerWalk(moriCharacter, dx, dy); }
void AnimateMoriIdle() { AnimatePlayerIdle(moriCharacter); }
void AnimateMoriWalk() { AnimatePlayerWalk(moriCharacter); }
void AnimateMoriGuard() { AnimatePlayerGuard(moriCharacter); }
void UpdateMoriJump() { UpdatePlayerJump(moriCharacter); }
void UpdateMoriDoubleJump() { UpdatePlayerDoubleJump(moriCharacter); }
void DrawMoriDeadPose() { DrawPlayerDeadPose(moriCharacter); }
void FinishMoriMotion() { FinishPlayerMotion(moriCharacter); }
void HandleMoriKnockout() { HandlePlayerKnockout(moriCharacter); }
void DrawMoriSprite(int16_t cellX, int16_t cellY) { DrawPlayerSprite(moriCharacter, cellX, cellY); }
void DrawMoriAfterimage(int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                        int16_t) {
    DrawPlayerAfterimage(moriCharacter, cellX, cellY, alpha, x, y, z, line);
}
void RunMoriMotionScript() { RunPlayerMotionScript(moriCharacter); }
