// The actors' shared types: the actor record, the motion-script and weapon-pose records, the attached
// frame animation, the three actor tables and every per-slot array.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"

// Slot roles. The actor table and the 16-entry arrays have slots 0..15; the arrays of motion scripts,
// attacks and hit reactions have slots 0..10 only.
constexpr int16_t playerSlot = 1;
constexpr int16_t itemSlot = 3;        // the pickup item; its state is the item kind 0..3
constexpr int16_t companionSlot = 4;
constexpr int16_t firstEnemySlot = 5;  // also the leader the summon command UMA starts from
constexpr int16_t firstMinionSlot = 6;
constexpr int16_t lastEnemySlot = 10;
constexpr int16_t lastScriptSlot = 10;
constexpr int16_t lastActorSlot = 15;

// Actor states.
constexpr int16_t stateFree = 0;
constexpr int16_t stateNeutral = 1;
constexpr int16_t stateWalking = 2;
constexpr int16_t stateActing = 5;
constexpr int16_t stateHitStun = 41;
constexpr int16_t stateEvading = 43;
constexpr int16_t stateDying = -1;

// One actor: the live actors, the selectable characters and the stage's enemy templates.
struct ActorRecord {
    int16_t maxHp = 0;  // item slot: bobbing direction (1 rising)
    std::string name;
    int16_t scriptLine = 0;
    int16_t lineTimer = 0;
    int16_t state = 0;  // item slot: item kind
    int16_t hp = 0;
    std::string motionPrefix;
    std::string textureName;
    int16_t bodyWidth = 0;
    int16_t bodyHeight = 0;
    int16_t facing = 0;        // 0 as in the sheet, 1 mirrored
    int16_t textureIndex = 0;  // enemies: texture-cache entry + 19
    float speedFactor = 0;     // item slot: bobbing offset -1..+1
    std::string weaponTexture;  // "W000" = no weapon
    int32_t scoreValue = 0;
    int16_t thinkRange = 0;
    int16_t spawnOffsetX = 0;  // templates: 0 no position, 999 random near the player, else player x + value
    int16_t spawnOffsetY = 0;  // templates: -999 random depth, else player y + value
    int16_t spawnWeight = 0;   // templates: percent weight in the wave choice
    float powerFactor = 0;     // slot 1: damage multiplier of the player's attacks
};

// One parsed motion-script line (lines 1..500 of a script slot).
struct ScriptLine {
    int16_t code = 0;  // command code; 0 empty, 98 a one-shot command already run
    int16_t cellWidth = 0;
    int16_t cellHeight = 0;
    int16_t cellX = 0;
    int16_t cellY = 0;
    int16_t anchorX = 0;
    int16_t anchorY = 0;
    int16_t duration = 0;
    std::string name;
    double yAdjust = 0;
    int16_t extraArg = 0;
};

// One pose of the held weapon (entries 1..200 of a slot); a duration of 0 or less ends the list.
struct WeaponFrame {
    int16_t firstValue = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t duration = 0;
    double angle = 0;        // radians
    int16_t drawBehind = 0;  // 1 = drawn before the body
};

// A frame animation attached to an actor (entries 1..10 per slot); frames 1..100.
struct ActorEffect {
    int16_t frame = 0;
    int16_t frameTimer = 0;
    int16_t layer = 0;  // 0 free, 2 behind the owner, 3 in front
    rt::Array1<int16_t, 0, 100> offsetX;
    rt::Array1<int16_t, 0, 100> offsetY;
    int16_t velocityX = 0;
    int16_t velocityY = 0;
    rt::Array1<int16_t, 0, 100> srcLeft;
    rt::Array1<int16_t, 0, 100> srcTop;
    int16_t x = 0;
    int16_t y = 0;
    rt::Array1<int16_t, 0, 100> srcSize;
    rt::Array1<uint32_t, 0, 100> colour;  // ARGB; 0 invisible
    rt::Array1<double, 0, 100> scale;
    rt::Array1<int16_t, 0, 100> frameDuration;  // 0 = the animation has ended before this frame
    int16_t additive = 0;
    int16_t texture = 0;  // 100..109
};

// The three tables.
extern rt::Array1<ActorRecord, 0, 15> actors;
extern rt::Array1<ActorRecord, 0, 15> characterTable;  // 1..3 the selectable characters
extern rt::Array1<ActorRecord, 0, 20> enemyTemplates;  // 1..enemyTemplateCount
extern int16_t enemyTemplateCount;
// Templates 1..filledEnemyTemplates hold what some stage file read into them: a template keeps what it held
// until a later stage file fills it again, so one above the current count still spawns.
extern int16_t filledEnemyTemplates;

