// Test support for the menu screens: a program folder with the pictures and particle definitions they load,
// every module reset, keys held and released, and what the recording backend heard and saw.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "enemies/tekiUGOKI.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/Particle.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "screens/gameOVER.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "support/TempFolder.h"

namespace menu_test {

namespace fs = std::filesystem;

// These are Windows virtual-key codes, the form in which Hold, Release and Tap hand keys to the
// recording backend. kZ equals the code of the capital letter Z.
constexpr int kEnter = 13, kShift = 16, kEsc = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
              kZ = 90;

// The settings files the fixture starts from: weapons 1, 2 and 5 owned, companions 1 and 2 unlocked, two
// costumes, three characters in the rankings (the third has no controller).
inline const std::string kStartIni =
    "8000\r\n-1000\r\n-2000\r\n0\r\n1\r\n0\r\n3\r\n2\r\n1,1,0,0,1,0,0,0,0,0\r\n1,2\r\n0\r\n1,1,0,0,0\r\n";
// The first lines belong to the modes in order: mode 3 shows 50 from the third line as its best,
// mode 4 shows 3000 from the fourth. The rows after the lone 3 are one per character and hold
// pairs. In the second row, 20 goes with 2000, 15 with 1500 and 1 with 100, which is what the
// character row of the selection menu draws.
inline const std::string kScrIni =
    "30000,20000,10000\r\n900,800,700\r\n50,40,30\r\n3000,2000,1000\r\n300,200,100\r\n0,0,0\r\n0,0,0\r\n"
    "3\r\n10,1000,5,500,3,300\r\n20,2000,15,1500,1,100\r\n7,70,6,60,5,50\r\n";

// The screens keep their state in globals, so nothing is isolated by construction: SetUp has to
// bring each module back to a known state before a test, and a new module with state of its own
// needs its reset added there. Derived fixtures call this SetUp first and then enter their screen.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlatformState();
        SelectBackend(BackendKind::Recording);
        ResetFormState();
        ResetActorTables();
        ResetSettingsState();
        ResetHukugouShoriState();
        ResetParticleState();
        ResetSoundState();
        ResetVoxState();
        ResetHaikeiHyoziState();
        ResetCharaselectState();
        ResetConfigState();
        ResetGameOverState();
        ResetStgFileState();
        ResetTekiUGOKIState();
        ResetTialActionState();
        ResetKaiwaState();
        ResetTitleState();
        // Starting from 1 gives the entry tests something to see: their check that the four
        // latches add up to 0 would pass without any release if they began at 0.
        leftKeyLatch = rightKeyLatch = upKeyLatch = downKeyLatch = 1;  // the menus' set-ups release them
        defeatCount = 0;
        score = 0;
        menuKeyLatch = 0;

