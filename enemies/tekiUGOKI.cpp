// Enemy update core: per-frame update and name dispatch, knock-back, hit stun, texture cache, kinds engine.
#include "enemies/tekiUGOKI.h"

#include <cmath>

#include "actors/tekiACT.h"
#include "enemies/tekiPOI.h"
#include "platform/DX3DM.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "state/Actors.h"
#include "state/Frame.h"
#include "state/GameState.h"

rt::Array1<std::string, 0, 10> enemyTextureNames;
rt::Array1<int16_t, 0, 10> enemyTextureAges;

namespace {

constexpr double kDespawnDistance = 1500;
constexpr double kGravity = 0.5;        // per frame, whatever the actor's speed factor
constexpr double kSlideFriction = 0.5;  // per frame
constexpr int16_t kEffectsBehind = 2;
constexpr int16_t kEffectsInFront = 3;

void DrawEffectsOnLayer(int16_t slot, int16_t layer) {
    for (int16_t entry = 1; entry <= 10; ++entry)
        if (actorEffects(slot, entry).layer == layer) DrawActorEffect(slot, entry);
}

void CountDownAttackWindow(int16_t slot) {
    if (attackActiveFrames(slot) > 0) {
        attackActiveFrames(slot) -= 1;
        resolveEnemyAttackHitsHook(slot);
    }
}

void StartMotion(int16_t slot, const std::string& suffix, int16_t state) {
    LoadMotionScript(slot, actors(slot).motionPrefix + suffix);
    actors(slot).state = state;
}

}  // namespace

// ---- The update ---------------------------------------------------------------------------------------

void UpdateEnemy(int16_t slot) {
    if (std::abs(actorX(playerSlot) - actorX(slot)) > kDespawnDistance) {
        actors(slot).state = stateFree;
        scriptMoveMode(slot) = 0;
        return;
    }
    DrawEffectsOnLayer(slot, kEffectsBehind);
    CountDownAttackWindow(slot);
    if (conversationActive == 1) {
        // Every name, matched or not: the motion plays on, but no facing, decision or hit stun.
        ApplyKnockbackPhysics(slot);
        RunActorScript(slot);
    } else {
        // Every test is made, also after one has matched; no name matches two of them.
        for (const EnemyKind& kind : EnemyKinds())
            for (const KindName& test : kind.names)
                if (KindNameMatches(actors(slot).name, test)) RunEnemyKind(slot, kind);
    }
    DrawEffectsOnLayer(slot, kEffectsInFront);
}

void ApplyKnockbackPhysics(int16_t slot) {
    if (gameSubState != 0) return;
    if (launchedFlag(slot) == 1.0) {
        launchSpeed(slot) += kGravity;
        launchHeight(slot) += launchSpeed(slot);
    }
    if (launchHeight(slot) > 0) {
        launchSpeed(slot) = 0;
        launchedFlag(slot) = 0;
        launchHeight(slot) = 0;
    }
    if (knockbackSpeed(slot) > 0) {
        actorX(slot) += knockbackSpeed(slot);
        knockbackSpeed(slot) -= kSlideFriction;
        if (knockbackSpeed(slot) <= 0) knockbackSpeed(slot) = 0;
    }
    if (knockbackSpeed(slot) < 0) {
        actorX(slot) += knockbackSpeed(slot);
        knockbackSpeed(slot) += kSlideFriction;
        if (knockbackSpeed(slot) >= 0) knockbackSpeed(slot) = 0;
    }
}

void UpdateHitStun(int16_t slot) {
    if (gameSubState == 0) {
        hitStunFrames(slot) = rt::SatI16(static_cast<int64_t>(hitStunFrames(slot)) - 1);
        if (hitStunFrames(slot) < 1 && actors(slot).state >= 1) {
            lastHitId(slot) = "";
            StartMotion(slot, "kam1", stateNeutral);
            UpdateComboRecords(slot);
        }
    }
    RunActorScript(slot);
}

// ---- The enemy texture cache --------------------------------------------------------------------------

