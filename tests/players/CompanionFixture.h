// Test fixture for the companion: a temporary program folder with one marked motion per suffix for the
// prefix "tst", the recording backend, clean state, slot 4 set up as the dog beside the player, and seeds
// that give chosen draws.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/INUACTION.h"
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
#include "support/TempFolder.h"

class CompanionTest : public ::testing::Test {
protected:
    static constexpr int16_t slot = companionSlot;

    // Every suffix a decision or the runner may start; the motion's first line carries its position in
    // this list as its cell x, so the loaded motion can be told from the slot's script.
    static const std::vector<std::string>& Suffixes() {
        static const std::vector<std::string> suffixes{"kam1", "ido1", "ido3", "waz1", "waz3", "waz3b", "wazT2"};
        return suffixes;
    }

    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetInuActionState();
        ResetTekiACTState();
        ResetTialActionState();
        ResetHukugouShoriState();
        ResetHaikeiHyoziState();
        ResetParticleState();
        ResetSoundState();
        ResetStgFileState();
        ResetFormState();
        ResetKaiwaState();
        gameSubState = 0;
        conversationActive = 0;
        colourPreset = 1;
        stageType = 1;
        rt::SeedRandom(1);
        dataBasePath = rt::ProgramFolder() + "\\temp";
        for (size_t i = 0; i < Suffixes().size(); ++i)
            Script("tst" + Suffixes()[i],
                   "HY," + std::to_string(i + 1) + ",0,64,64,-32,-64,5,0,0\r\nHY,0,0,64,64,-32,-64,5,0,0\r\nRET,0,0\r\n");
        actors(playerSlot).state = stateNeutral;
        actorX(playerSlot) = 400;
        actorY(playerSlot) = 300;
        ActorRecord& a = actors(slot);
        a.name = "イヌッピー";
        a.motionPrefix = "tst";
        a.state = stateNeutral;
        Place(-30, 0);
        LoadMotionScript(slot, "tstkam1");
    }

    void Script(const std::string& name, const std::string& text) { folder_.Write("stk/" + name + ".qvn", text); }
    // Loads a motion of the given lines into slot 4.
    void Start(const std::string& text) {
        Script("tstact", text);
        LoadMotionScript(slot, "tstact");
    }

    // The companion at (dx, dy) from the player.
    static void Place(double dx, double dy) {
        actorX(slot) = actorX(playerSlot) + dx;
        actorY(slot) = actorY(playerSlot) + dy;
    }
    // A live enemy in slot s at (dx, dy) from the companion.
    static void PlaceEnemy(int16_t s, double dx, double dy, int16_t state = stateNeutral) {
        actors(s).state = state;
        actorX(s) = actorX(slot) + dx;
        actorY(s) = actorY(slot) + dy;
    }

    // The suffix of the motion loaded into slot 4, "" when none of the marked ones is.
    static std::string Motion() {
        const int16_t id = scriptLines(slot, 1).cellX;
        return id >= 1 && id <= static_cast<int16_t>(Suffixes().size()) ? Suffixes()[static_cast<size_t>(id - 1)] : "";
    }

    // Seeds the generator so that the next draws give Int(Rnd × n) = v for each (n, v) in turn.
    static void SeedDraws(const std::vector<std::pair<int, int>>& draws) {
        for (uint64_t seed = 1; seed < 10'000'000; ++seed) {
            rt::SeedRandom(seed);
            bool all = true;
            for (const auto& [n, v] : draws) all = all && rt::RndInt(n) == v;
            if (all) {
                rt::SeedRandom(seed);
                return;
            }
        }
        FAIL() << "no seed gives those draws";
    }

    // The draws of texture t, in order.
    static std::vector<DrawRecord> DrawsOf(int texture) {
        std::vector<DrawRecord> found;
        for (const DrawRecord& d : Recorded().draws)
            if (d.texture == texture) found.push_back(d);
        return found;
    }
    static std::vector<DrawRecord> BodyDraws() { return DrawsOf(12); }

    TempProgramFolder folder_;
};
