// The title screen.
#include "screens/Title.h"

#include <string>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Failure.h"
#include "screens/KAIWA.h"
#include "screens/MenuKeys.h"
#include "screens/MenuScene.h"
#include "screens/Window.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/Frame.h"
#include "state/GameState.h"

int16_t titleItem = 0;
int16_t titleUpRepeat = 0;
int16_t titleDownRepeat = 0;
int16_t titleQuitFlag = 0;
int16_t quickStartFlag = 0;

namespace {

constexpr int kTitleTexture = 1;
constexpr int16_t kItemCount = 3;
constexpr int16_t kRepeatFrames = 20;

constexpr int kKeyO = 79;

void PlayTitleSound(const char* name) { PlaySoundEffect(titleItem, dataBasePath + "\\def\\" + name, 500, 1); }

void PlayConfirmSounds() {
    PlayTitleSound("item");
    PlayTitleSound("kira1");
}

void StartQuitFade() {
    StartColorFade(0xFFFFFF, 0);
    titleQuitFlag = 1;
}

// Leaving the title for another screen withdraws a quit still fading, so a later visit of the title does
// not end the program at its entry fade.
void LeaveTitle() { titleQuitFlag = 0; }

// A held direction moves the cursor on its first frame and again every 21st frame.
void HandleDirectionKey(int key, int16_t& repeat, int16_t step) {
    if (!KeyRepeats(key, repeat, kRepeatFrames)) return;
    titleItem = static_cast<int16_t>(titleItem + step);
    if (titleItem > kItemCount) titleItem = 1;
    if (titleItem < 1) titleItem = kItemCount;
    SpawnParticleEffect("EFPRL7J", 230, 295 + 30 * titleItem);
    SpawnParticleEffect("EFPRL7J", 420, 295 + 30 * titleItem);
    PlayTitleSound("comm1");
    PlayTitleSound("kira2");
}

void DrawTitleContent() {
    if (fadeFramesLeft > 0) StepColorFade();
    if (fadeFramesLeft == 1 && titleQuitFlag == 1) ShutDownAndEnd(kExitOk);
    DrawSpriteAt(kTitleTexture, 0, 0, static_cast<uint32_t>(sceneTint) + 0xFF000000u);
    if (conversationActive == 0) HandleTitleInput();
    if (conversationActive == 1) UpdateConversationWindows();
    DrawParticleEmitters();
    DrawCursorLeft(230, static_cast<int16_t>(287 + 30 * titleItem));
    DrawCursorRight(380, static_cast<int16_t>(292 + 30 * titleItem));
}

}  // namespace

void EnterTitleScreen() {
    StartColorFade(0x888888, 0xFFFFFF);
    sceneTint = 0xFFFFFF;
    screenMode = 2;
    titleItem = 1;
    menuKeyLatch = 30;
    gameSubState = 0;
    PlacePlayerInMenuScene(130, 420);
    PlayStageMusic("sinra");
    LoadTextureOrFail(kTitleTexture, dataBasePath + "\\cg\\title.qpg", 0xAA000015);
}

// The frame contract's clocks come after the content: nothing the title draws after its input reads them.
void RunTitleFrame() { RunScreenFrame(DrawTitleContent); }

void HandleTitleInput() {
    if (IsKeyDown(kKeyEsc) != 0) StartQuitFade();
    if (IsKeyDown(kKeyO) != 0 && menuKeyLatch == 0) {
        menuKeyLatch = 1;
        PlayConfirmSounds();
        if (titleItem == 1) {
            // A quick start is the story: its score is ranked with the story's.
            quickStartFlag = -1;
            gameMode = 1;
            LeaveTitle();
            StartNewGame();
            return;
        }
    }
    if (!ConfirmKeyDown()) {
        menuKeyLatch = 0;
    } else if (menuKeyLatch == 0) {
        menuKeyLatch = 1;
        PlayConfirmSounds();
        if (titleItem == 1) {
            quickStartFlag = 0;
            LeaveTitle();
            EnterSelectionMenu();
            return;
        }
        if (titleItem == 2) {
            LeaveTitle();
            EnterOptionsScreen();
            return;
        }
        if (titleItem == 3) StartQuitFade();
    }
    HandleDirectionKey(kKeyDown, titleDownRepeat, 1);
    HandleDirectionKey(kKeyUp, titleUpRepeat, -1);
}

void ResetTitleState() {
    titleItem = 0;
    titleUpRepeat = 0;
    titleDownRepeat = 0;
    titleQuitFlag = 0;
    quickStartFlag = 0;
}
