// Finding the Ogg stream in a file's bytes by walking its pages, so junk around it is never read far.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Where the stream lies: its first page begins within the first 64 KiB of the file (kFirstPageWithin),
// exactly as far as libvorbisfile searches for it (junk before it is skipped; a file whose first page
// starts later is no tune to it either). From there the stream runs page after page and ends before the
// first bytes that are no whole, valid page: capture pattern "OggS", structure version 0, the header,
// segment table and body all there and the page's checksum right. So junk after the last page, a page cut
// short and the end of the file all end it. After a damaged page the stream goes on at the next valid page
// found among the bytes read already (the decoder skips what lies between, as it always did); the pages are
// looked for no further, as that search is what costs libvorbisfile a scan of all the junk.
constexpr size_t kFirstPageWithin = 64 * 1024;

struct OggStream {
    uint64_t start = 0;  // offset of the first page in the source
    std::string bytes;   // the pages, from the first to the last valid one; empty when none was found
};

// Reads up to size bytes of the source into `into`, the next ones each call; fewer only at its end.
using ReadNextBytes = std::function<size_t(char* into, size_t size)>;

// The stream of a source read in order. Reads blocks of kOggReadBlock bytes, at most one block past the
// stream's end (and only its first 64 KiB and one page more when it holds no page there).
constexpr size_t kOggReadBlock = 256 * 1024;
OggStream ReadOggStream(const ReadNextBytes& read);
OggStream ReadOggStream(std::string_view bytes);
// The stream of a file (its bytes empty when the file is no plain file, cannot be read or holds no stream).
OggStream ReadOggStreamFile(const std::filesystem::path& file);

}  // namespace platform

