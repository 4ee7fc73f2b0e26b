// Pause, game over, continue, the ending, the cut-scene bars and the ranking update at the end of a run.
#include "screens/gameOVER.h"

#include <string>
#include <utility>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "enemies/tekiUGOKI.h"
#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Arrays.h"
#include "runtime/Failure.h"
#include "screens/KAIWA.h"
#include "screens/MenuKeys.h"
#include "screens/Title.h"
#include "screens/Window.h"
#include "screens/charaselect.h"
#include "stage/SenM.h"
#include "stage/gameMain.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

namespace {
// The player's pause key and knock-out (players/) open these screens through the hooks.
[[maybe_unused]] const bool passedIn = openPauseMenuHook.Set(OpenPauseMenu) && enterGameOverHook.Set(EnterGameOver);
}  // namespace

// The highlighted item, 1 or 2: the first resumes or continues, the second quits. The ending
// screen reuses it as a state, 1 while waiting for the key and 2 once the closing fade has begun.
int16_t gameOverItem = 0;
int16_t gameOverUpRepeat = 0;
int16_t gameOverDownRepeat = 0;
// Frames left to decide on the game-over screen, starting at 600. It stands still in the pause
// menu.
int32_t continueCountdown = 0;
int16_t letterboxCounter = 0;
// Set once the quit fade has begun. It locks the menu, stops the countdown and marks the fade as
// the one that ends the run, so both ways into the menu clear it.
bool quitRequested = false;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kCountdownFrames = 600;
constexpr int16_t kUpDownRepeat = 20;
constexpr int16_t kLatchAfterResume = 50;
constexpr int16_t kCutsceneFrames = 30;

// Pause and game over share one frame routine and differ by gameSubState: OpenPauseMenu sets 1,
// while EnterGameOver leaves it alone and relies on it being 0.
bool OnGameOverScreen() { return gameSubState == 0; }

void PlayMenuSound(const char* name) { PlaySoundEffect(gameOverItem, dataBasePath + "\\def\\" + name, 500, 1); }

// The quit: the scene and the music fade out; the run ends when the fade has one frame left.
void RequestQuit() {
    quitRequested = true;
    StartColorFade(sceneTint, 0);
    FadeMusicFromSetting(0);
}

void MoveItem(int step) {
    gameOverItem = static_cast<int16_t>(gameOverItem + step);
    if (gameOverItem > 2) gameOverItem = 1;
    if (gameOverItem < 1) gameOverItem = 2;
    // The particles are placed in scene coordinates, so the camera position is added to keep them
    // beside the menu item.
    SpawnParticleEffect("EFPRL7J", cameraX + 270, 325 + 25 * gameOverItem);
    PlayMenuSound("comm1");
    PlayMenuSound("kira2");
}

void DrawBackLayers() {
    if (!farLayerImage.empty()) DrawFarLayers();
    if (!mainLayerImage.empty()) UpdateCameraAndMainLayer();
}

// Called after the actors have run, so particles and the front layer cover them, while the
// letterbox bands and the menu still come on top.
void DrawParticlesAndFrontLayer() {
    DrawParticleEmitters();
    if (!frontLayerImage.empty()) DrawFrontLayer();
}

void DrawLetterboxBands() {
    DrawSpriteAt(98, 0, 0, kWhite);
    DrawSpriteAt(98, 0, 450, kWhite);
}

void DrawLabel(int left, int top, int right, int bottom, int x, int y) {
    DrawSprite(60, left, top, right, bottom, 1, 1, 0, 0, 0, x, y, kWhite);
}

// The item labels at y 338 and 363 match the cursor's 345 and 370, which come from 320 + 25 *
// item; move them together.
void DrawMenuPanel() {
    if (livesLeft == 0) DrawLabel(0, 96, 256, 121, 230, 280);
    DrawLabel(128, 80, 192, 96, 285, 338);
    DrawLabel(202, 80, 250, 96, 285, 363);
    if (OnGameOverScreen()) {
        // Whole seconds at 60 frames each, rounded down: 600 shows 10, 599 shows 9 and the last 59
        // frames show 0.
        DrawNumber(continueCountdown / 60, 295, 310, 2, 1);
        DrawLabel(0, 16, 100, 32, 500, 16);
        DrawNumber(score, 550, 16, 8, 1);
    }
    DrawCursorLeft(265, static_cast<int16_t>(320 + 25 * gameOverItem));
}

