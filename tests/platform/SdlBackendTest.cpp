// The SDL backend, headless: pixels of the 640 × 480 back buffer, window events, keys.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/GameFont.h"
#include "runtime/Failure.h"
#include "runtime/Text.h"

namespace {

using platform_test::PixelFunction;
using platform_test::Solid;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Rect {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

void ExpectColourNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& where) {
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(Channel(actual, shift), Channel(expected, shift), tolerance)
            << where << ": got " << std::hex << actual << ", expected " << expected;
    }
}

class SdlBackendTest : public platform_test::PlatformFolderTest {
protected:
    void SetUp() override {
        PlatformFolderTest::SetUp();
        SelectBackend(BackendKind::Sdl);
        InitDirect3D();
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
    }

    std::vector<uint32_t> Frame() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(ReadBackBufferPixels(pixels));
        EXPECT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFF;
    }

    // Every non-black pixel of the frame lies inside the rectangle; true when there is at least one.
    static void ExpectDrawnOnlyInside(const std::vector<uint32_t>& frame, Rect inside, bool someInside = true) {
        int drawnInside = 0, drawnOutside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(frame, x, y) == 0) continue;
                (inside.Contains(x, y) ? drawnInside : drawnOutside)++;
            }
        }
        EXPECT_EQ(drawnOutside, 0);
        if (someInside) {
            EXPECT_GT(drawnInside, 0);
        }
    }

    // A white 64 × 64 background in slot 2, drawn at (0, 0).
    void DrawWhiteBackground() {
        LoadPicture(2, "white.qnn", 64, 64, Solid(kWhite));
        DrawSpriteAt(2, 0, 0, kWhite);
    }

    static void DrawCell(int slot, int width, int height, float scaleX, float scaleY, int centre, float rotation,
                         int destX, int destY, uint32_t colour = kWhite) {
        DrawSprite(slot, 0, 0, width, height, scaleX, scaleY, centre, centre, rotation, destX, destY, colour);
    }
};

// A gradient that makes every texel of a 32 × 24 cell tell its position.
uint32_t Gradient(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 10) << 8 | 0x40u;
}

