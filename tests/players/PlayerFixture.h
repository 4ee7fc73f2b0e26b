// A clean player in slot 1 on the recording backend, with a program folder for motion scripts, effect lists
// and particle definitions, and helpers to read back what was drawn, played and spawned.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/MORIACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

// Virtual key codes of the player's keys.
constexpr int vkShift = 16, vkEsc = 27, vkSpace = 32, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkC = 67,
              vkV = 86, vkX = 88, vkZ = 90;

// A display line: cell (x, y) 100 × 128 anchored at (-50, anchorY), held `duration` frames.
inline std::string Hy(int cellX, int duration, int anchorY = -128, int cellY = 0, int width = 100, int height = 128) {
    return "HY," + std::to_string(cellX) + "," + std::to_string(cellY) + "," + std::to_string(width) + "," +
           std::to_string(height) + ",-50," + std::to_string(anchorY) + "," + std::to_string(duration) + ",0,0\r\n";
}

struct PlayedSound {
    std::string name;  // relative to the data folder, e.g. "\def\step1"
    int group;
    long volume;
    long pan;
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ClearInjectedKeys();
        ResetActorTables();
        ResetTialActionState();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetHaikeiHyoziState();
        ResetSoundState();
        ResetFormState();
        ResetSettingsState();
        rt::SeedRandom(7);
        dataBasePath = rt::ProgramFolder() + "\\temp";
        effectTextureNames(1) = "normal1.qnn";
        seVolume = -1000;
        voiceVolume = -2000;
        gameSubState = 0;
        screenMode = 1;
        conversationActive = 0;
        menuKeyLatch = 0;
        stageType = 1;
        colourPreset = 1;
        walkMinX = 0;
        walkMaxX = 1024;
        walkMinY = 0;
        walkMaxY = 480;
        playerDownTalk.clear();
        actorTint = 0xFFFFFF;
        cameraX = 0;
        cameraPanX = 0;
        selectedWeapon(1) = 1;
        selectedCompanion = 0;
        spLevel = 1;
        livesLeft = 5;

        ActorRecord& p = actors(1);
        p.name = "ティアル";
        p.motionPrefix = "tia";
        p.textureName = "tial";
        p.bodyWidth = 100;
        p.bodyHeight = 128;
        p.facing = 1;
        p.maxHp = 250;
        p.hp = 250;
        p.speedFactor = 1.0f;
        p.state = stateNeutral;
        actorX(1) = 400;
        actorY(1) = 300;

        // Frame animations on the preset picture, each told apart by its first frame's source left.
        WriteEffectList("EFFKem2", 1);
        WriteEffectList("EFFKsib1", 2);
        WriteEffectList("EFFKsib2", 3);
        WriteEffectList("EFFdam1", 4);
        for (const char* name : {"EFPRLsib", "EFPRS5", "EFPREN1", "EFPREN1b", "EFprREF1", "EFPRL7J"}) CopySample(name);
    }
    void TearDown() override { ClearInjectedKeys(); }

    void Script(const std::string& name, const std::string& text) { folder_.Write("stk/" + name + ".qvn", text); }
    // Writes a motion and loads it into slot 1.
    void Start(const std::string& text, const std::string& action = "ATK1") {
        Script("tiatest", text);
        LoadMotionScript(1, "tiatest");
        playerAction = action;
    }
    void WriteEffectList(const std::string& name, int mark) {
        folder_.Write("stk/" + name + ".qvf",
                      "\"normal1.png\"\r\n1," + std::to_string(mark) + ",0,64,-32,-32,1,715,5\r\n");
    }
    void CopySample(const std::string& name) {
        std::ifstream in(std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "sample/game/stk" / (name + ".qvp"));
        std::stringstream text;
        text << in.rdbuf();
        folder_.Write("stk/" + name + ".qvp", text.str());
    }

    static void Key(int code, bool down) { SetInjectedKey(code, down); }

    // The frame animations started on a slot, by their mark, with their position.
    struct Effect {
        int mark;
        int x, y;
        int layer;
    };
    static std::vector<Effect> Effects(int slot) {
        std::vector<Effect> out;
        for (int e = 1; e <= 10; ++e) {
            const ActorEffect& a = actorEffects(slot, e);
            if (a.layer != 0) out.push_back({a.srcLeft(1), a.x, a.y, a.layer});
        }
        return out;
    }
    static void ClearEffects() {
        for (int s = 0; s <= 15; ++s)
            for (int e = 0; e <= 10; ++e) actorEffects(s, e).layer = 0;
    }
    // The particle effects spawned since the last reset, as their origins.
    static std::vector<std::pair<double, double>> Spawns() {
        std::vector<std::pair<double, double>> out;
        for (int e = 1; e <= 20; ++e)
            if (particleEmitters(e).state != 0) out.emplace_back(particleEmitters(e).originX, particleEmitters(e).originY);
        return out;
    }
    static std::vector<PlayedSound> Sounds() {
        std::vector<PlayedSound> out;
        for (const SoundRecord& r : Recorded().sounds) {
            if (r.call != "play") continue;
            const int group = (r.buffer - 1) / 10;  // buffer = group × 10 + entry 1..10
            std::string name = soundNames(group, (r.buffer - 1) % 10 + 1);
            if (name.starts_with(dataBasePath)) name = name.substr(dataBasePath.size());
            out.push_back({name, group, r.volume, r.pan});
        }
        return out;
    }
    static std::vector<std::string> SoundNames() {
        std::vector<std::string> out;
        for (const PlayedSound& s : Sounds()) out.push_back(s.name);
        return out;
    }
    static std::vector<DrawRecord> Draws(int texture) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : Recorded().draws)
            if (d.texture == texture) out.push_back(d);
        return out;
    }
    // The body draws of the figure sheet that are not the additive rim or glow.
    static std::vector<DrawRecord> BodyDraws() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : Draws(10))
            if (d.destBlend != DestBlend::One) out.push_back(d);
        return out;
    }

    TempProgramFolder folder_;
};
