// The stage title card and the stage results.
#include "screens/stageNameWindow.h"

#include <algorithm>
#include <string>

#include "actors/tekiACT.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "screens/KAIWA.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/Frame.h"
#include "state/GameState.h"

namespace {
// The stage start (stage/) enters the title card through the hook.
[[maybe_unused]] const bool passedIn = enterStageTitleCardHook.Set(EnterStageTitleCard);
}  // namespace

int16_t stageNameTimer = 0;
// Counts frames between steps of stageNameTimer. It returns to 0 on the third frame, so 150 steps
// last 450 frames.
int16_t stageNameTick = 0;
// Any nonzero value draws the results, but only exactly 1 makes the card wait for a key.
int16_t stageNameResultFlag = 0;
TextRect stageNameRect;

namespace {

constexpr int kSkipKeys[] = {16, 32, 90, 13, 27};  // Shift, Space, Z, Enter, Esc
constexpr int16_t kFadeSteps = 15;
// Must stay kFadeSteps before kCardEnd: 150 - 135 = 15, so a skip to here starts the fade-out from
// full brightness.
constexpr int16_t kFadeOutStart = 135;
constexpr int16_t kCardEnd = 150;
constexpr int16_t kFramesPerStep = 2;  // the timer steps when the tick passes this
constexpr int16_t kHoldStep = 49;      // with results the card holds here until a key

struct ResultLine {
    const char* label;
    TextRect labelRect;
    // Called on every draw, so the constant table still shows the current totals.
    double (*value)();
    int16_t numberX;
    int16_t numberY;
    int16_t digits;
};

const ResultLine kResultLines[] = {
    {"SCORE", {220, 210, 620, 300}, [] { return double(score); }, 320, 210, 8},
    {"最大連続ヒット数", {220, 240, 620, 400}, [] { return double(bestComboHits); }, 370, 240, 3},
    {"最大連続ダメージ", {220, 270, 620, 400}, [] { return double(bestComboDamage); }, 360, 270, 4},
    {"ダウン回数", {220, 300, 620, 400}, [] { return double(defeatCount); }, 370, 300, 3},
};

bool AnySkipKeyDown() {
    return std::any_of(std::begin(kSkipKeys), std::end(kSkipKeys), [](int key) { return IsKeyDown(key) != 0; });
}

void DrawTitleCard() {
    DrawParticleEmitters();

    // Keys count only at steps 16 to 134. Earlier, the jump would flash a half-faded card to full
    // white; later, it would restart the fade-out.
    if (stageNameTimer > kFadeSteps && stageNameTimer < kFadeOutStart && AnySkipKeyDown())
        stageNameTimer = kFadeOutStart;

    ++stageNameTick;
    if (stageNameTick > kFramesPerStep) {
        ++stageNameTimer;
        stageNameTick = 0;
    }

    // The rest of the function still runs on this last frame. With the flag cleared and the colour
    // at black, it draws only the title.
    if (stageNameTimer >= kCardEnd) {
        screenMode = 1;
        StartConversation(openingTalk);
        fadeFromTint = 0;
        StartColorFade(0, fadeToTint);
        stageNameResultFlag = 0;
    }

    // Step 50 is turned back to 49 within the same frame. A skip key sets 135, which passes over
    // this equality test and releases the card.
    if (stageNameResultFlag == 1 && stageNameTimer == kHoldStep + 1) stageNameTimer = kHoldStep;

    const uint32_t colour = StageTitleCardColour(stageNameTimer);
    if (stageNameResultFlag == 0) {
        stageNameRect = {20, 230, 620, 300};
        DrawTextLargeCentred(stageTitle, colour, stageNameRect.left, stageNameRect.top, stageNameRect.right,
                             stageNameRect.bottom);
        return;
    }
    stageNameRect = {20, 130, 620, 300};
    DrawTextLargeCentred(stageTitle, colour, stageNameRect.left, stageNameRect.top, stageNameRect.right,
                         stageNameRect.bottom);
    for (const ResultLine& line : kResultLines) {
        stageNameRect = line.labelRect;
        DrawTextLarge(line.label, colour, stageNameRect.left, stageNameRect.top, stageNameRect.right,
                      stageNameRect.bottom);
        DrawNumber(line.value(), line.numberX, line.numberY, line.digits, 1);
    }
}

}  // namespace

// Brightness follows the distance to the nearer end of the card, capped at 15. Steps 10 and 140
// both give 0x11 * 10 = 0xAA, so 0xFFAAAAAA; steps 15 to 135 give white, and steps outside 0 to
// 150 give black.
uint32_t StageTitleCardColour(int16_t t) {
    const int32_t step = std::clamp<int32_t>(std::min<int32_t>(t, kCardEnd - t), 0, kFadeSteps);
    const auto grey = static_cast<uint32_t>(0x11 * step);
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

// Leaves stageNameResultFlag as it is, so a caller's choice of results survives entry; the card
// clears it when it ends.
void EnterStageTitleCard() {
    screenMode = 6;
    stageNameTimer = 0;
    stageNameTick = 0;
    cameraPanX = 0;
    cameraPanTargetX = 0;
}

void RunStageTitleCardFrame() { RunScreenFrame(DrawTitleCard); }

void ResetStageNameWindowState() {
    stageNameTimer = 0;
    stageNameTick = 0;
    stageNameResultFlag = 0;
    stageNameRect = TextRect{};
}
