// Hit resolution both ways: the player's and the companion's attack boxes against the enemies, and the
// enemies' attack boxes against the player, with guards, hurts and knock-outs.
#include "stage/SenM.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "stage/gameMain.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/GameState.h"

namespace {
// The enemies' update (enemies/) resolves their attacks through the hook.
[[maybe_unused]] const bool passedIn = resolveEnemyAttackHitsHook.Set(ResolveEnemyAttackHits);
}  // namespace

namespace {

constexpr int16_t kEffectsVolume = 1;
constexpr int16_t kVoiceVolume = 2;
constexpr double kSoundX = 500;
constexpr int16_t kFrontLayer = 3;
constexpr int16_t kSurvivalMode = 3;
constexpr double kPlayerHalfWidth = 50;  // enemy attacks count the player 100 wide, whatever its body
constexpr double kFlyingLift = 50;       // a "ztyo" counts this much higher against the player's attacks

void PlayDefSound(int16_t group, std::string_view name, int16_t volumeKind) {
    PlaySoundEffect(group, dataBasePath + "\\def\\" + std::string(name), kSoundX, volumeKind);
}

// The hit spark, half the body height above the feet (not rounded), in front of the owner.
void StartHitSpark(int16_t slot, double feetY) {
    StartActorEffect(slot, "EFFdam1", actorX(slot), feetY - actors(slot).bodyHeight / 2.0, kFrontLayer, 0);
}

// A 16-bit counter raised or lowered, held inside its width.
int16_t Add16(int16_t value, int64_t change) { return rt::SatI16(static_cast<int64_t>(value) + change); }

// ---- The attack box --------------------------------------------------------------------------------

// What the box is tested against: the target's x with half its width, its ground depth, and the top and
// bottom of its body in the height axis (negative is up).
struct TargetExtent {
    double x, halfWidth, depth, top, bottom;
};

// Column k of the attacker's box against a target; every comparison strict. The x bounds are mirrored by
// the attacker's facing; the reach scales the x and depth bounds, as a single-precision product.
bool BoxTouches(int16_t a, int16_t k, float reach, const TargetExtent& t) {
    const double x1 = static_cast<float>(attackBoxX1(a, k)) * reach;
    const double x2 = static_cast<float>(attackBoxX2(a, k)) * reach;
    const double left = actors(a).facing == 0 ? actorX(a) + x1 : actorX(a) - x2;
    const double right = actors(a).facing == 0 ? actorX(a) + x2 : actorX(a) - x1;
    if (!(right > t.x - t.halfWidth && left < t.x + t.halfWidth)) return false;
    const double depth1 = static_cast<float>(attackBoxDepth1(a, k)) * reach;
    const double depth2 = static_cast<float>(attackBoxDepth2(a, k)) * reach;
    const double nearDepth = actorY(a) - depth2;
    const double farDepth = actorY(a) - depth1;
    if (!(nearDepth < t.depth && t.depth < farDepth)) return false;
    return t.top < actorZ(a) + attackBoxHeight2(a, k) && t.bottom > actorZ(a) + attackBoxHeight1(a, k);
}

// ---- Evades and counters -----------------------------------------------------------------------------

// The named kinds that may evade a hit while on the ground: they evade when the contact's roll 0..99 is
// above the threshold.
struct EvadeRule {
    std::string_view name;
    bool prefix;  // the name only begins with it
    int32_t threshold;
};
constexpr EvadeRule kEvadeRules[] = {
    {"オリビア", true, 25}, {"スカル", true, 60}, {"リッチ影", false, 60}, {"ミノタウロス", false, 60}, {"エルク", false, 80},
};

// The evade threshold of a name; -1 for a kind that never evades.
int32_t EvadeThreshold(const std::string& name) {
    for (const EvadeRule& rule : kEvadeRules) {
        if (rule.prefix ? name.starts_with(rule.name) : name == rule.name) return rule.threshold;
    }
    return -1;
}

// After an evade of the player's attack, two kinds may answer with a counter: each roll is drawn, in this
// order, whatever the name.
struct CounterRule {
    int32_t odds;  // the counter comes when Int(Rnd × odds) is 1
    std::string_view name;
    std::string_view motion;
};
constexpr CounterRule kCounterRules[] = {{10, "オリビア2", "wazC"}, {8, "ミノタウロス", "cou1"}};

// ---- The two attackers -------------------------------------------------------------------------------

// Where the companion's attack differs from the player's.
struct AttackerRules {
    int16_t slot;
    bool weaponReach;        // the weapon's reach scales the x and depth bounds (else 1)
    bool flyingLift;         // a "ztyo" target counts 50 higher
    bool counterAfterEvade;  // the counter rolls and the combo restart after an evade
    bool keepsCombo;         // combo, score, best combo and the damage number
    bool powerFactor;        // damage × the power factor in single precision (else the raw damage)
    bool comboShortensStun;  // the hit stun is shortened by half the combo's hits
    double launchFalloff;    // the launch weakens by (hits − 1) / this
    bool knockbackFalloff;   // the push weakens as the launch does (else by the speed factor alone)
};
constexpr AttackerRules kPlayerAttack{playerSlot, true, true, true, true, true, true, 150, true};
constexpr AttackerRules kCompanionAttack{companionSlot, false, false, false, false, false, false, 100, false};

// A new combo on target t: its first hit, shown by the HUD unless another combo is still fresh there.
void StartCombo(int16_t t, float damage) {
    comboHits(t) = 1;
    comboDamage(t) = rt::SatI32(static_cast<double>(damage));
    if (comboShowFrames < 150) {
        comboSlot = t;
        comboShowFrames = 300;
    }
}

// A further hit of the combo on target t: score by the raw damage times the hit count (none in survival),
// the HUD follows the longest combo, and the run's bests rise to the combo it shows.
void ContinueCombo(int16_t t, int16_t rawDamage, float damage) {
    comboHits(t) = rt::SatI32(static_cast<int64_t>(comboHits(t)) + 1);
    if (gameMode != kSurvivalMode) {
        score = rt::SatI32(static_cast<int64_t>(score) + static_cast<int64_t>(rawDamage) * comboHits(t));
    }
    comboDamage(t) = rt::SatI32(static_cast<double>(comboDamage(t)) + static_cast<double>(damage));
    if (comboHits(comboSlot) <= comboHits(t)) {
        comboSlot = t;
        comboShowFrames = 300;
    }
    bestComboHits = std::max(bestComboHits, comboHits(comboSlot));
    bestComboDamage = std::max(bestComboDamage, comboDamage(comboSlot));
}

// The target dodges: the evade motion and a push; after the player's attack the counter rolls and a new
// combo.
void EvadeAttack(const AttackerRules& rules, int16_t k, int16_t t, float damage) {
    ActorRecord& target = actors(t);
    scriptMoveMode(t) = 0;
    target.state = stateEvading;
    LoadMotionScript(t, target.motionPrefix + (stageNumber > 1 ? "mis1" : "mis2"));
    const double push = attackKnockbackX(rules.slot, k) * target.speedFactor;
    knockbackSpeed(t) = target.facing != 0 ? -push : push;
    if (!rules.counterAfterEvade) return;
    for (const CounterRule& counter : kCounterRules) {
        const int32_t roll = rt::RndInt(counter.odds);
        if (roll == 1 && target.name == counter.name) {
            target.state = stateActing;
            LoadMotionScript(t, target.motionPrefix + std::string(counter.motion));
        }
    }
    StartCombo(t, damage);
}

// The target takes the hit: sound, combo, damage, spark, damage number, then death, the boss's talk, or
// hit stun with a launch and a push weakened by the combo.
void LandHit(const AttackerRules& rules, int16_t k, int16_t t, float damage) {
    const int16_t a = rules.slot;
    ActorRecord& target = actors(t);
    PlayDefSound(1, "dam-sw1", kEffectsVolume);

    if (rules.keepsCombo) {
        if (launchedFlag(t) == 0 && target.state != stateHitStun) {
            StartCombo(t, damage);
        } else {
            ContinueCombo(t, attackDamage(a, k), damage);
        }
    }

    // The player's damage is formed in single precision and rounded; the companion's is whole.
    target.hp = rules.powerFactor ? rt::SatI16(static_cast<double>(static_cast<float>(target.hp) - damage))
                                  : Add16(target.hp, -static_cast<int64_t>(attackDamage(a, k)));
    StartHitSpark(t, actorY(t) + launchHeight(t));
    if (rules.keepsCombo) SpawnDamagePopup(t);

    if (target.hp <= 0) {
        if (target.name == bossName) {
            // The boss keeps its state: its conversation decides what follows.
            if (conversationActive == 0) startConversationHook(bossDefeatTalk);
        } else {
            target.state = stateDying;
            LoadMotionScript(t, target.motionPrefix + "sin2");
            scriptMoveMode(t) = 0;
        }
        return;
    }

    const int32_t h = comboHits(t);
    const double s = target.speedFactor;
    const int64_t shortening = rules.comboShortensStun ? static_cast<int64_t>(rt::RoundHalfEven(h / 2.0)) : 0;
    hitStunFrames(t) = Add16(attackHitStun(a, k), -shortening);
    scriptMoveMode(t) = 0;
    const double falloff = s - (h - 1) / rules.launchFalloff;
    launchSpeed(t) = falloff * attackLaunchSpeed(a, k);
    launchedFlag(t) = 1.0;
    launchHeight(t) += launchSpeed(t);
    LoadMotionScript(t, target.motionPrefix + "dam1");
    target.state = stateHitStun;
    const double push = (rules.knockbackFalloff ? falloff : s) * attackKnockbackX(a, k);
    knockbackSpeed(t) = target.facing != 0 ? -push : push;
}

void ResolveAttackHits(const AttackerRules& rules) {
    const int16_t a = rules.slot;
    if (attackActiveFrames(a) <= 0) return;
    attackActiveFrames(a) = rt::I16(attackActiveFrames(a) - 1);
    const int16_t k = attackIndex(a);
    const float reach = rules.weaponReach ? weaponReach(1) : 1.0f;

    for (int16_t t = firstEnemySlot; t <= lastEnemySlot; ++t) {
        ActorRecord& target = actors(t);
        if (lastHitId(t) == attackHitId(a, k) || target.state <= 0) continue;

        const double z = rules.flyingLift && target.motionPrefix == "ztyo" ? actorZ(t) - kFlyingLift : actorZ(t);
        const double bottom = z + launchHeight(t);
        const TargetExtent extent{actorX(t), target.bodyWidth / 2.0, actorY(t), bottom - target.bodyHeight, bottom};
        if (!BoxTouches(a, k, reach, extent)) continue;

        lastHitId(t) = attackHitId(a, k);
        afterimageOn(t) = 0;
        // The player's damage as a single-precision product; the companion's is the raw value.
        const float damage = rules.powerFactor ? static_cast<float>(attackDamage(a, k)) * actors(1).powerFactor
                                               : static_cast<float>(attackDamage(a, k));

        // The evade roll is drawn on every contact, whoever the target.
        const int32_t roll = rt::RndInt(100);
        const int32_t threshold = EvadeThreshold(target.name);
        if (launchedFlag(t) == 0 && threshold >= 0 && roll > threshold) {
            EvadeAttack(rules, k, t, damage);
        } else {
            LandHit(rules, k, t, damage);
        }
    }
}

// ---- Guards ------------------------------------------------------------------------------------------

// The two characters' guards.
struct GuardRule {
    std::string_view prefix;
    std::string_view voice;
    bool voiceByChance;  // the voice only when Int(Rnd × 2) is 0
    std::string_view sound;
    int16_t scriptLine;  // the guard motion is this line of the running script
    bool fixedPush;      // 10 pixels a frame away from the facing, whatever the attack
};
constexpr GuardRule kGuardRules[] = {
    {"tia", "tiamis1", false, "ref1", 3, false},
    {"mor", "mormis1", true, "yoke1", 100, true},
};

}  // namespace

