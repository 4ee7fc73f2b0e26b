// The second playable character: its keyboard reader, frame, hit reaction, animations, runner and drawing.
#pragma once
#include <cstdint>

// The second character's keyboard reader.
void ReadMoriInput();
// One pass of the player in slot 1 when its motion prefix is "mor": update and drawing.
void UpdateMoriFrame();

void ApplyMoriKnockbackSlide();
void UpdateMoriHitStun();
void UpdateMoriAirborneHit();
void MoveMoriWalk(float& dx, float& dy);
void AnimateMoriIdle();
void AnimateMoriWalk();
void AnimateMoriGuard();
void UpdateMoriJump();
void UpdateMoriDoubleJump();
void DrawMoriDeadPose();
void FinishMoriMotion();
void HandleMoriKnockout();
void DrawMoriSprite(int16_t cellX, int16_t cellY);
void DrawMoriAfterimage(int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                        int16_t weaponFrame);
void RunMoriMotionScript();
