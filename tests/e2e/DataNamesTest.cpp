// Names read from data files never reach outside the program folder: through the real loaders, on a copy
// of the sample game (deciphered in-process), a motion, frame-animation list, list picture, particle,
// stage, stage layer, conversation, voice, music, picture or sound named with "..", an absolute path or a
// drive letter is a missing file, although a valid file lies at the place the name points to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "e2e/GameFolder.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/Window.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/OpenAndHoldProgramFolder.h"

namespace fs = std::filesystem;

namespace {

fs::path game, outside;

void ResetGame() {
    ResetActorTables();
    ResetStgFileState();
    ResetKaiwaState();
    ResetWindowState();
    ResetTitleState();
    ResetTialActionState();
    ResetHukugouShoriState();
    ResetParticleState();
    ResetVoxState();
    ResetSoundState();
    ClearRecording();
}

bool Fails(const std::function<void()>& load) {
    try {
        load();
    } catch (const rt::RuntimeFailure&) {
        return true;
    }
    return false;
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string StageWithMainLayer(const std::string& layer) {
    std::string stage = ReadBytes(game / "stk" / "stg1.stg");
    const std::string main = "\"bg-t1-main.qpg\"";
    return stage.replace(stage.find(main), main.size(), "\"" + layer + "\"");
}

std::string ListWithPicture(const std::string& picture) {
    std::string list = ReadBytes(game / "stk" / "EFFdam1.qvf");
    return "\"" + picture + "\"" + list.substr(list.find('\n'));
}

// One loader: the folder of the program folder its names are looked for in, the name of a file there (and
// the file's own name on disk), and whether the loader took the file of a name.
struct Loader {
    const char* what;
    const char* folder;
    const char* name;
    const char* file;
    std::function<bool(const std::string&)> loads;
};

const Loader kLoaders[] = {
    {"motion", "stk", "tiakam1", "tiakam1.qvn",
     [](const std::string& name) {
         scriptLines(5, 1).code = 77;
         LoadMotionScript(5, name);
         return scriptLines(5, 1).code != 77;
     }},
    {"frame-animation list", "stk", "EFFdam1", "EFFdam1.qvf",
     [](const std::string& name) {
         StartActorEffect(5, name, 100, 100, 3, 0);
         return actorEffects(5, 1).layer != 0;
     }},
    {"picture of a list", "temp/cg", "dam1.qnn", "dam1.qnn",
     [](const std::string& name) {
         WriteText(game / "stk" / "named.qvf", ListWithPicture(name));
         StartActorEffect(5, "named", 100, 100, 3, 0);
         return actorEffects(5, 1).layer != 0;
     }},
    {"particles", "stk", "EFPRL7J", "EFPRL7J.qvp",
     [](const std::string& name) { return !Fails([&] { SpawnParticleEffect(name, 320, 240); }); }},
    {"stage", "stk", "stg1", "stg1.stg",
     [](const std::string& name) {
         stageName = name;
         return !Fails(LoadStageFile);
     }},
    {"stage layer", "temp/cg", "bg-t1-main.qpg", "bg-t1-main.qpg",
     [](const std::string& name) {
         WriteText(game / "stk" / "named.stg", StageWithMainLayer(name));
         stageName = "named";
         return !Fails(LoadStageFile) && TextureLoaded(1);
     }},
    {"conversation", "stk", "stg1op", "stg1op.kai",
     [](const std::string& name) { return !Fails([&] { StartConversation(name); }); }},
    {"voice", "temp/def", "v1op01", "v1op01.wma",
     [](const std::string& name) {
         PlayVoiceClip(dataBasePath + "\\def\\" + name);
         return !Recorded().sounds.empty() && Recorded().sounds.back().loaded;
     }},
    {"music", "mus", "stage1", "stage1.ogg",
     [](const std::string& name) {
         PlayStageMusic(name);
         return musicHandle >= 0;
     }},
    {"picture", "temp/cg", "dam1.qnn", "dam1.qnn",
     [](const std::string& name) { return LoadTexture(20, dataBasePath + "\\cg\\" + name, 0xFF000000); }},
    {"sound", "temp/def", "comm1", "comm1.qv3",
     [](const std::string& name) {
         PlaySoundEffect(1, dataBasePath + "\\def\\" + name, 500, 1);
         return soundBuffers(20).loaded;
     }},
};

class DataNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = MakeSampleGameCopy("data-names");
        outside = game.parent_path() / "outside";
        SelectBackend(BackendKind::Recording);
        ResetPlatformState();
        ResetAngouState();
        rt::SetProgramFolder(game.string());
        support::OpenAndHoldProgramFolder();
        PrepareDataFolders();
        DecryptArchiveFolders();
        // Each file also lies outside the program folder, and where a drive-letter name would land inside it.
        fs::create_directories(outside);
        for (const Loader& l : kLoaders) {
            fs::copy_file(game / l.folder / l.file, outside / l.file, fs::copy_options::overwrite_existing);
            fs::create_directories(game / l.folder / "C:");
            const fs::path folder = game / l.folder;
            for (const fs::path& twin : {folder / "C:" / l.file, folder / ("c:" + std::string(l.file))})
                fs::copy_file(folder / l.file, twin, fs::copy_options::overwrite_existing);
        }
    }
    static void TearDownTestSuite() {
        ResetGame();
        ResetPlatformState();
        ResetAngouState();
        fs::remove_all(game.parent_path());
    }
    void SetUp() override {
        rt::SetProgramFolder(game.string());
        dataBasePath = rt::ProgramFolder() + "\\temp";
        ResetSettingsState();
    }
};

TEST_F(DataNames, NamesThatLeaveTheProgramFolderAreMissingFilesForEveryLoader) {
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.what);
        ResetGame();
        ASSERT_TRUE(l.loads(l.name)) << "the loader did not take its own file";
        std::string up;
        for ([[maybe_unused]] const fs::path& part : fs::path(l.folder)) up += "..\\";
        const std::string escapes[] = {
            up + "..\\outside\\" + l.name,  // up out of the program folder
            up + "..\\..\\" + game.parent_path().filename().string() + "\\outside\\" + l.name,
            (outside / l.name).string(),  // an absolute path
            "C:\\" + std::string(l.name),  // a drive letter
            "c:" + std::string(l.name),
        };
        for (const std::string& name : escapes) {
            SCOPED_TRACE(name);
            ResetGame();
            EXPECT_FALSE(l.loads(name));
        }
    }
}

}  // namespace