void ResolvePlayerAttackHits() { ResolveAttackHits(kPlayerAttack); }

void ResolveCompanionAttackHits() { ResolveAttackHits(kCompanionAttack); }

void ResolveEnemyAttackHits(int16_t s) {
    const int16_t k = attackIndex(s);
    if (attackHitId(s, k) == lastHitId(playerSlot)) return;
    const ActorRecord& player = actors(playerSlot);
    const TargetExtent extent{actorX(playerSlot), kPlayerHalfWidth, actorY(playerSlot),
                              actorZ(playerSlot) - player.bodyHeight, actorZ(playerSlot)};
    if (!BoxTouches(s, k, 1.0f, extent)) return;

    if (playerAction == "DEF" && attackGuardable(s, k) == 1) {
        // The player's pictures face the other way from the enemies': equal flags face each other.
        if (player.facing == actors(s).facing) {
            guardGauge(playerSlot) = rt::Fix(guardGauge(playerSlot) - attackDamage(s, k));
            if (guardGauge(playerSlot) >= 1) {
                HandlePlayerGuard(s);
            } else {
                // The guard breaks: the part of the damage the gauge could not hold goes through.
                attackDamage(s, k) = rt::SatI16(std::fabs(guardGauge(playerSlot)));
                ApplyPlayerDamage(s);
            }
            return;
        }
    }
    ApplyPlayerDamage(s);
}

