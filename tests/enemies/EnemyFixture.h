// Test fixture for the enemy update: a temporary program folder with one marked motion per suffix for the
// prefix "tst", the recording backend, clean actor tables, and seeds that give chosen draws.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actors/tekiACT.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "support/TempFolder.h"

// One draw of the generator: Int(Rnd × n) with the product in single precision, or, with a stretch, that
// product times the stretch in double precision, floored.
struct SeededDraw {
    int n = 0;
    int value = 0;
    double stretch = 0;
};
inline double DrawnValue(const SeededDraw& d) {
    const float product = rt::Rnd() * static_cast<float>(d.n);
    return std::floor(d.stretch == 0 ? static_cast<double>(product) : static_cast<double>(product) * d.stretch);
}

class EnemyTest : public ::testing::Test {
protected:
    static constexpr int16_t slot = 6;

    // Every suffix a kind may start; the motion's first line carries its position in this list as its
    // cell x, so the loaded motion can be told from the slot's script.
    static const std::vector<std::string>& Suffixes() {
        static const std::vector<std::string> suffixes{"kam1", "kam2", "ido1", "ido2", "ido3", "waz1", "waz1b",
                                                       "waz2", "waz3", "dam1", "sin2", "back", "wazL1", "wazL2",
                                                       "wazF1", "wazT1", "waz4", "waz5", "waz6", "waz7"};
        return suffixes;
    }

    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetTekiUGOKIState();
        ResetFormState();
        gameSubState = 0;
        rt::SeedRandom(1);  // draw counts start at 0
        conversationActive = 0;
        stageName = "";
        stageTitle = "";
        stageNumber = 6;  // no walk area: the drawing leaves the actors where the tests put them
        dataBasePath = rt::ProgramFolder() + "\\temp";
        for (size_t i = 0; i < Suffixes().size(); ++i)
            folder_.Write("stk/tst" + Suffixes()[i] + ".qvn",
                          "HY," + std::to_string(i + 1) + ",0,64,64,-32,-64,5,0,0\r\nHY,0,0,64,64,-32,-64,5,0,0\r\n");
        actors(playerSlot).state = stateNeutral;
        actorX(playerSlot) = 400;
        actorY(playerSlot) = 300;
        actors(slot).state = stateNeutral;
        actors(slot).motionPrefix = "tst";
        actors(slot).thinkRange = 100;
        Place(400, 0);
    }

    // The enemy at (dx, dy) from the player.
    static void Place(double dx, double dy) {
        actorX(slot) = actorX(playerSlot) + dx;
        actorY(slot) = actorY(playerSlot) + dy;
    }

    // The suffix of the motion loaded into the slot, "" when none was.
    static std::string Motion() {
        const int16_t id = scriptLines(slot, 1).cellX;
        return id >= 1 && id <= static_cast<int16_t>(Suffixes().size()) ? Suffixes()[static_cast<size_t>(id - 1)] : "";
    }
    static void Load(const std::string& suffix) { LoadMotionScript(slot, "tst" + suffix); }

    // Seeds the generator with the first seed for which `draws()`, making its draws, answers true.
    template <typename Draws>
    static void SeedWhere(Draws draws) {
        for (uint64_t seed = 1; seed < 10'000'000; ++seed) {
            rt::SeedRandom(seed);
            if (draws()) {
                rt::SeedRandom(seed);
                return;
            }
        }
        FAIL() << "no seed gives those draws";
    }
    // Seeds the generator so that the next draws give each draw's value in turn.
    static void SeedRolls(const std::vector<SeededDraw>& draws) {
        SeedWhere([&] {
            for (const SeededDraw& d : draws)
                if (DrawnValue(d) != d.value) return false;
            return true;
        });
    }
    // Seeds the generator so that the next draws give Int(Rnd × n) = v for each (n, v) in turn.
    static void SeedDraws(const std::vector<std::pair<int, int>>& draws) {
        std::vector<SeededDraw> plain;
        for (const auto& [n, v] : draws) plain.push_back({n, v});
        SeedRolls(plain);
    }

    TempProgramFolder folder_;
};
