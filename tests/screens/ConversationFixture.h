// Test support for the conversations, the windows and the title card: a clean game state in a temporary
// program folder, scripts written as .kai files, face pictures, and what the recording backend saw.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/Window.h"
#include "screens/gameOVER.h"
#include "screens/stageNameWindow.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

namespace conversation_test {

// One record of a script as the .kai file holds it (the voice before the text).
struct Rec {
    // With the defaults a test names just the fields it cares about; Rec(1) has an empty name and
    // text, zeros, and the voice "NON".
    Rec(int code_, std::string name_ = "", int x_ = 0, int y_ = 0, int type_ = 0, std::string voice_ = "NON",
        std::string text_ = "")
        : code(code_), name(std::move(name_)), x(x_), y(y_), type(type_), voice(std::move(voice_)),
          text(std::move(text_)) {}
    int code;
    std::string name;
    int x, y, type;
    std::string voice;
    std::string text;
};

// Writes one CRLF-ended line for each record, with strings quoted and numbers bare: Rec(1, "a")
// becomes 1,"a",0,0,0,"NON","". A quote inside a field is not escaped.
inline std::string KaiText(const std::vector<Rec>& records) {
    std::string t;
    for (const Rec& r : records) {
        t += std::to_string(r.code) + ",\"" + r.name + "\"," + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
             std::to_string(r.type) + ",\"" + r.voice + "\",\"" + r.text + "\"\r\n";
    }
    return t;
}

// Key codes as Windows numbers its virtual keys, in which a letter has the code of its capital.
// Key hands them on unchanged.
constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kZ = 90;

// The game keeps its state in globals that outlive a test, so SetUp puts them back before each
// one. A test then writes the faces and scripts it needs, starts a conversation and looks at what
// was recorded.
class ConversationTest : public ::testing::Test {
public:
    void SetUp() override {
        ResetPlatformState();
        ResetActorTables();
        ResetKaiwaState();
        ResetWindowState();
        ResetStageNameWindowState();
        ResetFormState();
        ResetSettingsState();
        ResetHukugouShoriState();
        ResetHaikeiHyoziState();
        ResetParticleState();
        ResetStgFileState();
        ResetTialActionState();
        ResetTitleState();
        ResetVoxState();
        ResetSoundState();
        // These globals are set one by one, beside the resets, so that counts from an earlier test
        // do not reach this one.
        letterboxCounter = 0;
        score = 0;
        defeatCount = 0;
        topChargeMoveCount = 0;
        for (int16_t* kills : {&killsKoneko, &killsSkullGold, &killsLichShadow, &killsChou, &killsTetsu,
                               &killsMinotaur, &killsScorpion})
            *kills = 0;
        // A fixed seed makes the random numbers the same in each run.
        rt::SeedRandom(11);
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // Writing an empty file creates temp/cg, so the folder exists even for a test that adds no
        // picture.
        folder_.Write("temp/cg/.keep", "");
        actors(playerSlot).motionPrefix = "tia";
        spLevel = 1;
        unlockedSpLevel = 1;
        costumesUnlocked(1) = 1;
    }

    void TearDown() override { ResetPlatformState(); }

    // The texts are UTF-8 in the tests and CP932 in the file. The name comes without folder or
    // extension, the form StartConversation takes in Start.
    void Script(const std::string& name, const std::vector<Rec>& records) {
        folder_.Write("stk/" + name + ".kai", rt::EncodeCp932(KaiText(records)));
    }
    // Writes the script "t" and starts it.
    void Start(const std::vector<Rec>& records) {
        Script("t", records);
        StartConversation("t");
    }

    // A 256 × 256 picture in the data folder's cg folder.
    void Picture(const std::string& file) {
        // A failed ASSERT returns from this helper alone; the calling test runs on, already marked
        // as failed.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0xFF808080);
        // IMG_SavePNG creates no folders, so an empty file is written first to make the path, and
        // the picture then replaces it.
        folder_.Write("temp/cg/" + file, "");
        ASSERT_EQ(IMG_SavePNG(surface, (folder_.Path() / "temp/cg" / file).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // The content is a PNG in spite of the extension.
    void Face(const std::string& name) { Picture(name + ".qnn"); }

    static void Key(int code, bool down) { SetRecordedKey(code, down); }

    // Returns copies in the order drawn, so a test can index them and keep them after the
    // recording changes.
    static std::vector<DrawRecord> DrawsOf(int texture) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : Recorded().draws)
            if (d.texture == texture) out.push_back(d);
        return out;
    }
    static std::vector<SoundRecord> SoundsCalled(const std::string& call) {
        std::vector<SoundRecord> out;
        for (const SoundRecord& s : Recorded().sounds)
            if (s.call == call) out.push_back(s);
        return out;
    }

    // The test framework builds a new fixture object for each test, so this folder is there before
    // SetUp, outlives TearDown and is not shared between tests.
    TempProgramFolder folder_;
};

}  // namespace conversation_test
