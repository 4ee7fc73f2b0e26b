// The options screen and the player's figure textures.
#include "screens/KAIWA.h"
#include "screens/config.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "screens/MenuKeys.h"
#include "screens/MenuScene.h"
#include "screens/Title.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

// Runs the options menu as screen mode 3 and loads the pictures of the player's figure.
// EnterOptionsScreen sets the cursor and the row count and must come before RunOptionsFrame, which
// handles the keys and then draws the rows. Row numbers count from 1 and tie the parts together:
// the cursor, the cases of ChangeOption, the labels and the y positions all use them. The settings
// are shared globals changed in place, so no step waits for a confirmation and none is undone on
// leaving.
int16_t optionsCursor = 0;
int16_t optionsItemCount = 0;
int16_t optionsUpRepeat = 0;
int16_t optionsDownRepeat = 0;
int16_t optionsLeftRepeat = 0;
int16_t optionsRightRepeat = 0;

namespace {

constexpr int16_t kLeftRightRepeat = 10;
constexpr int16_t kUpDownRepeat = 20;
constexpr int kTextRight = 530;
constexpr int kTextBottom = 480;
constexpr int kLabelX = 140;
constexpr int kValueX = 280;
constexpr uint32_t kVolumeFill = 0xFFCCEE44;
constexpr int32_t kVolumeStep = 1000;

constexpr const char* kLabels[] = {"設定終了",       "ＢＧＭ音量", "ＳＥ音量",   "ボイス音量",
                                   "シナリオボイス", "難易度",     "エフェクト", "開始ＳＰゲージ"};
constexpr const char* kScenarioVoiceValues[] = {"ＯＮ（通常）", "ＯＦＦ(不具合が起こる場合)"};
constexpr const char* kDifficultyValues[] = {"易しい", "普通", "難しい"};
constexpr const char* kEffectsValues[] = {"ＯＮ（通常）", "ＯＦＦ1(パーティクル数制限)",
                                          "ＯＦＦ2(パーティクル数、背景制限)"};

// Row 1 is at y 70 and row 8 at 280. The bars, the cursor and the particles repeat the spacing of
// 30 in their own numbers, so a new spacing has to be changed there too.
int ItemY(int item) { return 40 + 30 * item; }

uint32_t Opaque(int32_t tint) { return 0xFF000000u + static_cast<uint32_t>(tint); }

// One step of a setting that wraps: below the first value comes the last, above the last the first.
int16_t Wrapped(int value, int first, int last) {
    // The result is the opposite end, not a remainder: in 1..8, 0 gives 8 and 9 gives 1. That is
    // exact for the single steps used here.
    if (value < first) return static_cast<int16_t>(last);
    if (value > last) return static_cast<int16_t>(first);
    return static_cast<int16_t>(value);
}

void PlayOptionsSound(const char* name, int volumeKind = 1) {
    PlaySoundEffect(optionsCursor, dataBasePath + "\\def\\" + name, 500, volumeKind);
}

// A volume in hundredths of a decibel: the test sound plays at the stepped value, which is then kept in range.
void StepVolume(int32_t& volume, int step, const char* testSound, int volumeKind) {
    // The volume is a reference to the global setting, so the new value is already in place when
    // the test sound starts. From 0 down to -10000 there are ten steps of 1000.
    volume += step * kVolumeStep;
    PlayOptionsSound(testSound, volumeKind);
    volume = std::clamp<int32_t>(volume, -10000, 0);
}

// Left (step -1) or Right (step +1) on the current item.
void ChangeOption(int step) {
    // The volume rows return early because they make themselves heard in their own way; the other
    // settings break out to the common sound at the end. Row 1 has no value and falls to the
    // default.
    switch (optionsCursor) {
    case 2:
        // The music setting runs from 0 to 10000, unlike the two other volumes, which run from
        // -10000 to 0.
        bgmVolume = std::clamp<int32_t>(bgmVolume + step * kVolumeStep, 0, 10000);
        ApplyMusicVolume();
        return;
    case 3: StepVolume(seVolume, step, "comm1", 1); return;
    case 4: StepVolume(voiceVolume, step, "z-in2", 2); return;
    case 5: scenarioVoiceOff = Wrapped(scenarioVoiceOff + step, 0, 1); break;
    case 6: difficulty = Wrapped(difficulty + step, 0, 2); break;
    case 7: effectsLevel = Wrapped(effectsLevel + step, 0, 2); break;
    case 8: startSpLevel = Wrapped(startSpLevel + step, 1, unlockedSpLevel); break;
    case 9:
        selectedCostume(1) = Wrapped(selectedCostume(1) + step, 1, costumesUnlocked(1));
        // The costume number is part of the picture's file name, so the figure has to be loaded
        // again after each change.
        LoadPlayerFigureTextures(playerSlot);
        break;
    default: return;
    }
    PlayOptionsSound("comm1");
}

void MoveCursor(int step) {
    // The cursor moves first, because the particles and both sounds use its new value. With 8
    // rows, Down on row 8 leads to row 1.
    optionsCursor = Wrapped(optionsCursor + step, 1, optionsItemCount);
    SpawnParticleEffect("EFPRL7J", 120, 55 + 30 * optionsCursor);
    PlayOptionsSound("comm1");
    PlayOptionsSound("kira2");
}

template <size_t N>
const char* ValueText(const char* const (&values)[N], int value) {
    // An index outside the list is caught here and never reaches the array.
    return value >= 0 && value < static_cast<int>(N) ? values[value] : "";
}

void DrawText(const std::string& text, int x, int y) {
    DrawTextLarge(text, Opaque(sceneTint), x, y, kTextRight, kTextBottom);
}

// The fill is cut from the texture at the given width and laid over the 256 pixel wide frame, so
// the width must stay within 0..256.
void DrawVolumeBar(int y, int32_t fillWidth) {
    DrawSprite(16, 0, 0, 256, 16, 1, 1, 0, 0, 0, kValueX, y, Opaque(sceneTint));
    DrawSprite(16, 0, 48, fillWidth, 64, 1, 1, 0, 0, 0, kValueX, y, kVolumeFill);
}

// A figure picture of the cg folder; one that cannot be loaded leaves the slot empty.
void LoadFigurePicture(int textureSlot, const std::string& name) {
    ReleaseTexture(textureSlot);
    LoadTexture(textureSlot, dataBasePath + "\\cg\\" + name, 0xFF000000, TextureFilter::Linear);
}

}  // namespace