TEST_F(SdlBackendTest, MirroredDrawsLandInTheSameRectangleFlipped) {
    LoadPicture(1, "cell.qnn", 32, 24, Gradient);
    DrawCell(1, 32, 24, 1, 1, 0, 0, 100, 50);
    const std::vector<uint32_t> plain = Frame();
    const Rect cell{100, 50, 132, 74};
    ExpectDrawnOnlyInside(plain, cell);
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) ASSERT_EQ(At(plain, x, y), Gradient(x - 100, y - 50) & 0xFFFFFF);
    }

    struct Case {
        float scaleX, scaleY;
        int destX, destY;
        bool flipX, flipY;
    };
    for (const Case& c : {Case{-1, 1, 132, 50, true, false}, Case{1, -1, 100, 74, false, true},
                          Case{-1, -1, 132, 74, true, true}}) {
        ClearBackBuffer();
        DrawCell(1, 32, 24, c.scaleX, c.scaleY, 0, 0, c.destX, c.destY);
        const std::vector<uint32_t> mirrored = Frame();
        ExpectDrawnOnlyInside(mirrored, cell);
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                const int fromX = c.flipX ? cell.left + cell.right - 1 - x : x;
                const int fromY = c.flipY ? cell.top + cell.bottom - 1 - y : y;
                ASSERT_EQ(At(mirrored, x, y), At(plain, fromX, fromY))
                    << "scale " << c.scaleX << "," << c.scaleY << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(SdlBackendTest, QuarterTurnAboutTheCentreTurnsTheCellInPlaceClockwise) {
    constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;
    LoadPicture(1, "corners.qnn", 32, 32, [&](int x, int y) {
        if (y < 16) return x < 16 ? kRed : kGreen;
        return x < 16 ? kBlue : kGrey;
    });
    DrawCell(1, 32, 32, 1, 1, 16, std::numbers::pi_v<float> / 2, 200, 100);
    const std::vector<uint32_t> frame = Frame();
    ExpectDrawnOnlyInside(frame, Rect{200, 100, 232, 132});
    // Top-left goes to top-right, top-right to bottom-right, and so on round.
    EXPECT_EQ(At(frame, 200 + 24, 100 + 8), kRed & 0xFFFFFF);
    EXPECT_EQ(At(frame, 200 + 24, 100 + 24), kGreen & 0xFFFFFF);
    EXPECT_EQ(At(frame, 200 + 8, 100 + 24), kGrey & 0xFFFFFF);
    EXPECT_EQ(At(frame, 200 + 8, 100 + 8), kBlue & 0xFFFFFF);
}

// Every pixel whose centre maps back, through the inverse of the sprite transform, well inside a texel of
// the gradient cell shows that texel; every pixel that maps outside the cell stays black.
TEST_F(SdlBackendTest, EveryPixelFollowsTheSpriteTransform) {
    struct Case {
        float scaleX, scaleY;
        int centre;
        float rotation;
    };
    const float quarter = std::numbers::pi_v<float> / 2;
    LoadPicture(1, "cell.qnn", 32, 24, Gradient);
    for (const Case& c : {Case{1, 1, 16, quarter}, Case{-1, 1, 0, quarter}, Case{2, -1, 5, 2 * quarter},
                          Case{-2, 2, 10, -quarter}, Case{1, -2, 7, 0}, Case{1, 1, 3, 0.3f},
                          Case{-1.5f, 0.75f, 12, 2.2f}, Case{24, 24, 16, 0.4f}}) {
        ClearBackBuffer();
        const int destX = 300, destY = 200;
        DrawCell(1, 32, 24, c.scaleX, c.scaleY, c.centre, c.rotation, destX, destY);
        const std::vector<uint32_t> frame = Frame();
        const double cs = std::cos(static_cast<double>(c.rotation)), sn = std::sin(static_cast<double>(c.rotation));
        int checked = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Undo the translation and the turn, then the scale.
                const double px = x + 0.5 - destX - c.centre, py = y + 0.5 - destY - c.centre;
                const double u = (px * cs + py * sn + c.centre) / c.scaleX;
                const double v = (-px * sn + py * cs + c.centre) / c.scaleY;
                const auto nearEdge = [](double t) { return std::abs(t - std::round(t)) < 0.05; };
                if (nearEdge(u) || nearEdge(v)) continue;
                const bool inside = u > 0 && u < 32 && v > 0 && v < 24;
                const uint32_t expected = inside ? Gradient(static_cast<int>(u), static_cast<int>(v)) & 0xFFFFFF : 0;
                ASSERT_EQ(At(frame, x, y), expected) << "scale " << c.scaleX << "," << c.scaleY << " rotation "
                                                     << c.rotation << " at " << x << "," << y;
                checked += inside;
            }
        }
        EXPECT_GT(checked, 32 * 24 / 2);
    }
}

// A line one texel thick, turned by less than an eighth, lights at least one pixel in every column it
// crosses: the pixels whose centres fall inside it.
TEST_F(SdlBackendTest, ATurnedLineOneTexelThickStaysUnbroken) {
    LoadPicture(1, "line.qnn", 64, 1, Solid(kWhite));
    for (float rotation : {0.1f, 0.3f, 0.7f, -0.5f}) {
        ClearBackBuffer();
        DrawSprite(1, 0, 0, 64, 1, 1, 1, 0, 0, rotation, 200, 200, kWhite);
        const std::vector<uint32_t> frame = Frame();
        const int last = 200 + static_cast<int>(64 * std::cos(rotation)) - 2;
        for (int x = 202; x < last; ++x) {
            int lit = 0;
            for (int y = 100; y < 300; ++y) lit += At(frame, x, y) != 0;
            EXPECT_GE(lit, 1) << "rotation " << rotation << " column " << x;
        }
    }
}

// Linear sampling weighs the two texel centres on either side of the point a pixel centre maps to (the
// picture's edge texels go on beyond it); nearest takes the texel the point lies in.
TEST_F(SdlBackendTest, LinearSamplingWeighsTheNeighbouringTexelCentres) {
    const PixelFunction blackWhite = [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; };
    LoadPicture(1, "linear.qnn", 2, 1, blackWhite, 0, TextureFilter::Linear);
    LoadPicture(2, "nearest.qnn", 2, 1, blackWhite, 0, TextureFilter::None);
    // Four times wider: pixel 100 + i shows the point u = (i + 0.5) / 4 of the picture.
    DrawSprite(1, 0, 0, 2, 1, 4, 4, 0, 0, 0, 100, 100, kWhite);
    DrawSprite(2, 0, 0, 2, 1, 4, 4, 0, 0, 0, 100, 110, kWhite);
    const std::vector<uint32_t> frame = Frame();
    for (int i = 0; i < 8; ++i) {
        const double u = (i + 0.5) / 4;
        const int linear = static_cast<int>(255 * std::clamp(u - 0.5, 0.0, 1.0));
        EXPECT_NEAR(Channel(At(frame, 100 + i, 101), 8), linear, 1) << "pixel " << i;
        EXPECT_EQ(Channel(At(frame, 100 + i, 111), 8), u < 1 ? 0 : 255) << "pixel " << i;
    }
}