void HandlePlayerGuard(int16_t s) {
    const int16_t k = attackIndex(s);
    ActorRecord& player = actors(playerSlot);
    for (const GuardRule& rule : kGuardRules) {
        if (player.motionPrefix != rule.prefix) continue;
        const bool voice = !rule.voiceByChance || rt::RndInt(2) == 0;
        if (voice) PlayDefSound(s, rule.voice, kVoiceVolume);
        playerScriptLine = rule.scriptLine;
        playerLineTimer = 0;
        PlayDefSound(s, rule.sound, kEffectsVolume);
        SpawnParticleEffect("EFprREF1", actorX(playerSlot), actorY(playerSlot) - 84 + actorZ(playerSlot));
        if (rule.fixedPush) {
            knockbackSpeed(playerSlot) = player.facing == 1 ? -10 : 10;
        } else {
            const double push = attackKnockbackX(s, k) * player.speedFactor;
            knockbackSpeed(playerSlot) = player.facing != 1 ? -push : push;
        }
    }
    const int16_t extra = invulnerableFrames(playerSlot) < 40 ? int16_t{40} : attackDamage(s, k);
    invulnerableFrames(playerSlot) = Add16(invulnerableFrames(playerSlot), extra);
    glowFrames(playerSlot) = Add16(glowFrames(playerSlot), extra);
    attackDamage(s, k) = rt::CInt(attackDamage(s, k) / 2.0);
}

