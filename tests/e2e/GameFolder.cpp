// Helpers of the end-to-end tests: a fresh copy of the sample game folder, the replay driver, PNG sizes
// and pixels.
#include "e2e/GameFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kBuild = SIDEBRAWL_BINARY_DIR;
const fs::path kSource = SIDEBRAWL_SOURCE_DIR;

int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the sample game folder is made from: the maker and the sample sources, each file's name, size and
// time of change.
std::string SampleKey() {
    std::string key;
    auto add = [&key](const fs::path& file) {
        std::error_code ec;
        key += file.string() + " " + std::to_string(fs::file_size(file, ec)) + " " +
               std::to_string(fs::last_write_time(file, ec).time_since_epoch().count()) + "\n";
    };
    add(kBuild / "make-sample-game");
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "sample"))
        if (entry.is_regular_file()) sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& file : sources) add(file);
    return key;
}

// A lock on the sample game folder shared by every test process: exclusive while it is made, shared while
// it is copied.
class SampleLock {
public:
    explicit SampleLock(int how) : fd_(::open((kBuild / "e2e" / "_sample.lock").c_str(), O_RDWR | O_CREAT, 0644)) {
        if (fd_ < 0 || ::flock(fd_, how) != 0) throw std::runtime_error("cannot lock the sample game folder");
    }
    ~SampleLock() { ::close(fd_); }
    SampleLock(const SampleLock&) = delete;
    SampleLock& operator=(const SampleLock&) = delete;

private:
    int fd_;
};

// The sample game folder, made with the maker once for all test processes and made again when the maker
// or the sample sources have changed since.
fs::path SampleGame() {
    static const fs::path master = [] {
        const fs::path dir = kBuild / "e2e" / "_sample";
        fs::create_directories(dir.parent_path());
        const std::string key = SampleKey();
        SampleLock lock(LOCK_EX);
        if (ReadBytes(dir / ".key") != key) {
            const fs::path made = kBuild / "e2e" / ("_sample-" + std::to_string(::getpid()));
            fs::remove_all(made);
            const std::string cmd = "'" + (kBuild / "make-sample-game").string() + "' '" +
                                    (kSource / "sample").string() + "' '" + made.string() + "' > /dev/null";
            if (Shell(cmd) != 0) throw std::runtime_error("make-sample-game failed");
            std::ofstream(made / ".key") << key;
            fs::remove_all(dir);
            fs::rename(made, dir);
        }
        return dir;
    }();
    return master;
}
}  // namespace

fs::path MakeSampleGameCopy(const std::string& name) {
    // Named by the test alone, so each run replaces the folders of the one before.
    const fs::path copy = kBuild / "e2e" / name / "game";
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    const fs::path& master = SampleGame();
    SampleLock lock(LOCK_SH);
    fs::copy(master, copy, fs::copy_options::recursive);
    fs::remove(copy / ".key");
    return copy;
}

int RunReplay(const fs::path& game, const fs::path& out, const std::string& args, const std::string& prefix) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + prefix + " '" +
                            (kBuild / "sidebrawl-replay").string() + "' --game-dir '" + game.string() + "' --out '" +
                            out.string() + "' " + args + " 2> '" + out.string() + ".stderr'";
    fs::create_directories(out);
    return Shell(cmd);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithLine(const std::string& text, int number, const std::string& line) {
    size_t start = 0;
    for (int n = 1; n < number; ++n) start = text.find("\r\n", start) + 2;
    return text.substr(0, start) + line + text.substr(text.find("\r\n", start));
}

PngSize ReadPngSize(const fs::path& png) {
    const std::string bytes = ReadBytes(png);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return PngSize{be32(16), be32(20)};
}

long ProgressFrames(const fs::path& game) {
    long n = 0;
    for (const char* folder : {"qvcg", "qvdef"})
        for (const auto& entry : fs::directory_iterator(game / folder)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

bool StateHas(const std::string& state, const std::string& field, const std::string& value) {
    return state.find("\"" + field + "\": " + value + ",") != std::string::npos;
}

std::string StateValue(const std::string& state, const std::string& field) {
    const std::string key = "\n  \"" + field + "\": ";
    const size_t at = state.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return state.substr(from, state.find(",\n", from) - from);
}

double StateNumber(const std::string& state, const std::string& field) {
    const std::string value = StateValue(state, field);
    return value.empty() ? std::nan("") : std::strtod(value.c_str(), nullptr);
}

std::vector<SlotState> StateSlots(const std::string& state) {
    static const std::regex kSlot(
        R"re(\{"slot": (\d+), "name": "([^"]*)", "state": (-?\d+), "hp": (-?[\d.e+-]+), "actorX": (-?[\d.e+-]+), )re"
        R"re("actorY": (-?[\d.e+-]+), "actorZ": (-?[\d.e+-]+)\})re");
    std::vector<SlotState> slots;
    for (std::sregex_iterator it(state.begin(), state.end(), kSlot), end; it != end; ++it) {
        const std::smatch& m = *it;
        slots.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]),
                         std::stod(m[7])});
    }
    return slots;
}

int ReplaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadBytes(file);
    int count = 0;
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return count;
}

ReplayRun::ReplayRun(const std::string& name, const std::string& keys, long frames, const std::vector<long>& captures,
                     const std::string& moreArgs, const std::function<void(const fs::path& game)>& edit) {
    game = MakeSampleGameCopy(name);
    if (edit) edit(game);
    progress = ProgressFrames(game);
    out = game.parent_path() / (name + "-out");
    const fs::path script = game.parent_path() / "keys.txt";
    std::ofstream(script) << "wait titleItem 1\n" << keys;
    std::string args = "--keys '" + script.string() + "' --state --frames " + std::to_string(progress + frames);
    for (size_t i = 0; i < captures.size(); ++i)
        args += (i == 0 ? " --capture " : ",") + std::to_string(progress + captures[i]);
    status = RunReplay(game, out, args + " " + moreArgs);
    state = ReadBytes(out / "state.json");
}

fs::path ReplayRun::Capture(long titleFrame) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05ld.png", progress + titleFrame);
    return out / name;
}

fs::path ReplayRun::Named(const std::string& name) const { return out / (name + ".png"); }

std::string ReplayRun::NamedState(const std::string& name) const { return ReadBytes(out / (name + ".json")); }

std::string ReplayRun::Errors() const { return ReadBytes(out.string() + ".stderr"); }

PngPixels ReadPngPixels(const fs::path& png) {
    PngPixels out;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return out;
    out.width = s->w;
    out.height = s->h;
    out.argb.reserve(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.argb.insert(out.argb.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}
