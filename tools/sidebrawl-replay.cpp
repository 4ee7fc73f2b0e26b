// The replay driver: runs the real start-up on a game folder headless, feeds a key script, captures frames
// as PNG pictures, dumps the main globals as JSON and ends through the orderly shut-down.
//
//   sidebrawl-replay --game-dir DIR [--seed N] [--frames N] [--keys FILE] [--capture LIST] [--out DIR]
//                    [--state] [--wait-limit N] [--read-only-at-close] [--file-size-limit BYTES]
//                    [--report-title]
//
// Key script lines:
//   FRAME KEY down|up   KEY (a virtual-key code or Enter Shift Esc Space Left Up Right Down C O V X Z) goes
//                       down or up when window events are processed before the pass that presents FRAME
//   FRAME capture NAME  writes frame FRAME as NAME.png and the state dump as drawn in it as NAME.json (every
//                       capture and shot of a frame writes its own)
//   FRAME end           ends the replay once frame FRAME is presented
//   FRAME close         closes the window at the first processing of window events from frame FRAME on, also
//                       one inside a frame (between deciphered files, between the records of a conversation step)
//   wait FIELD VALUE    holds the script until that field of the state dump equals VALUE (a list as the dump
//                       writes it, without blanks: wait weaponsOwned [1,1,1,0,0,0,0,0,0,1])
//   tap KEY PERIOD [HOLD [OFFSET]]
//                       from then on holds KEY down for HOLD frames (1 unless given) of every PERIOD, OFFSET
//                       frames (0) into it, whatever the script waits for; "tap KEY 0" lets it go
//   shot NAME           saves the next frame presented as NAME.png (and its state as NAME.json)
//   while FIELD VALUE   repeats the steps up to its "done" while that field equals VALUE, tested at the
//   ... done            start of each round (a round takes at least one frame)
// FRAME counts from the frame at which the last wait was met, inside a loop from the start of the round,
// after "done" from the loop's end. "#" starts a comment.
//
// --frames N closes the window once frame N is presented, whatever the script is doing; a wait still pending
// then ends the run as one not met within --wait-limit does (status 3).
//
// --report-title prints "title-frame-clock NANOSECONDS" on standard output when the title's first frame is
// presented: the steady clock (CLOCK_MONOTONIC), which a parent process can compare with its own.
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "players/INUACTION.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "screens/gameOVER.h"
#include "screens/stageNameWindow.h"
#include "shell/FormQV.h"
#include "stage/gameMain.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "tools/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitWaitLimit = 3;
constexpr int kExitUsage = 64;

struct Step {
    enum Kind { Key, Wait, Capture, End, Close, While, Done, Tap, Shot } kind = Key;
    long period = 0, hold = 1, offset = 0;  // tap steps
    long frame = 0;  // key, capture and end steps: relative to the last met wait or round start
    int key = 0;
    bool down = false;
    std::string field, value;  // wait and while steps; a capture's name in value
    size_t match = 0;          // while: its done; done: its while
    int line = 0;
};

struct Options {
    std::string gameDir;
    uint64_t seed = 1;
    long frames = 600;
    std::string keysFile;
    std::set<long> capture;
    std::string outDir = "replay-out";
    bool state = false;
    long waitLimit = 6000;
    bool readOnlyAtClose = false;
    long long fileSizeLimit = -1;
    bool reportTitle = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "sidebrawl-replay: " << why << "\n"
              << "usage: sidebrawl-replay --game-dir DIR [--seed N] [--frames N] [--keys FILE] [--capture LIST]"
                 " [--out DIR] [--state] [--wait-limit N] [--read-only-at-close] [--file-size-limit BYTES]"
                 " [--report-title]\n";
    std::exit(kExitUsage);
}

