// The selection menu: mode, character, weapon and companion, its drawing and the rankings it shows.
#include "screens/KAIWA.h"
#include "screens/charaselect.h"

#include "screens/Window.h"

#include <algorithm>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "screens/MenuKeys.h"
#include "screens/MenuScene.h"
#include "screens/Title.h"
#include "screens/config.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

// Runs the menu between the title and a stage as a set of rows walked with the arrow and confirm
// keys. EnterSelectionMenu must come first: it fills the character table, loads the pictures and
// places the panels. Each frame then takes input or, once the last row is confirmed, counts down
// to StartSelectedMode, and draws the menu while screenMode is still 4. The choices live in
// globals such as selectedCharacter and gameMode; the player and companion actors hold copies of
// the table entries, which the drawing and the motion scripts read. Drawing also changes state,
// because the character slide advances there.
int16_t selectedCharacter = 0;
int16_t gameMode = 0;
// Row under the cursor: 1 back to the title, 2 character, 3 mode, 4 weapon, 5 companion. Row 4 is
// skipped unless the player actor has the prefix "tia".
int16_t selectRow = 0;
int16_t modeCount = 0;
int16_t previousCharacter = 0;
int16_t nextCharacter = 0;
int16_t selectableCharacterCount = 0;
// 0 while the carousel rests. Otherwise it grows away from 0 by one per drawn frame, and its sign
// gives the direction: positive moves the portraits right and ends on the next character, negative
// ends on the previous one.
int16_t characterSlide = 0;
int16_t unlockedCompanionCount = 0;
int16_t startCountdown = 0;
int16_t selectUpRepeat = 0;
int16_t selectDownRepeat = 0;
int16_t selectLeftRepeat = 0;
int16_t selectRightRepeat = 0;
// Entry 1 is the place of the character portrait, entry 2 that of the first mode button.
rt::Array1<int16_t, 0, 2> selectPanelX;
rt::Array1<int16_t, 0, 2> selectPanelY;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF888888;
constexpr uint32_t kTranslucentGrey = 0x88888888;
constexpr uint32_t kMenuColourKey = 0xAA000015;
constexpr const char* kSpark = "EFPRL7J";
constexpr int16_t kDirectionRepeat = 10;
// The confirming frame already counts one down, so the stage starts on the 180th frame. The fade
// begins when the counter reads 30, which leaves it the last 30 of those frames.
constexpr int16_t kCountdownFrames = 180;
constexpr int16_t kFadeOutAt = 30;
constexpr int16_t kSlideEnd = 16;

// One row of the character table. The prefix does double duty: it begins file names ("tia" gives
// the portrait "tiaf1.qnn" and the motion "tiastaEM"), and PlayerIs compares it to choose the
// controller and to allow the weapon row, so changing one means changing both.
struct CharacterEntry {
    const char* name;
    const char* prefix;
    const char* texture;
    int16_t maxHp;
    int16_t bodyWidth;
    int16_t bodyHeight;
    float speedFactor;
};
constexpr CharacterEntry kCharacters[] = {
    {"ティアル", "tia", "tial", 250, 100, 128, 1.0f},
    {"モリンリ", "mor", "mori", 250, 64, 128, 0.9f},
    {"ミティ", "mit", "mity", 200, 100, 128, 1.0f},
};
// Only the first two characters have a controller of their own (input, frame, drawing).
constexpr int16_t kControlledCharacters = 2;

struct CompanionEntry {
    const char* name;
    const char* prefix;
    const char* texture;
    double depth;      // actorY on the menu
    const char* line;  // the text of row 5
};
// Entry n - 1 belongs to companion n; 0 means none. The count 5 is written out in CycleCompanion,
// SetUpCompanion, EnterSelectionMenu and DrawSelectionMenu, so a further entry needs all of them
// changed.
constexpr CompanionEntry kCompanions[] = {
    {"イヌッピー", "zinu", "zinub", 440, "イヌッピーと一緒。\r"},
    {"チョウッピー", "ztyo", "ztyob", 610, "チョウッピーと一緒。\r"},
    {"ネコッピー", "znek", "znekb", 440, "ネコッピーと一緒。\r"},
    {"ヒツジッピー", "zhit", "zhitb", 440, "ヒツジッピーと一緒。\r"},
    {"コネコッピー", "znek", "znkk", 440, "コネコッピーと一緒。\r"},
};
constexpr const char* kNoCompanionLine = "一人旅。\r←→でイヌruvoズを選択できます。";

