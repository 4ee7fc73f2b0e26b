// The in-game frame, the HUD and the damage numbers.
#include "stage/gameMain.h"

#include <algorithm>
#include <array>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "enemies/tekiUGOKI.h"
#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "stage/SenM.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

// Runs one in-game frame from scene start to Present: world, then HUD or conversation windows,
// then damage numbers. In the world step, hits are resolved first; the living slots are then
// sorted by ground depth into drawOrder, and each is updated in that order. The HUD both draws and
// counts: its combo, charge flash and caption timers step only when it is drawn. The damage
// numbers live in the parallel popup arrays, where one index describes one number;
// SpawnDamagePopup fills an entry and DrawDamagePopups ages it until it is freed.
rt::Array1<int16_t, 0, 10> drawOrder;
rt::Array1<double, 0, 10> depthKey;

rt::Array1<int16_t, 0, 20> popupActive;
rt::Array1<int32_t, 0, 20> popupValue;
rt::Array1<int32_t, 0, 20> popupX;
rt::Array1<int32_t, 0, 20> popupY;
rt::Array1<int16_t, 0, 20> popupAge;
rt::Array1<int16_t, 0, 20> popupOwner;

namespace {

constexpr double kNoDepth = 999;
constexpr int16_t kSortedSlots = 10;
constexpr int16_t kPopupEntries = 10;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPaleYellow = 0xFFFFFF66;

constexpr int kBandTexture = 98;
constexpr int kDigitsTexture = 60;
constexpr int kFacesTexture = 63;
constexpr int kBarsTexture = 16;
constexpr int kBarLabelsTexture = 17;
constexpr int kCaptionTexture = 9;

// The player's controller by motion prefix: input, update and drawing, and the HUD face's cell.
struct Controller {
    const char* prefix;
    void (*readInput)();
    void (*updateFrame)();
    int16_t faceLeft;
};
// Input, update and HUD face all look the player up here, so a motion prefix missing from this
// table gets none of the three.
constexpr std::array<Controller, 2> kControllers = {{
    {"tia", ReadTialInput, UpdateTialFrame, 160},
    {"mor", ReadMoriInput, UpdateMoriFrame, 96},
}};

// The charge levels: the charge frame count at which each is reached, the flash it sets and its sound.
struct ChargeLevel {
    int16_t frames;
    int16_t flashFrames;
    const char* sound;
};
// Levels lie 40 frames apart, matching the 40 * spLevel used for the charge bar and the restart. A
// new entry must keep that spacing.
constexpr std::array<ChargeLevel, 5> kChargeLevels = {{
    {40, 15, "\\def\\flash4"},
    {80, 20, "\\def\\flash4"},
    {120, 20, "\\def\\flash4"},
    {160, 30, "\\def\\flash3"},
    {200, 100, "\\def\\flash2"},
}};

// Each controller whose prefix slot 1 has at that moment, in turn.
void ReadPlayerInput() {
    for (const Controller& c : kControllers)
        if (actors(playerSlot).motionPrefix == c.prefix) c.readInput();
}

// The prefix is compared afresh for each entry. An update that changes it from "tia" to "mor"
// therefore lets the second controller run in the same frame, while the opposite change does not.
void UpdatePlayer() {
    for (const Controller& c : kControllers)
        if (actors(playerSlot).motionPrefix == c.prefix) c.updateFrame();
}

// Everything of the world: fade, layers, camera, input, hits, actors, waves, particles, light, bands.
void RunWorld() {
    if (fadeFramesLeft > 0) StepColorFade();
    if (!farLayerImage.empty()) DrawFarLayers();
    // Without a main layer image the camera update is skipped too, not just the picture.
    if (!mainLayerImage.empty()) UpdateCameraAndMainLayer();
    // A conversation stops only the player's input; hits, actors and particles below keep running.
    if (conversationActive == 0) ReadPlayerInput();
    ResolvePlayerAttackHits();
    if (selectedCompanion > 0) ResolveCompanionAttackHits();
    // Must come before the loop that reads drawOrder. An enemy spawned by UpdateEnemyWaves further
    // down is not in this frame's order and first runs in the next one.
    SortActorsByDepth();
    for (int16_t n = 1; n <= kSortedSlots; ++n) RunActorInOrder(drawOrder(n));
    UpdateEnemyWaves();
    DrawParticleEmitters();
    DrawLightEffects();
    if (!frontLayerImage.empty()) DrawFrontLayer();
    DrawSpriteAt(kBandTexture, 0, 0, kWhite);
    DrawSpriteAt(kBandTexture, 0, 450, kWhite);
}

// One unscaled, unrotated cell of a HUD picture.
void DrawHudCell(int texture, double left, double top, double right, double bottom, double x, double y,
                 uint32_t colour = kWhite) {
    DrawSprite(texture, left, top, right, bottom, 1, 1, 0, 0, 0, x, y, colour);
}

// A bar's fill of `length` source pixels. A negative length (hit points below zero at a knock-out, the
// guard gauge after a guard break) draws nothing instead of a rectangle turned inside out.
void DrawBarFill(double length, double top, double bottom, double x, double y, uint32_t colour) {
    if (length < 0) return;
    DrawHudCell(kBarsTexture, 0, top, length, bottom, x, y, colour);
}

void DrawFace() {
    for (const Controller& c : kControllers)
        if (actors(playerSlot).motionPrefix == c.prefix)
            DrawHudCell(kFacesTexture, c.faceLeft, 0, c.faceLeft + 32, 32, 10, 25);
}

// The combo being shown: its hit count pops in large and shrinks into place.
void DrawCurrentCombo() {
    if (comboShowFrames <= 0) return;
    comboShowFrames = static_cast<int16_t>(comboShowFrames - 1);
    // The counter doubles as the zoom: 299 gives 9, 292 gives 2, and from 291 down the number
    // stays at size 1.
    double zoom = comboShowFrames > 290 ? comboShowFrames - 290 : 1;
    DrawHudCell(kDigitsTexture, 128, 0, 198, 16, 450, 426);
    DrawNumberScaled(comboHits(comboSlot), 420, 426, 2, 1, zoom);
    DrawHudCell(kDigitsTexture, 200, 0, 250, 16, 570, 426);
    DrawNumber(comboDamage(comboSlot), 500, 426, 6, 1);
    // Cleared last, because the draws above still index the combo tables with comboSlot on the
    // final frame.
    if (comboShowFrames == 0) comboSlot = 0;
}

void DrawBars() {
    DrawHudCell(kBarsTexture, 0, 0, 256, 16, 70, 10);
    // The frame grows with the level: spLevel 3 gives 121 pixels around a fill of at most 120.
    DrawHudCell(kBarsTexture, 0, 16, 40 * spLevel + 1, 32, 70, 26);
    DrawHudCell(kBarsTexture, 0, 32, 256, 48, 70, 42);
    DrawHudCell(kBarLabelsTexture, 0, 0, 16, 48, 55, 10);
    DrawBarFill(actors(playerSlot).hp, 48, 64, 70, 10, 0xFFFFFF00);
    uint32_t chargeColour = kWhite;
    if (chargeFlashFrames > 0) {
        chargeFlashFrames = static_cast<int16_t>(chargeFlashFrames - 1);
        // Even counts are tinted, so the bar blinks every other frame. A flash set to 15 is first
        // drawn at 14, tinted.
        if (chargeFlashFrames % 2 == 0) chargeColour = 0xFFFF5555;
    }
    // The charge may run past the bar until StepChargeLevels restarts it. At spLevel 2 a charge of
    // 100 is drawn as 80.
    DrawBarFill(std::min<int32_t>(chargeFrames, 40 * spLevel), 52, 56, 69, 31, chargeColour);
    DrawBarFill(rt::RoundHalfEven(guardGauge(playerSlot)), 51, 56, 69, 44, 0xFF00AA00);
}

// A charge held past its level's reach starts over; each level reached flashes and sounds.
void StepChargeLevels() {
    // Restarting before the loop keeps levels above spLevel silent: at spLevel 2 the count returns
    // to 0 on reaching 120, so only 40 and 80 flash.
    if (chargeFrames >= 40 * (spLevel + 1)) chargeFrames = 0;
    for (const ChargeLevel& level : kChargeLevels) {
        // An exact match fires once as the count passes by. It relies on the count moving in
        // single steps and not resting on a level, which would repeat the sound every frame.
        if (chargeFrames != level.frames) continue;
        chargeFlashFrames = level.flashFrames;
        // The name is built in a buffer kept from call to call: reaching a level allocates nothing.
        static std::string sound;
        sound.assign(dataBasePath).append(level.sound);
        PlaySoundEffect(playerSlot, sound, 500, 1);
    }
}

void DrawCaption() {
    if (moveNameTimer <= 0) return;
    moveNameTimer = static_cast<int16_t>(moveNameTimer - 1);
    uint32_t colour = kWhite;
    if (moveNameTimer < 10) colour = 0xAAFFFFFF;
    // Has to follow the test for 10, since a timer of 4 passes both and the later assignment wins.
    if (moveNameTimer < 5) colour = 0x55FFFFFF;
    DrawHudCell(kCaptionTexture, 0, 0, 256, 32, 380, 35, colour);
    if (moveNameTimer > 10) drawScrollingFillHook(380, 35, 256, 32);
    DrawMoveCaption(colour);
}

// Size and colour of a damage number by its value.
struct PopupStyle {
    int32_t above;
    float scale;
    uint32_t rgb;
};
// Ordered from the highest threshold down because the first match wins: 200 is large and red, 150
// medium and yellow, 99 small and white.
constexpr std::array<PopupStyle, 3> kPopupStyles = {{{199, 2.0f, 0xFF0000}, {99, 1.4f, 0xFFFF00}, {-1, 1.0f, 0xFFFFFF}}};

const PopupStyle& PopupStyleOf(int32_t value) {
    for (const PopupStyle& style : kPopupStyles)
        if (value > style.above) return style;
    // Reached only by values below zero, which DrawPopup makes fully transparent.
    return kPopupStyles.back();
}

// One frame of a number's flight: the hop, the rise and the fade, by its new age. Returns its alpha byte.
uint32_t MovePopup(int16_t i) {
    popupAge(i) = static_cast<int16_t>(popupAge(i) + 1);
    const int a = popupAge(i);
    if (a < 30) {
        // Climbs 14 pixels at age 1, stands still at 15 and falls 14 at 29, so the first hop ends
        // at its starting height. The sum is formed in 64 bits so it cannot overflow before
        // rt::I32 narrows it.
        popupY(i) = rt::I32(int64_t{popupY(i)} - (15 - a));
        popupX(i) = rt::I32(int64_t{popupX(i)} + 1);
        return 0xBB;
    }
    if (a < 60) {
        // The same arc centred on age 45 at a third of the speed; the last phase repeats it around
        // 75 at a sixth. Rounding happens every frame because the position is stored as a whole
        // number.
        popupY(i) = rt::CLng(popupY(i) - (45 - a) / 3.0);
        popupX(i) = rt::I32(int64_t{popupX(i)} + 1);
        return 0xFF;
    }
    if (a < 90) {
        popupY(i) = rt::CLng(popupY(i) - (75 - a) / 6.0);
        popupX(i) = rt::I32(int64_t{popupX(i)} + 1);
        return 0x88;
    }
    // From age 90 the number stays in place, invisible, until DrawPopup frees it.
    return 0;
}

void DrawPopup(int16_t i) {
    const PopupStyle& style = PopupStyleOf(popupValue(i));
    // Called for negative values as well: ageing happens in there, and without it the entry would
    // never be freed.
    uint32_t alpha = MovePopup(i);
    if (popupValue(i) < 0) alpha = 0;
    // Moves the alpha into the top byte, which the style colours leave at zero: 0xBB with red
    // gives 0xBBFF0000.
    const uint32_t colour = style.rgb + alpha * 0x1000000u;
    const double scale = style.scale;
    const std::string text = std::to_string(popupValue(i));
    for (size_t j = 1; j <= text.size(); ++j) {
        const char ch = text[j - 1];
        // The sign of a negative number takes its place but is no digit cell.
        if (ch < '0' || ch > '9') continue;
        const int d = ch - '0';
        // Digit cells are 10 pixels wide, so 7 is cut from 70 to 80. On screen they are spaced by
        // the scale: the digits of 250, at scale 2, start 20 pixels apart. Only x is shifted by
        // the camera, as y is already a screen position.
        DrawSprite(kDigitsTexture, 10 * d, 0, 10 * d + 10, 16, style.scale, style.scale, 0, 0, 0,
                   popupX(i) + 10.0 * static_cast<double>(j - 1) * scale - cameraX - 0.5 * scale, popupY(i), colour);
    }
    if (popupAge(i) > 90) popupActive(i) = 0;
}

}  // namespace

