// Kill bookkeeping: item drops, score, kill counters, the best-combo records and the two summons.
#include <cstdint>
#include <string>

#include "actors/tekiACT.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "state/Actors.h"
#include "state/GameState.h"

int32_t score = 0;
int16_t killsKoneko = 0;
int16_t killsSkullGold = 0;
int16_t killsLichShadow = 0;
int16_t killsChou = 0;
int16_t killsTetsu = 0;
int16_t killsMinotaur = 0;
int16_t killsScorpion = 0;

namespace {

constexpr int16_t kSurvival = 3;
constexpr int16_t kItemHealth = 1;  // every eighth kill (every twentieth in survival)
constexpr int16_t kItemRare = 2;    // 1 in 25
constexpr int16_t kItemRarer = 3;   // 1 in 70
constexpr double kDroppedItemHeight = -5;
constexpr int16_t kLeaderWeightGain = 2;
constexpr int16_t kLeaderMinionTemplate = 2;  // UMA
constexpr int16_t kRandomMinionTemplate = 3;  // UMB

const std::string kSkull = "頭骨";
const std::string kSkullBomb = "スカルゴールド爆弾";
const std::string kSkullLeader = "スカルリーダー";

struct KillCounter {
    const char* name;
    int16_t* count;
};
const KillCounter kKillCounters[] = {
    {"コネコruvo", &killsKoneko},         {"スカルゴールド", &killsSkullGold}, {"リッチ影", &killsLichShadow},
    {"チョウruvo", &killsChou},           {"テツruvo", &killsTetsu},           {"ミノタウロス", &killsMinotaur},
    {"スコーピオン", &killsScorpion},
};

int16_t Plus(int16_t value, int16_t by) { return rt::SatI16(static_cast<int64_t>(value) + by); }

void DropItem(int16_t slot, int16_t kind) {
    actorX(itemSlot) = actorX(slot);
    actorY(itemSlot) = actorY(slot);
    actorZ(itemSlot) = kDroppedItemHeight;
    actors(itemSlot).state = kind;
    actors(itemSlot).speedFactor = 0;
}

// The four rolls in order; a later success replaces an earlier one. Both random numbers are drawn at
// every kill, whoever dies.
void RollItemDrops(int16_t slot) {
    const std::string& name = actors(slot).name;
    const int32_t rareRoll = rt::RndInt(25);
    const int32_t rarerRoll = rt::RndInt(70);
    const int16_t n = enemiesToDefeat;  // before this kill; the remainder keeps its sign
    const bool survival = gameMode == kSurvival;
    if (name != kSkull && n % 8 == 3 && !survival) DropItem(slot, kItemHealth);
    if (n % 20 == 3 && survival) DropItem(slot, kItemHealth);
    if (name != kSkull && rareRoll == 3) DropItem(slot, kItemRare);
    if (name != kSkullBomb && name != kSkull && !survival && rarerRoll == 3) DropItem(slot, kItemRarer);
}

void CountKill(const std::string& name) {
    for (const KillCounter& counter : kKillCounters)
        if (name == counter.name) *counter.count = Plus(*counter.count, 1);
    if (name == kSkullLeader) enemyTemplates(1).spawnWeight = Plus(enemyTemplates(1).spawnWeight, kLeaderWeightGain);
}

void RaiseBestCombo() {
    if (comboHits(comboSlot) > bestComboHits) bestComboHits = comboHits(comboSlot);
    if (comboDamage(comboSlot) > bestComboDamage) bestComboDamage = comboDamage(comboSlot);
}

// Each free slot 6..10 in ascending order: the spawn, then where the minion starts and its drift. A
// template that no stage file has filled spawns nothing; the numbers are drawn all the same.
struct Minion {
    double x = 0, y = 0;
    float velX = 0, velY = 0;
};
template <typename Place>
void Summon(int16_t templateNumber, Place place) {
    for (int16_t s = firstMinionSlot; s <= lastEnemySlot; ++s) {
        if (actors(s).state != stateFree) continue;
        spawnEnemyHook(s, templateNumber);
        const bool spawned = actors(s).state != stateFree;
        Minion m;
        place(m);
        if (!spawned) continue;
        actorX(s) = m.x;
        actorY(s) = m.y;
        summonVelX(s) = m.velX;
        summonVelY(s) = m.velY;
    }
}

float DriftSpeed() { return static_cast<float>(rt::RndInt(4) + 1); }

}  // namespace

void BookEnemyKill(int16_t slot) {
    ActorRecord& actor = actors(slot);
    RollItemDrops(slot);
    UpdateComboRecords(slot);
    actor.state = stateFree;
    scriptMoveMode(slot) = moveNone;
    score = rt::SatI32(static_cast<int64_t>(score) + actor.scoreValue);
    enemiesToDefeat = Plus(enemiesToDefeat, -1);
    launchHeight(slot) = 0;
    if (gameMode != kSurvival) CountKill(actor.name);
}

void UpdateComboRecords(int16_t slot) {
    const int16_t state = actors(slot).state;
    // Slots above 10 have no launch state: they are never airborne.
    const bool airborne = slot <= lastScriptSlot && launchedFlag(slot) != 0;
    if (state == stateDying || (!airborne && state != stateHitStun)) RaiseBestCombo();
}

void SummonMinionsNearLeader() {
    Summon(kLeaderMinionTemplate, [](Minion& m) {
        m.x = actorX(firstEnemySlot);
        m.y = actorY(firstEnemySlot);
        m.velX = DriftSpeed();
        m.velY = DriftSpeed();
        // Towards the player.
        if (m.x > actorX(playerSlot)) m.velX = -m.velX;
        if (m.y > actorY(playerSlot)) m.velY = -m.velY;
    });
}

void SummonMinionsAtRandom() {
    Summon(kRandomMinionTemplate, [](Minion& m) {
        m.x = rt::RndInt(1000);
        m.y = rt::RndInt(150) + 200;
        m.velX = DriftSpeed();
        m.velY = DriftSpeed();
    });
}

void ResetTekiACTState() {
    score = 0;
    for (const KillCounter& counter : kKillCounters) *counter.count = 0;
}
