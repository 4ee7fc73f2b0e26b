// The main form: start-up, the main loop and its screen dispatch, the one shut-down path.
#include "shell/FormQV.h"

#include <array>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/DX3DM.h"
#include "presentation/HukugouShori.h"
#include "runtime/Failure.h"
#include "runtime/Folder.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "screens/gameOVER.h"
#include "screens/stageNameWindow.h"
#include "shell/angou.h"
#include "stage/gameMain.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"

int16_t screenMode = 0;
int16_t gameSubState = 0;

namespace {
// The frame contract's shut-down and closed window are this form's.
[[maybe_unused]] const bool passedIn =
    shutDownAndCleanUpHook.Set(ShutDownAndCleanUp) && formUnloadHook.Set(Form_Unload);

bool shutDownDone = false;

constexpr std::array<void (*)(), static_cast<size_t>(ScreenFrame::Count)> kScreenFrames = {
    RunGameFrame,  RunPauseOrGameOverFrame, RunCutsceneFrame,       RunTitleFrame,
    RunOptionsFrame, RunSelectionMenuFrame, RunStageTitleCardFrame, RunEndingFrame};
std::array<void (*)(), static_cast<size_t>(ScreenFrame::Count)> screenFrames = kScreenFrames;

void RunScreen(ScreenFrame which) { screenFrames[static_cast<size_t>(which)](); }

// A failure before the main loop that the shut-down does not clean up after.
[[noreturn]] void EndAtStartUp(const std::string& what) {
    ShowMessage("sidebrawl", "The game could not start: " + what);
    rt::End(kExitStartupFailure);
}

// One instance plays in a game folder at a time: the folder itself is locked (flock on its descriptor, so
// nothing is left behind, and a read-only folder locks too) before anything is written, until the program
// ends. A second instance ends here, leaving the data folder and the settings to the first. The descriptor
// locked is the game folder held for every write there until the end.
void LockGameFolder() {
    const std::string& game = rt::ProgramFolder();
    rt::HoldProgramFolder(rt::Folder());  // what an earlier start-up in this process held is let go
    std::error_code error;
    rt::Folder folder = rt::Folder::Open(game, error);
    if (!error && !folder.TryLock(error) && !error)
        EndAtStartUp("the game is already running in this folder: " + game);
    if (error) EndAtStartUp("cannot lock the game folder " + game + ": " + error.message());
    rt::HoldProgramFolder(std::move(folder));
}

struct FixedTexture {
    const char* file;
    int slot;
    uint32_t colorKey;
    TextureFilter filter;
};
constexpr FixedTexture kFixedTextures[] = {
    {"place.qtt", 9, 0xFF000000, TextureFilter::None},     {"kaiwa3.qnn", 6, 0xFF000000, TextureFilter::None},
    {"kaiwaW.qtt", 7, 0xFF000000, TextureFilter::None},    {"iconanim.qpg", 8, 0xFF000000, TextureFilter::Linear},
    {"sunlight.qpg", 19, 0x000000FF, TextureFilter::None}, {"kage.qtt", 15, 0xFFFFFFFF, TextureFilter::None},
    {"life.qtt", 16, 0x000000FF, TextureFilter::None},     {"life2.qtt", 17, 0x000000FF, TextureFilter::None},
    {"cur.qtt", 18, 0x000000FF, TextureFilter::None},      {"mozi.qtt", 60, 0x000000FF, TextureFilter::None},
    {"face.qnn", 63, 0x000000FF, TextureFilter::None},     {"black.qpg", 98, 0x000000FF, TextureFilter::None},
    {"particle.qnn", 140, 0xFF000000, TextureFilter::Linear}, {"normal1.qnn", 100, 0x000000FF, TextureFilter::None},
    {"light1.qnn", 101, 0x000000FF, TextureFilter::None},  {"mahouzin.qnn", 102, 0x000000FF, TextureFilter::None},
};
}  // namespace

void ResetFormState() {
    screenMode = 0;
    gameSubState = 0;
    frameClock = 0;
    halfFrameClock = 0;
    cursorFrame = 0;
    shutDownDone = false;
    screenFrames = kScreenFrames;
}

void SetScreenFrameProcedure(ScreenFrame which, void (*procedure)()) {
    screenFrames[static_cast<size_t>(which)] = procedure != nullptr ? procedure : kScreenFrames[static_cast<size_t>(which)];
}