struct ModeEntry {
    const char* stage;  // the first stage of the mode
    int16_t cellLeft;   // its button in texture 3
    int16_t cellTop;
    const char* description;
    const char* rankingTitle;
};
// Entry n - 1 belongs to gameMode n, which also picks the row of scoreRanking. The order matters:
// mode 1 is tied to the first character and to startSpLevel, and mode 3 gets a single life.
constexpr ModeEntry kModes[] = {
    {"stg1", 192, 64, "ストーリーモード（6ステージ）\rティアルが主人公。クイル本編への序章。\r", "ステージスコアランキング"},
    {"stgEI", 192, 0, "練習ステージ（エンドレス）\r練習用ステージ。エンドレス。\r", "ステージスコアランキング"},
    {"stgES", 64, 0, "サバイバルステージ（1ステージ）\rHPが尽きるまでに何体倒せるか。\r", "モンスター打倒ランキング"},
    {"stgEM-H", 128, 64, "ベーシックステージ（3ステージ）\r難易度は低～中。\r", "ステージスコアランキング"},
    {"stgEE3", 64, 64, "エキストラステージ（3ステージ）\r難易度は高。\r", "ステージスコアランキング"},
};
constexpr int16_t kModeCount = 5;

// Entry n - 1 describes weapon n, the same number that indexes weaponsOwned, so reordering the
// texts would attach them to other weapons.
constexpr const char* kWeaponDescriptions[] = {
    "武器「ショートランス」\rティアル愛用の槍。",
    "武器「ハルバード」\r少し重く強い。射程は少し長め。",
    "武器「ショートスピア」\r少し軽く弱い。射程は少し短め。",
    "武器「チョウナ」\rチョウruvoの形をした斧。\r非常に軽い。射程は短め。",
    "武器「ブラシ」\r魔法のかかったブラシ。\r弱い。遠くまで攻撃が届く。",
    "武器「パルチザン」\r美しい装飾をされた刀身を持つ槍。\rかなり強いが重い。",
    "武器「スコーピオン」\r複雑な形状の穂先を持つ槍。\rハルバードの強化版。",
    "武器「コルセスカ」\rコウモリの羽のような刃を持つ槍。\r強く、少し軽い。",
    "武器「グレイヴ」\r鋭い刀身を持つ槍。\r強いがかなり重い。射程は長い。",
    "武器「光の槍」\r鈍く輝く槍。\r強い。遠くまで攻撃が届く。",
};
constexpr int16_t kWeaponCount = 10;

// The leading line break puts the three places below a title line. The numbers are drawn
// separately at a pitch of 17 pixels, so text and numbers have to be moved together.
constexpr const char* kRankLines = "\r　1：\r　2：\r　3：";

// gameMode starts at 0, so callers have to handle nullptr: the ranking then has no title and the
// stage name stays as it was.
const ModeEntry* ModeOf(int16_t mode) { return mode >= 1 && mode <= kModeCount ? &kModes[mode - 1] : nullptr; }

// Asks the player's actor, not selectedCharacter. During a slide the actor still holds the old
// character, since the copy is made only when the slide ends.
bool PlayerIs(const char* prefix) { return actors(playerSlot).motionPrefix == prefix; }

void LoadMenuPicture(int slot, const std::string& name) {
    LoadTextureOrFail(slot, dataBasePath + "\\cg\\" + name, kMenuColourKey);
}

void LoadPortrait(int slot, int16_t character) {
    LoadMenuPicture(slot, characterTable(character).motionPrefix + "f1.qnn");
}

// Every menu sound: group selectRow, the def folder, x 500, the effects volume.
void PlayMenuSound(const char* name) { PlaySoundEffect(selectRow, dataBasePath + "\\def\\" + name, 500, 1); }
void PlayMoveSounds() {
    PlayMenuSound("comm1");
    PlayMenuSound("kira2");
}

// Wraps a step of one past either end. With two characters 0 becomes 2 and 3 becomes 1; with one
// character both neighbours are that character itself.
int16_t WrapCharacter(int value) {
    if (value < 1) return selectableCharacterCount;
    if (value > selectableCharacterCount) return 1;
    return static_cast<int16_t>(value);
}

// The x of mode m's button plus an offset.
double ModeButtonX(int16_t mode, double offset) { return selectPanelX(2) + offset + 80.0 * (mode - 1); }

