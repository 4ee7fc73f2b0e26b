// Bad data of every kind through the replay driver on a copy of the sample game: for start.ini, scr.ini, a
// motion script, a frame-animation list, a particle definition, a stage file, a conversation, a picture of
// qvcg and a sound of qvdef, the file missing, empty, cut short, holding an item of the wrong type and
// going past a limit; and for those, the tunes, the progress backdrop and a voice clip, a FIFO or a folder
// standing in the file's place. The program either goes on (optional data) or ends once through the
// shut-down (its report, the data folder removed, both settings files saved as they were loaded), or, for
// the settings files themselves, ends at start-up untrapped, writing nothing and leaving the data folder;
// each run within its time, never waiting on what it reads.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/GameFolder.h"
#include "platform/rijn.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "support/CaseNames.h"

namespace fs = std::filesystem;

namespace {

// How far a run goes: each reaches the file of its cases and stops soon after.
enum class Reach {
    StartUp,     // the settings are read before the title
    TitleMenu,   // Down on the title: its cursor particles and sounds
    Selection,   // Enter on the title: the selection menu
    StageStart,  // O on the title: the first stage, its player entrance and opening conversation
    StageFight,  // ... then past the conversation, to the enemy, and a few attacks that hit it
    StoryPlay,   // Enter on the title and through the menu's rows: the story's first stage, past its opening
                 // (unlike the quick start, which holds a stage to one enemy at a time)
};

struct KeyedRun {
    const char* keys;
    long frames;
};

KeyedRun RunFor(Reach reach) {
    switch (reach) {
        case Reach::StartUp: return {"", 5};
        case Reach::TitleMenu: return {"5 Down down\n6 Down up\n", 20};
        case Reach::Selection: return {"5 Enter down\n6 Enter up\n", 30};
        case Reach::StageStart: return {"2 O down\n3 O up\nwait screenMode 1\n", 30};
        case Reach::StageFight:
            return {"2 O down\n3 O up\nwait conversationActive 1\n1 Esc down\nwait conversationActive 0\n1 Esc up\n"
                    "1 Right down\nwait playerAction ID\n40 Right up\n41 Z down\n43 Z up\n50 Z down\n52 Z up\n"
                    "60 Z down\n62 Z up\n",
                    200};
        case Reach::StoryPlay:
            return {"5 Enter down\n6 Enter up\nwait screenMode 4\n"
                    "6 Enter down\n8 Enter up\nwait selectRow 2\n6 Enter down\n8 Enter up\nwait selectRow 4\n"
                    "6 Enter down\n8 Enter up\nwait selectRow 5\n6 Enter down\n8 Enter up\n"
                    "wait conversationActive 1\n1 Esc down\nwait conversationActive 0\n1 Esc up\n",
                    400};
    }
    return {"", 0};
}

// ---- Spoiling a file of the game copy ----

// What stands in a file's place (a FIFO) is never opened by the test either.
std::string Read(const fs::path& file) { return fs::is_regular_file(file) ? ReadBytes(file) : ""; }
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\r\n";
    return text;
}

std::string Deciphered(const fs::path& game, const std::string& archive) {
    rt::SetProgramFolder(game.string());
    std::error_code error;
    const bool ok =
        DecryptFile(game.string() + "\\" + archive, rt::Folder::Open(game, error), "plain", archivePassword);
    const std::string bytes = ok ? Read(game / "plain") : "";
    fs::remove(game / "plain");
    return bytes;
}

// Replaces an archive file of the game by the enciphered bytes.
void Encipher(const fs::path& game, const std::string& archive, const std::string& bytes) {
    static const unsigned char kSalt[8] = {'b', 'a', 'd', '-', 'd', 'a', 't', 'a'};
    const fs::path plain = game.parent_path() / "plain";
    Write(plain, bytes);
    ASSERT_TRUE(EncryptFile(plain.string(), (game / archive).string(), archivePassword, kSalt));
    fs::remove(plain);
}