void ResetConfigState() {
    optionsCursor = 0;
    optionsItemCount = 0;
    optionsUpRepeat = 0;
    optionsDownRepeat = 0;
    optionsLeftRepeat = 0;
    optionsRightRepeat = 0;
}

// The latch starts at 1 so that a confirm key still held from the screen before does not count
// until it has been released.
void EnterOptionsScreen() {
    menuKeyLatch = 1;
    screenMode = 3;
    optionsCursor = 2;
    // The costume row exists only with more than one costume unlocked. The count is taken on entry
    // and also limits the cursor.
    optionsItemCount = costumesUnlocked(1) > 1 ? 9 : 8;
    PlacePlayerInMenuScene(300, 400);
    colourPreset = 1;
    spLevel = 1;
    sceneTint = 0xFFFFFF;
    actorTint = 0xFFFFFF;
}

void RunOptionsFrame() {
    RunScreenFrameWithOwnClocks([] {
        DrawSpriteAt(1, 0, 0, 0xFF666666);
        HandleOptionsInput();
        AdvanceFrameClocks();
        // The input step may just have entered the title screen, so the mode is tested again
        // before the rows are drawn.
        if (screenMode == 3) DrawOptionsScreen();
        DrawParticleEmitters();
        DrawCursorLeft(120, rt::I16(50 + 30 * optionsCursor));
        AdvanceCursorFrame();
    });
}

// A confirm press counts once: it sets the latch, and only a frame with the key up clears it. On
// rows other than 1 it just plays the sounds.
void HandleOptionsInput() {
    if (!ConfirmKeyDown()) {
        menuKeyLatch = 0;
    } else if (menuKeyLatch == 0) {
        menuKeyLatch = 1;
        PlayOptionsSound("item");
        PlayOptionsSound("kira1");
        if (optionsCursor == 1) {
            EnterTitleScreen();
            // Without this return the arrow keys would still act on a menu that has been left.
            return;
        }
    }
    if (KeyRepeats(kKeyLeft, optionsLeftRepeat, kLeftRightRepeat)) ChangeOption(-1);
    if (KeyRepeats(kKeyRight, optionsRightRepeat, kLeftRightRepeat)) ChangeOption(+1);
    if (KeyRepeats(kKeyDown, optionsDownRepeat, kUpDownRepeat)) MoveCursor(+1);
    if (KeyRepeats(kKeyUp, optionsUpRepeat, kUpDownRepeat)) MoveCursor(-1);
}

void DrawOptionsScreen() {
    for (int item = 1; item <= 8; ++item) DrawText(kLabels[item - 1], kLabelX, ItemY(item));
    DrawText(ValueText(kScenarioVoiceValues, scenarioVoiceOff), kValueX, ItemY(5));
    DrawText(ValueText(kDifficultyValues, difficulty), kValueX, ItemY(6));
    DrawText(ValueText(kEffectsValues, effectsLevel), kValueX, ItemY(7));
    DrawText(std::to_string(startSpLevel), kValueX, ItemY(8));
    const std::string& prefix = actors(playerSlot).motionPrefix;
    // Row 9 is not in the label table because its text depends on the character in the player's
    // slot.
    if (optionsItemCount == 9) {
        if (prefix == "tia") DrawText("服装", kLabelX, ItemY(9));
        if (prefix == "mor") DrawText("服装(ティアル選択時のみ)", kLabelX, ItemY(9));
    }
    // Dividing by 40 maps 10000 to 250 pixels. The other two are shifted up by 10000 first: -3000
    // becomes 7000 and gives 175.
    DrawVolumeBar(105, bgmVolume / 40);
    DrawVolumeBar(135, (seVolume + 10000) / 40);
    DrawVolumeBar(165, (voiceVolume + 10000) / 40);
    if (optionsItemCount == 9 && prefix == "tia") UpdateTialFrame();
}

// Only the prefixes "tia" and "mor" load anything. Costume and weapon come from entry 1 whichever
// slot is passed, and "mor" has a fixed picture number 1 and leaves texture 11 as it was.
void LoadPlayerFigureTextures(int16_t slot) {
    const ActorRecord& actor = actors(slot);
    if (actor.motionPrefix == "tia") {
        LoadFigurePicture(10, "fig" + actor.textureName + std::to_string(selectedCostume(1)) + ".qnn");
        char weapon[16];
        // The weapon number is padded to three digits: 7 gives "W007.qnn".
        std::snprintf(weapon, sizeof weapon, "W%03d.qnn", selectedWeapon(1));
        LoadFigurePicture(11, weapon);
    } else if (actor.motionPrefix == "mor") {
        LoadFigurePicture(10, "fig" + actor.textureName + "1.qnn");
    }
}
