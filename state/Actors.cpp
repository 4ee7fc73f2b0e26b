// The actors' shared types: the actor record, the motion-script and weapon-pose records, the attached
// frame animation, the three actor tables and every per-slot array.
#include "state/Actors.h"

// Defines the storage for the shared actor state and puts it back to zero or empty on request. An
// actor is spread over parallel arrays joined by its slot number: the record sits in actors, while
// its position, script, attack and hit data sit in separate tables under the same index. The
// tables differ in length, so a slot number valid for one can lie outside another.
// ResetActorTables passes the tables in groups to ClearAll, which picks a matching Clear overload
// for each argument.
rt::Array1<ActorRecord, 0, 15> actors;
rt::Array1<ActorRecord, 0, 15> characterTable;
rt::Array1<ActorRecord, 0, 20> enemyTemplates;
int16_t enemyTemplateCount = 0;
// Can exceed enemyTemplateCount: a stage file with 8 templates followed by one with 5 leaves the
// count at 5 and this at 8, so templates 6..8 still spawn with their earlier contents.
int16_t filledEnemyTemplates = 0;

rt::Array1<double, 0, 15> actorX;
rt::Array1<double, 0, 15> actorY;
rt::Array1<double, 0, 15> actorZ;

// The slot bound is 10, not 15: actor slots 11..15 have no script row, so check against
// lastScriptSlot before indexing with an actor slot.
rt::Array2<ScriptLine, 0, 10, 0, 500> scriptLines;
int16_t playerScriptLine = 0;
int16_t playerLineTimer = 0;

rt::Array1<int16_t, 0, 15> scriptMoveMode;
rt::Array1<double, 0, 15> scriptMoveStepX;
rt::Array1<double, 0, 15> scriptMoveStepY;
rt::Array1<double, 0, 15> scriptMoveTargetX;
rt::Array1<double, 0, 15> scriptMoveTargetY;
rt::Array1<int16_t, 0, 15> scriptMoveLine;
rt::Array1<int16_t, 0, 15> scriptMoveWeaponFrame;

rt::Array2<WeaponFrame, 0, 15, 0, 200> weaponFrames;
rt::Array1<int16_t, 0, 15> weaponFrameIndex;
rt::Array1<int16_t, 0, 15> weaponFrameTimer;
int16_t weaponOffsetX = 0;
int16_t weaponOffsetY = 0;
double weaponAngle = 0;
int16_t weaponInFront = 0;

rt::Array1<int16_t, 0, 15> afterimageOn;
rt::Array1<int16_t, 0, 15> afterimageCount;
rt::Array2<double, 0, 15, 0, 100> afterimageX;
rt::Array2<double, 0, 15, 0, 100> afterimageY;
rt::Array2<double, 0, 15, 0, 100> afterimageZ;
rt::Array2<int16_t, 0, 15, 0, 100> afterimageLine;
rt::Array2<int16_t, 0, 15, 0, 100> afterimageWeaponFrame;

rt::Array1<int16_t, 0, 10> attackIndex;
rt::Array1<int16_t, 0, 20> attackActiveFrames;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxX1;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxX2;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxDepth1;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxDepth2;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxHeight1;
rt::Array2<int16_t, 0, 10, 0, 10> attackBoxHeight2;
rt::Array2<int16_t, 0, 10, 0, 10> attackDuration;
rt::Array2<int16_t, 0, 10, 0, 10> attackHitStun;
rt::Array2<int16_t, 0, 10, 0, 10> attackDamage;
rt::Array2<double, 0, 10, 0, 10> attackKnockbackX;
rt::Array2<double, 0, 10, 0, 10> attackLaunchSpeed;
rt::Array2<int16_t, 0, 10, 0, 10> attackGuardable;
rt::Array2<std::string, 0, 10, 0, 10> attackHitId;
rt::Array1<std::string, 0, 10> lastHitId;