// The spark at the row just selected by Up or Down.
void SparkAtRow(int16_t row) {
    switch (row) {
    case 1: SpawnParticleEffect(kSpark, 240, 65); break;
    case 2: SpawnParticleEffect(kSpark, selectPanelX(1) - 20, selectPanelY(1) + 60); break;
    case 3: SpawnParticleEffect(kSpark, ModeButtonX(gameMode, 22), selectPanelY(2) + 60); break;
    default: SpawnParticleEffect(kSpark, actorX(companionSlot) - 50, 400); break;
    }
}

// From the opening row 3 the confirm key leads to 2, then 4 and 5, or straight to 5 for a player
// without the weapon row. Confirming row 5 starts the countdown, which shuts off input until the
// stage begins.
void ConfirmRow() {
    switch (selectRow) {
    case 2: selectRow = PlayerIs("tia") ? 4 : 5; break;
    case 3: selectRow = 2; break;
    case 4: selectRow = 5; break;
    case 5: {
        startCountdown = kCountdownFrames;
        // Has to precede the motion load, which builds its file name from the prefix copied here.
        // It also resets the state to neutral, so a state set earlier would be lost.
        ApplySelectedCharacter();
        LoadMotionScript(playerSlot, actors(playerSlot).motionPrefix + "staEM");
        playerAction = "ATKSTART";
        if (selectedCompanion > 0) {
            LoadMotionScript(companionSlot, actors(companionSlot).motionPrefix + "com1");
            actors(companionSlot).state = stateWalking;
        }
        const double x = actorX(playerSlot), y = actorY(playerSlot);
        SpawnParticleEffect(kSpark, x, y - 40);
        SpawnParticleEffect(kSpark, x, y - 100);
        SpawnParticleEffect(kSpark, x - 20, y - 60);
        SpawnParticleEffect(kSpark, x + 20, y - 60);
        // The countdown shows the mode row again, with its ranking and cursor.
        selectRow = 3;
        break;
    }
    default: break;
    }
}

// Left (step -1) or Right (step +1) on the current row.
void ChangeRowChoice(int step) {
    switch (selectRow) {
    case 2:
        // A running slide ignores further presses; otherwise a held key would restart it halfway
        // and the selection would never be reached.
        if (characterSlide != 0) return;
        SpawnParticleEffect(kSpark, selectPanelX(1) - 20, selectPanelY(1) + 60);
        PlayMoveSounds();
        characterSlide = static_cast<int16_t>(-step);  // Left slides towards the next character
        // In mode 1 the slide just set is cancelled before it can be drawn, though the spark and
        // sounds have already played.
        if (gameMode == 1) {
            // The story is played by the first character only.
            selectedCharacter = 1;
            characterSlide = 0;
            ApplySelectedCharacter();
            LoadPlayerFigureTextures(playerSlot);
        }
        return;
    case 3: {
        int mode = gameMode + step;
        if (mode < 1) mode = modeCount;
        if (mode > modeCount) mode = 1;
        // Mode 1 is stepped over for other characters, in the direction of travel: Left from 2
        // reaches 1 and becomes 5, Right from 5 wraps to 1 and becomes 2.
        if (mode == 1 && !PlayerIs("tia")) mode = step < 0 ? modeCount : 2;
        gameMode = static_cast<int16_t>(mode);
        SpawnParticleEffect(kSpark, ModeButtonX(gameMode, 22), selectPanelY(2) + 60);
        PlayMoveSounds();
        return;
    }
    case 4:
        if (step < 0) {
            SelectPreviousWeapon();
        } else {
            SelectNextWeapon();
        }
        LoadPlayerFigureTextures(playerSlot);
        SpawnParticleEffect(kSpark, actorX(playerSlot), actorY(playerSlot) - 40);
        PlayMoveSounds();
        return;
    case 5:
        if (step < 0) {
            SelectPreviousCompanion();
        } else {
            SelectNextCompanion();
        }
        SpawnParticleEffect(kSpark, actorX(companionSlot) - 22, actorY(playerSlot) - 50);
        PlayMoveSounds();
        return;
    default: return;
    }
}

// The weapon cycle, over the owned weapons. At most ten steps: with no weapon owned the choice stays.
void CycleWeapon(int step) {
    int weapon = selectedWeapon(1);
    for (int tries = 0; tries < kWeaponCount; ++tries) {
        weapon += step;
        if (weapon > kWeaponCount) weapon = 1;
        if (weapon < 1) weapon = kWeaponCount;
        if (weaponsOwned(1, weapon) == 1) {
            selectedWeapon(1) = static_cast<int16_t>(weapon);
            return;
        }
    }
}