void ApplyPlayerDamage(int16_t s) {
    if (playerAction == "SIN" || playerAction == "DOWN" || invulnerableFrames(playerSlot) > 0) return;
    const int16_t k = attackIndex(s);
    ActorRecord& player = actors(playerSlot);
    ResetPlayerAction();
    afterimageOn(playerSlot) = 0;
    PlayDefSound(s, "dam-sw1", kEffectsVolume);
    lastHitId(playerSlot) = attackHitId(s, k);
    player.hp = Add16(player.hp, -static_cast<int64_t>(attackDamage(s, k)));
    StartHitSpark(playerSlot, actorY(playerSlot) + actorZ(playerSlot));

    if (player.hp <= 0) {
        player.state = stateNeutral;
        playerAction = "DOWN";
        if (player.motionPrefix == "tia" || player.motionPrefix == "mor") {
            LoadMotionScript(playerSlot, player.motionPrefix + "sin1");
        }
        livesLeft = Add16(livesLeft, -1);
        defeatCount = Add16(defeatCount, 1);
    } else {
        LoadMotionScript(playerSlot, player.motionPrefix + "dam1");
        player.state = stateNeutral;
        hitStunFrames(playerSlot) = attackHitStun(s, k);
        playerAction = "DAM";
        invulnerableFrames(playerSlot) = Add16(invulnerableFrames(playerSlot), 15);
        scriptMoveMode(playerSlot) = 0;
        chargeFrames = 0;
    }

    launchSpeed(playerSlot) = player.speedFactor * attackLaunchSpeed(s, k);
    launchedFlag(playerSlot) = 1.0;
    const double push = attackKnockbackX(s, k) * player.speedFactor;
    knockbackSpeed(playerSlot) = actors(s).facing != 1 ? -push : push;
}