namespace {
int RunForm() {
    try {
        Form_Load();
    } catch (const rt::EndProgram& end) {
        return end.status;
    } catch (const std::exception& failure) {
        // A failure outside every trap.
        std::fprintf(stderr, "sidebrawl: %s\n", rt::FailureText(failure));
        return kExitStartupFailure;
    }
    return kExitOk;
}
}  // namespace

int RunProgram() {
    const int status = RunForm();
    rt::HoldProgramFolder(rt::Folder());  // the end: the folder is free for the next start-up
    return status;
}

void Form_Load() {
    // Whatever fails before the main loop (the device, the folder's lock, a data folder that cannot be made,
    // settings or fixed pictures that cannot be read, memory that runs out anywhere there) ends the start-up
    // with its report and without the shut-down.
    try {
        InitDirect3D();
        LockGameFolder();
        ShowMouseCursor(false);
        PrepareDataFolders();
        DecryptArchiveFolders();
        rt::SeedRandomFromClock();
        if (!InitDirectSound()) {
            ShowMessage("Failed.", "Could not initialize DirectSound.  This sample is exiting.", MessageKind::Information);
            ShutDownAndEnd(kExitStartupFailure);
        }
        Shoki();
    } catch (const std::exception& failure) {
        EndAtStartUp(rt::FailureText(failure));
    }
    RunMainLoop();
}

void Form_Unload() { ShutDownAndEnd(kExitOk); }

void Form_GotFocus() {}  // the game neither pauses nor resumes on focus changes

void Shoki() {
    LoadSettingsAndScores();
    LoadFixedTextures();
    PlayerSel();
    LoadPlayerFigureTextures(1);
    musicHandle = -1;
    screenMode = 2;
    EnterTitleScreen();
    selectedCharacter = 1;
    gameMode = 1;
}

void LoadFixedTextures() {
    for (const FixedTexture& t : kFixedTextures)
        LoadTextureOrFail(t.slot, dataBasePath + "\\cg\\" + t.file, t.colorKey, t.filter);
    effectTextureNames(1) = "normal1.qnn";
    effectTextureNames(2) = "light1.qnn";
    effectTextureNames(3) = "mahouzin.qnn";
}

void PlayerSel() {
    ActorRecord& player = actors(1);
    player.name = "ティアル";
    player.motionPrefix = "tia";
    player.textureName = "tial";
    player.bodyWidth = 100;
    player.bodyHeight = 128;
    player.facing = 1;
    player.maxHp = 250;
    player.hp = 250;
    player.speedFactor = 1.0f;
    player.state = 1;
}

void RunMainLoop() {
    DoEvents();
    for (;;) RunMainLoopPass();
}

void RunMainLoopPass() {
    DoEvents();
    if (screenMode == 1) {
        bool goOn = false;
        if (gameSubState == 0) {
            RunScreen(ScreenFrame::Game);
            goOn = screenMode != 1;
        }
        if (!goOn && gameSubState == 1) {
            RunScreen(ScreenFrame::PauseOrGameOver);
            goOn = screenMode != 1;
        }
        if (!goOn) {
            if (gameSubState < 2) return;
            RunScreen(ScreenFrame::Cutscene);
        }
    }
    if (screenMode == 2) RunScreen(ScreenFrame::Title);
    if (screenMode == 3) RunScreen(ScreenFrame::Options);
    if (screenMode == 4) RunScreen(ScreenFrame::SelectionMenu);
    if (screenMode == 6) RunScreen(ScreenFrame::TitleCard);
    if (screenMode == 7) RunScreen(ScreenFrame::Ending);
    if (screenMode == 10) RunScreen(ScreenFrame::PauseOrGameOver);
}

void ShutDownAndCleanUp() {
    if (shutDownDone) return;
    shutDownDone = true;
    ShowMouseCursor(true);
    ReleaseDevices();
    ReleaseStageMusic();
    if (settingsLoaded) {
        try {
            SaveSettingsAndScores();
        } catch (const std::exception& failure) {
            // Not trapped, wherever the shut-down was called from: the program ends at once with the report.
            // The old files stay whole and the rest of the shut-down (the data folder's removal) does not run.
            ShowMessage("sidebrawl",
                        std::string("The settings and rankings could not be saved: ") + rt::FailureText(failure));
            rt::End(kExitStartupFailure);
        }
    }
    RemoveTempFolders();
}