// A PNG picture of the given size, as bytes.
std::string Png(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return "";
    const fs::path file = fs::temp_directory_path() / ("sidebrawl-bad-data-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    const std::string bytes = Read(file);
    fs::remove(file);
    return bytes;
}

// The wave of a sound archive with four bytes at `at` replaced (little-endian).
std::string PatchedWave(const fs::path& game, const std::string& archive, size_t at, uint32_t value) {
    std::string wave = Deciphered(game, archive);
    for (int i = 0; i < 4; ++i) wave[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return wave;
}

constexpr const char* kStart = "start.ini";
constexpr const char* kScores = "scr.ini";
constexpr const char* kMotion = "stk/tiasta1.qvn";     // the player's entrance at the stage start
constexpr const char* kAttack = "stk/tiawaz1.qvn";     // the player's first attack
constexpr const char* kList = "stk/EFFdam1.qvf";       // the hit spark
constexpr const char* kParticles = "stk/EFPRL7J.qvp";  // the title cursor's sparkle
constexpr const char* kStage = "stk/stg1.stg";
constexpr const char* kTalk = "stk/stg1op.kai";        // the first stage's opening conversation
constexpr const char* kSecondStage = "stk/stg2.stg";
constexpr const char* kEndingTalk = "stk/kaiend2.kai";  // started by code 20 while costumes are still locked
constexpr const char* kChangeToStage1 = "6,\"stg1\",0,0,0,\"NON\",\"\"";
constexpr const char* kStartEndingTalk = "20,\"\",0,0,0,\"NON\",\"\"";
constexpr const char* kPicture = "qvcg/bg-t1-main.rpg";  // the first stage's main layer
constexpr const char* kSound = "qvdef/comm1.rwv";         // the title cursor's click

struct Case {
    std::string name;
    Reach reach;
    std::function<void(const fs::path& game)> spoil;
    int status;          // 0: the run goes on to its end
    std::string report = "";  // what the report says of the failure, when it is pinned
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Remove(const fs::path& game, const char* file) { fs::remove(game / file); }
void Empty(const fs::path& game, const char* file) { Write(game / file, ""); }
void Cut(const fs::path& game, const char* file, size_t keep) { Write(game / file, Read(game / file).substr(0, keep)); }
void Line(const fs::path& game, const char* file, int number, const std::string& line) {
    Write(game / file, WithLine(Read(game / file), number, line));
}

const Case kCases[] = {
    // The settings are read at start-up: every fault ends the program there, untrapped.
    {"StartIniMissing", Reach::StartUp, [](const fs::path& g) { Remove(g, kStart); }, kExitStartupFailure},
    {"StartIniEmpty", Reach::StartUp, [](const fs::path& g) { Empty(g, kStart); }, kExitStartupFailure},
    {"StartIniCutShort", Reach::StartUp, [](const fs::path& g) { Cut(g, kStart, 20); }, kExitStartupFailure},
    {"StartIniWrongType", Reach::StartUp, [](const fs::path& g) { Line(g, kStart, 1, "loud"); }, kExitStartupFailure},
    // A companion beyond the five is taken as it is; the selection menu meets it.
    {"StartIniCompanionPastTheTable", Reach::Selection, [](const fs::path& g) { Line(g, kStart, 11, "9"); },
     kExitTrappedFailure},
    {"ScrIniMissing", Reach::StartUp, [](const fs::path& g) { Remove(g, kScores); }, kExitStartupFailure},
    {"ScrIniEmpty", Reach::StartUp, [](const fs::path& g) { Empty(g, kScores); }, kExitStartupFailure},
    {"ScrIniCutShort", Reach::StartUp, [](const fs::path& g) { Cut(g, kScores, 30); }, kExitStartupFailure},
    {"ScrIniWrongType", Reach::StartUp, [](const fs::path& g) { Line(g, kScores, 2, "x,y,z"); }, kExitStartupFailure},
    {"ScrIniThirtyOneCharacters", Reach::StartUp, [](const fs::path& g) { Line(g, kScores, 8, "31"); },
     kExitStartupFailure},
    // Motion scripts are optional: the previous motion stays, or the load ends at a limit.
    {"MotionMissing", Reach::StageStart, [](const fs::path& g) { Remove(g, kMotion); }, 0},
    {"MotionEmpty", Reach::StageStart, [](const fs::path& g) { Empty(g, kMotion); }, 0},
    {"MotionCutShort", Reach::StageStart, [](const fs::path& g) { Cut(g, kMotion, 50); }, 0},
    {"MotionWrongType", Reach::StageStart, [](const fs::path& g) { Line(g, kMotion, 1, "HY,zero,896,100,128"); }, 0},
    {"MotionOf600Lines", Reach::StageStart,
     [](const fs::path& g) { Write(g / kMotion, Repeated("HY,0,896,100,128,-50,-128,1,0,0", 600)); }, 0},
    // A weapon angle beyond single precision is a failure of the draw that turns the weapon by it.
    {"MotionWeaponAngleOf1e300", Reach::StageFight,
     [](const fs::path& g) { Line(g, kAttack, 9, "WY,0,0,10,-60,1e300,3"); }, kExitTrappedFailure},
    // A frame-animation list that cannot be read starts nothing.
    {"ListMissing", Reach::StageFight, [](const fs::path& g) { Remove(g, kList); }, 0},
    {"ListEmpty", Reach::StageFight, [](const fs::path& g) { Empty(g, kList); }, 0},
    {"ListCutShort", Reach::StageFight, [](const fs::path& g) { Cut(g, kList, 40); }, 0},
    {"ListWrongType", Reach::StageFight, [](const fs::path& g) { Line(g, kList, 2, "1,zero,0,64,-32,-32,1,715,2"); },
     0},
    {"ListOf101Frames", Reach::StageFight,
     [](const fs::path& g) { Write(g / kList, "\"dam1.png\"\r\n" + Repeated("1,0,0,64,-32,-32,1,715,2", 101)); }, 0},
    // A frame's scale beyond single precision is a failure of the draw that scales the frame by it.
    {"ListScaleOf1e300", Reach::StageFight,
     [](const fs::path& g) { Line(g, kList, 2, "1,0,0,64,-32,-32,1e300,715,2"); }, kExitTrappedFailure},
    // Particle definitions are required: a fault is a failure of the frame.
    {"ParticlesMissing", Reach::TitleMenu, [](const fs::path& g) { Remove(g, kParticles); }, kExitTrappedFailure},
    {"ParticlesEmpty", Reach::TitleMenu, [](const fs::path& g) { Empty(g, kParticles); }, kExitTrappedFailure},
    {"ParticlesCutShort", Reach::TitleMenu, [](const fs::path& g) { Cut(g, kParticles, 30); }, kExitTrappedFailure},
    {"ParticlesWrongType", Reach::TitleMenu, [](const fs::path& g) { Line(g, kParticles, 1, "spark,0,0,32,32"); },
     kExitTrappedFailure},
    {"ParticlesOfABillionPasses", Reach::TitleMenu,
     [](const fs::path& g) { Line(g, kParticles, 5, "3,3,10,10,1,1000000000,0,0,0"); }, kExitTrappedFailure},
    // Stage files are required.
    {"StageMissing", Reach::StageStart, [](const fs::path& g) { Remove(g, kStage); }, kExitTrappedFailure},
    {"StageEmpty", Reach::StageStart, [](const fs::path& g) { Empty(g, kStage); }, kExitTrappedFailure},
    {"StageCutShort", Reach::StageStart, [](const fs::path& g) { Cut(g, kStage, 60); }, kExitTrappedFailure},
    {"StageWrongType", Reach::StageStart, [](const fs::path& g) { Line(g, kStage, 2, "one,0,64"); },
     kExitTrappedFailure},
    {"StageOf21Templates", Reach::StageStart, [](const fs::path& g) { Line(g, kStage, 11, "2,8,1,21"); },
     kExitTrappedFailure},
    // The waves test enemy slots 5 to the stage's count + 4: 11 ends at the actor table's last slot, 12 runs
    // past it and fails once the opening conversation is over. An opening template past the table fails the
    // load.
    {"StageOf11EnemiesAtOnce", Reach::StoryPlay, [](const fs::path& g) { Line(g, kStage, 11, "11,8,1,2"); }, 0},
    {"StageOf12EnemiesAtOnce", Reach::StoryPlay, [](const fs::path& g) { Line(g, kStage, 11, "12,8,1,2"); },
     kExitTrappedFailure},
    {"StageOpeningPastTheTemplates", Reach::StageStart, [](const fs::path& g) { Line(g, kStage, 11, "2,8,25,2"); },
     kExitTrappedFailure},
    // Conversations are required; an empty one ends at once.
    {"TalkMissing", Reach::StageStart, [](const fs::path& g) { Remove(g, kTalk); }, kExitTrappedFailure},
    {"TalkEmpty", Reach::StageStart, [](const fs::path& g) { Empty(g, kTalk); }, 0},
    {"TalkCutInsideARecord", Reach::StageStart,
     [](const fs::path& g) {
         const std::string talk = Read(g / kTalk);
         Write(g / kTalk, talk.substr(0, talk.find("\r\n", talk.find("\r\n") + 2) + 2) + "1,\"tiaF1\",20");
     },
     kExitTrappedFailure},
    {"TalkWrongType", Reach::StageStart,
     [](const fs::path& g) { Line(g, kTalk, 1, "five,\"stage1\",0,0,0,\"NON\",\"\""); }, kExitTrappedFailure},
    {"TalkOf101Records", Reach::StageStart,
     [](const fs::path& g) { Write(g / kTalk, Repeated("3,\"\",0,0,0,\"NON\",\"\"", 101)); }, kExitTrappedFailure},
    // Conversations that start one another within one step nest without end: the nesting is bounded, and
    // its end is a failure of the frame, as the original's stack running out was.
    {"TalkRestartingItsOwnStage", Reach::StageStart, [](const fs::path& g) { Line(g, kTalk, 1, kChangeToStage1); },
     kExitTrappedFailure},
    {"TwoOpeningsChangingToEachOthersStage", Reach::StageStart,
     [](const fs::path& g) {
         Line(g, kTalk, 1, "6,\"stg2\",0,0,0,\"NON\",\"\"");
         Line(g, kSecondStage, 1, "\"\"");  // no title card: the opening starts with the stage
         Line(g, kSecondStage, 5, "\"stg2op\"");
         Write(g / "stk/stg2op.kai", std::string(kChangeToStage1) + "\r\n");
     },
     kExitTrappedFailure},
    {"EndingTalkStartingItself", Reach::StageStart,
     [](const fs::path& g) {
         Line(g, kTalk, 1, kStartEndingTalk);
         Line(g, kEndingTalk, 1, kStartEndingTalk);
     },
     kExitTrappedFailure},
    // A stage layer that cannot be made into a texture is a failure of the frame; a picture cut short inside
    // shows what it holds.
    {"PictureMissing", Reach::StageStart, [](const fs::path& g) { Remove(g, kPicture); }, kExitTrappedFailure},
    {"PictureArchiveEmpty", Reach::StageStart, [](const fs::path& g) { Empty(g, kPicture); }, kExitTrappedFailure},
    {"PictureArchiveCutShort", Reach::StageStart, [](const fs::path& g) { Cut(g, kPicture, 3000); },
     kExitTrappedFailure},
    {"PictureCutShort", Reach::StageStart,
     [](const fs::path& g) { Encipher(g, kPicture, Deciphered(g, kPicture).substr(0, 2000)); }, 0},
    {"PictureThatIsASound", Reach::StageStart,
     [](const fs::path& g) { Encipher(g, kPicture, Deciphered(g, kSound)); }, kExitTrappedFailure},
    {"PictureWiderThan16384", Reach::StageStart, [](const fs::path& g) { Encipher(g, kPicture, Png(16385, 1)); },
     kExitTrappedFailure},
    // Sounds are optional: one that cannot be read is not heard.
    {"SoundMissing", Reach::TitleMenu, [](const fs::path& g) { Remove(g, kSound); }, 0},
    {"SoundArchiveEmpty", Reach::TitleMenu, [](const fs::path& g) { Empty(g, kSound); }, 0},
    {"SoundCutShort", Reach::TitleMenu,
     [](const fs::path& g) { Encipher(g, kSound, Deciphered(g, kSound).substr(0, 30)); }, 0},
    {"SoundThatIsAPicture", Reach::TitleMenu, [](const fs::path& g) { Encipher(g, kSound, Png(8, 8)); }, 0},
    {"SoundClaiming4GB", Reach::TitleMenu,
     [](const fs::path& g) { Encipher(g, kSound, PatchedWave(g, kSound, 40, 0xFFFFFFF0u)); }, 0},
    {"SoundOfOneSampleASecond", Reach::TitleMenu,
     [](const fs::path& g) { Encipher(g, kSound, PatchedWave(g, kSound, 24, 1)); }, 0},
};

// What can stand in a file's place and is no file: a FIFO that no one writes, and a folder. Each ends as that
// file's failure ends, the system's reason in the report of a file that is required.
struct StandIn {
    const char* name;
    const char* reason;
    void (*make)(const fs::path& file);
};
constexpr StandIn kStandIns[] = {
    {"Fifo", "not a plain file", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0) << f; }},
    {"Folder", "Is a directory", [](const fs::path& f) { fs::create_directory(f); }},
};
struct StoodInFor {
    const char* name;
    const char* file;
    Reach reach;
    int status;
    bool reported;  // the report names the file and the reason
};
constexpr StoodInFor kStoodInFor[] = {
    {"StartIni", kStart, Reach::StartUp, kExitStartupFailure, true},
    {"ScrIni", kScores, Reach::StartUp, kExitStartupFailure, true},
    {"Motion", kMotion, Reach::StageStart, 0, false},
    {"List", kList, Reach::StageFight, 0, false},
    {"Particles", kParticles, Reach::TitleMenu, kExitTrappedFailure, true},
    {"Stage", kStage, Reach::StageStart, kExitTrappedFailure, true},
    {"Talk", kTalk, Reach::StageStart, kExitTrappedFailure, true},
    {"PictureArchive", kPicture, Reach::StageStart, kExitTrappedFailure, false},  // the picture is missing
    {"SoundArchive", kSound, Reach::TitleMenu, 0, false},
    {"TitleTune", "mus/sinra.ogg", Reach::TitleMenu, 0, false},  // silent
    {"StageTune", "mus/stage1.ogg", Reach::StageStart, 0, false},
    {"Backdrop", "mus/tit.qvt", Reach::StartUp, 0, false},
    {"VoiceClip", "qma/v1cl01.qma", Reach::StageStart, 0, false},
};

std::vector<Case> AllCases() {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    for (const StoodInFor& file : kStoodInFor) {
        for (const StandIn& standIn : kStandIns) {
            const std::string report = file.reported ? "/" + std::string(file.file) + ": " + standIn.reason : "";
            cases.push_back({file.name + std::string("As") + standIn.name, file.reach,
                             [file, standIn](const fs::path& g) {
                                 fs::remove(g / file.file);
                                 standIn.make(g / file.file);
                             },
                             file.status, report});
        }
    }
    return cases;
}

// A top-level number of the state dump, or of one slot ("slots" entry), as text.
std::string SlotField(const std::string& state, int slot, const std::string& field) {
    const size_t at = state.find("{\"slot\": " + std::to_string(slot) + ",");
    if (at == std::string::npos) return "";
    const size_t value = state.find("\"" + field + "\": ", at);
    if (value == std::string::npos) return "";
    const size_t start = value + field.size() + 4;
    return state.substr(start, state.find_first_of(",}", start) - start);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every run is bounded, within the test's own limit: one that hangs is killed and fails as such.
const std::string kWithinItsTime = "timeout -k 5 50";
constexpr int kTimedOut = 124;

class BadData : public ::testing::TestWithParam<Case> {};

TEST_P(BadData, GoesOnOrEndsOnceThroughTheShutDownWithTheSettingsWhole) {
    const Case& c = GetParam();
    const fs::path game = MakeSampleGameCopy(std::string("bad-") + c.name);
    c.spoil(game);
    ASSERT_FALSE(HasFailure()) << "the case could not be set up";
    // What is loaded, and when: a file written at shut-down is new.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::string loaded[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path file = game / (i == 0 ? kStart : kScores);
        loaded[i] = Read(file);
        if (fs::exists(file)) fs::last_write_time(file, anHourAgo);
    }
    const KeyedRun run = RunFor(c.reach);
    const fs::path out = game.parent_path() / "out";
    const fs::path keys = game.parent_path() / "keys.txt";
    std::ofstream(keys) << "wait titleItem 1\n" << run.keys;
    const int status = RunReplay(game, out,
                                 "--keys '" + keys.string() + "' --state --wait-limit 600 --frames " +
                                     std::to_string(ProgressFrames(game) + run.frames),
                                 kWithinItsTime);
    const std::string state = Read(out / "state.json");
    const std::string report = Read(out.string() + ".stderr");

    ASSERT_NE(status, kTimedOut) << "the run did not end in its time";
    ASSERT_EQ(status, c.status) << report;
    if (!c.report.empty()) {
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
    }
    for (int i = 0; i < 2; ++i) {
        const fs::path file = game / (i == 0 ? kStart : kScores);
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(Read(file), loaded[i]) << "the file is not what was loaded";
        if (!fs::exists(file)) continue;
        const bool saved = fs::last_write_time(file) > anHourAgo + std::chrono::minutes(1);
        EXPECT_EQ(saved, status != kExitStartupFailure) << "saved only by the shut-down";
    }
    for (const fs::path& entry : fs::directory_iterator(game))
        EXPECT_EQ(entry.filename().string().find(".tmp"), std::string::npos) << entry;  // no half-written file
    if (status == kExitStartupFailure) {
        EXPECT_TRUE(fs::exists(game / "temp")) << "an untrapped start-up failure leaves the data folder";
        EXPECT_EQ(Count(report, "could not start"), 1u) << report;
        return;
    }
    EXPECT_FALSE(fs::exists(game / "temp")) << "the data folder was not removed";
    EXPECT_EQ(Count(report, "run-time failure"), status == kExitTrappedFailure ? 1u : 0u) << report;
    if (status != 0) return;
    // The run went as far as its file.
    switch (c.reach) {
        case Reach::TitleMenu: EXPECT_TRUE(StateHas(state, "titleItem", "2")) << state; break;
        case Reach::StageStart: EXPECT_TRUE(StateHas(state, "screenMode", "1")) << state; break;
        case Reach::StageFight: EXPECT_LT(std::stoi(SlotField(state, 5, "hp")), 60) << state; break;
        case Reach::StoryPlay:  // the waves filled the last enemy slot
            EXPECT_NE(SlotField(state, 10, "state"), "0") << state;
            EXPECT_NE(SlotField(state, 10, "state"), "") << state;
            break;
        default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadData, ::testing::ValuesIn(AllCases()), support::NamedByField());

}  // namespace