TEST_F(SdlBackendTest, ScaleIsAboutTheSourceRectanglesTopLeftCorner) {
    LoadPicture(1, "sheet.qnn", 64, 16, [](int x, int) { return x < 32 ? 0xFF000040u : 0xFFFF0000u; });
    // The right-hand cell (32..64) scaled by 2 from (300, 200).
    DrawSprite(1, 32, 0, 64, 16, 2, 2, 0, 0, 0, 300, 200, kWhite);
    const std::vector<uint32_t> frame = Frame();
    ExpectDrawnOnlyInside(frame, Rect{300, 200, 364, 232});
    EXPECT_EQ(At(frame, 300, 200), 0xFF0000u);
    EXPECT_EQ(At(frame, 363, 231), 0xFF0000u);
}

TEST_F(SdlBackendTest, ColourKeyMatchesTheWholeArgbValue) {
    struct Case {
        uint32_t pixel, key;
        bool transparent;
    };
    int slot = 10;
    for (const Case& c : {Case{0xFF000000, 0xFF000000, true}, Case{0xFF010000, 0xFF000000, false},
                          Case{0xFF0000FF, 0x000000FF, false}, Case{0xFFFFFFFF, 0xFFFFFFFF, true}}) {
        ClearBackBuffer();
        LoadPicture(2, "back.qnn", 64, 64, Solid(0xFF408040));
        DrawSpriteAt(2, 0, 0, kWhite);
        LoadPicture(slot, "keyed" + std::to_string(slot) + ".qtt", 8, 8, Solid(c.pixel), c.key);
        EXPECT_EQ(TextureWidth(slot), 8);
        DrawSpriteAt(slot, 10, 10, kWhite);
        const uint32_t seen = At(Frame(), 12, 12);
        EXPECT_EQ(seen, c.transparent ? 0x408040u : (c.pixel & 0xFFFFFF)) << std::hex << c.pixel << " key " << c.key;
        ++slot;
    }
}

TEST_F(SdlBackendTest, ColourModulatesEachChannel) {
    LoadPicture(1, "white.qnn", 8, 8, Solid(kWhite));
    DrawSpriteAt(1, 0, 0, 0xFF804020);
    DrawSpriteAt(1, 20, 0, 0x80FFFFFF);  // half alpha over black
    const std::vector<uint32_t> frame = Frame();
    ExpectColourNear(At(frame, 4, 4), 0x804020, 0, "modulated");
    ExpectColourNear(At(frame, 24, 4), 0x808080, 0, "half alpha");
}

TEST_F(SdlBackendTest, BlendFactorsOverAGreyBackground) {
    struct Case {
        DestBlend factor;
        uint32_t colour;
        uint32_t expected;
    };
    LoadPicture(1, "grey.qnn", 16, 16, Solid(0xFF404040));
    LoadPicture(2, "red.qnn", 16, 16, Solid(0xFF800000));
    int x = 0;
    std::vector<Case> cases = {
        {DestBlend::InvSrcAlpha, 0xFFFFFFFF, 0x800000},
        {DestBlend::InvSrcAlpha, 0x80FFFFFF, 0x602020},
        {DestBlend::One, 0xFFFFFFFF, 0xC04040},
        {DestBlend::One, 0x80FFFFFF, 0x804040},
        // source · source alpha + destination · (1 − source), channel by channel
        {DestBlend::InvSrcColor, 0xFFFFFFFF, 0xA04040},
        {DestBlend::InvSrcColor, 0x80FFFFFF, 0x604040},
    };
    for (const Case& c : cases) {
        SetAlphaBlendEnable(true);
        SetDestBlend(DestBlend::InvSrcAlpha);
        DrawSpriteAt(1, x, 0, kWhite);
        SetDestBlend(c.factor);
        DrawSpriteAt(2, x, 0, c.colour);
        x += 20;
    }
    const std::vector<uint32_t> frame = Frame();
    x = 0;
    for (const Case& c : cases) {
        ExpectColourNear(At(frame, x + 8, 8), c.expected, 0, "case at x " + std::to_string(x));
        x += 20;
    }
}

