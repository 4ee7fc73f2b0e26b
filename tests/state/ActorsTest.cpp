/*
 * Checks the bounds and the reset of the shared actor tables. The accessors return references into
 * storage that outlives a test, so the first test writes to accepted slots and expects
 * rt::RuntimeFailure just past the ends. The second fills a sample of tables and single values,
 * calls ResetActorTables and expects zeros and empty strings.
 */
#include <gtest/gtest.h>

#include "runtime/Failure.h"
#include "state/Actors.h"

TEST(Actors, ScriptAndCombatArraysStopAtSlot10) {
    ResetActorTables();
    actors(15).state = 1;
    actorX(15) = 1.0;
    afterimageX(15, 100) = 1.0;
    actorEffects(15, 10).layer = 2;
    scriptLines(10, 500).code = 1;
    attackActiveFrames(20) = 1;  // the one attack array declared wider than its slots
    // attackDamage is tried with 11 in either position, so both of its indexes are covered.
    EXPECT_THROW(scriptLines(11, 1), rt::RuntimeFailure);
    EXPECT_THROW(attackDamage(11, 1), rt::RuntimeFailure);
    EXPECT_THROW(attackDamage(1, 11), rt::RuntimeFailure);
    EXPECT_THROW(hitStunFrames(11), rt::RuntimeFailure);
    EXPECT_THROW(weaponFrames(0, 201), rt::RuntimeFailure);
    EXPECT_THROW(enemyTemplates(21), rt::RuntimeFailure);
    EXPECT_THROW(actors(16), rt::RuntimeFailure);
}

TEST(Actors, ResetClearsTablesAndSingleValues) {
    // The values are positional: adding or moving a field of ActorRecord shifts them.
    actors(1) = ActorRecord{250, "ティアル", 3, 4, 1, 200, "tia", "tial", 100, 128, 1, 10, 1.0f, "W001", 5, 6, 7, 8, 9, 1.5f};
    enemyTemplateCount = 3;
    filledEnemyTemplates = 3;
    scriptLines(1, 1) = ScriptLine{1, 2, 3, 4, 5, 6, 7, 8, "x", 1.5, 9};
    weaponFrames(1, 1).angle = 0.5;
    weaponOffsetX = 4;
    weaponAngle = 1.0;
    playerScriptLine = 7;
    attackHitId(5, 1) = "a 5";
    lastHitId(5) = "a 5";
    // Effect data is nested inside a table entry, so the reset has to reach the colours as well as
    // the layer.
    actorEffects(1, 1).colour(100) = 0xFFFFFFFF;
    actorEffects(1, 1).layer = 3;
    bestComboDamage = 999;
    summonVelX(6) = 2.5f;

    ResetActorTables();

    EXPECT_EQ(actors(1).name, "");
    EXPECT_EQ(actors(1).maxHp, 0);
    EXPECT_EQ(actors(1).powerFactor, 0.0f);
    EXPECT_EQ(enemyTemplateCount, 0);
    EXPECT_EQ(filledEnemyTemplates, 0);
    EXPECT_EQ(scriptLines(1, 1).code, 0);
    EXPECT_EQ(scriptLines(1, 1).name, "");
    EXPECT_EQ(weaponFrames(1, 1).angle, 0.0);
    EXPECT_EQ(weaponOffsetX, 0);
    EXPECT_EQ(weaponAngle, 0.0);
    EXPECT_EQ(playerScriptLine, 0);
    EXPECT_EQ(attackHitId(5, 1), "");
    EXPECT_EQ(lastHitId(5), "");
    EXPECT_EQ(actorEffects(1, 1).colour(100), 0u);
    EXPECT_EQ(actorEffects(1, 1).layer, 0);
    EXPECT_EQ(bestComboDamage, 0);
    EXPECT_EQ(summonVelX(6), 0.0f);
}
