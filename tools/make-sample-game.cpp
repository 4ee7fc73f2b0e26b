// Builds a complete program folder for the game from the text sources in sample/: text data in CP932 with
// CR LF line ends, drawn placeholder pictures, synthesized sounds, Ogg tunes and WMA voice clips, with the
// pictures and sounds enciphered into qvcg and qvdef the way the original data folder ships them.
//
//   make-sample-game SAMPLE_DIR OUT_DIR
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rijn.h"
#include "runtime/Text.h"

namespace fs = std::filesystem;
// Turns a sample folder into a game folder, ending the program through Die at the first failure it
// detects. After replacing the output folder, main converts the text, then works through two
// tables: rows of pictures.txt are drawn and saved, rows of sounds.txt synthesized and kept as WAV
// or handed to ffmpeg. Whatever is to be enciphered is first written plain to a staging folder
// inside the output, which is deleted before the last step compares the finished names.
extern char** environ;

namespace {

// Marks a folder as made by this tool: main deletes an existing output folder only if it holds
// this file or is empty.
constexpr const char* kMarker = ".sample-game";
// Every file of one build shares one salt, so the game derives the key once at start-up.
constexpr unsigned char kSalt[8] = {0x51, 0x76, 0x53, 0x61, 0x6d, 0x70, 0x6c, 0x65};

// std::exit does not unwind the stack, so a failed build leaves its staging folder and partial
// output behind; the next run clears them.
[[noreturn]] void Die(const std::string& what) {
    std::cerr << "make-sample-game: " << what << "\n";
    std::exit(1);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) Die("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) Die("cannot write " + p.string());
}

// UTF-8 with any line ends → CP932 with CR LF.
std::string ToGameText(const std::string& utf8) {
    std::string crlf;
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        // Dropping each CR and expanding each LF gives "a\r\nb" for both "a\nb" and "a\r\nb". A CR
        // without an LF disappears.
        if (c == '\r') continue;
        if (c == '\n') crlf += "\r\n";
        else crlf += c;
    }
    return rt::EncodeCp932(crlf);
}

