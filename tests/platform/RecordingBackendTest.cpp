// The recording backend: what it records, the key table and the frame calls' hooks.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/Backend.h"
#include "platform/BackendInterface.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "runtime/Failure.h"
#include "support/CaseNames.h"
#include "support/ScratchFolder.h"

namespace {

using platform_test::Solid;
using support::ReadBytes;

// Drives the platform's free functions on the recording backend, which keeps each draw, text and
// message as a record in place of painting it, and compares what Recorded() holds with the
// arguments given. A typical test fills a texture slot with LoadPicture, makes the calls, then
// reads the records or the slot's size back. Slots, keys, hooks, blend state and records are state
// of the platform as a whole, not of the fixture, so what one call leaves behind shapes the next.
// Later tests cover keys, requests to close, signals and hooks around a frame, and the last one
// switches to the SDL backend and back.
class RecordingBackendTest : public platform_test::PlatformFolderTest {};

// Changes the blend state between the draws, so a record that looked the state up late, rather
// than copying it at the time of the draw, would show the wrong values for the first one.
TEST_F(RecordingBackendTest, DrawRecordsCarryEveryArgumentAndTheBlendState) {
    LoadPicture(12, "sheet.qnn", 48, 20, Solid(0xFFFFFFFF));
    SetAlphaBlendEnable(true);
    SetDestBlend(DestBlend::One);
    // Source edges are passed as fractions exactly between two integers, which tells rounding to
    // even apart from rounding up: 3.5 and 4.5 both become 4. The scales and the rotation stay
    // floating point.
    DrawSprite(12, 1, 2, 3.5, 4.5, -1.5f, 2.5f, 5, 6, 0.25f, 7, -8, 0x11223344);
    SetAlphaBlendEnable(false);
    SetDestBlend(DestBlend::InvSrcColor);
    DrawSpriteAt(12, 10.5, 11.5, 0x55667788);
    DrawSpriteAt(13, 1, 2, 0xFFFFFFFF);  // an empty slot is recorded too

    const std::vector<DrawRecord>& draws = Recorded().draws;
    ASSERT_EQ(draws.size(), 3u);
    const DrawRecord& d = draws[0];
    EXPECT_EQ(d.texture, 12);
    EXPECT_EQ(d.srcLeft, 1);
    EXPECT_EQ(d.srcTop, 2);
    EXPECT_EQ(d.srcRight, 4);   // 3.5 rounds to even
    EXPECT_EQ(d.srcBottom, 4);  // 4.5 rounds to even
    EXPECT_FLOAT_EQ(d.scaleX, -1.5f);
    EXPECT_FLOAT_EQ(d.scaleY, 2.5f);
    EXPECT_EQ(d.centreX, 5);
    EXPECT_EQ(d.centreY, 6);
    EXPECT_FLOAT_EQ(d.rotation, 0.25f);
    EXPECT_EQ(d.destX, 7);
    EXPECT_EQ(d.destY, -8);
    EXPECT_EQ(d.colour, 0x11223344u);
    EXPECT_TRUE(d.alphaBlend);
    EXPECT_EQ(d.destBlend, DestBlend::One);
    EXPECT_FALSE(d.whole);

    const DrawRecord& w = draws[1];
    EXPECT_TRUE(w.whole);
    EXPECT_EQ(w.texture, 12);
    EXPECT_EQ(w.srcLeft, 0);
    EXPECT_EQ(w.srcTop, 0);
    // DrawSpriteAt takes no source rectangle, so the record's comes from the loaded picture, 48 by
    // 20.
    EXPECT_EQ(w.srcRight, 48);
    EXPECT_EQ(w.srcBottom, 20);
    // Ties go to the even neighbour here too: 10.5 becomes 10, while 11.5 becomes 12.
    EXPECT_EQ(w.destX, 10);
    EXPECT_EQ(w.destY, 12);
    EXPECT_EQ(w.colour, 0x55667788u);
    EXPECT_FALSE(w.alphaBlend);
    EXPECT_EQ(w.destBlend, DestBlend::InvSrcColor);

    EXPECT_EQ(draws[2].texture, 13);
    // Slot 13 holds no picture, so its width counts as 0 and the recorded source rectangle is
    // empty.
    EXPECT_EQ(draws[2].srcRight, 0);
}

// The limits are those of a signed 16-bit number, -32768 to 32767. The failure has to come before
// anything is recorded, which the empty list at the end confirms.
TEST_F(RecordingBackendTest, ArgumentsThatDoNotFitSixteenBitsAreAnOverflow) {
    EXPECT_THROW(DrawSpriteAt(40000, 0, 0, 0), rt::RuntimeFailure);
    EXPECT_THROW(DrawSpriteAt(1, 0, -40000, 0), rt::RuntimeFailure);
    for (int position = 0; position < 9; ++position) {
        // Starts from a draw that fits, slot 1 with an 8 by 8 source, and spoils one argument in
        // each round, so a throw can only come from that position. The scales, the rotation and
        // the colour are not part of the sweep.
        double args[9] = {1, 0, 0, 8, 8, 0, 0, 0, 0};
        // The value itself lies below 32768, so a check made before the rounding would let it
        // through.
        args[position] = 32767.5;  // rounds to 32768
        EXPECT_THROW(DrawSprite(args[0], args[1], args[2], args[3], args[4], 1, 1, args[5], args[6], 0, args[7],
                                args[8], 0),
                     rt::RuntimeFailure)
            << "argument " << position;
    }
    EXPECT_TRUE(Recorded().draws.empty());
}

// Asking about a slot and loading into it treat a bad number differently: the questions answer
// false or 0, while the load throws.
TEST_F(RecordingBackendTest, TextureTableAnswersFromTheLoadedPictures) {
    LoadPicture(7, "a.qtt", 30, 10, Solid(0xFF000000), 0xFF000000);
    EXPECT_TRUE(TextureLoaded(7));
    EXPECT_EQ(TextureWidth(7), 30);
    EXPECT_EQ(TextureHeight(7), 10);
    LoadPicture(7, "b.qtt", 5, 6, Solid(0xFF123456));  // replaces
    EXPECT_EQ(TextureWidth(7), 5);
    // A failed load returns false and leaves the slot's former picture in place, whether the file
    // is missing or its path leads out of the program folder.
    EXPECT_FALSE(LoadTexture(7, GamePath("missing.qtt"), 0));
    EXPECT_FALSE(LoadTexture(7, rt::ProgramFolder() + "\\..\\outside.qtt", 0));
    EXPECT_EQ(TextureHeight(7), 6);  // kept
    // Slot 13 is within the table but empty, while -1 and 201 lie just outside it; all three
    // answer alike.
    for (int slot : {-1, 13, 201}) {
        EXPECT_FALSE(TextureLoaded(slot));
        EXPECT_EQ(TextureWidth(slot), 0);
    }
    // The picture named here is one that exists, so the failure is due to the slot number.
    EXPECT_THROW(LoadTexture(201, GamePath("b.qtt"), 0), rt::RuntimeFailure);
    EXPECT_THROW(LoadTexture(-1, GamePath("b.qtt"), 0), rt::RuntimeFailure);
}

TEST_F(RecordingBackendTest, PicturesClaimingAHugeSizeAreRefusedBeforeDecoding) {
    // A TGA header of 60000 × 60000 and a BMP header of 100000 × 2, both followed by a few bytes.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\x60', '\xEA', '\x60', '\xEA', 32, 0x28};
    std::string bmp = "BM";
    // Together with the two letters this makes the 14 bytes of a BMP file header; the information
    // header starts right after it.
    bmp += std::string(12, '\0');
    // The header's own size of 40, then the width 0x000186A0, which is 100000, then the height 2.
    // The remaining header fields are filled by the 0x7F bytes written below.
    const unsigned char info[12] = {40, 0, 0, 0, 0xA0, 0x86, 0x01, 0, 2, 0, 0, 0};
    bmp.append(reinterpret_cast<const char*>(info), sizeof info);
    for (auto& [name, bytes] : {std::pair{std::string("big.qtt"), tga}, std::pair{std::string("big.bmp"), bmp}}) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before LoadTexture opens it.
        std::ofstream(FilePath(name), std::ios::binary) << bytes << std::string(64, '\x7F');
        EXPECT_FALSE(LoadTexture(4, GamePath(name), 0)) << name;
    }
    EXPECT_FALSE(TextureLoaded(4));
}