void RunActorInOrder(int16_t slot) {
    // Tested again although the sort skipped free slots, because an actor updated earlier in this
    // frame may have freed this one.
    if (actors(slot).state == stateFree) return;
    if (slot == playerSlot) {
        UpdatePlayer();
    } else if (slot == companionSlot) {
        UpdateCompanion(companionSlot);
    } else if (slot == itemSlot) {
        UpdatePickupItem();
    } else if (slot >= firstEnemySlot) {
        UpdateEnemy(slot);
    }
}

void SortActorsByDepth() {
    for (int16_t slot = 1; slot <= kSortedSlots; ++slot) {
        drawOrder(slot) = 0;
        depthKey(slot) = actors(slot).state != stateFree ? actorY(slot) : kNoDepth;
    }
    // Selection sort: each pass takes the smallest remaining key and then blanks it. With slot 1
    // at depth 300 and slot 5 at 200, the order becomes 5, 1, then zeros.
    for (int16_t n = 1; n <= kSortedSlots; ++n) {
        double best = kNoDepth;
        int16_t bestSlot = 0;
        for (int16_t j = 1; j <= kSortedSlots; ++j) {
            if (depthKey(j) < best) {
                best = depthKey(j);
                bestSlot = j;
            }
        }
        drawOrder(n) = bestSlot;
        // When nothing is left, bestSlot is 0 and this writes the spare entry 0, which the scan
        // from 1 does not read.
        depthKey(bestSlot) = kNoDepth;
    }
}