// Lines of a description file without comments and blank lines, split at blanks.
std::vector<std::vector<std::string>> ReadTable(const fs::path& p) {
    std::vector<std::vector<std::string>> rows;
    // A missing table counts as an empty one, so a sample without pictures or sounds still builds.
    if (!fs::exists(p)) return rows;
    std::istringstream in(ReadFile(p));
    std::string line;
    while (std::getline(in, line)) {
        // A comment needs its # in the first column; a colour such as #102030 further along the
        // line stays a field.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        std::string f;
        while (fields >> f) row.push_back(f);
        // A line of blanks yields no fields. Leaving it out lets callers read row[0] without a
        // check.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

void Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up on PATH and gets its arguments without a shell, so paths with
    // blanks need no quoting.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) Die("cannot run " + args[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die(args[0] + " failed");
}

// Fontconfig answers with the nearest font it has, so the file may belong to another family. An
// empty result means no match, and the pictures then go unlabelled.
std::string FindFont() {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    // The path points into the match, so it has to be copied into the string before this.
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// "#102030" gives 16, 32, 48 at full alpha: the shifts bring each byte down and the casts cut off
// what lies above it. "none" gives alpha 0 and sets the flag.
SDL_Color ParseColour(const std::string& text, bool& transparent) {
    transparent = text == "none";
    SDL_Color c{0, 0, 0, 255};
    if (transparent) return SDL_Color{0, 0, 0, 0};
    if (text.size() != 7 || text[0] != '#') Die("bad colour " + text);
    unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    c.r = static_cast<Uint8>(v >> 16);
    c.g = static_cast<Uint8>(v >> 8);
    c.b = static_cast<Uint8>(v);
    return c;
}

void FillRect(SDL_Surface* s, int x, int y, int w, int h, SDL_Color c) {
    SDL_Rect r{x, y, w, h};
    // SDL_FillRect overwrites pixels without blending, so a colour of alpha 0 really leaves the
    // area transparent.
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

void Outline(SDL_Surface* s, int x, int y, int w, int h, SDL_Color c) {
    FillRect(s, x, y, w, 1, c);
    FillRect(s, x, y + h - 1, w, 1, c);
    FillRect(s, x, y, 1, h, c);
    FillRect(s, x + w - 1, y, 1, h, c);
}

void DrawLabel(SDL_Surface* s, TTF_Font* font, const std::string& text, int x, int y, SDL_Color c) {
    if (font == nullptr || text.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (t == nullptr) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(t, nullptr, s, &dst);
    SDL_FreeSurface(t);
}

// A picture: background, an outlined box per cell with its number, and the label.
SDL_Surface* DrawPicture(int w, int h, int cellW, int cellH, const std::string& background, const std::string& label,
                         TTF_Font* small, TTF_Font* large) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool transparent = false;
    SDL_Color bg = ParseColour(background, transparent);
    FillRect(s, 0, 0, w, h, bg);
    // 384 is three times 128: "#808080" just reaches it and gets dark ink, "#7f7f7f" gets light
    // ink.
    const bool dark = transparent || (bg.r + bg.g + bg.b) < 384;
    SDL_Color ink = dark ? SDL_Color{230, 230, 230, 255} : SDL_Color{20, 20, 20, 255};
    if (cellW > 0 && cellH > 0) {
        int n = 0;
        // Cells that would cross the edge are left out: a width of 100 with cells of 30 gives
        // boxes at 0, 30 and 60. The number runs on from row to row.
        for (int y = 0; y + cellH <= h; y += cellH)
            for (int x = 0; x + cellW <= w; x += cellW, ++n) {
                // The remainders keep each channel within 90 to 249, so it fits a byte, and the
                // different factors set neighbouring cells apart. Cell 4 gets 90 + 212 % 160 = 142
                // for red, 158 for green and 214 for blue.
                SDL_Color hue{static_cast<Uint8>(90 + (n * 53) % 160), static_cast<Uint8>(90 + (n * 97) % 160),
                              static_cast<Uint8>(90 + (n * 31) % 160), 255};
                Outline(s, x, y, cellW, cellH, hue);
                if (cellW >= 10 && cellH >= 12) DrawLabel(s, small, std::to_string(n), x + 2, y + 1, hue);
            }
    } else {
        Outline(s, 0, 0, w, h, ink);
    }
    DrawLabel(s, w >= 120 && h >= 40 ? large : small, label, 4, h / 2 - 8, ink);
    return s;
}

void SavePicture(SDL_Surface* s, const fs::path& p) {
    fs::create_directories(p.parent_path());
    const std::string ext = p.extension().string();
    int rc = 0;
    // The ending decides the bytes: JPEG for .qpg, BMP for .qtt, PNG for anything else.
    if (ext == ".qpg") rc = IMG_SaveJPG(s, p.c_str(), 90);
    else if (ext == ".qtt") rc = SDL_SaveBMP(s, p.c_str());
    else rc = IMG_SavePNG(s, p.c_str());
    if (rc != 0) Die("cannot save " + p.string() + ": " + SDL_GetError());
}

// 16-bit mono WAV of a tone with a short attack and a decay; "loop" tones are steady.
std::string SynthesizeWav(double frequency, double seconds, bool steady) {
    const int rate = 22050;
    const int n = static_cast<int>(rate * seconds);
    std::string data;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        // The attack reaches full level after 5 ms (0.005 * 200 = 1); the decay is down to
        // exp(-3), about 0.05, at the end. A steady tone has neither.
        double env = steady ? 1.0 : std::min(1.0, t * 200.0) * std::exp(-3.0 * t / seconds);
        // The two sines add up to at most 0.5 * 1.3 = 0.65, so samples stay within 13000 either
        // way, inside 16 bits.
        double v = 0.5 * env * (std::sin(2 * M_PI * frequency * t) + 0.3 * std::sin(2 * M_PI * frequency * 2.01 * t));
        int16_t sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 20000));
        data.push_back(static_cast<char>(sample & 0xFF));
        data.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // 36 counts the header bytes after the RIFF size field: 4 for "WAVE", 24 for the format chunk,
    // 8 for the data chunk's head. One second has 22050 samples, so 44100 data bytes and a RIFF
    // size of 44136.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

// The enciphered name of a data-folder file: the last three letters of the plain ending changed.
std::string EncipheredName(const std::string& name) {
    // The comparison is case-sensitive, and a name with another ending stops the build: "a.qtt"
    // becomes "a.rga", "a.QTT" is refused.
    static const std::pair<const char*, const char*> kEndings[] = {
        {"qnn", "rnn"}, {"qtt", "rga"}, {"qpg", "rpg"}, {"qv3", "rwv"}};
    const std::string last = name.size() >= 3 ? name.substr(name.size() - 3) : "";
    for (const auto& [plain, enciphered] : kEndings)
        if (last == plain) return name.substr(0, name.size() - 3) + enciphered;
    Die("no enciphered ending for " + name);
}

void Encipher(const fs::path& plain, const fs::path& folder, const std::string& password) {
    fs::create_directories(folder);
    // Only the file name is kept, so files from different subfolders need different names:
    // "cg/a/x.qnn" and "cg/b/x.qnn" would both become "x.rnn".
    const fs::path out = folder / EncipheredName(plain.filename().string());
    if (!EncryptFile(plain.string(), out.string(), password, kSalt)) Die("cannot encipher " + plain.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Die("usage: make-sample-game SAMPLE_DIR OUT_DIR");
    const fs::path sample = argv[1];
    const fs::path out = argv[2];
    // Checked before the output is touched, so a mistyped sample path does not cost the previous
    // build.
    if (!fs::is_directory(sample / "game")) Die(sample.string() + " holds no game/ folder");
    if (fs::exists(out)) {
        if (!fs::exists(out / kMarker) && !fs::is_empty(out)) Die(out.string() + " exists and is not a sample game folder");
        fs::remove_all(out);
    }
    fs::create_directories(out);
    // Written before anything else, so that a build that fails later can be repeated over its own
    // remains.
    WriteFile(out / kMarker, "made by make-sample-game\n");
    const char* passwordSetting = std::getenv("SIDEBRAWL_ARCHIVE_PASSWORD");
    // An empty variable counts as unset.
    const std::string password = passwordSetting != nullptr && *passwordSetting ? passwordSetting : "Daduz-Idizaz";
    const fs::path staging = out / ".staging";

    // Text data.
    for (const auto& entry : fs::recursive_directory_iterator(sample / "game")) {
        if (!entry.is_regular_file()) continue;
        // Every regular file under game/ is converted as text, so binary data does not belong
        // there. Empty folders are not carried over.
        WriteFile(out / fs::relative(entry.path(), sample / "game"), ToGameText(ReadFile(entry.path())));
    }

    // Pictures.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) Die("SDL start-up failed");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const std::string fontFile = FindFont();
    TTF_Font* small = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), 10);
    TTF_Font* large = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), 16);
    for (const auto& row : ReadTable(sample / "pictures.txt")) {
        // The fields are path, width, height, cell width, cell height and background; the rest is
        // the label, joined by single blanks. Without one the file's stem serves. Cell sizes of 0
        // give one frame round the whole picture.
        if (row.size() < 6) Die("pictures.txt: short line for " + row[0]);
        std::string label = row.size() > 6 ? row[6] : fs::path(row[0]).stem().string();
        for (size_t i = 7; i < row.size(); ++i) label += " " + row[i];
        SDL_Surface* s = DrawPicture(std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4]), row[5],
                                     label, small, large);
        const fs::path rel = row[0];
        // Only paths whose first folder is "cg" are enciphered; other pictures are saved plain at
        // their own path.
        if (rel.begin()->string() == "cg") {
            const fs::path plain = staging / rel;
            SavePicture(s, plain);
            Encipher(plain, out / "qvcg", password);
        } else {
            SavePicture(s, out / rel);
        }
        SDL_FreeSurface(s);
    }
    // Fonts have to be closed before TTF_Quit shuts the library down.
    if (small) TTF_CloseFont(small);
    if (large) TTF_CloseFont(large);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();

    // Sounds, tunes and voice clips.
    for (const auto& row : ReadTable(sample / "sounds.txt")) {
        if (row.size() < 4) Die("sounds.txt: short line for " + row[0]);
        const fs::path rel = row[0];
        const std::string& kind = row[1];
        // Music and loops hold their level from end to end, while effects and voices fade out.
        const std::string wav = SynthesizeWav(std::stod(row[2]), std::stod(row[3]), kind == "loop" || kind == "music");
        if (kind == "effect" || kind == "loop") {
            const fs::path plain = staging / rel;
            WriteFile(plain, wav);
            Encipher(plain, out / "qvdef", password);
        } else if (kind == "music" || kind == "voice") {
            // The ending is added, not replaced: "bgm/a.ogg" is staged as "bgm/a.ogg.wav".
            const fs::path source = staging / (rel.string() + ".wav");
            WriteFile(source, wav);
            fs::create_directories((out / rel).parent_path());
            // The container is named with -f, so the output's ending need not be one ffmpeg knows.
            // -nostdin keeps ffmpeg from reading the terminal.
            Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source.string(), "-c:a",
                 kind == "music" ? "libvorbis" : "wmav2", "-f", kind == "music" ? "ogg" : "asf", (out / rel).string()});
        } else {
            Die("sounds.txt: unknown kind " + kind);
        }
    }
    // Has to come before the walk below, or the staged files would be listed among the finished
    // ones.
    fs::remove_all(staging);
    // The original's folders are Windows folders: two names that differ only by case are one file there.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        names.push_back(rt::LowerAscii(fs::relative(entry.path(), out).string()));
    // Sorting brings equal names together, which adjacent_find relies on. Folders are listed too,
    // so "Bgm" beside "bgm" also stops the build.
    std::sort(names.begin(), names.end());
    if (auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end())
        Die("two files named " + *twin + " but for case");
    std::cout << "sample game folder made in " << out.string() << "\n";
    return 0;
}