// The companion cycle: "none" (0) ends the search, so it always ends.
void CycleCompanion(int step) {
    int companion = selectedCompanion;
    do {
        companion += step;
        if (companion > 5) companion = 0;
        if (companion < 0) companion = 5;
    } while (companion != 0 && companionsUnlocked(companion) != 1);
    selectedCompanion = static_cast<int16_t>(companion);
    SetUpCompanion();
}

void DrawCell(int texture, int left, int top, int right, int bottom, double x, double y, uint32_t colour) {
    DrawSprite(texture, left, top, right, bottom, 1, 1, 0, 0, 0, x, y, colour);
}

uint32_t Opaque(int32_t tint) { return 0xFF000000u + static_cast<uint32_t>(tint); }

// Advances a running slide; at its end the neighbour becomes the selection.
void StepCharacterSlide() {
    if (characterSlide < 0) characterSlide = static_cast<int16_t>(characterSlide - 1);
    if (characterSlide > 0) characterSlide = static_cast<int16_t>(characterSlide + 1);
    if (characterSlide == -kSlideEnd) {
        characterSlide = 0;
        selectedCharacter = WrapCharacter(selectedCharacter - 1);
        LoadCharacterPortraits(0);
    }
    if (characterSlide == kSlideEnd) {
        characterSlide = 0;
        selectedCharacter = WrapCharacter(selectedCharacter + 1);
        LoadCharacterPortraits(1);
    }
}

// Row 2: the chosen character's chain rankings next to the player figure at (x, y).
std::string DrawCharacterRankings(double x, double y) {
    for (int k = 1; k <= 3; ++k) {
        const double rowY = y - 65 + 17 * (k - 1);
        DrawNumber(comboHitsRanking(selectedCharacter, k), rt::CInt(x + 130), rt::CInt(rowY), 3, 1);
        DrawCell(60, 128, 0, 190, 16, x + 170, rowY, kWhite);
        DrawNumber(comboDamageRanking(selectedCharacter, k), rt::CInt(x + 240), rt::CInt(rowY), 4, 1);
        DrawCell(60, 200, 0, 250, 16, x + 290, rowY, kWhite);
    }
    return characterTable(selectedCharacter).name + "　ランキング\r" + kRankLines;
}

// Row 3: the chosen mode's score ranking; the text becomes the mode's description.
std::string DrawModeRanking(double x, double y) {
    const ModeEntry* mode = ModeOf(gameMode);
    const std::string box = std::string(mode != nullptr ? mode->rankingTitle : "") + kRankLines;
    DrawTextLarge(box, kWhite, rt::CInt(x + 100), rt::CInt(y - 50), 640, 480);
    for (int k = 1; k <= 3; ++k) {
        DrawNumber(scoreRanking(gameMode, k), rt::CInt(x + 150), rt::CInt(y - 32 + 17 * (k - 1)), 10, 1);
    }
    return mode != nullptr ? mode->description : "";
}

}  // namespace

void ResetCharaselectState() {
    selectedCharacter = 0;
    gameMode = 0;
    selectRow = 0;
    modeCount = 0;
    previousCharacter = 0;
    nextCharacter = 0;
    selectableCharacterCount = 0;
    characterSlide = 0;
    unlockedCompanionCount = 0;
    startCountdown = 0;
    selectUpRepeat = 0;
    selectDownRepeat = 0;
    selectLeftRepeat = 0;
    selectRightRepeat = 0;
    selectPanelX = {};
    selectPanelY = {};
}