void RunGameFrame() {
    RunTrapped([] {
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        AdvanceFrameClocks();
        if (worldHidden == 0) RunWorld();
        if (conversationActive == 0) DrawGameHud();
        // conversationActive is read after the world has run, so a stage-clear talk started by
        // UpdateEnemyWaves replaces the HUD in the same frame.
        if (conversationActive == 1) updateConversationWindowsHook();
        AdvanceCursorFrame();
        // Skipping the call also stops the ageing, so active numbers stay frozen while
        // effectsLevel is 2 or more.
        if (effectsLevel < 2) DrawDamagePopups();
        EndSpriteBatch();
        EndScene();
        Present();
    });
}

void DrawGameHud() {
    DrawFace();
    DrawNumber(livesLeft, 20, 43, 2, 1);
    DrawHudCell(kDigitsTexture, 0, 16, 100, 32, 500, 16);
    DrawNumber(score, 550, 16, 8, 1);
    DrawHudCell(kDigitsTexture, 128, 0, 198, 16, 450, 456, kPaleYellow);
    DrawNumber(bestComboHits, 420, 456, 2, 2);
    DrawHudCell(kDigitsTexture, 200, 0, 250, 16, 570, 456, kPaleYellow);
    DrawNumber(bestComboDamage, 500, 456, 6, 2);
    DrawCurrentCombo();
    if (gameMode == 1) {
        DrawHudCell(kDigitsTexture, 128, 16, 200, 32, 15, 440);
        DrawNumber(stageNumber, 65, 440, 2, 1);
    }
    DrawHudCell(kDigitsTexture, 0, 125, 200, 128, 0, 470);
    DrawHudCell(kDigitsTexture, hudPlateSrcX, hudPlateSrcY, hudPlateSrcX + 128, hudPlateSrcY + 16, 15, 456);
    DrawBars();
    StepChargeLevels();
    DrawCaption();
}