// The game-over countdown; at its end the highlighted item is taken as if confirmed.
void RunContinueCountdown() {
    continueCountdown -= 1;
    // Only the frame that reaches exactly 0 acts. Both outcomes then stop further calls, by
    // leaving the screen or by setting quitRequested.
    if (continueCountdown != 0) return;
    PlayMenuSound("item");
    PlayMenuSound("kira1");
    if (gameOverItem == 1) {
        ContinueGame();
        screenMode = 1;
    } else if (gameOverItem == 2) {
        RequestQuit();
    }
}

// Sorts the new value in rank 4 of a row into ranks 1..3, best first; an equal value stays below.
template <typename Table>
void SortInNewEntry(Table& table, int row) {
    // One pass from the bottom is enough because ranks 1..3 are already in order. With 900, 500,
    // 300 and a new 600, it passes 300 and 500 and stops below 900. The 300 lands in rank 4, which
    // the next entry overwrites.
    for (int rank = 3; rank >= 1; --rank) {
        if (table(row, rank) < table(row, rank + 1)) std::swap(table(row, rank), table(row, rank + 1));
    }
}

}  // namespace

void ResetGameOverState() {
    gameOverItem = 0;
    gameOverUpRepeat = 0;
    gameOverDownRepeat = 0;
    continueCountdown = 0;
    letterboxCounter = 0;
    quitRequested = false;
}

// The nonzero latch makes a confirm key that is already down wait for its release before it can
// choose an item.
void OpenPauseMenu() {
    continueCountdown = kCountdownFrames;
    gameOverItem = 1;
    gameSubState = 1;
    menuKeyLatch = 60;
    quitRequested = false;
}

void EnterGameOver() {
    screenMode = 10;
    continueCountdown = kCountdownFrames;
    // Mode 3 offers no continue, so its cursor starts on the quit.
    gameOverItem = gameMode == 3 ? 2 : 1;
    quitRequested = false;
    LoadMotionScript(playerSlot, actors(playerSlot).motionPrefix + "sin2");
    // Line and timer go back to the start together with the newly loaded script; old values would
    // point into the middle of it.
    playerScriptLine = 1;
    playerLineTimer = 0;
    playerAction = "SIN";
}

void HandlePauseOrGameOverInput() {
    if (quitRequested) return;  // the quit is under way: the menu is locked
    if (!ConfirmKeyDown()) {
        menuKeyLatch = 0;
    } else if (menuKeyLatch == 0) {
        menuKeyLatch = 1;
        PlayMenuSound("item");
        PlayMenuSound("kira1");
        if (gameOverItem == 1 && !OnGameOverScreen()) {
            gameSubState = 0;
            // The latch stays nonzero after the choice, so the same key press is not taken for a
            // new one by code that waits for 0.
            menuKeyLatch = kLatchAfterResume;
        } else if (gameOverItem == 1) {
            ContinueGame();
            menuKeyLatch = kLatchAfterResume;
            screenMode = 1;
        } else if (gameOverItem == 2) {
            RequestQuit();
            return;
        }
    }
    if (KeyRepeats(kKeyDown, gameOverDownRepeat, kUpDownRepeat)) MoveItem(+1);
    if (KeyRepeats(kKeyUp, gameOverUpRepeat, kUpDownRepeat)) MoveItem(-1);
    // This comes after the cursor keys and undoes their move in the same frame, so neither a later
    // confirm nor the countdown can find item 1 highlighted.
    if (gameMode == 3 && OnGameOverScreen()) gameOverItem = 2;  // no continue in survival
}

// Does not change the screen: both callers set screenMode to 1 themselves. The score is halved in
// whole numbers, so 12345 becomes 6172.
void ContinueGame() {
    livesLeft = 5;
    score /= 2;
    const std::string& prefix = actors(playerSlot).motionPrefix;
    if (prefix == "tia") HandleTialKnockout();
    if (prefix == "mor") HandleMoriKnockout();
    menuKeyLatch = kLatchAfterResume;
}

