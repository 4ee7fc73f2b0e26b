// The conversation windows: frames, faces and their cache, the typewriter, the automatic advance, and the
// scrolling glow shared with the HUD.
#include "screens/Window.h"

#include <algorithm>
#include <string_view>

#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "runtime/Text.h"
#include "screens/KAIWA.h"
#include "state/GameState.h"

namespace {
// The in-game frame (stage/) updates the conversation windows and draws the caption's fill through these.
[[maybe_unused]] const bool passedIn = updateConversationWindowsHook.Set(UpdateConversationWindows) &&
                                       drawScrollingFillHook.Set(DrawScrollingFill);
}  // namespace

rt::Array1<int16_t, 0, 2> faceAnimTick;
rt::Array1<int16_t, 0, 2> faceAnimCount;
rt::Array1<int16_t, 0, 2> faceCell;
rt::Array1<std::string, 0, 5> facePictureNames;
rt::Array1<int16_t, 0, 5> facePictureAges;
TextRect dialogueTextRect;

namespace {

constexpr uint32_t kWindowFrameColour = 0xBBFFFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGlowColour = 0x28FFFFFF;
constexpr uint32_t kFaceColourKey = 0x000000FF;
constexpr int16_t kFaceSize = 128;
constexpr int16_t kGlowTileSize = 256;
constexpr int16_t kTypeTicksPerCharacter = 6;  // a character when the tick passes this: every 7 frames
constexpr int16_t kFaceTicksPerStep = 4;
constexpr int16_t kStepsBeforeBlink = 25;
constexpr int16_t kKeyLatchAfterTyping = 20;

struct CellCorner {
    int16_t left;
    int16_t top;
};
// Face cells 0..4: open, talking, and the three frames of a blink (2 and 4 share a picture).
constexpr CellCorner kFaceCells[] = {{0, 0}, {128, 0}, {0, 128}, {128, 128}, {0, 128}};

// Text rectangle of a window by its type (1 face on the left, 2 face on the right, else no face).
TextRect TextRectFor(const DialogueWindow& window) {
    const int32_t x = window.x;
    const int32_t y = window.y;
    switch (window.windowType) {
        case 1: return {x + 140, y + 15, x + 500, y + 100};
        case 2: return {x + 20, y + 15, x + 350, y + 100};
        default: return {x + 20, y + 15, x + 500, y + 100};
    }
}

// One face animation step every five frames: open and talking by turns, a blink after 25 steps.
void StepFaceAnimation(int16_t w) {
    faceAnimTick(w) = rt::I16(faceAnimTick(w) + 1);
    if (faceAnimTick(w) <= kFaceTicksPerStep) return;
    faceAnimTick(w) = 0;
    faceAnimCount(w) = rt::SatI16(int64_t{faceAnimCount(w)} + 1);
    int16_t& cell = faceCell(w);
    if (cell == 4) {
        cell = 0;
        faceAnimCount(w) = 0;
    }
    if (cell == 3) cell = 4;
    if (cell == 2) cell = 3;
    if (faceAnimCount(w) > kStepsBeforeBlink) {
        if (cell < 2) cell = 2;
    } else {
        cell = cell == 0 ? 1 : 0;
    }
}

// Where the typewriter stands in the current text: its length in characters, counted once when its first
// character is typed (every step sets typedCharCount back to 0), and the byte at which the next character
// begins, so that a character costs the same however long the text.
struct TypewriterPlace {
    int64_t length = 0;
    size_t nextByte = 0;
};
TypewriterPlace typewriter;

// The typewriter of the current window: a character each time the tick passes 6, the markup "E" (line
// break) and "P" (empty the window); the end of the text arms the key latch.
void TypeNextCharacter(DialogueWindow& window) {
    typeTick = rt::SatI16(int64_t{typeTick} + 1);  // it runs on while a finished text waits for a key
    if (typeTick <= kTypeTicksPerCharacter || typingFinished != 0) return;
    typeTick = 0;
    if (typedCharCount == 0) typewriter = {static_cast<int64_t>(rt::CharCount(window.text)), 0};
    typedCharCount = rt::I16(typedCharCount + 1);
    if (typedCharCount > typewriter.length) {
        typingFinished = 1;
        typedCharCount = rt::I16(typewriter.length);
        menuKeyLatch = kKeyLatchAfterTyping;
        return;
    }
    const std::string_view text = window.text;
    const size_t from = std::min(typewriter.nextByte, text.size());
    typewriter.nextByte = rt::NextCharOffset(text, from);
    const std::string_view character = text.substr(from, typewriter.nextByte - from);
    if (character == "E") {
        window.shownText += '\r';
    } else if (character == "P") {
        window.shownText.clear();
    } else {
        window.shownText += character;
    }
}

void DrawDialogueWindow(int16_t w, int16_t& faceOffset) {
    DialogueWindow& window = dialogueWindows(w);
    const int16_t x = window.x;
    const int16_t y = window.y;
    DrawSpriteAt(kWindowFrameTexture, x, y, kWindowFrameColour);
    DrawScrollingFill(x, y, 256, 128);
    DrawScrollingFill(rt::I16(x + 256), y, 256, 128);

    if (window.windowType == 1) faceOffset = 0;
    if (window.windowType == 2) faceOffset = 384;
    StepFaceAnimation(w);
    if (window.faceTexture != 0) {
        const CellCorner cell = kFaceCells[faceCell(w)];
        DrawSprite(window.faceTexture, cell.left, cell.top, cell.left + kFaceSize, cell.top + kFaceSize, 1, 1, 0, 0, 0,
                   x + faceOffset, y, kWhite);
    }
    DrawSprite(kWindowDecorTexture, 0, 0, 128, 128, 1, 1, 0, 0, 0, x - 21, y + 18, kWhite);
    DrawSprite(kWindowDecorTexture, 128, 0, 256, 128, 1, 1, 0, 0, 0, x + 413, y - 22, kWhite);

    if (w == currentDialogueWindow && gameSubState == 0) TypeNextCharacter(window);

    dialogueTextRect = TextRectFor(window);
    const TextRect& r = dialogueTextRect;
    DrawTextLarge(window.shownText, kBlack, r.left, r.top, r.right, r.bottom);
    DrawTextLarge(window.shownText, kWhite, r.left - 1, r.top - 1, r.right, r.bottom);
}

// One piece of the wrapped glow tile; a source with no positive width or height draws nothing.
void DrawGlowPiece(double srcLeft, double srcTop, double srcRight, double srcBottom, double x, double y) {
    const int16_t left = rt::CInt(srcLeft);
    const int16_t top = rt::CInt(srcTop);
    const int16_t right = rt::CInt(srcRight);
    const int16_t bottom = rt::CInt(srcBottom);
    if (right <= left || bottom <= top) return;
    DrawSprite(kGlowTileTexture, left, top, right, bottom, 1, 1, 0, 0, 0, x, y, kGlowColour);
}

}  // namespace