namespace {

// A load failure of any kind leaves the texture slot as it was.
void LoadEnemyPicture(int textureSlot, const std::string& file) {
    try {
        LoadTexture(textureSlot, dataBasePath + "\\cg\\" + file, kEnemyColourKey, TextureFilter::Linear);
    } catch (const rt::RuntimeFailure&) {
    }
}

// An entry is in use while a live or dying enemy shows its picture. An actor with an empty texture name
// uses no entry, so never-filled entries are never held.
bool EnemyTextureEntryInUse(int16_t entry) {
    const std::string& held = enemyTextureNames(entry);
    for (int16_t k = firstEnemySlot; k <= lastEnemySlot; ++k) {
        const ActorRecord& a = actors(k);
        const bool present = a.state >= 1 || a.state == stateDying;
        if (present && !a.textureName.empty() && a.textureName == held) return true;
    }
    return false;
}

void FillEnemyTextureEntry(int16_t slot, int16_t entry, const std::string& name) {
    actors(slot).textureIndex = static_cast<int16_t>(entry + kEnemyTextureFirstSlot - 1);
    enemyTextureNames(entry) = name;
    LoadEnemyPicture(entry + kEnemyTextureFirstSlot - 1, name + "1.qnn");
}

// One pass of the search: 1 a hit, 0 a miss filled into the victim, 2 the victim was refused.
int16_t SearchEnemyTextures(int16_t slot, const std::string& wanted) {
    for (int16_t e = 1; e <= kEnemyTextureEntries; ++e)
        enemyTextureAges(e) = rt::SatI16(static_cast<int64_t>(enemyTextureAges(e)) + 1);
    for (int16_t e = 1; e <= kEnemyTextureEntries; ++e) {
        if (enemyTextureNames(e) == wanted) {
            enemyTextureAges(e) = 0;
            actors(slot).textureIndex = static_cast<int16_t>(e + kEnemyTextureFirstSlot - 1);
            return 1;
        }
    }
    // Least recently used, lowest entry among equal ages; an entry of age 0 is never chosen.
    int16_t oldest = 0;
    int16_t maxAge = 0;
    for (int16_t e = 1; e <= kEnemyTextureEntries; ++e) {
        if (maxAge < enemyTextureAges(e) && enemyTextureNames(e) != actors(slot).textureName) {
            oldest = e;
            maxAge = enemyTextureAges(e);
        }
    }
    const int16_t found = (oldest == 0 || EnemyTextureEntryInUse(oldest)) ? 2 : 0;
    enemyTextureAges(oldest) = 0;  // also when refused: the next pass passes it over
    if (found != 2) FillEnemyTextureEntry(slot, oldest, wanted);
    return found;
}

}  // namespace

void AssignEnemyTextures(int16_t slot, int16_t templateIndex) {
    const std::string wanted = enemyTemplates(templateIndex).textureName;
    int16_t found = 2;
    for (int16_t pass = 1; pass <= kEnemyTexturePasses && found == 2; ++pass) {
        found = SearchEnemyTextures(slot, wanted);
        DoEvents();
    }
    if (found == 2) {
        // Every pass was refused: the oldest entry no enemy shows, or no picture at all.
        int16_t oldest = 0;
        int16_t maxAge = -1;
        for (int16_t e = 1; e <= kEnemyTextureEntries; ++e) {
            if (!EnemyTextureEntryInUse(e) && maxAge < enemyTextureAges(e)) {
                oldest = e;
                maxAge = enemyTextureAges(e);
            }
        }
        if (oldest != 0) {
            enemyTextureAges(oldest) = 0;
            FillEnemyTextureEntry(slot, oldest, wanted);
        }
    }
    if (actors(slot).weaponTexture != "W000")
        LoadEnemyPicture(kEnemyWeaponSlotBase + slot, enemyTemplates(templateIndex).weaponTexture + ".qnn");
}

// ---- The kinds' engine --------------------------------------------------------------------------------

bool KindNameMatches(const std::string& name, const KindName& test) {
    if (test.firstChars == 0) return name == test.text;
    return rt::LeftView(name, test.firstChars) == test.text;
}

