// The player frame, knock-back and hit stun, movement and hand-made animations, the motion-script runner
// and the drawing, written once for both playable characters with each character's differences as data.
#pragma once
#include <cstdint>

#include "actors/tekiACT.h"

// The box a hand-made animation writes into the current script line: the drawing crops and places the
// body by it.
struct CellBox {
    int16_t width;
    int16_t height;
    int16_t anchorX;
    int16_t anchorY;
};

// One cell of the figure sheet (texture 10) with the weapon pose shown with it.
struct CellPose {
    int16_t cellX;
    int16_t cellY;
    int16_t weaponX;
    int16_t weaponY;
    double weaponAngle;
};

// How a hand-made animation steps its frames: the tick counts while the sub-state lets it (every sub-state
// but the pause, or play only); a frame lasts `ticks` ticks; frame wrapLimit becomes restartFrame.
struct FrameStep {
    int16_t ticks;
    int16_t wrapLimit;
    int16_t restartFrame;
    bool playOnly;
};

// A walking step in pixels per pass before the speed scaling.
struct WalkStep {
    float dx;
    float dy;
};

// Air control: pixels per pass towards the facing, away from it, and in depth.
struct AirControl {
    double forward;
    double backward;
    double depth;
};

// The jump sprite, by the key held: 0 neither, 1 the backward key, 2 the forward key.
struct JumpCells {
    CellPose rising[3];
    CellPose falling[3];
    CellPose fallingAlternate[3];  // while falling on frames whose number Mod 4 is 0 or 1
    bool forwardFallWidensBox;     // the forward falling cell is 100 × 128
};

// Everything in which the two characters' frame, animations, runner and drawing differ.
struct PlayerCharacter {
    const char* prefix;
    bool hasWeapon;

    // The frame: walking steps, in the order left+up, left+down, left, right+up, right+down, right, up, down.
    WalkStep walkSteps[8];
    double depthStep;               // Up and Down during a scripted move
    bool idleWhenLatchesEqual;      // idle rule: all four latches equal (else: none of them is 1)
    bool idleRestartsAnimation;     // the idle rule also sets frame 0 and forces the next step
    bool emptyGuardForcesAdvance;   // a guard dropped by an empty gauge forces the next step
    bool hasDoubleJump;

    // Walking.
    bool walkSpeedBoost;  // slow weapons walk a little faster
    CellBox standBox;     // idle, guard, jump (and the falling double jump)
    CellBox walkBox;
    FrameStep idleStep;
    CellPose idleFrames[12];
    int16_t idleFrameCount;
    int16_t walkRow;  // cell y of the walk row; frame f is at x 100 × f
    CellPose walkPoses[9];
    bool walkWidensFirst;  // each walk call widens the current box and brings a high frame to 0 first

    // Guard: frames 0..4 and "5 and above"; the step sound on one frame.
    CellPose guardFrames[6];
    int16_t guardSoundFrame;

    // Jumps.
    AirControl jumpControl;
    bool jumpNarrowsBoxFirst;  // each jump pass writes width 64 and anchor -32 before the frame step
    JumpCells jumpCells;
    AirControl doubleJumpControl;
    CellBox spinBox;
    CellPose spinFrames[4];

    // The dead pose, the end of a move and the revival.
    CellPose deadPose;
    double fallStartVelocity;  // the end of a move in the air falls from this speed
    bool standWritesBox;       // the end of a move on the ground: frame 1 and the box, else frame 0 forced
    const char* revivalMotion;

    // The runner.
    bool chainBeforeEnd;  // CHAIN tested before END, whose call goes on (and empties the queue)
    AfterimageDrawer drawGhost;
};

extern const PlayerCharacter tialCharacter;
extern const PlayerCharacter moriCharacter;

// ---- Player frame and dispatch --------------------------------------------------------------------------
void UpdatePlayerFrame(const PlayerCharacter& c);

// ---- Knock-back, airborne hits, hit stun, water splash --------------------------------------------------
void ApplyPlayerKnockbackSlide();
void UpdatePlayerHitStun(const PlayerCharacter& c);
void UpdatePlayerAirborneHit(const PlayerCharacter& c);
// The water splash of any actor slot 0..15; size 1, 2 or 3 (any other size makes only the particles).
void SpawnWaterSplash(int16_t slot, int16_t size);

// ---- Movement, hand-made animations, jumps, knock-out --------------------------------------------------
void MovePlayerWalk(const PlayerCharacter& c, float& dx, float& dy);
void AnimatePlayerIdle(const PlayerCharacter& c);
void AnimatePlayerWalk(const PlayerCharacter& c);
void AnimatePlayerGuard(const PlayerCharacter& c);
void UpdatePlayerJump(const PlayerCharacter& c);
void UpdatePlayerDoubleJump(const PlayerCharacter& c);
void DrawPlayerDeadPose(const PlayerCharacter& c);
// Gravity, landing and the end of the air state, for whichever character is in slot 1.
void ApplyPlayerGravity();
void FinishPlayerMotion(const PlayerCharacter& c);
// Back to standing with the latches released, before the hit resolution sets the hit action.
void ResetPlayerAction();
void HandlePlayerKnockout(const PlayerCharacter& c);
// The companion joins in with its "waz3" move when one is chosen and its state is at most maxState.
void StartCompanionAssist(int16_t maxState);

// ---- Drawing ---------------------------------------------------------------------------------------------
void DrawPlayerSprite(const PlayerCharacter& c, int16_t cellX, int16_t cellY);
void DrawPlayerAfterimage(const PlayerCharacter& c, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y,
                          double z, int16_t line);

// ---- Motion-script runner --------------------------------------------------------------------------------
void RunPlayerMotionScript(const PlayerCharacter& c);