void UpdateConversationWindows() {
    int16_t faceOffset = 0;  // a window without a face type keeps the offset window 1 set
    for (int16_t w = 1; w <= 2; ++w) {
        if (dialogueWindows(w).active > 0) DrawDialogueWindow(w, faceOffset);
    }

    if (autoAdvanceCountdown == 1) {
        autoAdvanceCountdown = 0;
        RunConversationScript();
    }
    if (autoAdvanceCountdown > 0) --autoAdvanceCountdown;

    if (gameSubState <= 1 && autoAdvanceCountdown <= 0) HandleConversationInput();

    const DialogueWindow& current = dialogueWindows(currentDialogueWindow);
    if (current.active != 0) DrawCursor(rt::I16(current.x + 245), rt::I16(current.y + 110));
}

int16_t AcquireFacePicture(const std::string& name) {
    // No face: the picture "\cg\.qnn" does not exist, and a lookup would hit an unused entry.
    if (name.empty()) return 0;

    int16_t candidate = 1;
    int16_t candidateAge = 1;
    for (int16_t e = 1; e <= kFaceCacheEntries; ++e) {
        if (facePictureNames(e) == name) {
            facePictureAges(e) = 1;
            return static_cast<int16_t>(kFaceTextureBase + e);
        }
        if (facePictureAges(e) >= candidateAge) {
            candidate = e;
            candidateAge = facePictureAges(e);
        }
    }
    for (int16_t e = 1; e <= kFaceCacheEntries; ++e)
        facePictureAges(e) = e == candidate ? int16_t{1} : rt::SatI16(int64_t{facePictureAges(e)} + 1);
    facePictureNames(candidate) = name;
    const int16_t texture = static_cast<int16_t>(kFaceTextureBase + candidate);
    LoadTextureOrFail(texture, dataBasePath + "\\cg\\" + name + ".qnn", kFaceColourKey);
    return texture;
}

void ForgetFacesUnderPortraits() {
    facePictureNames(1).clear();
    facePictureNames(2).clear();
}

void DrawScrollingFill(int16_t x, int16_t y, int16_t width, int16_t height) {
    SetDestBlend(DestBlend::One);
    SetAlphaBlendEnable(true);
    const double fx = frameClock;
    const double fy = halfFrameClock;
    const double u = fx + width > kGlowTileSize ? kGlowTileSize : fx + width;
    const double v = fy + height > kGlowTileSize ? kGlowTileSize : fy + height;
    const double wrapRight = fx + width - kGlowTileSize;   // source right of the horizontally wrapped part
    const double wrapBottom = fy + height - kGlowTileSize;  // source bottom of the vertically wrapped part
    DrawGlowPiece(fx, fy, u, v, x, y);
    DrawGlowPiece(0, fy, wrapRight, v, x + kGlowTileSize - fx, y);
    DrawGlowPiece(fx, 0, u, wrapBottom, x, y + kGlowTileSize - fy);
    DrawGlowPiece(0, 0, wrapRight, wrapBottom, x + kGlowTileSize - fx, y + kGlowTileSize - fy);
    SetAlphaBlendEnable(false);
    SetDestBlend(DestBlend::InvSrcAlpha);
}

void ResetWindowState() {
    faceAnimTick.Fill(0);
    faceAnimCount.Fill(0);
    faceCell.Fill(0);
    facePictureNames.Fill("");
    facePictureAges.Fill(0);
    dialogueTextRect = TextRect{};
    typewriter = TypewriterPlace{};
}