// Position.
extern rt::Array1<double, 0, 15> actorX;
extern rt::Array1<double, 0, 15> actorY;  // ground depth: the screen line of the feet
extern rt::Array1<double, 0, 15> actorZ;  // height, negative = raised

// Motion-script cursor (the record's scriptLine and lineTimer; the player's runners keep slot 1's here).
extern rt::Array2<ScriptLine, 0, 10, 0, 500> scriptLines;
extern int16_t playerScriptLine;
extern int16_t playerLineTimer;

// Scripted moves (MOVC, MOVB).
extern rt::Array1<int16_t, 0, 15> scriptMoveMode;  // 0 none, 1 constant speed, 2 arrive in frames
extern rt::Array1<double, 0, 15> scriptMoveStepX;
extern rt::Array1<double, 0, 15> scriptMoveStepY;
extern rt::Array1<double, 0, 15> scriptMoveTargetX;
extern rt::Array1<double, 0, 15> scriptMoveTargetY;
extern rt::Array1<int16_t, 0, 15> scriptMoveLine;
extern rt::Array1<int16_t, 0, 15> scriptMoveWeaponFrame;

// Weapon pose: the slot's pose list and cursor, and the pose of the actor about to be drawn.
extern rt::Array2<WeaponFrame, 0, 15, 0, 200> weaponFrames;
extern rt::Array1<int16_t, 0, 15> weaponFrameIndex;
extern rt::Array1<int16_t, 0, 15> weaponFrameTimer;
extern int16_t weaponOffsetX;
extern int16_t weaponOffsetY;
extern double weaponAngle;
extern int16_t weaponInFront;  // 1 = drawn after the body

// Afterimage trail (ZAN to ZANEND); history step k = 1 the newest, 1..100.
extern rt::Array1<int16_t, 0, 15> afterimageOn;
extern rt::Array1<int16_t, 0, 15> afterimageCount;
extern rt::Array2<double, 0, 15, 0, 100> afterimageX;
extern rt::Array2<double, 0, 15, 0, 100> afterimageY;
extern rt::Array2<double, 0, 15, 0, 100> afterimageZ;
extern rt::Array2<int16_t, 0, 15, 0, 100> afterimageLine;
extern rt::Array2<int16_t, 0, 15, 0, 100> afterimageWeaponFrame;

// Attacks: (slot, column k) for the k-th DAM line of the slot's script.
extern rt::Array1<int16_t, 0, 10> attackIndex;
extern rt::Array1<int16_t, 0, 20> attackActiveFrames;  // slots 0..10 used
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxX1;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxX2;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxDepth1;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxDepth2;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxHeight1;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackBoxHeight2;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackDuration;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackHitStun;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackDamage;
extern rt::Array2<double, 0, 10, 0, 10> attackKnockbackX;
extern rt::Array2<double, 0, 10, 0, 10> attackLaunchSpeed;
extern rt::Array2<int16_t, 0, 10, 0, 10> attackGuardable;
extern rt::Array2<std::string, 0, 10, 0, 10> attackHitId;
extern rt::Array1<std::string, 0, 10> lastHitId;

// Hit reaction.
extern rt::Array1<int16_t, 0, 10> hitStunFrames;
extern rt::Array1<double, 0, 10> knockbackSpeed;
extern rt::Array1<double, 0, 10> launchSpeed;
extern rt::Array1<double, 0, 10> launchedFlag;  // 1.0 from a hit until back on the ground
extern rt::Array1<double, 0, 10> launchHeight;  // <= 0

// Player protections (element 1).
extern rt::Array1<int16_t, 0, 10> invulnerableFrames;
extern rt::Array1<int16_t, 0, 10> glowFrames;
extern rt::Array1<double, 0, 10> guardGauge;  // 0..250

// Combo records.
extern rt::Array1<int32_t, 0, 10> comboHits;    // per target slot
extern rt::Array1<int32_t, 0, 10> comboDamage;  // per target slot
extern int16_t comboSlot;
extern int16_t comboShowFrames;
extern int32_t bestComboHits;
extern int32_t bestComboDamage;

// Summons: a minion's drift in pixels per frame.
extern rt::Array1<float, 0, 10> summonVelX;
extern rt::Array1<float, 0, 10> summonVelY;

// Attached effects.
extern rt::Array2<ActorEffect, 0, 15, 0, 10> actorEffects;
extern rt::Array1<int16_t, 0, 15> effectAnchorSlot;

// The shared scratch angle in degrees: the direction of a new kind-3 particle, or of a constant-speed
// scripted move. Nothing reads it after the call that set it.
extern double scratchAngle;

// Every table and per-slot array back to its start-up value (zero or empty).
void ResetActorTables();