// A file far shorter than its picture is no sign of a bad one: a run-length TGA of one colour holds its
// 256 × 256 pixels in 2,578 bytes (a plain one needs 262,162).
TEST_F(RecordingBackendTest, AShortRunLengthTgaHoldsItsWholePicture) {
    // Picture type 10 is run-length true colour, and the size bytes 0, 1 read as 256.
    std::string tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x28};
    // A packet byte of 0xFF means a run of 128 pixels, followed by one pixel of four bytes. That
    // takes 65536 / 128 = 512 packets of 5 bytes, 2560 in all, and 18 bytes of header make 2578.
    for (int packet = 0; packet < 256 * 256 / 128; ++packet) tga += {'\xFF', '\x66', '\x55', '\x44', '\xFF'};
    ASSERT_EQ(tga.size(), 2578u);
    std::ofstream(FilePath("runs.qtt"), std::ios::binary) << tga;
    ASSERT_TRUE(LoadTexture(4, GamePath("runs.qtt"), 0));
    EXPECT_EQ(TextureWidth(4), 256);
    EXPECT_EQ(TextureHeight(4), 256);
}

// A PNG is a signature and chunks (length, type, data, check). A chunk whose data would run past the end of
// the file is refused before the decoder waits on bytes that never come: the fixture's data chunk claims
// 134 MB in 1,968 bytes. A file that only lacks the tail of its end chunk still shows its picture.
TEST_F(RecordingBackendTest, PngPicturesWhoseChunksClaimMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
    LoadPicture(4, "whole.qnn", 16, 8, Solid(0xFF336699));
    const std::string whole = ReadBytes(FilePath("whole.qnn"));
    // A chunk's four length bytes stand before its type, so stepping back 4 from the type finds
    // the start of the chunk.
    const size_t dataChunk = whole.find("IDAT") - 4;
    std::string claimsPastTheEnd = whole;
    const auto length = static_cast<uint32_t>(whole.size());  // more than the chunk and all that follows it
    // PNG lengths are stored high byte first, so the shift runs 24, 16, 8, 0.
    for (size_t i = 0; i < 4; ++i) claimsPastTheEnd[dataChunk + i] = static_cast<char>(length >> (24 - 8 * i));
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } kCases[] = {
        {"claims-134MB.qnn",
         ReadBytes(std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "tests/platform/fixtures/picture-claims-134MB.png"),
         false},
        {"claims-past-the-end.qnn", claimsPastTheEnd, false},
        {"cut-inside-its-data.qnn", whole.substr(0, dataChunk + 12), false},
        {"cut-inside-its-end-chunk.qnn", whole.substr(0, whole.size() - 6), true},
    };
    for (const auto& c : kCases) {
        std::ofstream(FilePath(c.name), std::ios::binary) << c.bytes;
        EXPECT_EQ(platform::PngChunksFit(c.bytes), c.loads) << c.name;
        // A refused load keeps what the slot held, so without this the picture of an earlier case
        // could still answer with its width of 16.
        ReleaseTexture(5);
        EXPECT_EQ(LoadTexture(5, GamePath(c.name), 0), c.loads) << c.name;
        EXPECT_EQ(TextureWidth(5), c.loads ? 16 : 0) << c.name;
    }
}