void EnterSelectionMenu() {
    // The confirm key that opened this menu may still be down; the latch keeps it from confirming
    // row 3 until it has been released.
    menuKeyLatch = 1;
    screenMode = 4;
    selectRow = 3;
    modeCount = kModeCount;
    PlacePlayerInMenuScene(130, 440);
    scriptMoveMode(companionSlot) = 0;
    actorX(companionSlot) = 170;
    actorY(companionSlot) = 440;
    actors(companionSlot).facing = 1;
    sceneTint = 0xFFFFFF;
    actorTint = 0xFFFFFF;
    colourPreset = 1;

    // The carousel offers the characters that can be played; the rankings keep every row they read.
    selectableCharacterCount = std::clamp<int16_t>(characterCount, 1, kControlledCharacters);
    // A valid earlier choice survives a return to the menu. The range check needs the count set
    // just above, and the portraits below need both the choice and the filled table.
    if (selectedCharacter < 1 || selectedCharacter > selectableCharacterCount) selectedCharacter = 1;
    InitCharacterTable();
    LoadCharacterPortraits(2);

    StartColorFade(0xFFFFFF, 0x888888);
    LoadMenuPicture(2, "titmask.qnn");
    LoadMenuPicture(3, "stage.qpg");

    unlockedCompanionCount = 0;
    for (int c = 1; c <= 5; ++c) {
        if (companionsUnlocked(c) == 1) ++unlockedCompanionCount;
    }
    selectPanelX(1) = 278;
    selectPanelY(1) = 90;
    selectPanelX(2) = 50;
    selectPanelY(2) = 250;
    // Comes after the companion was placed at y 440, because a selected companion brings its own
    // depth, 610 for the second one. With none selected the 440 stays.
    SetUpCompanion();
}

// One menu frame. The content advances the frame clocks and the cursor itself, the clocks after
// input and before the menu is drawn, so what is drawn from them already sees the new values.
void RunSelectionMenuFrame() {
    RunScreenFrameWithOwnClocks([] {
        // EnterSelectionMenu loads nothing into texture 1; coming from the title, it still holds
        // the title picture, which serves as the background here.
        DrawSpriteAt(1, 0, 0, Opaque(sceneTint));
        if (fadeFramesLeft > 0) StepColorFade();
        if (startCountdown == 0) HandleSelectionInput();
        // Tested after the input on purpose of order: a countdown begun this frame takes its first
        // step at once, and StartSelectedMode runs exactly once, on the step from 1 to 0.
        if (startCountdown > 0) {
            if (startCountdown == kFadeOutAt) StartColorFade(0xFFFFFF, 0);
            startCountdown = static_cast<int16_t>(startCountdown - 1);
            if (startCountdown == 0) StartSelectedMode();
        }
        AdvanceFrameClocks();
        // Input may have gone back to the title and the countdown may have started a stage; the
        // check keeps the menu from being drawn over a screen that has taken its place.
        if (screenMode == 4) DrawSelectionMenu();
        DrawParticleEmitters();
        switch (selectRow) {
        case 1: DrawCursorLeft(240, 60); break;
        case 2: DrawCursorLeft(rt::I16(selectPanelX(1) - 20), rt::I16(selectPanelY(1) + 60)); break;
        case 3: DrawCursor(rt::CInt(ModeButtonX(gameMode, 22)), rt::I16(selectPanelY(2) + 50)); break;
        case 4: DrawCursorLeft(rt::CInt(actorX(playerSlot) - 40), rt::CInt(actorY(playerSlot) - 64)); break;
        case 5: DrawCursor(rt::CInt(actorX(companionSlot)), 420); break;
        default: break;
        }
        AdvanceCursorFrame();
    });
}

// The latch makes a confirm key act once per press, however long it is held, while Esc works
// regardless of it. Both ways back to the title return at once, so no arrow key changes the menu
// after the title has been set up.
void HandleSelectionInput() {
    if (IsKeyDown(kKeyEsc) != 0) {
        menuKeyLatch = 1;
        EnterTitleScreen();
        return;
    }
    if (!ConfirmKeyDown()) {
        menuKeyLatch = 0;
    } else if (menuKeyLatch == 0) {
        menuKeyLatch = 1;
        PlayMenuSound("item");
        PlayMenuSound("kira1");
        if (selectRow == 1) {
            EnterTitleScreen();
            return;
        }
        ConfirmRow();
    }

    if (KeyRepeats(kKeyLeft, selectLeftRepeat, kDirectionRepeat)) ChangeRowChoice(-1);
    if (KeyRepeats(kKeyRight, selectRightRepeat, kDirectionRepeat)) ChangeRowChoice(+1);

    if (KeyRepeats(kKeyUp, selectUpRepeat, kDirectionRepeat)) {
        // Up stops at row 1 and does not wrap. From 5 it reaches 4, or 3 when the weapon row is
        // skipped.
        selectRow = std::max<int16_t>(static_cast<int16_t>(selectRow - 1), 1);
        if (selectRow == 4 && !PlayerIs("tia")) selectRow = 3;
        SparkAtRow(selectRow);
        PlayMoveSounds();
    }
    if (KeyRepeats(kKeyDown, selectDownRepeat, kDirectionRepeat)) {
        selectRow = static_cast<int16_t>(selectRow + 1);
        if (selectRow == 4 && !PlayerIs("tia")) selectRow = 5;
        // With no companion unlocked Down goes no further than row 3, and pressed on row 4 or 5,
        // which the confirm key still reaches, it returns to 3. The skip of row 4 has to come
        // first so that the limit has the last word.
        selectRow = std::min<int16_t>(selectRow, unlockedCompanionCount == 0 ? 3 : 5);
        SparkAtRow(selectRow);
        PlayMoveSounds();
    }
}

