#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "runtime/Failure.h"
#include "shell/FormQV.h"
#include "state/FILELOAD.h"
#include "support/OpenAndHoldProgramFolder.h"
#include "support/TempFolder.h"
#include "support/UnwritableFolder.h"

namespace {

std::vector<std::string> calls;

void GameFrame() { calls.push_back("game"); }
void PauseFrame() { calls.push_back("pause"); }
void CutsceneFrame() { calls.push_back("cutscene"); }
void TitleFrame() { calls.push_back("title"); }
void OptionsFrame() { calls.push_back("options"); }
void SelectionFrame() { calls.push_back("selection"); }
void CardFrame() { calls.push_back("card"); }
void EndingFrame() { calls.push_back("ending"); }

class MainLoopDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ResetFormState();
        calls.clear();
        SetScreenFrameProcedure(ScreenFrame::Game, GameFrame);
        SetScreenFrameProcedure(ScreenFrame::PauseOrGameOver, PauseFrame);
        SetScreenFrameProcedure(ScreenFrame::Cutscene, CutsceneFrame);
        SetScreenFrameProcedure(ScreenFrame::Title, TitleFrame);
        SetScreenFrameProcedure(ScreenFrame::Options, OptionsFrame);
        SetScreenFrameProcedure(ScreenFrame::SelectionMenu, SelectionFrame);
        SetScreenFrameProcedure(ScreenFrame::TitleCard, CardFrame);
        SetScreenFrameProcedure(ScreenFrame::Ending, EndingFrame);
    }
    void TearDown() override { ResetFormState(); }

    std::vector<std::string> Pass(int mode, int subState) {
        screenMode = static_cast<int16_t>(mode);
        gameSubState = static_cast<int16_t>(subState);
        calls.clear();
        RunMainLoopPass();
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(MainLoopDispatch, EachModeRunsItsFrame) {
    EXPECT_EQ(Pass(1, 0), Calls{"game"});
    EXPECT_EQ(Pass(1, 1), Calls{"pause"});
    EXPECT_EQ(Pass(1, 2), Calls{"cutscene"});
    EXPECT_EQ(Pass(1, 7), Calls{"cutscene"});
    EXPECT_EQ(Pass(2, 0), Calls{"title"});
    EXPECT_EQ(Pass(3, 0), Calls{"options"});
    EXPECT_EQ(Pass(4, 0), Calls{"selection"});
    EXPECT_EQ(Pass(6, 0), Calls{"card"});
    EXPECT_EQ(Pass(7, 0), Calls{"ending"});
    EXPECT_EQ(Pass(10, 0), Calls{"pause"});
    EXPECT_EQ(Pass(5, 0), Calls{});
    EXPECT_EQ(Pass(1, -1), Calls{});
}

TEST_F(MainLoopDispatch, AModeChangeHandsOverWithinThePassWhenTheNewTestComesLater) {
    // Pausing in a game frame: the same pass draws the pause menu's first frame.
    SetScreenFrameProcedure(ScreenFrame::Game, [] {
        calls.push_back("game");
        gameSubState = 1;
    });
    EXPECT_EQ(Pass(1, 0), (Calls{"game", "pause"}));

    // The title hands over to the options screen and to the selection menu in the same pass.
    SetScreenFrameProcedure(ScreenFrame::Title, [] {
        calls.push_back("title");
        screenMode = 3;
    });
    EXPECT_EQ(Pass(2, 0), (Calls{"title", "options"}));
    SetScreenFrameProcedure(ScreenFrame::Title, [] {
        calls.push_back("title");
        screenMode = 4;
    });
    EXPECT_EQ(Pass(2, 0), (Calls{"title", "selection"}));

    // A title card that starts play: the game frame comes in the next pass.
    SetScreenFrameProcedure(ScreenFrame::TitleCard, [] {
        calls.push_back("card");
        screenMode = 1;
        gameSubState = 0;
    });
    EXPECT_EQ(Pass(6, 0), Calls{"card"});

    // A game frame that leaves for the game over screen goes on at the later tests.
    SetScreenFrameProcedure(ScreenFrame::Game, [] {
        calls.push_back("game");
        screenMode = 10;
    });
    EXPECT_EQ(Pass(1, 0), (Calls{"game", "pause"}));

    // Resuming from the pause takes effect in the next pass.
    SetScreenFrameProcedure(ScreenFrame::PauseOrGameOver, [] {
        calls.push_back("pause");
        gameSubState = 0;
    });
    EXPECT_EQ(Pass(1, 1), Calls{"pause"});
}

TEST_F(MainLoopDispatch, TheFrameContractAdvancesTheClocksAndWraps) {
    ClearRecording();
    frameClock = 255;
    halfFrameClock = 255.5;
    cursorFrame = 15;
    RunScreenFrame([] {});
    EXPECT_EQ(frameClock, 0);
    EXPECT_EQ(halfFrameClock, 0);
    EXPECT_EQ(cursorFrame, 0);
    RunScreenFrame([] {});
    EXPECT_EQ(frameClock, 1);
    EXPECT_EQ(halfFrameClock, 0.5);
    EXPECT_EQ(cursorFrame, 1);
    EXPECT_EQ(Recorded().presents, 2);
    EXPECT_EQ(Recorded().clears, 2);
}

// A trapped failure shows no message box; the program's one line on standard error says why it ended.
TEST_F(MainLoopDispatch, AFailureInsideAFrameEndsThroughTheShutDownOnceWithOneLineOnStandardError) {
    TempProgramFolder folder;
    ResetSettingsState();
    ClearRecording();
    ShowMouseCursor(false);
    int status = -1;
    ::testing::internal::CaptureStderr();
    try {
        RunScreenFrame([] { rt::Fail("test failure"); });
    } catch (const rt::EndProgram& end) {
        status = end.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sidebrawl: run-time failure: test failure\n");
    EXPECT_EQ(status, kExitTrappedFailure);
    EXPECT_TRUE(Recorded().messages.empty());
    EXPECT_EQ(Recorded().presents, 0);
    EXPECT_TRUE(MouseCursorShown()) << "the shut-down did not run";
    // A second end (a close event after the trap) does not run the shut-down again: nothing shows the cursor.
    ShowMouseCursor(false);
    EXPECT_THROW(ShutDownAndEnd(kExitOk), rt::EndProgram);
    EXPECT_FALSE(MouseCursorShown());
}

}  // namespace

#include <filesystem>

#include "runtime/Paths.h"
#include "shell/angou.h"

namespace {

TEST(ShutDown, ATrappedFailureSavesTheSettingsThatWereLoadedAndRemovesTheDataFolder) {
    namespace fs = std::filesystem;
    // The game's own failure, and an allocation that failed: the memory is exhausted.
    void (*const failures[])() = {[] { rt::Fail("a value out of range"); }, [] { throw std::bad_alloc(); }};
    for (void (*const failure)() : failures) {
        SelectBackend(BackendKind::Recording);
        ResetFormState();
        ResetSettingsState();
        const fs::path folder = fs::temp_directory_path() / ("sidebrawl-shutdown-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "temp" / "cg");
        rt::SetProgramFolder(folder.string());
        support::OpenAndHoldProgramFolder();
        dataBasePath = rt::ProgramFolder() + "\\temp";
        settingsLoaded = true;
        bgmVolume = 1234;
        characterCount = 0;
        static void (*current)() = nullptr;
        current = failure;
        EXPECT_THROW(RunScreenFrame([] { current(); }), rt::EndProgram);
        std::string start;
        ASSERT_TRUE(rt::ReadWholeFile(folder / "start.ini", start));
        EXPECT_EQ(start.substr(0, 6), "1234\r\n");
        EXPECT_TRUE(fs::exists(folder / "scr.ini"));
        EXPECT_FALSE(fs::exists(folder / "temp"));
        ResetSettingsState();
        ResetFormState();
        fs::remove_all(folder);
    }
}

}  // namespace

namespace {

// A save that fails ends the program at once with a report and status 1, whether the shut-down came from a
// screen frame (the title's quit), from a trapped failure or from a window close: the old files stay whole
// and the data folder stays, as after the other untrapped failures.
TEST(ShutDown, ASaveThatFailsEndsAtOnceWithAReportWhereverTheShutDownRuns) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        void (*end)();
    };
    const Case cases[] = {
        {"title quit", [] { RunScreenFrame([] { ShutDownAndEnd(kExitOk); }); }},
        {"trapped failure", [] { RunScreenFrame([] { rt::Fail("a value out of range"); }); }},
        {"window closed", [] {
             RequestRecordedWindowClose();
             DoEvents();
         }},
    };
    const fs::path folder = fs::temp_directory_path() / ("sidebrawl-save-fails-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectBackend(BackendKind::Recording);
        ResetFormState();
        ResetSettingsState();
        ClearRecording();
        fs::remove_all(folder);
        fs::create_directories(folder / "temp" / "cg");
        rt::SetProgramFolder(folder.string());
        support::OpenAndHoldProgramFolder();
        dataBasePath = rt::ProgramFolder() + "\\temp";
        for (const char* file : {"start.ini", "scr.ini"}) std::ofstream(folder / file) << "old " << file;
        settingsLoaded = true;
        int status = -1;
        {
            support::UnwritableFolder unwritable(folder);
            try {
                c.end();
            } catch (const rt::EndProgram& end) {
                status = end.status;
            }
        }
        EXPECT_EQ(status, kExitStartupFailure);
        // The end is final: a later close, with the folder writable again, neither saves nor removes anything.
        EXPECT_THROW(ShutDownAndEnd(kExitOk), rt::EndProgram);
        EXPECT_EQ(Recorded().messages.size(), 1u);
        const std::string report = Recorded().messages.empty() ? "" : Recorded().messages[0].text;
        EXPECT_NE(report.find("start.ini"), std::string::npos) << report;
        std::string start, scores;
        rt::ReadWholeFile(folder / "start.ini", start);
        rt::ReadWholeFile(folder / "scr.ini", scores);
        EXPECT_EQ(start, "old start.ini");
        EXPECT_EQ(scores, "old scr.ini");
        EXPECT_TRUE(fs::exists(folder / "temp" / "cg"));
    }
    ResetSettingsState();
    ResetFormState();
    fs::remove_all(folder);
}

}  // namespace