// A picture the game needs names the file it was looked for in: the file-system path, with the real spelling
// of the parts that exist, or, when it leads out of the program folder, the game path with the system's
// separators.
TEST_F(RecordingBackendTest, APictureThatCannotBeLoadedFailsNamingTheFileItLookedFor) {
    // The folder on disk has a capital letter and the game path below does not, so the message can
    // show that the real spelling was found. The file itself does not exist and keeps the spelling
    // asked for.
    std::filesystem::create_directories(folder_ / "cg" / "Faces");
    const struct {
        std::string gamePath, shown;
    } cases[] = {
        {GamePath("kage.qtt"), (folder_ / "cg" / "kage.qtt").string()},
        {GamePath("faces\\tial1.qnn"), (folder_ / "cg" / "Faces" / "tial1.qnn").string()},
        {rt::ProgramFolder() + "\\..\\kage.qtt", rt::ProgramFolder() + "/../kage.qtt"},
    };
    for (const auto& c : cases) {
        try {
            LoadTextureOrFail(4, c.gamePath, 0);
            ADD_FAILURE() << c.gamePath << " loaded";
        } catch (const rt::RuntimeFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), "cannot load the picture " + c.shown);
        }
    }
    LoadPicture(5, "there.qnn", 4, 2, Solid(0xFFFFFFFF));
    ReleaseTexture(5);
    // The name differs from the file's only in case, and the lookup still has to find it.
    LoadTextureOrFail(5, GamePath("THERE.qnn"), 0);
    EXPECT_EQ(TextureWidth(5), 4);
}