int KeyCode(const std::string& name) {
    static const std::map<std::string, int> kNames = {
        {"Enter", 13}, {"Shift", 16}, {"Esc", 27}, {"Space", 32}, {"Left", 37}, {"Up", 38}, {"Right", 39},
        {"Down", 40},  {"C", 67},     {"O", 79},   {"V", 86},     {"X", 88},    {"Z", 90}};
    if (auto it = kNames.find(name); it != kNames.end()) return it->second;
    char* end = nullptr;
    long code = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '\0' || code < 0 || code > 255) return -1;
    return static_cast<int>(code);
}

std::map<std::string, std::string> StateFields();

std::vector<Step> ReadKeyScript(const std::string& file) {
    std::ifstream in(file);
    if (!in) Usage("cannot read the key script " + file);
    std::vector<Step> steps;
    std::vector<size_t> loops;  // open while steps
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string a, b, c;
        if (!(fields >> a)) continue;
        Step s;
        s.line = number;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (a == "shot") {
            if (!(fields >> b) || b.find_first_of("/\\") != std::string::npos) Usage(where + "shot NAME (a plain file name)");
            s.kind = Step::Shot;
            s.value = b;
        } else if (a == "tap") {
            std::string hold, offset;
            if (!(fields >> b >> c)) Usage(where + "tap KEY PERIOD [HOLD [OFFSET]]");
            s.kind = Step::Tap;
            s.key = KeyCode(b);
            if (s.key < 0) Usage(where + "unknown key " + b);
            s.period = std::atol(c.c_str());
            if (fields >> hold) s.hold = std::atol(hold.c_str());
            if (fields >> offset) s.offset = std::atol(offset.c_str());
            if (s.period < 0 || s.hold < 1 || s.offset < 0 || (s.period > 0 && s.hold >= s.period))
                Usage(where + "a tap holds 1 .. PERIOD - 1 frames");
        } else if (a == "wait" || a == "while") {
            if (!(fields >> b >> c)) Usage(where + a + " FIELD VALUE");
            if (StateFields().count(b) == 0) Usage(where + b + " is not a state field");
            s.kind = a == "wait" ? Step::Wait : Step::While;
            s.field = b;
            s.value = c;
            if (s.kind == Step::While) loops.push_back(steps.size());
        } else if (a == "done") {
            if (loops.empty()) Usage(where + "done without while");
            s.kind = Step::Done;
            s.match = loops.back();
            steps[loops.back()].match = steps.size();
            loops.pop_back();
        } else if (fields >> b && (b == "end" || b == "close")) {
            s.kind = b == "end" ? Step::End : Step::Close;
            s.frame = std::atol(a.c_str());
        } else if (b == "capture") {
            if (!(fields >> c) || c.find_first_of("/\\") != std::string::npos)
                Usage(where + "FRAME capture NAME (a plain file name)");
            s.kind = Step::Capture;
            s.frame = std::atol(a.c_str());
            s.value = c;
        } else {
            if (!(fields >> c) || (c != "down" && c != "up")) Usage(where + "FRAME KEY down|up");
            s.frame = std::atol(a.c_str());
            s.key = KeyCode(b);
            if (s.key < 0) Usage(where + "unknown key " + b);
            s.down = c == "down";
        }
        steps.push_back(s);
    }
    if (!loops.empty()) Usage(file + ":" + std::to_string(steps[loops.back()].line) + ": while without done");
    return steps;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\', out += static_cast<char>(ch);
        else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else out += static_cast<char>(ch);
    }
    return out + "\"";
}

