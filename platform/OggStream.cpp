// Finding the Ogg stream in a file's bytes by walking its pages, so junk around it is never read far.
#include "platform/OggStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <system_error>

#include "runtime/PlainFile.h"

namespace platform {

namespace {

constexpr size_t kHeaderSize = 27;           // capture pattern to segment count
constexpr size_t kSegmentCountAt = 26;
constexpr size_t kChecksumAt = 22;
constexpr size_t kMaxPageSize = kHeaderSize + 255 + 255 * 255;

constexpr std::array<uint32_t, 256> MakeChecksumTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kChecksumTable = MakeChecksumTable();

uint32_t AddToChecksum(uint32_t crc, const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kChecksumTable[((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

// The page's checksum, its own field taken as zero.
uint32_t PageChecksum(const unsigned char* page, size_t size) {
    constexpr unsigned char kZeros[4] = {};
    uint32_t crc = AddToChecksum(0, page, kChecksumAt);
    crc = AddToChecksum(crc, kZeros, sizeof kZeros);
    return AddToChecksum(crc, page + kChecksumAt + 4, size - kChecksumAt - 4);
}

uint32_t ReadLe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The source's bytes read so far, from its start, read on in blocks as the walk needs them.
class Source {
public:
    explicit Source(const ReadNextBytes& read) : read_(read) {}

    // Whether the bytes before end are there, reading on as needed.
    bool Holds(size_t end) {
        while (bytes.size() < end && !ended_) {
            const size_t held = bytes.size();
            const size_t want = std::max(kOggReadBlock, end - held);
            bytes.resize(held + want);
            const size_t got = std::min(read_(bytes.data() + held, want), want);
            bytes.resize(held + got);
            ended_ = got < want;
        }
        return bytes.size() >= end;
    }
    const unsigned char* At(size_t offset) const { return reinterpret_cast<const unsigned char*>(bytes.data()) + offset; }

    std::string bytes;

private:
    const ReadNextBytes& read_;
    bool ended_ = false;
};

// The size of the whole, valid page at the offset, or 0 when there is none.
size_t PageSizeAt(Source& source, size_t offset) {
    if (!source.Holds(offset + kHeaderSize)) return 0;
    if (std::memcmp(source.At(offset), "OggS", 4) != 0 || *source.At(offset + 4) != 0) return 0;
    const size_t segments = *source.At(offset + kSegmentCountAt);
    if (!source.Holds(offset + kHeaderSize + segments)) return 0;
    const unsigned char* table = source.At(offset + kHeaderSize);
    const size_t size = kHeaderSize + segments + std::accumulate(table, table + segments, size_t{0});
    if (!source.Holds(offset + size)) return 0;
    const unsigned char* page = source.At(offset);
    return PageChecksum(page, size) == ReadLe32(page + kChecksumAt) ? size : 0;
}

}  // namespace

OggStream ReadOggStream(const ReadNextBytes& read) {
    Source source(read);
    source.Holds(kFirstPageWithin + kMaxPageSize);
    size_t start = 0;
    const size_t searched = std::min(source.bytes.size(), kFirstPageWithin);
    while (start < searched && PageSizeAt(source, start) == 0) ++start;
    OggStream stream;
    if (start >= searched) return stream;
    size_t end = start;
    for (size_t walked = start;;) {
        while (const size_t page = PageSizeAt(source, walked)) end = walked += page;
        // A damaged page: the walk goes on at the next valid page among the bytes read already, as the
        // decoder skips what lies between; none there, and what follows is taken for junk.
        const size_t held = source.bytes.size();
        size_t next = walked + 1;
        while (next + kHeaderSize <= held && PageSizeAt(source, next) == 0) ++next;
        if (next + kHeaderSize > held) break;
        walked = next;
    }
    source.bytes.resize(end);
    source.bytes.erase(0, start);
    stream.start = start;
    stream.bytes = std::move(source.bytes);
    return stream;
}

OggStream ReadOggStream(std::string_view bytes) {
    size_t position = 0;
    return ReadOggStream([&](char* into, size_t size) {
        const size_t n = std::min(size, bytes.size() - position);
        std::memcpy(into, bytes.data() + position, n);
        position += n;
        return n;
    });
}

OggStream ReadOggStreamFile(const std::filesystem::path& file) {
    std::error_code error;
    const rt::PlainFile in = rt::OpenPlainFile(file, error);
    if (error) return {};
    // A read that fails part-way ends the file there, as its end would.
    return ReadOggStream([&](char* into, size_t size) { return rt::ReadUpTo(in.fd.Get(), into, size, error); });
}

}  // namespace platform