// Slot 0 is outside the range that is emptied and keeps its picture; 1 and 200 are the two ends of
// that range.
TEST_F(RecordingBackendTest, ReleaseDevicesEmptiesSlotsOneToTwoHundredOnly) {
    for (int slot : {0, 1, 100, 200}) LoadPicture(slot, "p" + std::to_string(slot) + ".qnn", 4, 4, Solid(0xFFFFFFFF));
    ReleaseDevices();
    EXPECT_TRUE(TextureLoaded(0));
    for (int slot : {1, 100, 200}) EXPECT_FALSE(TextureLoaded(slot));
}

TEST_F(RecordingBackendTest, KeyCodesOutsideTheTableFail) {
    EXPECT_EQ(IsKeyDown(256), 0);
    EXPECT_EQ(IsKeyDown(0), 0);
    EXPECT_EQ(IsKeyDown(255), 0);
    // The last code has all its low 32 bits clear, so cutting it to 32 bits before the range check
    // would turn it into the valid code 0.
    for (int64_t code : {-1LL, 257LL, 1LL << 40}) EXPECT_THROW(IsKeyDown(code), rt::RuntimeFailure) << code;
}

// A key that is down reads as -1, not 1, and one that is up reads as 0. Window events are
// processed in each round to show that they do not clear a recorded key.
TEST_F(RecordingBackendTest, AKeySetStaysDownUntilReleased) {
    SetRecordedKey(90, true);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(ProcessWindowEvents());
        EXPECT_EQ(IsKeyDown(90), -1) << frame;
        EXPECT_EQ(IsKeyDown(88), 0);
    }
    SetRecordedKey(90, false);
    ProcessWindowEvents();
    EXPECT_EQ(IsKeyDown(90), 0);

    SetRecordedKey(13, true);
    SetRecordedKey(16, true);
    // No window events are processed afterwards, so the release has to show in the very next
    // question.
    ReleaseAllRecordedKeys();
    EXPECT_EQ(IsKeyDown(13), 0);
    EXPECT_EQ(IsKeyDown(16), 0);
}

// An injected state wins in both directions, up over a recorded down and down over a recorded up.
// Clearing the injected keys uncovers the recorded ones, which were never changed. Injecting
// refuses code 256, though IsKeyDown accepts it.
TEST_F(RecordingBackendTest, InjectedKeysOverrideTheRecordedOnes) {
    SetRecordedKey(37, true);
    SetInjectedKey(37, false);
    SetInjectedKey(39, true);
    EXPECT_EQ(IsKeyDown(37), 0);
    EXPECT_EQ(IsKeyDown(39), -1);
    ClearInjectedKeys();
    EXPECT_EQ(IsKeyDown(37), -1);
    EXPECT_EQ(IsKeyDown(39), 0);
    EXPECT_THROW(SetInjectedKey(256, true), rt::RuntimeFailure);
}

