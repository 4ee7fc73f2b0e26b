// The pickup item in slot 3: its shadow, its bobbing and drawing, and the player taking it.
#include <cstdint>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "state/Actors.h"
#include "state/GameState.h"

namespace {

constexpr int16_t kFigureSheet = 10;  // the item pictures are cells of the player's figure sheet
constexpr int16_t kShadowTexture = 15;
constexpr int16_t kSurvival = 3;
constexpr int16_t kHeal = 1;
constexpr int16_t kInvulnerability = 2;
constexpr int16_t kExtraLife = 3;
constexpr int16_t kRising = 1;  // the bobbing direction held in maxHp
constexpr double kBobStep = 0.1;

struct ItemKind {
    int16_t left, top, right, bottom;  // the cell in the figure sheet
    double lift;                       // drawn this far above the ground depth
    bool bobs;                         // bobs, and is drawn at its height
    const char* sound;
};
const ItemKind kItemKinds[] = {
    {900, 768, 928, 800, 70, true, "\\def\\power1"},
    {900, 800, 928, 832, 70, true, "\\def\\flash3"},
    {928, 768, 960, 832, 64, false, "\\def\\kira1"},
};

int16_t Plus16(int16_t value, int32_t by) { return rt::SatI16(static_cast<int64_t>(value) + by); }
void AddScore(int32_t points) { score = rt::SatI32(static_cast<int64_t>(score) + points); }

// The offset runs between -1 and +1 in steps of 0.1, turning where it passes either end.
void Bob(ActorRecord& item) {
    if (item.maxHp == kRising) {
        item.speedFactor = static_cast<float>(item.speedFactor + kBobStep);
        if (item.speedFactor > 1) {
            item.maxHp = 0;
            item.speedFactor = 1;
        }
    } else {
        item.speedFactor = static_cast<float>(item.speedFactor - kBobStep);
        if (item.speedFactor < -1) {
            item.maxHp = kRising;
            item.speedFactor = -1;
        }
    }
    actorZ(itemSlot) += item.speedFactor;
}

// The player's height and action do not matter: less than 45 apart along x and 30 in depth.
bool PlayerTouchesItem() {
    return actorX(playerSlot) - 25 < actorX(itemSlot) + 20 && actorX(playerSlot) + 25 > actorX(itemSlot) - 20 &&
           actorY(playerSlot) + 30 > actorY(itemSlot) && actorY(playerSlot) - 30 < actorY(itemSlot);
}

void ApplyItem(int16_t kind) {
    ActorRecord& player = actors(playerSlot);
    const bool survival = gameMode == kSurvival;
    switch (kind) {
        case kHeal:
            if (!survival) AddScore(player.hp >= player.maxHp ? 1300 : 300);
            // The heal itself is given in every mode.
            player.hp = player.hp + 50 > player.maxHp ? player.maxHp : static_cast<int16_t>(player.hp + 50);
            break;
        case kInvulnerability:
            if (!survival) AddScore(500);
            invulnerableFrames(playerSlot) = Plus16(invulnerableFrames(playerSlot), 500);
            glowFrames(playerSlot) = Plus16(glowFrames(playerSlot), 500);
            break;
        case kExtraLife:
            if (!survival) {
                livesLeft = Plus16(livesLeft, 1);
                AddScore(1000);
            }
            break;
        default: break;
    }
}

}  // namespace

// Called at slot 3's place in the depth order by every in-game frame, whatever the sub-state: the item
// bobs, and can be taken, under the pause menu and the cut-scene bars too.
void UpdatePickupItem() {
    ActorRecord& item = actors(itemSlot);
    if (item.state < kHeal || item.state > kExtraLife) return;
    const ItemKind& kind = kItemKinds[item.state - 1];

    // Item and shadow are drawn without the conversation pan.
    DrawSprite(kShadowTexture, 0, 0, 128, 128, 0.3f, 0.3f, 0, 0, 0, actorX(itemSlot) - cameraX - 20,
               actorY(itemSlot) - 40, 0x88FFFFFF);
    if (kind.bobs) Bob(item);
    const double height = kind.bobs ? actorZ(itemSlot) : 0;
    DrawSprite(kFigureSheet, kind.left, kind.top, kind.right, kind.bottom, 1, 1, 0, 0, 0,
               actorX(itemSlot) - cameraX - 16, actorY(itemSlot) - kind.lift + height, 0xFFFFFFFF);

    if (!PlayerTouchesItem()) return;
    StartActorEffect(playerSlot, "EFFheal1", actorX(playerSlot), actorY(playerSlot) - 64, 1, 1);
    PlaySoundEffect(playerSlot, dataBasePath + kind.sound, 500, 3);
    ApplyItem(item.state);
    item.state = 0;
}