void StartSelectedMode() {
    defeatCount = 0;
    const ModeEntry* mode = ModeOf(gameMode);
    if (mode != nullptr) stageName = mode->stage;
    spLevel = 6;
    // Mode 1 takes the lower of startSpLevel and 6: 3 gives 3, 8 gives 6. The other modes begin at
    // 6.
    if (gameMode == 1 && startSpLevel < 6) spLevel = startSpLevel;
    livesLeft = gameMode == 3 ? 1 : 5;
    invulnerableFrames(1) = 180;
    StartSelectedStage();
    // Written after the stage has started, so these values stand whatever the start put in the
    // enemy slots.
    for (int slot = firstEnemySlot; slot <= lastEnemySlot; ++slot) {
        comboHits(slot) = 1;
        comboDamage(slot) = 0;
    }
}

// Texture 41 holds the selected character, 40 the next one, drawn on the left, and 42 the previous
// one, drawn on the right. Mode 2 loads all three and leaves the player's actor alone; modes 0 and
// 1 reuse two pictures, load one, and then copy the new selection into the actor.
// selectedCharacter must already be the new one.
void LoadCharacterPortraits(int16_t mode) {
    previousCharacter = WrapCharacter(selectedCharacter - 1);
    nextCharacter = WrapCharacter(selectedCharacter + 1);
    // The portraits take the slots of face-cache entries 1 and 2: those faces are loaded again when next asked for.
    if (mode >= 0 && mode <= 2) ForgetFacesUnderPortraits();
    switch (mode) {
    case 2:
        LoadPortrait(42, previousCharacter);
        LoadPortrait(41, selectedCharacter);
        LoadPortrait(40, nextCharacter);
        return;
    case 0:  // slid to the previous character: the carousel turns right
        // The old centre must leave 41 before the neighbour moves in, or its picture would be
        // overwritten and both slots would show the same character.
        MoveTexture(41, 40);
        MoveTexture(42, 41);
        LoadPortrait(42, previousCharacter);
        break;
    case 1:  // slid to the next character: the carousel turns left
        MoveTexture(41, 42);
        MoveTexture(40, 41);
        LoadPortrait(40, nextCharacter);
        break;
    default: return;
    }
    ApplySelectedCharacter();
    LoadPlayerFigureTextures(playerSlot);
}

void InitCharacterTable() {
    for (int entry = 1; entry <= 3; ++entry) {
        const CharacterEntry& c = kCharacters[entry - 1];
        ActorRecord& record = characterTable(entry);
        record.name = c.name;
        record.motionPrefix = c.prefix;
        record.textureName = c.texture;
        record.maxHp = c.maxHp;
        record.bodyWidth = c.bodyWidth;
        record.bodyHeight = c.bodyHeight;
        record.speedFactor = c.speedFactor;
    }
}

// Copies the table entry into the player's actor with full health, facing 0 and a neutral state.
// It does not load pictures; callers that change the figure follow it with
// LoadPlayerFigureTextures.
void ApplySelectedCharacter() {
    const ActorRecord& entry = characterTable(selectedCharacter);
    ActorRecord& player = actors(playerSlot);
    player.bodyWidth = entry.bodyWidth;
    player.bodyHeight = entry.bodyHeight;
    player.name = entry.name;
    player.motionPrefix = entry.motionPrefix;
    player.textureName = entry.textureName;
    player.maxHp = entry.maxHp;
    player.speedFactor = entry.speedFactor;
    player.facing = 0;
    player.hp = entry.maxHp;
    player.state = stateNeutral;
}