// Reporting the request also uses it up, so the second call finds nothing.
TEST_F(RecordingBackendTest, WindowCloseIsReportedOnce) {
    RequestRecordedWindowClose();
    EXPECT_TRUE(ProcessWindowEvents());
    EXPECT_FALSE(ProcessWindowEvents());
}

// A request to end from outside (the terminal closing under the game, SIGTERM, SIGINT) asks for the orderly
// end as a close of the window does, once however often it came, and later ones are taken too; a signal the
// program was started with ignored (nohup's hang-up too) stays ignored. The reset puts back what the signal
// did before and forgets a request not yet taken.
struct EndSignalCase {
    const char* name;
    int signal;
    // What the signal does before start-up: SIG_DFL or SIG_IGN.
    void (*startedWith)(int);
    // Whether raising the signal is expected to ask for a close.
    bool closes;
};

class EndSignalTest : public RecordingBackendTest, public ::testing::WithParamInterface<EndSignalCase> {};

// By default each of these signals would end the test program, so getting past the first raise
// already shows that start-up put a handler in place.
TEST_P(EndSignalTest, IsReportedOnceAsACloseUntilTheReset) {
    const EndSignalCase& param = GetParam();
    struct sigaction startedWith {};
    startedWith.sa_handler = param.startedWith;
    sigemptyset(&startedWith.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(param.signal, &startedWith, &before), 0);

    InitDirect3D();
    // If this call saved the handler of the first start-up as the former one, the reset would put
    // back the wrong handler and the last check would fail.
    InitDirect3D();  // another start-up changes nothing
    // raise returns only after a handler has run in this thread, so the request is there when
    // window events are next processed.
    ASSERT_EQ(::raise(param.signal), 0);
    ASSERT_EQ(::raise(param.signal), 0);
    EXPECT_EQ(ProcessWindowEvents(), param.closes);
    EXPECT_FALSE(ProcessWindowEvents());
    // Left untaken on purpose, so that the reset has a request to forget.
    ASSERT_EQ(::raise(param.signal), 0);
    ResetPlatformState();
    EXPECT_FALSE(ProcessWindowEvents());

    struct sigaction after {};
    // Reads what the reset left and, in the same call, gives the test program back the behaviour
    // it had before this test.
    sigaction(param.signal, &before, &after);
    EXPECT_EQ(after.sa_handler, param.startedWith);
}

INSTANTIATE_TEST_SUITE_P(HangUpTerminateInterrupt, EndSignalTest,
                         ::testing::Values(EndSignalCase{"HangUp", SIGHUP, SIG_DFL, true},
                                           EndSignalCase{"Terminate", SIGTERM, SIG_DFL, true},
                                           EndSignalCase{"Interrupt", SIGINT, SIG_DFL, true},
                                           EndSignalCase{"IgnoredHangUp", SIGHUP, SIG_IGN, false},
                                           EndSignalCase{"IgnoredTerminate", SIGTERM, SIG_IGN, false},
                                           EndSignalCase{"IgnoredInterrupt", SIGINT, SIG_IGN, false}),
                         support::NamedByField());

TEST_F(RecordingBackendTest, FrameCallsCountAndRunTheHooksInOrder) {
    std::vector<std::string> calls;
    Hooks().beforeWindowEvents = [&] {
        calls.push_back("events");
        SetInjectedKey(32, true);  // as the replay driver does
    };
    // The hook runs before the count goes up, so the first frame reports 0 and the second reports
    // 1.
    Hooks().beforePresent = [&] { calls.push_back("present " + std::to_string(Recorded().presents)); };
    // This backend paints no pixels, so there is no picture to save and the call returns false.
    EXPECT_FALSE(SaveBackBufferPng((folder_ / "x.png").string()));
    for (int frame = 0; frame < 2; ++frame) {
        ProcessWindowEvents();
        // The key was injected by the hook inside ProcessWindowEvents, so it already counts in the
        // same frame.
        EXPECT_EQ(IsKeyDown(32), -1);
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        DrawTextLarge("テキスト\r\n二行目", 0xFFFFEEDD, 1, 2, 300, 40);
        EndSpriteBatch();
        EndScene();
        Present();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"events", "present 0", "events", "present 1"}));
    EXPECT_EQ(Recorded().presents, 2);
    EXPECT_EQ(Recorded().clears, 2);
    EXPECT_EQ(PresentedFrameCount(), 2);
    ASSERT_EQ(Recorded().texts.size(), 2u);
    const TextRecord& t = Recorded().texts[1];
    EXPECT_EQ(t.text, "テキスト\r\n二行目");
    EXPECT_EQ(t.colour, 0xFFFFEEDDu);
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.right, 300);
    EXPECT_EQ(t.bottom, 40);
}

