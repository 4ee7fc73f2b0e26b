// Actor drawing: shadow, body, rim and weapon, the afterimage ghosts, the attached animations, the effect step.
#include <cmath>
#include <cstdint>
#include <string>

#include "actors/tekiACT.h"
#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "state/Actors.h"
#include "state/GameState.h"

namespace {

constexpr int16_t kShadowTexture = 15;
constexpr int16_t kWeaponTextureBase = 29;  // actor slot s holds its weapon in texture s + 29
constexpr double kWeaponCell = 128;
constexpr uint32_t kShadowColour = 0x88FFFFFF;
constexpr uint32_t kFullBrightness = 0xFFFFFFFF;
constexpr double kHighInTheAir = -100;  // at this height and above the shadow shrinks
constexpr double kWalkMargin = 30;      // how far past the side bounds an actor may stand
constexpr int16_t kFreeRoamingStage = 6;
constexpr int16_t kRimPreset = 2;  // presets above it give the actors a rim
constexpr double kParticleKind = 3.0;
constexpr int16_t kLastEffectFrame = 100;
const std::string kNoWeapon = "W000";

bool Mirrored(int16_t slot) { return actors(slot).facing != 0; }

double ScreenX(double worldX) { return worldX - cameraX + cameraPanX; }

// The opaque actor tint, or full brightness for the actors that glow by themselves.
uint32_t ActorColour(int16_t slot, int16_t cellWidth) {
    const std::string& name = actors(slot).name;
    if (rt::LeftView(name, 3) == "ロスト" || name == "スカルゴールド" || name == "スカルゴールド爆弾" ||
        (name == "エルシア" && cellWidth == 128))
        return kFullBrightness;
    return static_cast<uint32_t>(actorTint) - 0x1000000u;  // 0x00RRGGBB with alpha 0xFF
}

void DrawBody(int16_t slot, int16_t cellX, int16_t cellY, const ScriptLine& line, double x, double y,
              uint32_t colour) {
    DrawSprite(actors(slot).textureIndex, cellX, cellY, cellX + line.cellWidth, cellY + line.cellHeight,
               Mirrored(slot) ? -1.0f : 1.0f, 1.0f, 0, 0, 0, x, y, colour);
}

// The held weapon at the actor's (or a ghost's) place, turning about the bottom middle of its cell.
void DrawWeapon(int16_t slot, const ScriptLine& line, double x, double y, double z, double yAdjust, uint32_t colour) {
    const double top = y - line.cellHeight + weaponOffsetY + z + yAdjust + launchHeight(slot);
    const int16_t texture = static_cast<int16_t>(slot + kWeaponTextureBase);
    if (Mirrored(slot)) {
        DrawSprite(texture, 0, 0, kWeaponCell, kWeaponCell, -1.0f, 1.0f, -kWeaponCell / 2, kWeaponCell,
                   rt::CSng(-weaponAngle), ScreenX(x - line.anchorX - weaponOffsetX), top, colour);
    } else {
        DrawSprite(texture, 0, 0, kWeaponCell, kWeaponCell, 1.0f, 1.0f, kWeaponCell / 2, kWeaponCell,
                   rt::CSng(weaponAngle), ScreenX(x + line.anchorX + weaponOffsetX), top, colour);
    }
}

bool HoldsWeapon(int16_t slot) { return actors(slot).weaponTexture != kNoWeapon; }

// Outside the free-roaming stages an actor is kept within 30 pixels of the walk area's sides and inside
// its depth range.
void ClampToWalkArea(int16_t slot) {
    if (stageNumber >= kFreeRoamingStage) return;
    if (actorX(slot) + kWalkMargin < walkMinX) actorX(slot) = walkMinX - kWalkMargin;
    if (actorX(slot) - kWalkMargin > walkMaxX) actorX(slot) = walkMaxX + kWalkMargin;
    if (actorY(slot) < walkMinY) actorY(slot) = walkMinY;
    if (actorY(slot) > walkMaxY) actorY(slot) = walkMaxY;
}

// The shadow stays on the ground line whatever the height; high in the air it is smaller.
void DrawShadow(int16_t slot) {
    const bool nearGround = actorZ(slot) > kHighInTheAir;
    const float scale = nearGround ? 1.0f : 0.6f;
    const double halfWidth = nearGround ? 64 : 38.4;
    const double lift = nearGround ? 118 : 70.8;
    DrawSprite(kShadowTexture, 0, 0, 128, 128, scale, scale, 0, 0, 0, ScreenX(actorX(slot)) - halfWidth,
               actorY(slot) - lift, kShadowColour);
}

}  // namespace

