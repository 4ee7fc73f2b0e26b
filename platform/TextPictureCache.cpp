/*
 * Entries sit in one list ordered by recency: a lookup scans from the front and moves a hit there,
 * while an insertion evicts from the back until the new entry fits.
 */
#include "platform/TextPictureCache.h"

#include <utility>

namespace platform {

size_t TextPictureCache::BytesOf(const Entry& entry) {
    return entry.text.size() + entry.picture.texels.size() * sizeof(uint32_t);
}

const Picture* TextPictureCache::Find(std::string_view text, uint32_t rgb) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->rgb != rgb || entry->text != text) continue;
        // Splicing relinks the node without moving its contents, so picture pointers handed out
        // earlier stay valid.
        entries_.splice(entries_.begin(), entries_, entry);
        return &entry->picture;
    }
    return nullptr;
}

const Picture* TextPictureCache::Keep(std::string_view text, uint32_t rgb, Picture picture,
                                      const std::function<void()>& beforeDrop) {
    Entry made{std::string(text), rgb, std::move(picture)};
    const size_t bytes = BytesOf(made);
    bool dropping = false;
    // With a bound of 100 bytes, 80 held and 30 arriving, 110 is too many and the last entry goes.
    while (!entries_.empty() && (entries_.size() >= maxEntries_ || bytes_ + bytes > maxBytes_)) {
        if (!dropping && beforeDrop) beforeDrop();
        dropping = true;
        bytes_ -= BytesOf(entries_.back());
        entries_.pop_back();
    }
    entries_.push_front(std::move(made));
    bytes_ += bytes;
    return &entries_.front().picture;
}

void TextPictureCache::Clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace platform