namespace {

// The start-ups below run on the recording backend from a clean state.
void PrepareStartUp() {
    SelectBackend(BackendKind::Recording);
    ResetFormState();
    ResetSettingsState();
    ClearRecording();
}

// The status the start-up (with the main loop after it) ends with.
int StartUpStatus() {
    try {
        Form_Load();
    } catch (const rt::EndProgram& end) {
        return end.status;
    }
    return -1;
}

// Without a sound device the start-up shows its information box (the one OK button), removes the data folder
// it has just prepared, saves nothing and ends.
TEST(StartUp, WithoutASoundDeviceShowsTheInformationBoxAndEndsThroughTheShutDown) {
    PrepareStartUp();
    TempProgramFolder folder;
    folder.Write("start.ini", "old start.ini");
    folder.Write("scr.ini", "old scr.ini");
    SetRecordedSoundDevice(false);
    const int status = StartUpStatus();
    SetRecordedSoundDevice(true);
    EXPECT_EQ(status, kExitStartupFailure);
    ASSERT_EQ(Recorded().messages.size(), 1u);
    const MessageRecord& box = Recorded().messages[0];
    EXPECT_EQ(box.title, "Failed.");
    EXPECT_EQ(box.text, "Could not initialize DirectSound.  This sample is exiting.");
    EXPECT_EQ(box.kind, MessageKind::Information);
    EXPECT_TRUE(MouseCursorShown());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "temp"));
    EXPECT_EQ(folder.Read("start.ini"), "old start.ini");
    EXPECT_EQ(folder.Read("scr.ini"), "old scr.ini");
    ResetFormState();
}

}  // namespace