void DrawMoveCaption(uint32_t colour) { DrawTextLargeCentred(shownMoveName, colour, 298, 42, 718, 80); }

void DrawDamagePopups() {
    for (int16_t i = 1; i <= kPopupEntries; ++i)
        if (popupActive(i) == 1) DrawPopup(i);
}

void SpawnDamagePopup(int16_t slot) {
    int16_t entry = 0;
    for (int16_t i = 1; i <= kPopupEntries; ++i) {
        // An entry already owned by this slot counts as free, so the next hit restarts that number
        // with the new total. The search ends at the first usable entry.
        if (popupOwner(i) == slot) popupActive(i) = 0;
        if (popupActive(i) == 0) {
            entry = i;
            break;
        }
    }
    // With all ten entries held by other slots, a random one is overwritten, so a hit always gets
    // its number.
    if (entry == 0) entry = static_cast<int16_t>(rt::RndInt(kPopupEntries) + 1);
    popupAge(entry) = 0;
    popupActive(entry) = 1;
    // The position is copied once, so the number flies on from where the enemy was hit and does
    // not follow it.
    popupX(entry) = rt::CLng(actorX(slot));
    popupY(entry) = rt::CLng(actorY(slot) - 50);
    // comboDamage must already include the current hit when this is called, since the value is not
    // refreshed later.
    popupValue(entry) = comboDamage(slot);
    popupOwner(entry) = slot;
}

// Covers only the arrays defined here; the combo, charge and caption timers are kept elsewhere and
// stay as they are.
void ResetGameMainState() {
    drawOrder.Fill(0);
    depthKey.Fill(0);
    popupActive.Fill(0);
    popupValue.Fill(0);
    popupX.Fill(0);
    popupY.Fill(0);
    popupAge.Fill(0);
    popupOwner.Fill(0);
}