TEST_F(SdlBackendTest, AlphaBlendingOffSkipsClearTexelsAndDrawsTheRestOpaque) {
    // Three 8-pixel columns: alpha 0, alpha 0x40 green, opaque blue.
    LoadPicture(1, "columns.qnn", 24, 8, [](int x, int) {
        if (x < 8) return 0x00FF0000u;
        return x < 16 ? 0x4000FF00u : 0xFF0000FFu;
    });
    DrawWhiteBackground();
    SetAlphaBlendEnable(false);
    DrawSpriteAt(1, 10, 10, 0x80FFFFFF);
    DrawSpriteAt(1, 10, 30, 0x00FFFFFF);  // colour alpha 0: every texel fails the test
    const std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 14, 14), 0xFFFFFFu);
    EXPECT_EQ(At(frame, 22, 14), 0x00FF00u);
    EXPECT_EQ(At(frame, 30, 14), 0x0000FFu);
    EXPECT_EQ(At(frame, 22, 34), 0xFFFFFFu);
    EXPECT_EQ(At(frame, 30, 34), 0xFFFFFFu);

    // Mirrored, the columns swap sides and are tested alike; a cell cut from the right of the picture is
    // mirrored within itself.
    DrawSprite(1, 0, 0, 24, 8, -1, 1, 0, 0, 0, 34, 40, 0x80FFFFFF);
    DrawSprite(1, 8, 0, 24, 8, -1, 1, 0, 0, 0, 60, 40, 0x80FFFFFF);
    const std::vector<uint32_t> mirrored = Frame();
    EXPECT_EQ(At(mirrored, 14, 44), 0x0000FFu);
    EXPECT_EQ(At(mirrored, 22, 44), 0x00FF00u);
    EXPECT_EQ(At(mirrored, 30, 44), 0xFFFFFFu);
    EXPECT_EQ(At(mirrored, 48, 44), 0x0000FFu);
    EXPECT_EQ(At(mirrored, 56, 44), 0x00FF00u);

    // The next sprite batch starts with normal blending again: the 0x40 column is blended.
    EndSpriteBatch();
    BeginSpriteBatch();
    DrawSpriteAt(1, 10, 50, kWhite);
    const uint32_t blended = At(Frame(), 22, 54);
    EXPECT_NE(blended, 0x00FF00u);
    EXPECT_NE(blended, 0xFFFFFFu);
}

TEST_F(SdlBackendTest, EmptyOrInvalidSlotsDrawNothing) {
    LoadPicture(1, "white.qnn", 8, 8, Solid(kWhite));
    ReleaseTexture(1);
    for (double slot : {13.0, 1.0, 201.0, -1.0, 0.0}) {
        EXPECT_NO_THROW(DrawSpriteAt(slot, 10, 10, kWhite));
        EXPECT_NO_THROW(DrawSprite(slot, 0, 0, 8, 8, 1, 1, 0, 0, 0, 10, 10, kWhite));
    }
    ExpectDrawnOnlyInside(Frame(), Rect{0, 0, 0, 0}, false);
}

TEST_F(SdlBackendTest, SourceRectangleBeyondThePictureDrawsOnlyThePicturesPart) {
    LoadPicture(1, "white.qnn", 8, 8, Solid(kWhite));
    DrawSprite(1, 4, -4, 12, 8, 1, 1, 0, 0, 0, 100, 100, kWhite);
    ExpectDrawnOnlyInside(Frame(), Rect{100, 104, 104, 112});
}