namespace {

// Memory that runs out while the device is made ends the start-up with its report, before anything is
// written: no data folder, the settings untouched.
TEST(StartUp, MemoryThatRunsOutOpeningTheDeviceEndsWithTheStartUpsReport) {
    PrepareStartUp();
    TempProgramFolder folder;
    folder.Write("start.ini", "old start.ini");
    SetRecordedDeviceOpening([] { throw std::bad_alloc(); });
    const int status = StartUpStatus();
    SetRecordedDeviceOpening(nullptr);
    EXPECT_EQ(status, kExitStartupFailure);
    ASSERT_EQ(Recorded().messages.size(), 1u);
    EXPECT_EQ(Recorded().messages[0].text, "The game could not start: out of memory");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "temp"));
    EXPECT_EQ(folder.Read("start.ini"), "old start.ini");
    ResetFormState();
}

}  // namespace

namespace {

// The game folder is opened once, by the start-up's lock, and held to the end: a quit after the folder was
// moved away, with a link to another folder put at its path, saves into the folder the settings came from
// and removes its data folder there, never writing through the link.
TEST(StartUp, HoldsTheGameFolderItLockedForTheSaveAndTheDataFoldersRemoval) {
    namespace fs = std::filesystem;
    PrepareStartUp();
    const fs::path game = MakeSampleGameCopy("holds-the-game-folder");
    const fs::path root = game.parent_path(), moved = root / "moved", other = root / "other";
    fs::remove_all(moved);
    fs::remove_all(other);
    fs::create_directories(other);
    std::ofstream(other / "start.ini", std::ios::binary) << "other\r\n";
    rt::SetProgramFolder(game.string());
    rt::HoldProgramFolder(rt::Folder());  // nothing held before the start-up
    static fs::path paths[3];
    paths[0] = game, paths[1] = moved, paths[2] = other;
    SetScreenFrameProcedure(ScreenFrame::Title, [] {
        fs::rename(paths[0], paths[1]);
        fs::create_directory_symlink(paths[2], paths[0]);
        bgmVolume = 1234;
        Form_Unload();
    });
    const int status = StartUpStatus();
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(ReadBytes(moved / "start.ini").substr(0, 6), "1234\r\n");
    EXPECT_FALSE(fs::exists(moved / "temp"));
    EXPECT_EQ(ReadBytes(other / "start.ini"), "other\r\n");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(other)) ++entries;
    EXPECT_EQ(entries, 1u) << "something was written through the link";
    ResetSettingsState();
    ResetFormState();
    fs::remove(game);
}

}  // namespace