// Scores are ranked by game mode, combos by character, with row 0 for any other name. New values
// enter at rank 4 and are then sorted upwards. The run's values are cleared afterwards so that
// they cannot be entered a second time.
void RecordRankings() {
    const std::string& name = actors(playerSlot).name;
    const int row = name == "ティアル" ? 1 : name == "モリンリ" ? 2 : 0;
    scoreRanking(gameMode, 4) = score;
    SortInNewEntry(scoreRanking, gameMode);
    score = 0;
    comboHitsRanking(row, 4) = bestComboHits;
    comboDamageRanking(row, 4) = bestComboDamage;
    SortInNewEntry(comboDamageRanking, row);
    SortInNewEntry(comboHitsRanking, row);
    bestComboHits = 0;
    bestComboDamage = 0;
}

// The sort has to come first, since the loop runs the ten actors in the order read from drawOrder.
void UpdateActorsInDepthOrder() {
    SortActorsByDepth();
    for (int16_t n = 1; n <= 10; ++n) RunActorInOrder(drawOrder(n));
}

void RunPauseOrGameOverFrame() {
    RunScreenFrameWithOwnClocks([] {
        if (fadeFramesLeft > 0) StepColorFade();
        // The flag keeps other fades from ending the run. The rankings are written before the
        // title screen is entered, while the run's score, mode and character are still in place.
        // The rest of the frame is still carried out.
        if (fadeFramesLeft == 1 && quitRequested) {
            RecordRankings();
            EnterTitleScreen();
        }
        AdvanceFrameClocks();
        DrawBackLayers();
        HandlePauseOrGameOverInput();
        ResolvePlayerAttackHits();
        UpdateActorsInDepthOrder();
        DrawParticlesAndFrontLayer();
        DrawLetterboxBands();
        // Runs before the panel is drawn, so the number shown is the current one.
        if (OnGameOverScreen() && !quitRequested) RunContinueCountdown();
        DrawMenuPanel();
        AdvanceCursorFrame();
    });
}

void EnterEndingScreen() {
    screenMode = 7;
    gameOverItem = 1;
    LoadTextureOrFail(1, dataBasePath + "\\cg\\epi.qnn", 0xAA000015);
}

void RunEndingFrame() {
    RunScreenFrameWithOwnClocks([] {
        if (fadeFramesLeft > 0) StepColorFade();
        // Item 2 means the key was pressed; a fade still running from before does not leave the
        // ending.
        if (fadeFramesLeft == 1 && gameOverItem == 2) EnterTitleScreen();
        DrawSpriteAt(1, 0, 0, 0xFF000000u + static_cast<uint32_t>(sceneTint));
        HandleEndingInput();
    });
}

// The key must be seen up before a press counts, so one held over from the previous scene does not
// skip the picture.
void HandleEndingInput() {
    if (!ConfirmKeyDown()) {
        menuKeyLatch = 0;
        return;
    }
    if (menuKeyLatch != 0) return;
    menuKeyLatch = 1;
    gameOverItem = 2;
    StartColorFade(sceneTint, 0);
}

// Handles no menu keys: the scene keeps running behind the bands for a fixed number of frames.
void RunCutsceneFrame() {
    RunScreenFrameWithOwnClocks([] {
        if (fadeFramesLeft > 0) StepColorFade();
        AdvanceFrameClocks();
        DrawBackLayers();
        UpdateActorsInDepthOrder();
        DrawParticlesAndFrontLayer();
        if (conversationActive == 1) UpdateConversationWindows();
        DrawLetterboxBands();
        AdvanceCursorFrame();
        letterboxCounter = static_cast<int16_t>(letterboxCounter + 1);
        // Counting from 0, the thirtieth frame hands control back to the conversation script. The
        // test is for equality and the counter is not reset here, so it must be below 30 when the
        // scene starts.
        if (letterboxCounter == kCutsceneFrames) {
            gameSubState = 0;
            RunConversationScript();
        }
    });
}