rt::Array1<int16_t, 0, 10> hitStunFrames;
rt::Array1<double, 0, 10> knockbackSpeed;
rt::Array1<double, 0, 10> launchSpeed;
rt::Array1<double, 0, 10> launchedFlag;
rt::Array1<double, 0, 10> launchHeight;

rt::Array1<int16_t, 0, 10> invulnerableFrames;
rt::Array1<int16_t, 0, 10> glowFrames;
rt::Array1<double, 0, 10> guardGauge;

rt::Array1<int32_t, 0, 10> comboHits;
rt::Array1<int32_t, 0, 10> comboDamage;
int16_t comboSlot = 0;
int16_t comboShowFrames = 0;
int32_t bestComboHits = 0;
int32_t bestComboDamage = 0;

rt::Array1<float, 0, 10> summonVelX;
rt::Array1<float, 0, 10> summonVelY;

rt::Array2<ActorEffect, 0, 15, 0, 10> actorEffects;
rt::Array1<int16_t, 0, 15> effectAnchorSlot;
double scratchAngle = 0;

namespace {
// Back to the value-initialised element, in place (the tables are too large for a temporary copy).
template <typename T, long Lo, long Hi>
void Clear(rt::Array1<T, Lo, Hi>& a) {
    // T{} builds one element with its default member values, and Fill writes it over every entry,
    // so the temporary is one record instead of a whole table.
    a.Fill(T{});
}
template <typename T, long Lo1, long Hi1, long Lo2, long Hi2>
void Clear(rt::Array2<T, Lo1, Hi1, Lo2, Hi2>& a) {
    a.Fill(T{});
}
// Takes the plain counters and angles. For an array the overloads above are more specialised and
// win; without them this one would build a temporary of the entire table.
template <typename T>
void Clear(T& value) {
    value = T{};
}
// The fold calls Clear once per argument, left to right, so arrays and scalars can be mixed in one
// call. The Clear overloads must stay declared above this template for name lookup to find them.
template <typename... T>
void ClearAll(T&... values) {
    (Clear(values), ...);
}
}  // namespace

// The lists are kept by hand: a global added to this module keeps its old value through a reset
// until it is named here.
void ResetActorTables() {
    // The templates and filledEnemyTemplates go together, since a count left above 0 would let
    // emptied records spawn. A zeroed actor record has state 0, stateFree.
    ClearAll(actors, characterTable, enemyTemplates, enemyTemplateCount, filledEnemyTemplates);
    ClearAll(actorX, actorY, actorZ);
    ClearAll(scriptLines, playerScriptLine, playerLineTimer);
    ClearAll(scriptMoveMode, scriptMoveStepX, scriptMoveStepY, scriptMoveTargetX, scriptMoveTargetY, scriptMoveLine,
             scriptMoveWeaponFrame);
    // A zeroed pose has duration 0, which ends a pose list, so every slot's list becomes empty.
    ClearAll(weaponFrames, weaponFrameIndex, weaponFrameTimer, weaponOffsetX, weaponOffsetY, weaponAngle,
             weaponInFront);
    ClearAll(afterimageOn, afterimageCount, afterimageX, afterimageY, afterimageZ, afterimageLine,
             afterimageWeaponFrame);
    ClearAll(attackIndex, attackActiveFrames, attackBoxX1, attackBoxX2, attackBoxDepth1, attackBoxDepth2,
             attackBoxHeight1, attackBoxHeight2, attackDuration, attackHitStun, attackDamage, attackKnockbackX,
             attackLaunchSpeed, attackGuardable, attackHitId, lastHitId);
    ClearAll(hitStunFrames, knockbackSpeed, launchSpeed, launchedFlag, launchHeight);
    ClearAll(invulnerableFrames, glowFrames, guardGauge);
    ClearAll(comboHits, comboDamage, comboSlot, comboShowFrames, bestComboHits, bestComboDamage);
    ClearAll(summonVelX, summonVelY);
    // Layer 0 marks an effect entry as free, so clearing also releases all attached animations.
    ClearAll(actorEffects, effectAnchorSlot);
    scratchAngle = 0;
}