namespace {

void FaceTowards(int16_t slot, int16_t target) { actors(slot).facing = actorX(target) < actorX(slot) ? 1 : 0; }

void ApplyFacing(int16_t slot, const EnemyKind& kind) {
    ActorRecord& a = actors(slot);
    switch (kind.facing) {
        case FacingRule::EveryFrame:
            FaceTowards(slot, playerSlot);
            break;
        case FacingRule::WhileStateAtMost2:
            if (a.state <= stateWalking) FaceTowards(slot, playerSlot);
            break;
        case FacingRule::WhileNeutral:
            if (a.state == stateNeutral) FaceTowards(slot, playerSlot);
            break;
        case FacingRule::ItemElsePlayer:
            if (actors(itemSlot).state > 0)
                FaceTowards(slot, itemSlot);
            else if (actors(itemSlot).state == 0)
                FaceTowards(slot, playerSlot);
            break;
        case FacingRule::DeadZone:
            if (a.facing == 0 && actorX(slot) > actorX(playerSlot) + kind.deadZone) a.facing = 1;
            if (a.facing == 1 && actorX(slot) < actorX(playerSlot) - kind.deadZone) a.facing = 0;
            break;
    }
}

StateHandler HandlerForState(const StateRows& rows, int16_t state) {
    switch (state) {
        case stateNeutral: return rows.neutral;
        case stateWalking: return rows.walking;
        case stateActing: return rows.acting;
        case stateHitStun: return rows.hitStun;
        case stateEvading: return rows.evading;
        case stateDying: return rows.dying;
        default: return rows.other;
    }
}

// Int(Rnd × n) with the product held in single precision.
double SingleRoll(double n) { return std::floor(static_cast<double>(rt::Rnd() * static_cast<float>(n))); }

double DrawDecisionRoll(int16_t slot, const Decision& decision) {
    if (decision.of == RollOf::Constant) return SingleRoll(decision.n);
    const float product = rt::Rnd() * static_cast<float>(actors(slot).thinkRange);
    if (decision.stretch == 0) return std::floor(static_cast<double>(product));
    return std::floor(static_cast<double>(product) * decision.stretch);
}

bool CompareHolds(Compare op, double value, double bound) {
    switch (op) {
        case Compare::Any: return true;
        case Compare::Less: return value < bound;
        case Compare::Greater: return value > bound;
        case Compare::LessOrEqual: return value <= bound;
        case Compare::GreaterOrEqual: return value >= bound;
    }
    return false;
}

bool DistanceHolds(int16_t slot, const DistanceTest& test) {
    if (test.x == Compare::Any && test.y == Compare::Any) return true;
    const bool xHolds = CompareHolds(test.x, std::abs(actorX(slot) - actorX(test.target)), test.a);
    const bool yHolds = CompareHolds(test.y, std::abs(actorY(slot) - actorY(test.target)), test.b);
    if (test.x == Compare::Any) return yHolds;
    if (test.y == Compare::Any) return xHolds;
    return test.join == Join::And ? (xHolds && yHolds) : (xHolds || yHolds);
}

bool TextHolds(int16_t slot, const TextTest& test) {
    if (test.of == TextOf::None) return true;
    const std::string& source = test.of == TextOf::StageName    ? stageName
                                : test.of == TextOf::StageTitle ? stageTitle
                                                                : actors(slot).textureName;
    const std::string_view shown = test.firstChars == 0 ? std::string_view(source) : rt::LeftView(source, test.firstChars);
    const bool same = shown == test.value;
    return same == test.equal;
}

bool BandHolds(int16_t slot, const Band& band, double r, bool coin) {
    bool rollHolds = r >= band.roll.lo && r <= band.roll.hi;
    if (band.orMoveEnded && scriptMoveMode(slot) == 0) rollHolds = true;
    if (!rollHolds) return false;
    if (!DistanceHolds(slot, band.near)) return false;
    if (!TextHolds(slot, band.text)) return false;
    if (band.itemKind != 0 && actors(itemSlot).state != band.itemKind) return false;
    if (band.needsCoin && !coin) return false;
    if (band.onlyWhilePlaying && gameSubState != 0) return false;
    return true;
}

void RunFlight(int16_t slot, const Flight& flight) {
    if (gameSubState == 0) {
        actorX(slot) += summonVelX(slot);
        actorY(slot) += summonVelY(slot);
        const double steerX = actorX(slot) >= actorX(playerSlot) ? -flight.steer : flight.steer;
        const double steerY = actorY(slot) >= actorY(playerSlot) ? -flight.steer : flight.steer;
        summonVelX(slot) = static_cast<float>(summonVelX(slot) + steerX);
        summonVelY(slot) = static_cast<float>(summonVelY(slot) + steerY);
        if (actorX(slot) < flight.minX) StartMotion(slot, flight.leaveMotion, stateDying);
        if (actorX(slot) > flight.maxX) StartMotion(slot, flight.leaveMotion, stateDying);
        // Back at line 1 the first attack box is live again for its full duration.
        if (actors(slot).scriptLine == 1 && actors(slot).state > 0) {
            attackIndex(slot) = 1;
            lastHitId(slot) = playerAction;
            attackActiveFrames(slot) = attackDuration(slot, attackIndex(slot));
        }
    }
    RunActorScript(slot);
}

}  // namespace

void RunDecision(int16_t slot, const Decision& decision) {
    double r = DrawDecisionRoll(slot, decision);  // the one roll of the call, drawn before any test
    bool coin = false;
    for (const Band& band : decision.bands) {
        if (!BandHolds(slot, band, r, coin)) continue;
        if (band.drawCoin > 0) coin = SingleRoll(band.drawCoin) == 0;
        if (band.setRoll != kNoRollChange) r = band.setRoll;
        if (band.zeroHp) actors(slot).hp = 0;
        if (band.motion != nullptr) StartMotion(slot, band.motion, band.state);
        if (band.endMove) scriptMoveMode(slot) = 0;
    }
    RunActorScript(slot);
}

void RunEnemyKind(int16_t slot, const EnemyKind& kind) {
    bool handled = false;
    if (kind.physics) ApplyKnockbackPhysics(slot);
    if (kind.launchTest && launchedFlag(slot) == 1.0) {
        UpdateHitStun(slot);
        handled = true;
    }
    ApplyFacing(slot, kind);  // also after the launch test's hit stun
    if (handled) return;
    switch (HandlerForState(kind.rows, actors(slot).state)) {
        case StateHandler::None: break;  // not drawn this frame
        case StateHandler::Script: RunActorScript(slot); break;
        case StateHandler::HitStun: UpdateHitStun(slot); break;
        case StateHandler::Think: RunDecision(slot, kind.think); break;
        case StateHandler::WalkEnd: RunDecision(slot, kind.walkEnd); break;
        case StateHandler::Flight: RunFlight(slot, kind.flight); break;
    }
}

void ResetTekiUGOKIState() {
    enemyTextureNames.Fill("");
    enemyTextureAges.Fill(0);
}