TEST_F(SdlBackendTest, PicturesAreRecognisedByContentWhateverTheirEnding) {
    SDL_Surface* surface = platform_test::MakeSurface(12, 10, Solid(0xFF2080C0));
    ASSERT_EQ(IMG_SavePNG(surface, FilePath("png.qvt").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, FilePath("jpeg.qpg").c_str(), 95), 0);
    ASSERT_EQ(SDL_SaveBMP(surface, FilePath("bmp.qtt").c_str()), 0);
    SDL_FreeSurface(surface);
    {
        // Uncompressed 32-bit true-colour TGA, top-left origin.
        std::ofstream tga(FilePath("tga.qtt"), std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 10, 0, 32, 0x28};
        tga.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int i = 0; i < 12 * 10; ++i) tga.write("\xC0\x80\x20\xFF", 4);
    }
    std::ofstream(FilePath("garbage.qnn"), std::ios::binary) << "not a picture at all";

    int x = 0;
    for (const char* name : {"png.qvt", "jpeg.qpg", "bmp.qtt", "tga.qtt"}) {
        ASSERT_TRUE(LoadTexture(3, GamePath(name), 0)) << name;
        EXPECT_EQ(TextureWidth(3), 12) << name;
        EXPECT_EQ(TextureHeight(3), 10) << name;
        DrawSpriteAt(3, x, 0, kWhite);
        ExpectColourNear(At(Frame(), x + 6, 5), 0x2080C0, 4, name);
        x += 20;
    }
    // A file that is no picture, or no file: the slot keeps what it held.
    EXPECT_FALSE(LoadTexture(3, GamePath("garbage.qnn"), 0));
    EXPECT_FALSE(LoadTexture(3, GamePath("missing.qnn"), 0));
    EXPECT_TRUE(TextureLoaded(3));
    EXPECT_EQ(TextureWidth(3), 12);
}

TEST_F(SdlBackendTest, TextStaysInsideItsRectangle) {
    DrawTextLarge("テスト文字ABC", 0xFFFFFFFF, 100, 100, 400, 140);
    ExpectDrawnOnlyInside(Frame(), Rect{100, 100, 400, 140});
    ClearBackBuffer();
    DrawTextLarge("テスト文字ABC", 0xFFFFFFFF, 100, 100, 130, 108);  // smaller than the text
    ExpectDrawnOnlyInside(Frame(), Rect{100, 100, 130, 108});
    ClearBackBuffer();
    DrawTextLarge("テスト", 0x00FFFFFF, 100, 100, 400, 140);  // alpha 0
    ExpectDrawnOnlyInside(Frame(), Rect{0, 0, 0, 0}, false);
}

TEST_F(SdlBackendTest, TextLinesBreakOnlyAtCarriageReturns) {
    auto drawnRows = [&](const std::string& text) {
        ClearBackBuffer();
        DrawTextLarge(text, 0xFFFFFFFF, 100, 100, 400, 300);
        const std::vector<uint32_t> frame = Frame();
        int top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(frame, x, y) == 0) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return bottom - top + 1;
    };
    const int oneLine = drawnRows("上下");
    const int twoLines = drawnRows("上\r下");
    EXPECT_GT(oneLine, 8);
    EXPECT_LT(oneLine, 20);
    EXPECT_GT(twoLines, oneLine + 10);
    EXPECT_EQ(drawnRows("上\r\n下"), twoLines);
    EXPECT_EQ(drawnRows("上\n下"), oneLine);
}

// SDL_ttf's pictures of the whole lines of a text (broken at CR LF) in the game's font, as white text drawn
// over black shows them: a line cut at an edge must show the same pixels.
class WholeRendering {
public:
    WholeRendering() {
        if (TTF_Init() == 0) font_ = platform::OpenGameFont(platform::FindGameFont());
    }
    ~WholeRendering() {
        if (font_ != nullptr) TTF_CloseFont(font_);
        TTF_Quit();
    }
    WholeRendering(const WholeRendering&) = delete;
    WholeRendering& operator=(const WholeRendering&) = delete;

    bool Ready() const { return font_ != nullptr; }
    int Width(const std::string& line) const {
        int width = 0;
        TTF_SizeUTF8(font_, line.c_str(), &width, nullptr);
        return width;
    }

    // The frame of the text drawn with each line's whole picture at x(line) and one line height below the
    // last, from `top`, seen only inside the rectangle.
    std::vector<uint32_t> Frame(const std::string& text, const std::function<int(const std::string&)>& x, int top,
                                Rect seen) const {
        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0);
        int y0 = top;
        for (size_t start = 0; start <= text.size(); y0 += TTF_FontHeight(font_)) {
            const size_t end = std::min(text.find("\r\n", start), text.size());
            const std::string line = text.substr(start, end - start);
            start = end + 2;
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, line.c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            const int x0 = x(line);
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    if (!seen.Contains(x0 + x, y0 + y)) continue;
                    // Normal blending of white over what is there, divided by 255 rounded to nearest.
                    const uint32_t alpha = row[x] >> 24;
                    uint32_t& out = frame[static_cast<size_t>(y0 + y) * kWidth + x0 + x];
                    const uint32_t grey = (255 * alpha + (out & 0xFF) * (255 - alpha) + 127) / 255;
                    out = grey * 0x010101u;
                }
            }
            SDL_FreeSurface(argb);
        }
        return frame;
    }

