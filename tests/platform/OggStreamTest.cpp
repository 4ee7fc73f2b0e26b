// Finding a file's Ogg stream by its pages: where it starts and ends around junk, and how little is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "SoundFiles.h"
#include "platform/OggStream.h"
#include "runtime/Paths.h"

namespace platform {
namespace {

// A one-second 440 Hz tone in seven pages: the two header pages, then five of sound, the last at 4359.
const std::string& Tone() {
    static const std::string tone = [] {
        std::string bytes;
        rt::ReadWholeFile(soundfiles::ToneFixture(), bytes);
        return bytes;
    }();
    return tone;
}
constexpr size_t kToneSize = 4625;
constexpr size_t kSecondPage = 58, kThirdPage = 3361, kLastPage = 4359;

std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    return bytes;
}

TEST(OggStreamTest, TheFixtureIsTheToneOfSevenPages) {
    ASSERT_EQ(Tone().size(), kToneSize);
    EXPECT_EQ(Tone().compare(kLastPage, 4, "OggS"), 0);
    EXPECT_EQ(ReadOggStream(Tone()).bytes, Tone());
}

TEST(OggStreamTest, StreamLiesFromTheFirstPageToTheLastWholeValidOne) {
    const std::string& tone = Tone();
    struct Case {
        const char* what;
        std::string bytes;
        size_t start, end;  // end == start: no stream
    } cases[] = {
        {"the tune alone", tone, 0, kToneSize},
        {"zeros after it", tone + std::string(300000, '\0'), 0, kToneSize},
        {"a capture pattern and junk after it", tone + "OggS" + std::string(100, '\x7f'), 0, kToneSize},
        {"a copy of its first header after it", tone + tone.substr(0, 40), 0, kToneSize},
        {"the last page cut short", tone.substr(0, kToneSize - 10), 0, kLastPage},
        {"the last page without its body", tone.substr(0, kLastPage + 30), 0, kLastPage},
        {"a byte of the last page damaged", Flipped(tone, kLastPage + 100), 0, kLastPage},
        {"the third page's checksum damaged: the walk goes on after it", Flipped(tone, kThirdPage + 22), 0, kToneSize},
        {"the third page of another version", Flipped(tone, kThirdPage + 4), 0, kToneSize},
        {"a damaged page, then zeros", Flipped(tone, kThirdPage + 22) + std::string(300000, '\0'), 0, kToneSize},
        {"a damaged page, then more junk than is read at a time before the rest",
         tone.substr(0, kThirdPage) + std::string(kOggReadBlock + 1000, '\0') + tone.substr(kThirdPage), 0,
         kThirdPage},
        {"two tunes chained", tone + tone, 0, 2 * kToneSize},
        {"all zeros", std::string(1 << 20, '\0'), 0, 0},
        {"empty", "", 0, 0},
        {"the first page cut short", tone.substr(0, 40), 0, 0},
        {"the first page damaged: the search finds the second", Flipped(tone, 30), kSecondPage, kToneSize},
        {"1000 bytes of 'O' before it", std::string(1000, 'O') + tone, 1000, 1000 + kToneSize},
        {"junk before it up to the last place searched", std::string(kFirstPageWithin - 1, '\0') + tone,
         kFirstPageWithin - 1, kFirstPageWithin - 1 + kToneSize},
        {"junk before it past the place searched", std::string(kFirstPageWithin, '\0') + tone, 0, 0},
        {"junk before and after it", std::string(500, 'x') + tone + std::string(500, 'x'), 500, 500 + kToneSize},
    };
    for (const Case& c : cases) {
        const OggStream stream = ReadOggStream(c.bytes);
        EXPECT_EQ(stream.start, c.start) << c.what;
        EXPECT_EQ(stream.bytes.size(), c.end - c.start) << c.what;
        EXPECT_TRUE(c.bytes.compare(c.start, c.end - c.start, stream.bytes) == 0) << c.what;
    }
}

// A source of the given bytes followed by `padding` zeros that are made as they are read, counting the
// bytes handed out.
struct PaddedSource {
    std::string_view head;
    uint64_t padding;
    uint64_t position = 0;
    uint64_t handedOut = 0;

    size_t operator()(char* into, size_t size) {
        size_t n = 0;
        while (n < size && position < head.size() + padding) {
            if (position < head.size()) {
                const size_t part = std::min(size - n, static_cast<size_t>(head.size() - position));
                std::memcpy(into + n, head.data() + position, part);
                n += part;
                position += part;
            } else {
                const size_t part = static_cast<size_t>(std::min<uint64_t>(size - n, head.size() + padding - position));
                std::memset(into + n, 0, part);
                n += part;
                position += part;
            }
        }
        handedOut += n;
        return n;
    }
};

TEST(OggStreamTest, JunkIsReadAtMostABlockFar) {
    constexpr uint64_t kTwoGiB = uint64_t{2} << 30;
    PaddedSource padded{Tone(), kTwoGiB};
    const OggStream stream = ReadOggStream([&](char* into, size_t size) { return padded(into, size); });
    EXPECT_EQ(stream.bytes, Tone());
    EXPECT_LE(padded.handedOut, kToneSize + kOggReadBlock);

    PaddedSource zeros{"", kTwoGiB};
    EXPECT_TRUE(ReadOggStream([&](char* into, size_t size) { return zeros(into, size); }).bytes.empty());
    EXPECT_LE(zeros.handedOut, kFirstPageWithin + kOggReadBlock);  // the search and one page more
}

// The bytes this process has read from files so far (its "rchar"), 0 when the system does not tell.
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        uint64_t value = 0;
        io >> value;
        if (field == "rchar:") return value;
    }
    return 0;
}

// A file with 2 GiB after its stream is read a block past the stream at most; what is no plain file (missing,
// a folder, a FIFO that no one writes) gives no stream, at once.
TEST(OggStreamTest, FileIsReadOnlyAsFarAsItsStream) {
    soundfiles::TempFolder folder("ogg-stream-test");
    const std::filesystem::path padded = folder.path / "padded.ogg";
    std::ofstream(padded, std::ios::binary) << Tone();
    std::filesystem::resize_file(padded, kToneSize + (uint64_t{2} << 30));  // sparse: nothing is written
    const uint64_t before = BytesReadSoFar();
    EXPECT_EQ(ReadOggStreamFile(padded).bytes, Tone());
    const uint64_t read = BytesReadSoFar() - before;
    if (before > 0) {
        EXPECT_LE(read, kToneSize + kOggReadBlock + 4096) << "bytes read past the stream";
    }

    const std::filesystem::path fifo = folder.path / "fifo.ogg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& none : {folder.path / "none.ogg", folder.path, fifo})
        EXPECT_TRUE(ReadOggStreamFile(none).bytes.empty()) << none;
}

}  // namespace
}  // namespace platform
