// The first playable character, with the player state block shared by both characters.
#pragma once
#include <cstdint>
#include <string>

#include "players/PlayerCommon.h"
#include "state/GameState.h"

// ---- The player state block (one set for the whole run, shared by both characters) -------------------
// (playerAction is declared with the game state.)

// 1 while the arrow key is held.
extern int16_t rightKeyLatch;
extern int16_t leftKeyLatch;
extern int16_t upKeyLatch;
extern int16_t downKeyLatch;
extern int16_t attackKeyLatch;  // 1 while the attack key is held
extern int16_t jumpKeyLatch;    // 0 up, 1 held, 2 held after an attack cancel
extern int16_t chargeFrames;    // frames the charge key has been held
extern double playerVelocityZ;  // vertical speed in the air, negative = upwards
extern int16_t playerAirborne;  // 1 while in the air
// The queued combo step, applied at the running motion's link step, and the name of the move to show.
extern std::string queuedAction;
extern std::string queuedMotion;
extern std::string pendingMoveName;
// The move caption and its timer (drawn by the HUD).
extern std::string shownMoveName;
extern int16_t moveNameTimer;
extern int16_t chargeFlashFrames;   // the charge flash of the HUD and of the body
// The run: lives left (may reach 0 or below at a knock-out) and knock-outs suffered.
extern int16_t livesLeft;
extern int16_t defeatCount;
extern int16_t topChargeMoveCount;  // top-level charge moves done in the run

// ---- The first character's procedures ------------------------------------------------------------------

// One pass of the player in slot 1 when its motion prefix is "tia": update and drawing.
void UpdateTialFrame();
// The end of the knock-down motion: revival, the knock-out conversation, or game over.
void HandleTialKnockout();
// The keyboard to the first character's actions; once per in-game frame, before the actors move.
void ReadTialInput();
// The queued combo step becomes the action and its motion is loaded (both characters, at a REN line).
void StartQueuedCombo();
// The name of a move that starts at once goes into the move caption.
void ShowPendingMoveName();
// One pass of the pickup item (slot 3): bobbing, drawing, being taken.
void UpdatePickupItem();

void ApplyTialKnockbackSlide();
void UpdateTialHitStun();
void UpdateTialAirborneHit();
void MoveTialWalk(float& dx, float& dy);
void AnimateTialIdle();
void AnimateTialWalk();
void AnimateTialGuard();
void UpdateTialJump();
void DrawTialDeadPose();
void FinishTialMotion();
void DrawTialSprite(int16_t cellX, int16_t cellY);
void DrawTialAfterimage(int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z, int16_t line,
                        int16_t weaponFrame);
void RunTialMotionScript();

// The player state block and the module back to start-up values (tests).
void ResetTialActionState();