private:
    TTF_Font* font_ = nullptr;
};

// A line cut at an edge of its rectangle or of the back buffer, on one side or on both, shows what its whole
// picture shows, placed where its whole width puts it: left-aligned at the rectangle's left, centred in the
// rectangle's width. Each line is drawn first without its last character, as a typewriter shows it a frame
// before, and then twice, the second time from what the first kept.
TEST_F(SdlBackendTest, ALineCutAtAnEdgeShowsWhatItsWholeRenderingShows) {
    const WholeRendering whole;
    ASSERT_TRUE(whole.Ready());
    struct Case {
        std::string what;
        std::string line;
        int left, right;
        bool centred = false;
    };
    const std::string as(60, 'a');
    std::string underties = "aa";
    for (int i = 0; i < 30; ++i) underties += "‿";  // each begins 8 pixels left of its pen position
    const std::string kerning = "AVAWAYTo Ta Wa Yo LT fi fl ffi AVAWAYTo Ta Wa Yo.";
    const std::string kana = "漢字とかなの混じった長い行がウィンドウの右端を越える。";
    std::string wide;  // some 3,000 pixels of kerning pairs, kana and kanji
    for (int i = 0; i < 3; ++i) wide += kerning + kana;
    std::vector<Case> cases = {
        {"kerning pairs and ligatures", kerning, 400, kWidth},
        {"kana and kanji", kana, 400, kWidth},
        {"a glyph past the cut that rises above the others", as + "À", 400, kWidth},
        {"the window's rectangle", as + "ÀÅ", 160, 520},
        {"its shadow", as + "ÀÅ", 159, 520},
        {"one pixel left of the edge", as, 639, kWidth},
        {"two lines", as + "\r\n" + as + "À", 400, kWidth},
        {"left-aligned from left of the window", wide, -1500, kWidth},
        {"centred across the window's left edge", kana, -400, 300, true},
        {"centred across the window's right edge", kerning, 300, 1000, true},
        {"centred in a rectangle narrower than the line", kerning, 200, 401, true},
        {"centred past both edges of the window", wide, 20, 620, true},
        {"centred, its end seen and its start far left of the window", wide, 300 - whole.Width(wide), 500, true},
        {"centred, a glyph cut off on the left rises above the others", "À" + wide, 0, kWidth, true},
        {"centred, a glyph cut off on the right rises above the others", wide + "À", 1, kWidth, true},
        {"centred past both edges, two lines", wide + "\r\n" + kana + wide, 20, 620, true},
    };
    // At some of these the edge falls within 8 pixels after a glyph's pen position, or between a pair other
    // fonts kern (the game's font kerns none), or at a glyph rising above the others.
    for (int left = 400; left < 417; left += 4)
        cases.push_back({"glyphs that begin left of their pen position", underties, left, kWidth});
    // Ink reaching further than the characters kept past an edge: an undertie begins 8 pixels left of its pen
    // position, further back than the two bars before it advance; an "f" or a "ď" reaches 3 pixels past its
    // advance, over the bars after it, where a line that begins with an undertie is pictured from 8 pixels
    // left of its first pen position. Each sweep moves the edge across them.
    std::string barsAndTies = "aa";
    for (int i = 0; i < 6; ++i) barsAndTies += "||‿";
    for (int seen = 16; seen < 40; ++seen)
        cases.push_back({"an undertie past the right edge reaching over two bars", barsAndTies, kWidth - seen, kWidth});
    for (const char* start : {"‿f||", "‿ď||"}) {
        for (int hidden = 28; hidden < 42; ++hidden)
            cases.push_back({"a glyph past the left edge reaching over two bars", start + as + as, -hidden, kWidth});
    }
    for (int shift = 0; shift < 24; shift += 3) {
        cases.push_back({"centred glyphs that begin left of their pen position", underties + underties + underties,
                         -200 + shift, 100, true});
        cases.push_back({"centred kerning pairs", wide, -shift, kWidth - 3 * shift, true});
        cases.push_back({"centred rising glyphs", "À" + as + "ÀÅ" + as + as + "ÀÅ" + as, -shift, 340, true});
    }
    for (const Case& c : cases) {
        const std::string where = c.what + " in " + std::to_string(c.left) + ".." + std::to_string(c.right);
        const auto placed = [&](const std::string& line) {
            return c.centred ? c.left + (c.right - c.left - whole.Width(line)) / 2 : c.left;
        };
        const std::vector<uint32_t> expected =
            whole.Frame(c.line, placed, 100, Rect{std::max(c.left, 0), 100, std::min(c.right, kWidth), 140});
        DrawTextLarge(c.line.substr(0, rt::PrevCharOffset(c.line, c.line.size())), kWhite, c.left, 100, c.right, 140);
        for (int pass = 0; pass < 2; ++pass) {
            ClearBackBuffer();
            if (c.centred) {
                DrawTextLargeCentred(c.line, kWhite, c.left, 100, c.right, 140);
            } else {
                DrawTextLarge(c.line, kWhite, c.left, 100, c.right, 140);
            }
            const std::vector<uint32_t> cut = Frame();
            int differing = 0, lit = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const uint32_t want = expected[static_cast<size_t>(y) * kWidth + x];
                    differing += At(cut, x, y) != want ? 1 : 0;
                    lit += want != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << where << ", pass " << pass;
            EXPECT_GT(lit, 0) << where;
        }
    }
}

