#include "platform/LineCut.h"

#include <algorithm>

#include "runtime/Text.h"

namespace platform {

namespace {

constexpr int kCharactersPastTheReach = 2;

// The character of the UTF-8 bytes [at, next), U+FFFD for a broken one.
uint32_t CharacterAt(std::string_view text, size_t at, size_t next) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = next - at;
    if (lead < 0x80) return lead;
    const int payloadBits = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 4 : lead >= 0xC0 ? 5 : 0;
    const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (payloadBits == 0 || length != expected) return 0xFFFD;
    uint32_t character = lead & ((1u << payloadBits) - 1);
    for (size_t i = at + 1; i < next; ++i) character = character << 6 | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    return character;
}

}  // namespace

void LineCut::SetFont(TTF_Font* font) {
    font_ = font;
    measured_ = {};
}

size_t LineCut::Guess(std::string_view line, int reach) const {
    int pen = 0;
    int past = 0;
    for (size_t at = 0; at < line.size();) {
        if (pen >= reach && past++ == kCharactersPastTheReach) return at;
        const size_t next = rt::NextCharOffset(line, at);
        int advance = 0;
        // The advance is rounded up; the line's layout may place the next glyph up to a pixel nearer.
        if (TTF_GlyphMetrics32(font_, CharacterAt(line, at, next), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
            pen += advance - 1;
        at = next;
    }
    return line.size();
}

size_t LineCut::Longer(std::string_view line, size_t bytes) {
    size_t characters = 0;
    for (size_t at = 0; at < bytes; at = rt::NextCharOffset(line, at)) ++characters;
    size_t at = bytes;
    for (size_t i = 0; i < std::max<size_t>(characters, 1) && at < line.size(); ++i) at = rt::NextCharOffset(line, at);
    return at;
}

int LineCut::Rise(std::string_view text) const {
    const int ascent = TTF_FontAscent(font_);
    int rise = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t next = rt::NextCharOffset(text, at);
        int top = 0;
        if (TTF_GlyphMetrics32(font_, CharacterAt(text, at, next), nullptr, nullptr, nullptr, &top, nullptr) == 0)
            rise = std::max(rise, top - ascent);
        at = next;
    }
    return rise;
}

int LineCut::LineRise(std::string_view line) {
    auto seen = std::find_if(measured_.begin(), measured_.end(),
                             [&](const Measured& m) { return !m.line.empty() && line.starts_with(m.line); });
    if (seen == measured_.end()) {
        seen = std::min_element(measured_.begin(), measured_.end(),
                                [](const Measured& a, const Measured& b) { return a.lastUse < b.lastUse; });
        *seen = Measured{};
    }
    const std::string_view gained = line.substr(seen->line.size());
    seen->rise = std::max(seen->rise, Rise(gained));
    seen->line.append(gained);
    seen->lastUse = ++uses_;
    return seen->rise;
}

int LineCut::Drop(std::string_view line, size_t bytes) {
    if (bytes >= line.size()) return 0;
    return LineRise(line) - Rise(line.substr(0, bytes));
}

}  // namespace platform