// The state before the batch differs from both the batch's starting state and the blend set inside
// it, so a batch that restored either of those would be noticed.
TEST_F(RecordingBackendTest, SpriteBatchStartsNormalAndPutsBackTheStateItFound) {
    SetAlphaBlendEnable(false);
    SetDestBlend(DestBlend::One);
    BeginSpriteBatch();
    EXPECT_TRUE(AlphaBlendEnabled());
    EXPECT_EQ(CurrentDestBlend(), DestBlend::InvSrcAlpha);
    SetDestBlend(DestBlend::InvSrcColor);
    EndSpriteBatch();
    EXPECT_FALSE(AlphaBlendEnabled());
    EXPECT_EQ(CurrentDestBlend(), DestBlend::One);
}

// Each message goes out as its title, a colon, a space, the text and a line end.
TEST_F(RecordingBackendTest, MessagesAreRecordedWithTheirIconAndWrittenToStandardError) {
    ::testing::internal::CaptureStderr();
    ShowMessage("Failed.", "Could not initialize DirectSound.  This sample is exiting.", MessageKind::Information);
    ShowMessage("エラー？？", "DXが対応していない可能性があります‥？");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Failed.: Could not initialize DirectSound.  This sample is exiting.\n"
                      "エラー？？: DXが対応していない可能性があります‥？\n");
    ASSERT_EQ(Recorded().messages.size(), 2u);
    EXPECT_EQ(Recorded().messages[0].title, "Failed.");
    EXPECT_EQ(Recorded().messages[0].kind, MessageKind::Information);
    EXPECT_EQ(Recorded().messages[1].kind, MessageKind::Plain);  // no icon unless asked for
}

TEST_F(RecordingBackendTest, SwitchingBackendsReleasesTexturesAndResetRestoresStartUp) {
    LoadPicture(5, "a.qnn", 4, 4, Solid(0xFFFFFFFF));
    SelectBackend(BackendKind::Sdl);
    EXPECT_FALSE(TextureLoaded(5));
    // The SDL device has to be opened before a picture can go into one of its textures.
    InitDirect3D();
    LoadPicture(5, "a.qnn", 4, 4, Solid(0xFFFFFFFF));
    SelectBackend(BackendKind::Recording);
    EXPECT_FALSE(TextureLoaded(5));

    // Moves keys, pacing, cursor, records and frame count away from their start-up values, so that
    // the reset has something to undo.
    SetRecordedKey(40, true);
    SetInjectedKey(41, true);
    Hooks().paced = false;
    ShowMouseCursor(false);
    EXPECT_FALSE(MouseCursorShown());
    DrawSpriteAt(1, 0, 0, 0);
    Present();
    // The reset is called with the other backend selected, so it must also choose the recording
    // one again.
    SelectBackend(BackendKind::Sdl);
    ResetPlatformState();
    EXPECT_EQ(CurrentBackend(), BackendKind::Recording);
    EXPECT_EQ(IsKeyDown(40), 0);
    EXPECT_EQ(IsKeyDown(41), 0);
    EXPECT_TRUE(Hooks().paced);
    EXPECT_TRUE(Recorded().draws.empty());
    EXPECT_EQ(PresentedFrameCount(), 0);
    EXPECT_TRUE(AlphaBlendEnabled());
    EXPECT_TRUE(MouseCursorShown());
}

}  // namespace