std::string Number(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// A JSON list of item(1) .. item(count), without blanks, so that a key script's wait can name the whole list.
template <typename Item>
std::string JsonList(int count, Item item) {
    std::string out = "[";
    for (int i = 1; i <= count; ++i) out += (i > 1 ? "," : "") + item(i);
    return out + "]";
}

// Ranks 1..3 of rows 1..rows of a ranking table, a list per row.
template <typename Table>
std::string RankingRows(int rows, const Table& table) {
    return JsonList(rows, [&table](int row) {
        return JsonList(3, [&table, row](int rank) { return Number(table(row, rank)); });
    });
}

// The unlocks of start.ini and the rankings of scr.ini: weapons 1..10, companions 1..5, the three best scores
// of modes 1..7 and the three best combos of each character. A count of characters that failed the load
// (above 30) is dumped as far as the combo tables go.
void AddUnlocksAndRankings(std::map<std::string, std::string>& f) {
    const int characters = std::clamp(static_cast<int>(characterCount), 0, 30);
    f["weaponsOwned"] = JsonList(10, [](int w) { return Number(weaponsOwned(1, w)); });
    f["companionsUnlocked"] = JsonList(5, [](int c) { return Number(companionsUnlocked(c)); });
    f["scoreRanking"] = RankingRows(7, scoreRanking);
    f["comboHitsRanking"] = RankingRows(characters, comboHitsRanking);
    f["comboDamageRanking"] = RankingRows(characters, comboDamageRanking);
}

// The state dump: field name → JSON value. Top-level fields are also what "wait" lines test.
std::map<std::string, std::string> StateFields() {
    std::map<std::string, std::string> f;
    f["screenMode"] = Number(screenMode);
    f["gameSubState"] = Number(gameSubState);
    f["gameMode"] = Number(gameMode);
    f["selectRow"] = Number(selectRow);
    f["selectedCharacter"] = Number(selectedCharacter);
    f["selectedWeapon"] = Number(selectedWeapon(1));
    f["selectedCompanion"] = Number(selectedCompanion);
    f["characterSlide"] = Number(characterSlide);
    f["startCountdown"] = Number(startCountdown);
    f["optionsCursor"] = Number(optionsCursor);
    f["gameOverItem"] = Number(gameOverItem);
    f["continueCountdown"] = Number(continueCountdown);
    f["quitRequested"] = quitRequested ? "true" : "false";
    f["letterboxCounter"] = Number(letterboxCounter);
    f["frame"] = Number(static_cast<double>(PresentedFrameCount()));
    f["score"] = Number(score);
    f["bestComboHits"] = Number(bestComboHits);
    f["bestComboDamage"] = Number(bestComboDamage);
    f["killsKoneko"] = Number(killsKoneko);
    f["killsSkullGold"] = Number(killsSkullGold);
    f["killsLichShadow"] = Number(killsLichShadow);
    f["killsChou"] = Number(killsChou);
    f["killsTetsu"] = Number(killsTetsu);
    f["killsMinotaur"] = Number(killsMinotaur);
    f["killsScorpion"] = Number(killsScorpion);
    f["defeatCount"] = Number(defeatCount);
    f["companionTarget"] = Number(companionTarget);
    f["titleItem"] = Number(titleItem);
    f["titleQuitFlag"] = Number(titleQuitFlag);
    f["quickStartFlag"] = Number(quickStartFlag);
    int damageNumbers = 0;
    for (int i = 1; i <= 10; ++i) damageNumbers += popupActive(i) == 1 ? 1 : 0;
    f["damageNumbers"] = Number(damageNumbers);
    f["conversationActive"] = Number(conversationActive);
    f["conversationPos"] = Number(conversationPos);
    f["worldHidden"] = Number(worldHidden);
    f["typingFinished"] = Number(typingFinished);
    f["stageNameTimer"] = Number(stageNameTimer);
    f["stageNameResultFlag"] = Number(stageNameResultFlag);
    f["playerAction"] = JsonString(playerAction);
    f["queuedAction"] = JsonString(queuedAction);
    f["shownMoveName"] = JsonString(shownMoveName);
    f["livesLeft"] = Number(livesLeft);
    f["guardGauge"] = Number(guardGauge(1));
    f["chargeFrames"] = Number(chargeFrames);
    f["playerScriptLine"] = Number(playerScriptLine);
    f["playerHp"] = Number(actors(1).hp);
    f["stageName"] = JsonString(stageName);
    f["stageTitle"] = JsonString(stageTitle);
    f["stageType"] = Number(stageType);
    f["colourPreset"] = Number(colourPreset);
    f["playerPrefix"] = JsonString(actors(1).motionPrefix);
    f["spLevel"] = Number(spLevel);
    f["unlockedSpLevel"] = Number(unlockedSpLevel);
    f["startSpLevel"] = Number(startSpLevel);
    f["costumesUnlocked"] = Number(costumesUnlocked(1));
    f["selectedCostume"] = Number(selectedCostume(1));
    f["bgmVolume"] = Number(bgmVolume);
    f["seVolume"] = Number(seVolume);
    f["voiceVolume"] = Number(voiceVolume);
    f["scenarioVoiceOff"] = Number(scenarioVoiceOff);
    f["difficulty"] = Number(difficulty);
    f["effectsLevel"] = Number(effectsLevel);
    AddUnlocksAndRankings(f);
    f["fadeFramesLeft"] = Number(fadeFramesLeft);
    f["enemiesToDefeat"] = Number(enemiesToDefeat);
    f["maxActiveEnemies"] = Number(maxActiveEnemies);
    f["stageClearDelay"] = Number(stageClearDelay);
    f["cameraX"] = Number(cameraX);
    f["cameraPanX"] = Number(cameraPanX);
    // Enemy slots 5..10 by state: on the field, walking (2) and acting (5).
    int enemiesActive = 0, enemiesWalking = 0, enemiesActing = 0;
    for (int s = 5; s <= 10; ++s) {
        enemiesActive += actors(s).state != 0 ? 1 : 0;
        enemiesWalking += actors(s).state == 2 ? 1 : 0;
        enemiesActing += actors(s).state == 5 ? 1 : 0;
    }
    // Where the nearest live enemy stands from the player while the player can walk: "Left" or "Right",
    // "Near" within 80 pixels; "None" without an enemy, outside play and during a conversation. Key
    // scripts walk towards it.
    const bool walking = screenMode == 1 && gameSubState == 0 && conversationActive == 0;
    int nearest = 0;
    for (int s = 5; s <= 10; ++s) {
        const bool nearer = nearest == 0 || std::abs(actorX(s) - actorX(1)) < std::abs(actorX(nearest) - actorX(1));
        if (walking && actors(s).state > 0 && nearer) nearest = s;
    }
    const double dx = nearest == 0 ? 0 : actorX(nearest) - actorX(1);
    f["nearestEnemySide"] = JsonString(nearest == 0 ? "None" : std::abs(dx) <= 80 ? "Near" : dx < 0 ? "Left" : "Right");
    f["enemiesActive"] = Number(enemiesActive);
    f["enemiesWalking"] = Number(enemiesWalking);
    f["enemiesActing"] = Number(enemiesActing);
    return f;
}

std::string SlotsJson() {
    std::string out = "[";
    for (int s = 0; s <= 10; ++s) {
        const ActorRecord& a = actors(s);
        out += (s ? ",\n    " : "\n    ");
        out += "{\"slot\": " + std::to_string(s) + ", \"name\": " + JsonString(a.name) +
               ", \"state\": " + Number(a.state) + ", \"hp\": " + Number(a.hp) + ", \"actorX\": " + Number(actorX(s)) +
               ", \"actorY\": " + Number(actorY(s)) + ", \"actorZ\": " + Number(actorZ(s)) + "}";
    }
    return out + "\n  ]";
}

// A field's value as the key script writes it: JSON strings without their quotes.
std::string PlainValue(const std::string& json) {
    if (json.size() >= 2 && json.front() == '"') return json.substr(1, json.size() - 2);
    return json;
}

Options options;
std::vector<Step> script;
size_t nextStep = 0;
long base = 0;          // frame at which the last wait was met
long waitingSince = -1; // frame at which the current wait began
bool closing = false;
std::map<long, std::vector<std::string>> namedCaptures;  // frame -> picture names, from capture and shot steps
long lastFrame = -1;                        // set by the script's end step
int exitOverride = -1;

void WriteStateFile(const fs::path& file) {
    std::string json = "{\n";
    for (const auto& [name, value] : StateFields()) json += "  " + JsonString(name) + ": " + value + ",\n";
    json += "  \"slots\": " + SlotsJson() + "\n}\n";
    std::ofstream(file) << json;
}

void WriteState() {
    if (options.state) WriteStateFile(fs::path(options.outDir) / "state.json");
}

// The game folder becomes read-only; a driver running as root gives up root (for nobody), so the mode holds.
void MakeGameFolderReadOnly() {
    if (::chmod(options.gameDir.c_str(), 0555) != 0)
        std::cerr << "sidebrawl-replay: cannot make the folder read-only\n";
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        std::cerr << "sidebrawl-replay: cannot give up root\n";
}

struct Tap {
    long start = 0, period = 0, hold = 1, offset = 0;
    bool down = false;
};
std::map<int, Tap> taps;  // by key

// Each running tap puts its key down or up for the coming frame, only when that changes.
void ApplyTaps(long next) {
    for (auto& [key, tap] : taps) {
        const long into = (next - tap.start + tap.period - tap.offset % tap.period) % tap.period;
        const bool down = into < tap.hold;
        if (down != tap.down) SetInjectedKey(key, down);
        tap.down = down;
    }
}

void Close() {
    if (closing) return;
    closing = true;
    WriteState();
    if (options.readOnlyAtClose) MakeGameFolderReadOnly();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void BeforeWindowEvents() {
    if (closing) return;
    const long presented = PresentedFrameCount();
    const long next = presented + 1;
    if (lastFrame >= 0 && presented >= lastFrame) {
        Close();
        return;
    }
    // Only the first processing of window events after a present reads the script, but for a due close: the
    // game also lets the window process its events inside a frame (between deciphered files, while a
    // conversation or a stage loads), where the state is half-way through a change.
    static long handled = -1;
    if (presented == handled) {
        if (nextStep < script.size() && script[nextStep].kind == Step::Close && base + script[nextStep].frame <= next)
            Close();
        return;
    }
    handled = presented;
    while (nextStep < script.size()) {
        const Step& s = script[nextStep];
        if (s.kind == Step::Wait) {
            if (waitingSince < 0) waitingSince = presented;
            auto fields = StateFields();
            auto it = fields.find(s.field);
            if (it != fields.end() && PlainValue(it->second) == s.value) {
                base = presented;
                waitingSince = -1;
                ++nextStep;
                continue;
            }
            // The wait limit holds for each wait, --frames for the whole run, waiting or not.
            const bool timedOut = presented - waitingSince > options.waitLimit;
            if (timedOut || presented >= options.frames) {
                std::cerr << "sidebrawl-replay: line " << s.line << ": " << s.field << " did not become " << s.value
                          << (timedOut ? " within " + std::to_string(options.waitLimit) + " frames"
                                       : " by frame " + std::to_string(options.frames))
                          << " (it is " << (it == fields.end() ? std::string("not a state field") : it->second)
                          << ")\n";
                exitOverride = kExitWaitLimit;
                Close();
                return;
            }
            ApplyTaps(next);  // a wait holds the script, not the taps
            return;
        }
        if (s.kind == Step::While) {
            auto fields = StateFields();
            base = presented;
            nextStep = PlainValue(fields[s.field]) == s.value ? nextStep + 1 : s.match + 1;
            continue;
        }
        if (s.kind == Step::Done) {
            nextStep = s.match;  // the next round starts on a later pass
            break;
        }
        if (s.kind == Step::Shot) {
            namedCaptures[next].push_back(s.value);
            ++nextStep;
            continue;
        }
        if (s.kind == Step::Tap) {
            if (s.period == 0) {
                if (taps.erase(s.key) > 0) SetInjectedKey(s.key, false);
            } else {
                taps[s.key] = Tap{next, s.period, s.hold, s.offset, false};
            }
            ++nextStep;
            continue;
        }
        if (base + s.frame > next) break;
        ++nextStep;
        if (s.kind == Step::End) {
            lastFrame = next;
            continue;
        }
        if (s.kind == Step::Close) {
            Close();
            return;
        }
        if (s.kind == Step::Capture) namedCaptures[next].push_back(s.value);
        else SetInjectedKey(s.key, s.down);
    }
    ApplyTaps(next);
    if (presented >= options.frames) Close();
}

void BeforePresent() {
    static bool titleReported = false;
    if (options.reportTitle && !titleReported && screenMode == 2) {
        titleReported = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("title-frame-clock %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    }
    const long frame = PresentedFrameCount() + 1;
    std::vector<std::string> names;
    if (options.capture.count(frame) != 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld", frame);
        names.push_back(name);
    }
    if (auto it = namedCaptures.find(frame); it != namedCaptures.end()) {
        for (const std::string& name : it->second) {
            names.push_back(name);
            WriteStateFile(fs::path(options.outDir) / (name + ".json"));
        }
    }
    for (const std::string& name : names)
        if (!SaveBackBufferPng((fs::path(options.outDir) / (name + ".png")).string()))
            std::cerr << "sidebrawl-replay: could not capture frame " << frame << " as " << name << "\n";
}

std::set<long> ParseList(const std::string& list) {
    std::set<long> frames;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        auto dash = item.find('-');
        if (dash == std::string::npos) {
            frames.insert(std::atol(item.c_str()));
        } else {
            for (long f = std::atol(item.substr(0, dash).c_str()); f <= std::atol(item.substr(dash + 1).c_str()); ++f)
                frames.insert(f);
        }
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    ReadToolOptions(argc, argv, Usage, [](const std::string& a, auto value) {
        if (a == "--game-dir") options.gameDir = value();
        else if (a == "--seed") options.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--frames") options.frames = std::atol(value().c_str());
        else if (a == "--keys") options.keysFile = value();
        else if (a == "--capture") options.capture = ParseList(value());
        else if (a == "--out") options.outDir = value();
        else if (a == "--state") options.state = true;
        else if (a == "--wait-limit") options.waitLimit = std::atol(value().c_str());
        else if (a == "--read-only-at-close") options.readOnlyAtClose = true;
        else if (a == "--file-size-limit") options.fileSizeLimit = std::atoll(value().c_str());
        else if (a == "--report-title") options.reportTitle = true;
        else return false;
        return true;
    });
    if (options.gameDir.empty()) Usage("--game-dir is required");
    if (!fs::is_directory(options.gameDir)) Usage(options.gameDir + " is not a folder");
    if (!options.keysFile.empty()) script = ReadKeyScript(options.keysFile);
    const bool namedCapture =
        std::any_of(script.begin(), script.end(),
                    [](const Step& s) { return s.kind == Step::Capture || s.kind == Step::Shot; });
    if (options.state || !options.capture.empty() || namedCapture) fs::create_directories(options.outDir);

    if (options.fileSizeLimit >= 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the run
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) Usage("cannot limit the file size");
    }
    StartHeadlessGame(options.gameDir, options.seed, BackendKind::Sdl);
    Hooks().beforeWindowEvents = BeforeWindowEvents;
    Hooks().beforePresent = BeforePresent;

    const int status = RunProgram();
    if (!closing) WriteState();  // the game ended by itself (quit, or a trapped failure)
    std::cerr << "sidebrawl-replay: " << PresentedFrameCount() << " frames presented, exit status " << status << "\n";
    return exitOverride >= 0 ? exitOverride : status;
}