// Resets the companion's actor and, for a selected one, loads its picture and opening motion. With
// none selected the slot is marked free and returns before any load; name, prefix and texture then
// keep their former values, so the state is what tells that nobody is there.
void SetUpCompanion() {
    ActorRecord& companion = actors(companionSlot);
    companion.maxHp = 200;
    companion.hp = 200;
    companion.bodyWidth = 64;
    companion.bodyHeight = 64;
    companion.facing = 1;
    companion.speedFactor = 1.0f;
    companion.state = stateNeutral;
    const CompanionEntry* entry = selectedCompanion >= 1 && selectedCompanion <= 5 ? &kCompanions[selectedCompanion - 1]
                                                                                   : nullptr;
    if (entry != nullptr) {
        companion.name = entry->name;
        companion.motionPrefix = entry->prefix;
        companion.textureName = entry->texture;
    }
    if (selectedCompanion < 1) {
        companion.state = stateFree;
        return;
    }
    LoadMenuPicture(12, companion.textureName + "1.qnn");
    LoadMotionScript(companionSlot, companion.motionPrefix + "kam1");
    companion.state = stateNeutral;
    if (entry != nullptr) actorY(companionSlot) = entry->depth;
}

void SelectPreviousWeapon() { CycleWeapon(-1); }
void SelectNextWeapon() { CycleWeapon(+1); }
void SelectPreviousCompanion() { CycleCompanion(-1); }
void SelectNextCompanion() { CycleCompanion(+1); }

void DrawSelectionMenu() {
    // Must run before the positions are worked out: on its last step it changes both the offset
    // and the portraits, and the two have to change in the same picture.
    StepCharacterSlide();
    const double slideX = selectPanelX(1) + 8.0 * characterSlide;
    const int16_t panelY = selectPanelY(1);

    DrawCell(60, 60, 80, 128, 96, 300, 50, selectRow == 1 ? kWhite : kGrey);
    DrawCell(40, 0, 0, 128, 128, slideX - 130, panelY, kGrey);
    DrawCell(42, 0, 0, 128, 128, slideX + 130, panelY, kGrey);
    // Source and target rectangles match, so this strip of the mask lies exactly over the band of
    // the carousel. It covers the side portraits drawn before it; the centre portrait comes later
    // and stays on top.
    DrawCell(2, 0, panelY, 640, panelY + 128, 0, panelY, Opaque(sceneTint));
    for (int16_t mode = 1; mode <= std::min(modeCount, kModeCount); ++mode) {
        const ModeEntry& m = kModes[mode - 1];
        DrawCell(3, m.cellLeft, m.cellTop, m.cellLeft + 64, m.cellTop + 64, ModeButtonX(mode, 0), selectPanelY(2),
                 mode == gameMode ? kWhite : kTranslucentGrey);
    }

    // The figures run only while the carousel rests and the cursor is off row 1. During a slide
    // the actor is still the old character, so running it would show the wrong figure beside the
    // incoming portrait.
    if (selectRow == 1 || characterSlide != 0) {
        DrawCell(41, 0, 0, 128, 128, slideX, panelY, kGrey);
    } else {
        DrawCell(41, 0, 0, 128, 128, slideX, panelY, kWhite);
        if (PlayerIs("tia")) UpdateTialFrame();
        if (PlayerIs("mor")) UpdateMoriFrame();
        if (selectedCompanion > 0) RunCompanionMotionScript();
    }

    const double x = actorX(playerSlot), y = actorY(playerSlot);
    std::string text;
    if (selectRow != 1) {
        DrawCell(7, 0, 0, 128, 128, selectPanelX(1) - 21, panelY + 18, kWhite);
        DrawCell(7, 128, 0, 256, 128, selectPanelX(1) + 29, panelY - 22, kWhite);
        if (selectRow == 2) text = DrawCharacterRankings(x, y);
        if (selectRow == 3) text = DrawModeRanking(x, y);
    }
    if (selectRow == 4) {
        const int16_t weapon = selectedWeapon(1);
        text = weapon >= 1 && weapon <= kWeaponCount ? kWeaponDescriptions[weapon - 1] : "";
    }
    if (selectRow == 5) {
        if (selectedCompanion == 0) text = kNoCompanionLine;
        if (selectedCompanion >= 1 && selectedCompanion <= 5) text = kCompanions[selectedCompanion - 1].line;
    }
    // Shared by rows 2 to 5; on row 1 the text is empty.
    DrawTextLarge(text, kWhite, rt::CInt(x + 100), rt::CInt(y - 100), 630, 480);
}
