// The pictures of rendered text lines kept for reuse, by text and colour: least recently used first out,
// within a bound in entries and one in bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "platform/Compositor.h"

namespace platform {

class TextPictureCache {
public:
    TextPictureCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

    // The picture kept for the text in the colour, now the most recently used; null when there is none.
    const Picture* Find(std::string_view text, uint32_t rgb);
    // Keeps the picture as the most recently used. The least recently used are dropped first, as long as the
    // entries or the bytes would exceed their bounds; beforeDrop is called once before the first of them
    // goes (queued draws may still show it). A picture larger than the byte bound on its own is kept alone.
    const Picture* Keep(std::string_view text, uint32_t rgb, Picture picture, const std::function<void()>& beforeDrop);
    void Clear();

    size_t Entries() const { return entries_.size(); }
    size_t Bytes() const { return bytes_; }  // the texels and the texts of the pictures kept

private:
    struct Entry {
        std::string text;
        uint32_t rgb = 0;
        Picture picture;
    };
    static size_t BytesOf(const Entry& entry);

    size_t maxEntries_;
    size_t maxBytes_;
    std::list<Entry> entries_;  // most recently used first; a picture stays where it is while it is kept
    size_t bytes_ = 0;
};

}  // namespace platform
