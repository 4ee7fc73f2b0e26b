/*
 * Checks the drawing of numbers and cursors, the colour fades, and the actors' frame animations
 * with their cache of effect pictures. Draws go to the recording backend and are read back from
 * Recorded().draws. The animation tests write .qvf lists, and some of them real pictures, into a
 * temporary program folder; StartActorEffect then reads the list, picks a free entry of the actor
 * and takes a texture slot from the cache. Entries, cache and fade values are shared global state
 * that SetUp resets. Within a test a started effect stays in its entry until the test sets the
 * layer back to 0.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "presentation/HukugouShori.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "state/Actors.h"

namespace fs = std::filesystem;

namespace {

class HukugouShoriTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetHukugouShoriState();
        ResetActorTables();
        ResetFormState();
        // The process id and test name keep test programs running side by side out of each other's
        // folders, and remove_all clears what an earlier run may have left.
        folder_ = fs::temp_directory_path() /
                  ("hukugou-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "stk");
        fs::create_directories(folder_ / "temp" / "cg");
        rt::SetProgramFolder(folder_.string());
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // What the start-up puts into the first three cache entries.
        effectTextureNames(1) = "normal1.qnn";
        effectTextureNames(2) = "light1.qnn";
        effectTextureNames(3) = "mahouzin.qnn";
    }
    void TearDown() override {
        // Cache entry e owns texture slot e + 99, so entries 1 to 10 are slots 100 to 109. A
        // picture left loaded would spoil a later test that expects a slot to be empty.
        for (int slot = 100; slot <= 109; ++slot) ReleaseTexture(slot);
        fs::remove_all(folder_);
    }

    void WriteList(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / "stk" / (name + ".qvf"), std::ios::binary) << text;
    }
    // A list of `frames` frames on the given picture, frame k with source left k and duration 2.
    void WriteFrames(const std::string& name, const std::string& picture, int frames) {
        std::string text = "\"" + picture + "\"\r\n";
        // In order: frame number, source left, source top, source size, x offset, y offset, scale,
        // colour code and duration.
        for (int k = 1; k <= frames; ++k) text += std::to_string(k) + "," + std::to_string(k) + ",0,64,-32,-32,1,715,2\r\n";
        WriteList(name, text);
    }
    // Writes a real PNG picture into the data folder's cg folder.
    void WritePicture(const std::string& name, int width, int height) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0xFF336699);
        ASSERT_EQ(IMG_SavePNG(surface, (folder_ / "temp" / "cg" / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    fs::path folder_;
};

// ---- Digits and cursor --------------------------------------------------------------------------------

struct DigitDraw {
    // srcLeft is ten times the digit: the digit cells are 10 wide and stand in order of value,
    // beginning with 0.
    int srcLeft, destX, destY;
};

void ExpectDigits(const std::vector<DigitDraw>& expected, uint32_t colour, float scale = 1) {
    const auto& draws = Recorded().draws;
    ASSERT_EQ(draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawRecord& d = draws[i];
        EXPECT_EQ(d.texture, 60);
        EXPECT_EQ(d.srcLeft, expected[i].srcLeft);
        EXPECT_EQ(d.srcRight, expected[i].srcLeft + 10);
        EXPECT_EQ(d.srcTop, 0);
        EXPECT_EQ(d.srcBottom, 16);
        EXPECT_EQ(d.destX, expected[i].destX);
        EXPECT_EQ(d.destY, expected[i].destY);
        EXPECT_EQ(d.scaleX, scale);
        EXPECT_EQ(d.scaleY, scale);
        EXPECT_EQ(d.centreX, 0);
        EXPECT_EQ(d.rotation, 0);
        EXPECT_EQ(d.colour, colour);
    }
}

TEST_F(HukugouShoriTest, NumbersAreRightAlignedWithoutSignOrPadding) {
    // The last digit stands at x + 10 * width, here 100 + 30 = 130, and the others go left from
    // there in steps of 10. With five digits in a field of three, as below, the first lands at 30
    // - 40 = -10.
    DrawNumber(7, 100, 50, 3, 1);
    ExpectDigits({{70, 130, 50}}, 0xFFFFFFFF);

    ClearRecording();
    DrawNumber(-250, 0, 0, 3, 2);
    ExpectDigits({{20, 10, 0}, {50, 20, 0}, {0, 30, 0}}, 0xFFFFFF66);

    ClearRecording();
    DrawNumber(12345, 0, 0, 3, 1);  // wider than its field: starts left of x + 10
    ExpectDigits({{10, -10, 0}, {20, 0, 0}, {30, 10, 0}, {40, 20, 0}, {50, 30, 0}}, 0xFFFFFFFF);

    ClearRecording();
    DrawNumber(0, 5, 6, 1, 3);  // any other style draws invisibly
    ExpectDigits({{0, 15, 6}}, 0);
}

TEST_F(HukugouShoriTest, ScaledNumbersLowerTheZoomAndStayCentred) {
    double zoom = 1;
    // The zoom is taken by reference and lowered by one for the next call, so at 1 the digits
    // still have normal size and the caller is left with 0.
    DrawNumberScaled(42, 420, 426, 2, 1, zoom);
    EXPECT_EQ(zoom, 0);
    const std::vector<DrawRecord> normal = Recorded().draws;
    ClearRecording();
    DrawNumber(42, 420, 426, 2, 1);
    ASSERT_EQ(normal.size(), Recorded().draws.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        EXPECT_EQ(normal[i].destX, Recorded().draws[i].destX);
        EXPECT_EQ(normal[i].scaleX, Recorded().draws[i].scaleX);
    }

    ClearRecording();
    zoom = 5;
    // Drawn at 5, the zoom before it is lowered. The plain first digit would be at 430, 426; the
    // cell grows by 40 and 64, and half of each is taken off, giving 410, 394.
    DrawNumberScaled(42, 420, 426, 2, 1, zoom);
    EXPECT_EQ(zoom, 4);
    // A 50 × 80 cell centred on the normal cell: 20 left of it and 32 above; the digits do not spread.
    ExpectDigits({{40, 410, 394}, {20, 420, 394}}, 0xFFFFFFFF, 5);
}

TEST_F(HukugouShoriTest, CursorDrawsTheCurrentCellUprightOrTurned) {
    // Cells are 32 wide, so frame 15 starts at 15 * 32 = 480. The turned cursors share this cell
    // and rotate by a quarter turn, 1.57 radians, about the middle of its top edge.
    cursorFrame = 15;
    DrawCursor(10, 20);
    DrawCursorLeft(30, 40);
    DrawCursorRight(50, 60);
    const auto& draws = Recorded().draws;
    ASSERT_EQ(draws.size(), 3u);
    const struct {
        int centreX;
        float rotation;
        int x, y;
    } expected[] = {{0, 0, 10, 20}, {16, -1.57f, 30, 40}, {16, 1.57f, 50, 60}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].texture, 18);
        EXPECT_EQ(draws[i].srcLeft, 480);
        EXPECT_EQ(draws[i].srcTop, 0);
        EXPECT_EQ(draws[i].srcRight, 512);
        EXPECT_EQ(draws[i].srcBottom, 32);
        EXPECT_EQ(draws[i].scaleX, 1);
        EXPECT_EQ(draws[i].centreX, expected[i].centreX);
        EXPECT_EQ(draws[i].centreY, 0);
        EXPECT_EQ(draws[i].rotation, expected[i].rotation);
        EXPECT_EQ(draws[i].destX, expected[i].x);
        EXPECT_EQ(draws[i].destY, expected[i].y);
        EXPECT_EQ(draws[i].colour, 0xFFFFFFFFu);
    }
}

// ---- Colour fades -------------------------------------------------------------------------------------

void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepColorFade();
}

TEST_F(HukugouShoriTest, FadeToBlackStopsShortAndLeavesTheActorsDim) {
    actorTint = 0xAAAAFF;
    StartColorFade(0xFFFFFF, 0);
    EXPECT_EQ(fadeFramesLeft, 30);
    // -255 / 30 is -8.5 and truncates to -8. After 29 steps a channel is at 255 - 232 = 23, or
    // 0x17, and only the last step sets the scene to its target.
    EXPECT_EQ(fadeStepR, -8);
    StepColorFade();
    EXPECT_EQ(sceneTint, 0xF7F7F7);
    EXPECT_EQ(actorTint, 0xF7F7F7);
    StepFrames(28);
    EXPECT_EQ(fadeFramesLeft, 1);
    EXPECT_EQ(sceneTint, 0x171717);
    // The scene snaps to 0, while the actors get one more ordinary step: 23 - 8 = 15, or 0x0F.
    StepColorFade();
    EXPECT_EQ(fadeFramesLeft, 0);
    EXPECT_EQ(sceneTint, 0);
    EXPECT_EQ(actorTint, 0x0F0F0F);  // a black target does not give the actor tint back
}

TEST_F(HukugouShoriTest, FadeFromBlackSnapsAndRestoresTheActorTint) {
    // Saved when the fade starts and given back by the last step. In between the actors follow the
    // scene, which stands at 29 * 8 = 232, or 0xE8, per channel just before the end.
    actorTint = 0xFFDD99;
    StartColorFade(0, 0xFFFFFF);
    StepFrames(29);
    EXPECT_EQ(sceneTint, 0xE8E8E8);
    EXPECT_EQ(actorTint, 0xE8E8E8);
    StepColorFade();
    EXPECT_EQ(sceneTint, 0xFFFFFF);
    EXPECT_EQ(actorTint, 0xFFDD99);
}

TEST_F(HukugouShoriTest, SmallOrNoDifferencesHoldUntilTheSnap) {
    actorTint = 0x224488;
    StartColorFade(0x102030, 0x102030);
    StepFrames(29);
    EXPECT_EQ(sceneTint, 0x102030);
    EXPECT_EQ(actorTint, 0x102030);
    StepColorFade();
    EXPECT_EQ(actorTint, 0x224488);

    // Blue differs by 29: its step truncates to 0; red rises by 1 a frame.
    StartColorFade(0x000010, 0x1E002D);
    EXPECT_EQ(fadeStepB, 0);
    EXPECT_EQ(fadeStepR, 1);
    StepFrames(29);
    EXPECT_EQ(sceneTint, 0x1D0010);
    StepColorFade();
    EXPECT_EQ(sceneTint, 0x1E002D);
}

TEST_F(HukugouShoriTest, RestartedFadeSavesTheActorTintOfTheRestart) {
    actorTint = 0x123456;
    StartColorFade(0xFFFFFF, 0);
    // Ten steps of -8 bring the channels to 255 - 80 = 175, or 0xAF. The restart saves that value,
    // and 0x123456 is lost.
    StepFrames(10);
    StartColorFade(0, 0x808080);
    EXPECT_EQ(fadeFramesLeft, 30);
    StepFrames(30);
    EXPECT_EQ(sceneTint, 0x808080);
    EXPECT_EQ(actorTint, 0xAFAFAF);  // what the first fade had made of it
}

// ---- Frame animations ---------------------------------------------------------------------------------

TEST_F(HukugouShoriTest, ListOnAPresetPictureFillsTheFramesWithoutLoading) {
    WriteList("EFFglow",
              "\"light1.png\"\r\n"
              "1,0,128,128,-64,-60,1.5,15,3\r\n"
              "2,128,0,64,10,-20,2,103,4\r\n"
              "3,0,0,32,0,0,1,100,1\r\n"
              "4,0,0,32,0,0,1,5,1\r\n"
              "5,0,0,32,0,0,1,715,1\r\n"
              "6,0,0,32,0,0,1,816,1\r\n"
              "7,0,0,32,0,0,1,-715,1\r\n");
    StartActorEffect(6, "EFFglow", 100.5, 201.5, 3, 1);
    const ActorEffect& r = actorEffects(6, 1);
    EXPECT_EQ(r.layer, 3);
    // light1.png is looked up as light1.qnn and found in cache entry 2, whose slot is 2 + 99 =
    // 101.
    EXPECT_EQ(r.texture, 101);
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.frameTimer, 0);
    EXPECT_EQ(r.x, 100);  // halves to even
    EXPECT_EQ(r.y, 202);
    EXPECT_EQ(r.additive, 1);
    EXPECT_EQ(r.srcLeft(2), 128);
    EXPECT_EQ(r.srcTop(1), 128);
    EXPECT_EQ(r.srcSize(2), 64);
    EXPECT_EQ(r.offsetX(2), 10);
    EXPECT_EQ(r.offsetY(1), -60);
    EXPECT_EQ(r.scale(1), 1.5);
    EXPECT_EQ(r.frameDuration(2), 4);
    EXPECT_EQ(r.frameDuration(8), 0);
    // The codes are those of the seven rows above. 100, 816 and -715 give colour 0, and the list
    // is accepted all the same.
    const uint32_t colours[] = {0xFF000000, 0x336611FF, 0, 0x556611FF, 0xFFFFFFFF, 0, 0};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(r.colour(k), colours[k - 1]) << "frame " << k;
    // Nothing was loaded: the replaceable entries are untouched.
    for (int e = 4; e <= 10; ++e) {
        EXPECT_EQ(effectTextureNames(e), "");
        EXPECT_EQ(effectTextureAges(e), 0);
    }
}

TEST_F(HukugouShoriTest, EntryChoiceAndLayerLimits) {
    WriteFrames("EFFa", "normal1.png", 2);
    const struct {
        int16_t layer, expected;
    } layers[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {7, 3}, {-4, 2}};
    // Below 2 the layer becomes 2 and above 3 it becomes 3. It must not end up 0, since 0 is what
    // marks an entry as free.
    for (const auto& c : layers) {
        actorEffects(1, 1).layer = 0;
        StartActorEffect(1, "EFFa", 0, 0, c.layer, 0);
        EXPECT_EQ(actorEffects(1, 1).layer, c.expected) << "layer " << c.layer;
    }

    // The lowest free entry: 1 and 3 free, 2 running.
    actorEffects(2, 2).layer = 3;
    StartActorEffect(2, "EFFa", 0, 0, 2, 0);
    EXPECT_EQ(actorEffects(2, 1).layer, 2);
    StartActorEffect(2, "EFFa", 0, 0, 3, 0);
    EXPECT_EQ(actorEffects(2, 3).layer, 3);

    // All ten running: nothing changes.
    for (int e = 1; e <= 10; ++e) {
        actorEffects(5, e).layer = 3;
        actorEffects(5, e).frame = 7;
        actorEffects(5, e).texture = 105;
    }
    StartActorEffect(5, "EFFa", 0, 0, 2, 0);
    for (int e = 1; e <= 10; ++e) {
        EXPECT_EQ(actorEffects(5, e).frame, 7);
        EXPECT_EQ(actorEffects(5, e).texture, 105);
    }
}

TEST_F(HukugouShoriTest, BadListsLeaveTheEntryFree) {
    // The lists fail at different places: the first after one whole frame was read, the third on a
    // duration above the 16-bit limit of 32767. The entry must stay at layer 0 in each case, or a
    // half-filled effect would count as running.
    const struct {
        const char* what;
        const char* text;
    } lists[] = {
        {"ends inside a frame", "\"light1.png\"\r\n1,0,0,64,0,0,1,715,2\r\n2,0,0,64\r\n"},
        {"item not a number", "\"light1.png\"\r\n1,0,0,64,0,0,big,715,2\r\n"},
        {"value out of range", "\"light1.png\"\r\n1,0,0,64,0,0,1,715,40000\r\n"},
        {"empty file", ""},
    };
    for (const auto& c : lists) {
        WriteList("EFFbad", c.text);
        StartActorEffect(7, "EFFbad", 0, 0, 3, 0);
        EXPECT_EQ(actorEffects(7, 1).layer, 0) << c.what;
    }
    StartActorEffect(7, "EFFmissing", 0, 0, 3, 0);
    EXPECT_EQ(actorEffects(7, 1).layer, 0) << "missing list";
    StartActorEffect(7, "..\\..\\EFFa", 0, 0, 3, 0);
    EXPECT_EQ(actorEffects(7, 1).layer, 0) << "name leaving the program folder";
    WriteFrames("EFFa", "light1.png", 1);
    StartActorEffect(7, "EFFa", 1e6, 0, 3, 0);
    EXPECT_EQ(actorEffects(7, 1).layer, 0) << "position out of range";
    StartActorEffect(16, "EFFa", 0, 0, 3, 0);  // no such owner: nothing happens, nothing escapes
}

TEST_F(HukugouShoriTest, HundredFramesIsTheLongestList) {
    WriteFrames("EFF100", "light1.png", 100);
    StartActorEffect(1, "EFF100", 0, 0, 3, 0);
    const ActorEffect& r = actorEffects(1, 1);
    EXPECT_EQ(r.layer, 3);
    EXPECT_EQ(r.srcLeft(100), 100);
    EXPECT_EQ(r.frameDuration(100), 2);

    // One frame too many refuses the whole list; it is not cut to 100. Entry 1 is still running,
    // so entry 2 is where the effect would have gone.
    WriteFrames("EFF101", "light1.png", 101);
    StartActorEffect(1, "EFF101", 0, 0, 3, 0);
    EXPECT_EQ(actorEffects(1, 2).layer, 0);
}

TEST_F(HukugouShoriTest, PictureEndingsMapToTheDataFolderForms) {
    // The last three letters are replaced, with case counting: png and tga become qnn, and jpg
    // becomes qpg. No dot is needed, as the bare name png shows, and the single letter g stays as
    // it is.
    const struct {
        const char* listed;
        const char* cached;
    } names[] = {{"a.png", "a.qnn"}, {"b.tga", "b.qnn"}, {"c.jpg", "c.qpg"}, {"d.PNG", "d.PNG"},
                 {"e.JPG", "e.JPG"}, {"f.qtt", "f.qtt"}, {"png", "qnn"},    {"g", "g"}};
    for (const auto& c : names) {
        WriteFrames("EFFn", c.listed, 1);
        actorEffects(1, 1).layer = 0;
        StartActorEffect(1, "EFFn", 0, 0, 3, 0);
        EXPECT_EQ(effectTextureNames(4), c.cached) << c.listed;
        effectTextureNames(4) = "";
        effectTextureAges.Fill(0);
    }
}

TEST_F(HukugouShoriTest, CacheReplacesTheEntryFilledLongestAgo) {
    // Pictures that are not on disk: the cache bookkeeping is the same whether the load succeeds.
    auto start = [&](const std::string& picture) {
        WriteFrames("EFFc", picture, 1);
        actorEffects(3, 1).layer = 0;
        StartActorEffect(3, "EFFc", 0, 0, 3, 0);
        // The slot is written into the entry even when the picture fails to load, so it tells
        // which cache entry was chosen.
        return actorEffects(3, 1).texture;
    };
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(start("p" + std::to_string(i) + ".png"), 102 + i);
    for (int e = 4; e <= 10; ++e) EXPECT_EQ(effectTextureNames(e), "p" + std::to_string(e - 3) + ".qnn");
    // Hits change no age, whatever is used in between.
    EXPECT_EQ(start("p1.png"), 103);
    EXPECT_EQ(start("p7.png"), 109);
    EXPECT_EQ(start("mahouzin.png"), 102);
    // A fill sets its own entry to age 0 and adds one to the other replaceable ones. p1 was filled
    // first and had reached 6, the highest, so p8 replaces it in entry 4; p2 goes from 5 to 6 and
    // is next in line.
    EXPECT_EQ(start("p8.png"), 103);
    EXPECT_EQ(effectTextureNames(4), "p8.qnn");
    EXPECT_EQ(effectTextureAges(4), 0);
    EXPECT_EQ(effectTextureAges(5), 6);
    EXPECT_EQ(start("p9.png"), 104);
    EXPECT_EQ(start("p1.png"), 105);  // p1 was replaced by p8, so it comes back in the oldest entry
    EXPECT_EQ(effectTextureNames(1), "normal1.qnn");
}

TEST_F(HukugouShoriTest, MissingPictureKeepsTheNewNameAndStartsNothing) {
    WriteFrames("EFFm", "gone.png", 2);
    StartActorEffect(1, "EFFm", 0, 0, 3, 0);
    EXPECT_EQ(actorEffects(1, 1).layer, 0);
    // The cache takes the name and ages the other entries although the load fails. Only the effect
    // itself is given up, its layer staying 0.
    EXPECT_EQ(effectTextureNames(4), "gone.qnn");
    EXPECT_EQ(effectTextureAges(4), 0);
    EXPECT_EQ(effectTextureAges(5), 1);
    EXPECT_FALSE(TextureLoaded(103));
}

// Every frame-animation list of the sample starts on its picture, made at the size the sample gives it; the
// first three entries hold what the start-up loaded.
TEST_F(HukugouShoriTest, SampleListsStartOnPicturesTheSampleProvides) {
    const fs::path sample = fs::path(SIDEBRAWL_SOURCE_DIR) / "sample";
    std::ifstream pictureLines(sample / "pictures.txt");
    std::map<std::string, std::pair<int, int>> sizes;  // cg picture -> width, height
    for (std::string line; std::getline(pictureLines, line);) {
        std::istringstream fields(line);
        std::string path;
        int width = 0, height = 0;
        if (fields >> path >> width >> height && path.rfind("cg/", 0) == 0) sizes[path.substr(3)] = {width, height};
    }
    auto writeSamplePicture = [&](const std::string& picture) {
        ASSERT_EQ(sizes.count(picture), 1u) << picture << " is not in the sample";
        WritePicture(picture, sizes[picture].first, sizes[picture].second);
    };
    for (int entry = 1; entry <= 3; ++entry) {
        writeSamplePicture(effectTextureNames(entry));
        // A name already in the cache is not loaded again, so the first three pictures have to be
        // loaded here, or the TextureLoaded check below would fail for lists that use them.
        ASSERT_TRUE(LoadTexture(99 + entry, dataBasePath + "\\cg\\" + effectTextureNames(entry), 0x000000FF));
    }
    int lists = 0;
    for (const auto& file : fs::directory_iterator(sample / "game" / "stk")) {
        if (file.path().extension() != ".qvf") continue;
        ++lists;
        fs::copy_file(file.path(), folder_ / "stk" / file.path().filename());
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        // The list's first line names its picture; a PNG or TGA picture is read from the .qnn of its stem.
        std::ifstream list(file.path());
        std::string first;
        std::getline(list, first);
        // Takes the text between the quotes: with spark.png in quotes the second quote is at
        // position 10, so 9 characters are taken from position 1.
        const std::string listed = first.substr(1, first.find('"', 1) - 1);
        const std::string picture = fs::path(listed).stem().string() + ".qnn";
        if (!fs::exists(folder_ / "temp" / "cg" / picture)) writeSamplePicture(picture);

        StartActorEffect(9, name, 0, 0, 3, 0);
        const ActorEffect& r = actorEffects(9, 1);
        EXPECT_EQ(r.layer, 3);
        EXPECT_GT(r.frameDuration(1), 0);
        ASSERT_GE(r.texture, 100);
        EXPECT_EQ(effectTextureNames(r.texture - 99), picture);
        EXPECT_TRUE(TextureLoaded(r.texture));
        EXPECT_EQ(TextureWidth(r.texture), sizes[picture].first);
        EXPECT_EQ(TextureHeight(r.texture), sizes[picture].second);
        actorEffects(9, 1).layer = 0;
    }
    // Without this, a sample folder with no lists would pass.
    EXPECT_GT(lists, 0);
}

TEST_F(HukugouShoriTest, NewPictureIsLoadedIntoTheCacheSlot) {
    WritePicture("spark.qnn", 256, 128);
    WriteFrames("EFFdam1", "spark.png", 3);
    StartActorEffect(8, "EFFdam1", 300, 200, 3, 0);
    EXPECT_EQ(actorEffects(8, 1).layer, 3);
    EXPECT_EQ(actorEffects(8, 1).texture, 103);
    EXPECT_TRUE(TextureLoaded(103));
    EXPECT_EQ(TextureWidth(103), 256);
    EXPECT_EQ(TextureHeight(103), 128);
    // A second start hits the cache and runs in the next entry.
    StartActorEffect(8, "EFFdam1", 300, 200, 3, 0);
    EXPECT_EQ(actorEffects(8, 2).layer, 3);
    EXPECT_EQ(actorEffects(8, 2).texture, 103);
    // Still 1: the first start filled entry 4 and aged the others once, and the second was a hit,
    // which ages nothing.
    EXPECT_EQ(effectTextureAges(5), 1);
}

}  // namespace