TEST_F(SdlBackendTest, BackBufferIsSavedAsPng) {
    LoadPicture(1, "white.qnn", 8, 8, Solid(0xFF336699));
    DrawSpriteAt(1, 5, 7, kWhite);
    const std::string png = (folder_ / "frame.png").string();
    Hooks().beforePresent = [&] { EXPECT_TRUE(SaveBackBufferPng(png)); };
    Present();
    EXPECT_EQ(PresentedFrameCount(), 1);
    SDL_Surface* saved = IMG_Load(png.c_str());
    ASSERT_NE(saved, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(saved);
    EXPECT_EQ(argb->w, kWidth);
    EXPECT_EQ(argb->h, kHeight);
    const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
    EXPECT_EQ(pixels[9 * (argb->pitch / 4) + 8] & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
    SDL_FreeSurface(argb);
}

TEST_F(SdlBackendTest, ReleaseDevicesEmptiesSlotsOneToTwoHundredAndClosesTheDevice) {
    LoadPicture(1, "a.qnn", 8, 8, Solid(kWhite));
    LoadPicture(200, "b.qnn", 8, 8, Solid(kWhite));
    ReleaseDevices();
    EXPECT_FALSE(TextureLoaded(1));
    EXPECT_FALSE(TextureLoaded(200));
    std::vector<uint32_t> pixels;
    EXPECT_FALSE(ReadBackBufferPixels(pixels));
    EXPECT_NO_THROW(DrawSpriteAt(1, 0, 0, kWhite));
    EXPECT_NO_THROW(Present());
    // The device can be opened again.
    InitDirect3D();
    EXPECT_TRUE(ReadBackBufferPixels(pixels));
}

TEST_F(SdlBackendTest, WindowCloseAndQuitEventsAskForTheClose) {
    EXPECT_FALSE(ProcessWindowEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(ProcessWindowEvents());
    EXPECT_FALSE(ProcessWindowEvents());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_TRUE(ProcessWindowEvents());
}

TEST_F(SdlBackendTest, InjectedKeysOverrideTheKeyboard) {
    Hooks().beforeWindowEvents = [] { SetInjectedKey(90, true); };
    ProcessWindowEvents();
    EXPECT_EQ(IsKeyDown(90), -1);
    EXPECT_EQ(IsKeyDown(88), 0);
    Hooks().beforeWindowEvents = [] { SetInjectedKey(90, false); };
    ProcessWindowEvents();
    EXPECT_EQ(IsKeyDown(90), 0);
}

TEST(SdlDeviceTest, NoRendererShowsTheMessageAndEnds) {
    ResetPlatformState();
    SelectBackend(BackendKind::Sdl);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    ::testing::internal::CaptureStderr();
    int status = 0;
    try {
        InitDirect3D();
    } catch (const rt::EndProgram& end) {
        status = end.status;
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_NE(status, 0);
    EXPECT_NE(errors.find("エラー？？: DXが対応していない可能性があります‥？"), std::string::npos) << errors;
    ResetPlatformState();
}

}  // namespace