void DrawActor(int16_t slot, int16_t cellX, int16_t cellY) {
    const ScriptLine& line = scriptLines(slot, actors(slot).scriptLine);
    ClampToWalkArea(slot);
    DrawShadow(slot);
    const uint32_t colour = ActorColour(slot, line.cellWidth);

    const double x = actorX(slot);
    const double bodyX =
        (Mirrored(slot) ? std::trunc(x - line.anchorX - cameraX) : std::trunc(line.anchorX + x - cameraX)) +
        cameraPanX;
    const double bodyY = std::trunc(actorY(slot) - line.cellHeight + actorZ(slot)) + line.yAdjust + launchHeight(slot);

    if (colourPreset > kRimPreset) {
        BeginAdditivePass();
        DrawBody(slot, cellX, cellY, line, bodyX + 1, bodyY - 1, colour);
        EndAdditivePass();
    }
    if (HoldsWeapon(slot) && weaponInFront == 0)
        DrawWeapon(slot, line, x, actorY(slot), actorZ(slot), line.yAdjust, colour);
    DrawBody(slot, cellX, cellY, line, bodyX, bodyY, colour);
    if (HoldsWeapon(slot) && weaponInFront != 0)
        DrawWeapon(slot, line, x, actorY(slot), actorZ(slot), line.yAdjust, colour);
}

void DrawActorAfterimage(int16_t slot, int16_t cellX, int16_t cellY, uint32_t colour, double x, double y, double z,
                         int16_t line, int16_t) {
    const ScriptLine& recorded = scriptLines(slot, line);
    const double ghostX = Mirrored(slot) ? x - recorded.anchorX : x + recorded.anchorX;
    DrawBody(slot, cellX, cellY, recorded, ScreenX(ghostX), y - recorded.cellHeight + z + launchHeight(slot), colour);
    if (HoldsWeapon(slot)) DrawWeapon(slot, recorded, x, y, z, 0, colour);
}

void DrawActorEffect(int16_t slot, int16_t entry) {
    ActorEffect& r = actorEffects(slot, entry);
    const bool additive = r.additive == 1;
    if (additive) BeginAdditivePass();

    int16_t f = r.frame;
    r.frameTimer = rt::I16(r.frameTimer + 1);
    if (r.frameTimer >= r.frameDuration(f)) {
        r.frameTimer = 0;
        // A list of 100 frames has no closing frame: it ends after its frame 100 in the same way.
        const bool pastTheList = f >= kLastEffectFrame;
        if (!pastTheList) f = static_cast<int16_t>(f + 1);
        r.frame = f;
        if (pastTheList || r.frameDuration(f) == 0) {
            r.colour(f) = 0;  // the closing frame is still drawn, invisibly
            r.layer = 0;      // and the entry is free
        }
    }

    const int16_t g = Mirrored(slot) ? -1 : 1;
    r.x = rt::I16(r.x + g * r.velocityX);
    r.y = rt::I16(r.y + r.velocityY);
    const double scale = r.scale(f);
    DrawSprite(r.texture, r.srcLeft(f), r.srcTop(f), r.srcLeft(f) + r.srcSize(f), r.srcTop(f) + r.srcSize(f),
               rt::CSng(g * scale), rt::CSng(scale), 0, 0, 0,
               ScreenX(g * r.offsetX(f) + r.x), r.offsetY(f) + r.y, r.colour(f));

    if (additive) EndAdditivePass();
}

void RunEffectStep(int16_t slot, int16_t line, const std::string& name, double x, double y) {
    const ScriptLine& l = scriptLines(slot, line);
    const int16_t mode = l.duration;
    effectMirror = 0;
    if (l.yAdjust != kParticleKind) {
        // Modes 0 and 1 draw behind the owner, 2 and above in front.
        StartActorEffect(slot, name, x, y, rt::SatI16(static_cast<int64_t>(mode) + 1), rt::CInt(l.yAdjust));
        return;
    }
    switch (mode) {
        case 0:
            if (slot == playerSlot) effectMirror = Mirrored(playerSlot) ? 2 : 0;
            SpawnParticleEffect(name, x, y);
            break;
        case 1: {
            const int16_t anchor = effectAnchorSlot(slot);
            SpawnParticleEffect(name, l.anchorX + actorX(anchor), l.anchorY + actorY(anchor));
            break;
        }
        case 3: {
            // On every active actor of the other side: slots 1..5 for an enemy, 6..10 for the others.
            const int16_t first = slot <= firstEnemySlot ? firstMinionSlot : playerSlot;
            for (int16_t i = first; i <= first + 4; ++i)
                if (actors(i).state >= 1) SpawnParticleEffect(name, actorX(i) + l.anchorX, actorY(i) + l.anchorY);
            break;
        }
        default: break;
    }
}
