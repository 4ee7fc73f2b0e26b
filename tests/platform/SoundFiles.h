// Sound files made for the sound tests: a wave file written directly, Ogg and WMA made by ffmpeg.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/vox.h"
#include "../support/Watchdog.h"

namespace soundfiles {

// A 16-bit mono PCM wave file holding a sine tone.
inline void WriteWave(const std::filesystem::path& file, double seconds = 0.2, int rate = 22050) {
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.1));
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    uint32_t dataBytes = frames * 2;
    o.write("RIFF", 4);
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, static_cast<uint32_t>(rate));
    put32(o, static_cast<uint32_t>(rate) * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

inline bool FfmpegAvailable() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

// A one-second 440 Hz tone encoded by ffmpeg with the given codec ("libvorbis", "wmav2"); false on failure.
inline bool EncodeTone(const std::filesystem::path& file, const std::string& codec, double seconds = 1) {
    std::filesystem::create_directories(file.parent_path());
    std::string command = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
                          " -c:a " + codec + " '" + file.string() + "' < /dev/null > /dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(file);
}

// A one-second tone of seven Ogg pages (4625 bytes), kept with the tests.
inline std::filesystem::path ToneFixture() {
    return std::filesystem::path(SIDEBRAWL_SOURCE_DIR) / "tests/platform/fixtures/tone.ogg";
}

// Tunes made of the tone with junk around it, written into a folder as NAME.ogg, and whether the music
// player plays each: junk after the last page is never read (2 GiB of it here, a sparse file), junk
// before the first page is skipped while the page starts in the first 64 KiB, as libvorbisfile does.
struct JunkTune {
    const char* name;
    bool playable;
};
inline std::vector<JunkTune> WriteJunkTunes(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::string tone;
    {
        std::ifstream in(ToneFixture(), std::ios::binary);
        tone.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const char* name, const std::string& bytes, uintmax_t zerosAfter = 0) {
        const fs::path file = folder / (std::string(name) + ".ogg");
        std::ofstream(file, std::ios::binary) << bytes;
        fs::resize_file(file, bytes.size() + zerosAfter);
    };
    write("junk-after", tone, uintmax_t{2} << 30);
    write("zeros", "", uintmax_t{64} << 20);
    write("junk-before", std::string(1000, 'x') + tone);
    write("far-junk-before", std::string(64 * 1024, '\0') + tone);
    write("last-page-cut", tone.substr(0, tone.size() - 10));
    return {{"junk-after", true}, {"zeros", false}, {"junk-before", true}, {"far-junk-before", false},
            {"last-page-cut", true}};
}

// Plays a junk tune as the stage music. A player that read on into the junk after a tune would spend many
// minutes in its 2 GiB; ten seconds are a thousand times what the load takes.
inline void PlayJunkTune(const char* name) {
    const support::Watchdog limit(std::string("PlayStageMusic(\"") + name + "\")", std::chrono::seconds(10));
    PlayStageMusic(name);
}

// A fresh folder under the system's temp folder, removed again by the destructor.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& stem) {
        path = std::filesystem::temp_directory_path() /
               (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace soundfiles
