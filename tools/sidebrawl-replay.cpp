// The replay driver: runs the real start-up on a game folder headless, feeds a key script, captures frames
// as PNG pictures, dumps the main globals as JSON and ends through the orderly shut-down.
//
//   sidebrawl-replay --game-dir DIR [--seed N] [--frames N] [--keys FILE] [--capture LIST] [--out DIR]
//                    [--state] [--wait-limit N] [--read-only-at-close] [--file-size-limit BYTES]
//
// Key script lines: "FRAME KEY down|up" (KEY a virtual-key code or Enter Shift Esc Space Left Up Right Down
// C O V X Z), applied when window events are processed before the pass that presents frame FRAME;
// "FRAME close", which closes the window at the first processing of window events from then on, also one
// inside a frame (between deciphered files, between the records of a conversation step); and
// "wait FIELD VALUE", which holds the script until that field of the state dump equals VALUE; frame numbers
// after a wait count from the frame at which it was met. "#" starts a comment.
//
// Faults: --read-only-at-close makes the game folder read-only when the driver closes the window (a driver
// running as root gives up root then, so the mode holds), and --file-size-limit limits every file the run
// writes to that many bytes, as a full disk would.
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "actors/Actors.h"
#include "actors/tekiACT.h"
#include "actors/gameMain.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "screens/KAIWA.h"
#include "screens/Title.h"
#include "screens/charaselect.h"
#include "screens/config.h"
#include "screens/gameOVER.h"
#include "shell/FILELOAD.h"
#include "screens/stageNameWindow.h"
#include "shell/FormQV.h"
#include "tools/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitWaitLimit = 3;
constexpr int kExitUsage = 64;

struct Step {
    bool wait = false;
    bool close = false;
    long frame = 0;  // key steps: relative to the last met wait
    int key = 0;
    bool down = false;
    std::string field, value;  // wait steps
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
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "sidebrawl-replay: " << why << "\n"
              << "usage: sidebrawl-replay --game-dir DIR [--seed N] [--frames N] [--keys FILE] [--capture LIST]"
                 " [--out DIR] [--state] [--wait-limit N] [--read-only-at-close] [--file-size-limit BYTES]\n";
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

std::vector<Step> ReadKeyScript(const std::string& file) {
    std::ifstream in(file);
    if (!in) Usage("cannot read the key script " + file);
    std::vector<Step> steps;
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
        if (a == "wait") {
            if (!(fields >> b >> c)) Usage(file + ":" + std::to_string(number) + ": wait FIELD VALUE");
            s.wait = true;
            s.field = b;
            s.value = c;
        } else {
            s.frame = std::atol(a.c_str());
            if ((fields >> b) && b == "close") {
                s.close = true;
                steps.push_back(s);
                continue;
            }
            if (!(fields >> c) || (c != "down" && c != "up"))
                Usage(file + ":" + std::to_string(number) + ": FRAME KEY down|up, or FRAME close");
            s.key = KeyCode(b);
            if (s.key < 0) Usage(file + ":" + std::to_string(number) + ": unknown key " + b);
            s.down = c == "down";
        }
        steps.push_back(s);
    }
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
    f["defeatCount"] = Number(defeatCount);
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
int exitOverride = -1;

void WriteState() {
    if (!options.state) return;
    std::string json = "{\n";
    for (const auto& [name, value] : StateFields()) json += "  " + JsonString(name) + ": " + value + ",\n";
    json += "  \"slots\": " + SlotsJson() + "\n}\n";
    std::ofstream(fs::path(options.outDir) / "state.json") << json;
}

// The game folder becomes read-only; a driver running as root gives up root (for nobody), so the mode holds.
void MakeGameFolderReadOnly() {
    if (::chmod(options.gameDir.c_str(), 0555) != 0)
        std::cerr << "sidebrawl-replay: cannot make the folder read-only\n";
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        std::cerr << "sidebrawl-replay: cannot give up root\n";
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
    while (nextStep < script.size()) {
        const Step& s = script[nextStep];
        if (s.wait) {
            if (waitingSince < 0) waitingSince = presented;
            auto fields = StateFields();
            auto it = fields.find(s.field);
            if (it != fields.end() && PlainValue(it->second) == s.value) {
                base = presented;
                waitingSince = -1;
                ++nextStep;
                continue;
            }
            if (presented - waitingSince > options.waitLimit) {
                std::cerr << "sidebrawl-replay: line " << s.line << ": " << s.field << " did not become " << s.value
                          << " within " << options.waitLimit << " frames (it is "
                          << (it == fields.end() ? std::string("not a state field") : it->second) << ")\n";
                exitOverride = kExitWaitLimit;
                Close();
            }
            return;
        }
        if (base + s.frame > next) break;
        ++nextStep;
        if (s.close) {
            Close();
            return;
        }
        SetInjectedKey(s.key, s.down);
    }
    if (presented >= options.frames) Close();
}

void BeforePresent() {
    const long frame = PresentedFrameCount() + 1;
    if (options.capture.count(frame) == 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
    if (!SaveBackBufferPng((fs::path(options.outDir) / name).string()))
        std::cerr << "sidebrawl-replay: could not capture frame " << frame << "\n";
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
        else return false;
        return true;
    });
    if (options.gameDir.empty()) Usage("--game-dir is required");
    if (!fs::is_directory(options.gameDir)) Usage(options.gameDir + " is not a folder");
    if (!options.keysFile.empty()) script = ReadKeyScript(options.keysFile);
    if (options.state || !options.capture.empty()) fs::create_directories(options.outDir);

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