        // The same temp folder that WritePicture fills through fs::path, written here with the
        // backslash the program uses in its own paths.
        dataBasePath = rt::ProgramFolder() + "\\temp";
        for (const char* effect : {"EFPRL7J", "EFPREN1", "EFPREN1b"}) {
            // The particle definitions are copied from the sample folder of the source tree, so
            // these tests need that tree at run time and not just the built binary.
            folder.Write(std::string("stk/") + effect + ".qvp",
                         ReadSample(std::string("game/stk/") + effect + ".qvp"));
        }
        // Portraits of distinct heights tell which one a slot holds.
        WritePicture("tiaf1.qnn", 128, 101);
        // The second character's portrait is 102 high, so a slot that reports 102 holds that
        // character and one that reports 101 holds the first.
        WritePicture("morf1.qnn", 128, 102);
        WritePicture("mitf1.qnn", 128, 103);
        for (const char* name : {"title.qpg", "titmask.qnn", "stage.qpg", "epi.qnn", "zinub1.qnn", "ztyob1.qnn",
                                 "znekb1.qnn", "zhitb1.qnn", "znkk1.qnn", "figmori1.qnn", "W001.qnn", "W002.qnn",
                                 "W005.qnn", "W011.qnn"}) {
            // Height 64 only tells that some picture of this group was loaded, not which one. A
            // test that must tell two of them apart needs distinct heights, as the portraits have.
            WritePicture(name, 64, 64);
        }
        // The two costume sheets differ by one pixel in height, so TextureHeight(10) gives 11 for
        // costume 1 and 12 for costume 2.
        WritePicture("figtial1.qnn", 64, 11);
        WritePicture("figtial2.qnn", 64, 12);
        folder.Write("start.ini", kStartIni);
        folder.Write("scr.ini", kScrIni);
        // Both ini files must be on disk before this call, because the values the tests start from
        // are read from them here.
        LoadSettingsAndScores();
        PlayerSel();
        // Drops what loading and set-up recorded, so that a test counts only its own sounds, draws
        // and texts.
        ClearRecording();
    }

    void TearDown() override {
        // Some tests end with keys still held, for example Enter and Down on the back row. Without
        // this release they could reach the next test as pressed keys.
        ReleaseAllRecordedKeys();
        ResetPlatformState();
        ResetSettingsState();
    }

    static std::string ReadSample(const std::string& relative) {
        std::string bytes;
        rt::ReadWholeFile(fs::path(SIDEBRAWL_SOURCE_DIR) / "sample" / relative, bytes);
        return bytes;
    }

    // The ASSERT macros return from the function they stand in, so this helper has to be void, and
    // a failure in it leaves the helper but does not stop the SetUp or test that called it.
    void WritePicture(const std::string& name, int width, int height) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        // One opaque colour is enough, because the tests look at a texture's size and presence and
        // not at its pixels.
        SDL_FillRect(surface, nullptr, 0xFF336699);
        const fs::path path = folder.Path() / "temp" / "cg" / name;
        // The first picture creates temp/cg; for the later ones the call finds the folder there
        // and does nothing.
        fs::create_directories(path.parent_path());
        ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // A stage file that the stage start can read: no layers, no enemies, no title card.
    void WriteStage(const std::string& name) {
        // The name comes without folder or extension: "stgEI" becomes stk/stgEI.stg. A test can
        // therefore pass the same string that it later expects in stageName.
        folder.Write("stk/" + name + ".stg",
                     "\"\"\r\n1,0,0\r\n\"\",\"\",\"\",0,\"\",1\r\n0,0,1024,480,0,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                     "\"\",0\r\n\"\",\"\"\r\n\"\",0\r\n1,1,0,0\r\n");
    }

    static void Hold(int key) { SetRecordedKey(key, true); }
    static void Release(int key) { SetRecordedKey(key, false); }
    static void Frames(void (*frame)(), int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // One frame with a key held, then the key released.
    static void Tap(void (*frame)(), int key) {
        // The key is released after the frame has run, so the screen has not seen the release when
        // Tap returns. Another frame is needed before the same key counts as a new press, which is
        // why many tests run one right after a Tap.
        Hold(key);
        frame();
        Release(key);
    }

    // The effect names played since the recording was cleared ("comm1", "kira2" ...), with their groups.
    struct Played {
        int group;
        std::string name;
        long volume;
        bool operator==(const Played&) const = default;
    };
    // Turns the backend's flat buffer numbers back into group and name, in the order of playing.
    // The volume is the one the backend received, after the sound layer's conversion, and not the
    // value of the setting.
    static std::vector<Played> PlayedSounds() {
        std::vector<Played> played;
        for (const SoundRecord& r : Recorded().sounds) {
            if (r.call != "play") continue;
            // Buffers count from 1 with ten to a group: buffer 31 gives group 3 and entry 1,
            // buffer 40 still gives group 3 with entry 10. The subtraction of 1 keeps the tenth
            // entry in its own group.
            const int group = (r.buffer - 1) / 10;
            const std::string& path = soundNames(group, r.buffer - group * 10);
            // Keeps what follows the last backslash. Without a backslash find_last_of returns
            // npos, which wraps to 0 when 1 is added, so the whole string is kept.
            played.push_back({group, path.substr(path.find_last_of('\\') + 1), r.volume});
        }
        return played;
    }
    static std::vector<std::string> PlayedNames() {
        std::vector<std::string> names;
        for (const Played& p : PlayedSounds()) names.push_back(p.name);
        return names;
    }

    // Spawn points of the particle effects that are running.
    struct Point {
        double x, y;
        bool operator==(const Point&) const = default;
    };
    // Lists the running emitters by slot number, which starts at 1, and not by time. A test that
    // reads the list as an order of events, or expects a single point, must make sure no earlier
    // effect is still running.
    static std::vector<Point> SparkOrigins() {
        std::vector<Point> points;
        for (int e = 1; e <= 20; ++e) {
            const ParticleEmitter& emitter = particleEmitters(e);
            if (emitter.state != 0) points.push_back({emitter.originX, emitter.originY});
        }
        return points;
    }

    // The draw records a piece of drawing makes on its own (for comparing with a frame's records).
    static std::vector<DrawRecord> DrawsOf(const std::function<void()>& draw) {
        // The whole recording is set aside and put back, so a test can build its expected draws in
        // the middle of checking a frame without losing that frame's records.
        Recording saved = Recorded();
        ClearRecording();
        draw();
        std::vector<DrawRecord> draws = Recorded().draws;
        Recorded() = saved;
        return draws;
    }
    // Keeps the order of drawing, so index 0 is the first use of the texture since the last clear
    // and back() is the latest.
    static std::vector<DrawRecord> DrawsOfTexture(int texture) {
        std::vector<DrawRecord> draws;
        for (const DrawRecord& d : Recorded().draws) {
            if (d.texture == texture) draws.push_back(d);
        }
        return draws;
    }
    // Looks for one record anywhere among the draws. Rotation is not compared, so a test that
    // cares about it reads the record itself.
    static bool ContainsDraw(const DrawRecord& wanted) {
        for (const DrawRecord& d : Recorded().draws) {
            if (d.texture == wanted.texture && d.srcLeft == wanted.srcLeft && d.srcTop == wanted.srcTop &&
                d.srcRight == wanted.srcRight && d.srcBottom == wanted.srcBottom && d.destX == wanted.destX &&
                d.destY == wanted.destY && d.colour == wanted.colour)
                return true;
        }
        return false;
    }
    // True when the frame's draws hold the given ones in order, one after another.
    static bool ContainsSequence(const std::vector<DrawRecord>& wanted) {
        const std::vector<DrawRecord>& draws = Recorded().draws;
        // The bound adds to start instead of subtracting from the size, since the sizes are
        // unsigned and a wanted list longer than the recording would wrap. With such a list the
        // loop does not run and the result is false; an empty list matches at once.
        for (size_t start = 0; start + wanted.size() <= draws.size(); ++start) {
            bool all = true;
            for (size_t k = 0; k < wanted.size() && all; ++k) {
                const DrawRecord& a = draws[start + k];
                const DrawRecord& b = wanted[k];
                all = a.texture == b.texture && a.srcLeft == b.srcLeft && a.srcRight == b.srcRight &&
                      a.destX == b.destX && a.destY == b.destY && a.colour == b.colour;
            }
            if (all) return true;
        }
        return false;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const TextRecord& t : Recorded().texts) texts.push_back(t.text);
        return texts;
    }

    TempProgramFolder folder;
};

// Builds an expected record for ContainsDraw and ContainsSequence. Fields not set here, such as
// the rotation, keep their defaults and are not read by those two.
inline DrawRecord Cell(int texture, int left, int top, int right, int bottom, int x, int y, uint32_t colour) {
    DrawRecord d;
    d.texture = texture;
    d.srcLeft = left;
    d.srcTop = top;
    d.srcRight = right;
    d.srcBottom = bottom;
    d.destX = x;
    d.destY = y;
    d.colour = colour;
    return d;
}

}  // namespace menu_test
