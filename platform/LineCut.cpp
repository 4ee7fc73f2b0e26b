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

// The byte `count` characters after `at`, or the text's end.
size_t Skip(std::string_view text, size_t at, size_t count) {
    for (size_t i = 0; i < count && at < text.size(); ++i) at = rt::NextCharOffset(text, at);
    return at;
}

// The byte `count` characters before `at`, or the text's start.
size_t Back(std::string_view text, size_t at, size_t count) {
    for (size_t i = 0; i < count && at > 0; ++i) {
        do --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    }
    return at;
}

}  // namespace

void LineCut::SetFont(TTF_Font* font) {
    font_ = font;
    measured_ = {};
}

size_t LineCut::Reach(std::string_view line, size_t at, int reach, int slack) const {
    for (int pen = 0; at < line.size() && pen < reach;) {
        const size_t next = rt::NextCharOffset(line, at);
        int advance = 0;
        if (TTF_GlyphMetrics32(font_, CharacterAt(line, at, next), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
            pen += advance + slack;
        at = next;
    }
    return at;
}

int LineCut::SizeOf(std::string_view text) const {
    int width = 0;
    return TTF_SizeUTF8(font_, std::string(text).c_str(), &width, nullptr) == 0 ? width : 0;
}

int LineCut::Width(std::string_view line) { return WidthOf(Recent(line)); }

int LineCut::WidthOf(Measured& seen) const {
    if (seen.width < 0) seen.width = SizeOf(seen.line);
    return seen.width;
}

// The first character is looked for by the advances counted a pixel longer each, so that it lies before the
// margin; SDL_ttf's measures then place it exactly: the whole line's picture less the picture of the rest of
// the line from there is where that rest begins in the whole line, its kerning with the character before and
// a glyph that begins left of its pen position included. The last character is looked for by the advances
// counted a pixel shorter each (the layout may place the next glyph up to a pixel nearer), and two more.
LineCut::Span LineCut::Visible(std::string_view line, int from, int to) {
    const int margin = 2 * TTF_FontHeight(font_);
    const int target = from - margin;
    const auto lastFor = [&](size_t first, int column) {
        return Skip(line, Reach(line, first, to + margin - column, -1), kCharactersPastTheReach);
    };
    if (target <= 0) return Span{0, lastFor(0, 0), 0, to + margin};
    Measured& seen = Recent(line);
    if (!seen.spanKnown || seen.spanFrom != from || seen.spanTo != to) {
        const int whole = WidthOf(seen);
        size_t first = Back(line, Reach(line, 0, target, 1), kCharactersPastTheReach);
        int column = whole - SizeOf(line.substr(first));
        while (column > target && first > 0) {
            first = Back(line, first, kCharactersPastTheReach);
            column = whole - SizeOf(line.substr(first));
        }
        seen.span = Span{first, lastFor(first, column), column, to + margin};
        seen.spanKnown = true;
        seen.spanFrom = from;
        seen.spanTo = to;
    }
    return seen.span;
}

size_t LineCut::Longer(std::string_view line, const Span& span) {
    size_t characters = 0;
    for (size_t at = span.first; at < span.last; at = rt::NextCharOffset(line, at)) ++characters;
    return Skip(line, span.last, std::max<size_t>(characters, 1));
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

LineCut::Measured& LineCut::Recent(std::string_view line) {
    auto seen = std::find_if(measured_.begin(), measured_.end(),
                             [&](const Measured& m) { return !m.line.empty() && line.starts_with(m.line); });
    if (seen == measured_.end()) {
        seen = std::min_element(measured_.begin(), measured_.end(),
                                [](const Measured& a, const Measured& b) { return a.lastUse < b.lastUse; });
        *seen = Measured{};
    }
    const std::string_view gained = line.substr(seen->line.size());
    if (!gained.empty()) {
        seen->rise = std::max(seen->rise, Rise(gained));
        seen->line.append(gained);
        seen->width = -1;
        seen->spanKnown = false;
        seen->spanRiseKnown = false;
    }
    seen->lastUse = ++uses_;
    return *seen;
}

int LineCut::Drop(std::string_view line, const Span& span) {
    if (span.first == 0 && span.last >= line.size()) return 0;
    Measured& seen = Recent(line);
    if (!seen.spanRiseKnown || seen.risenFirst != span.first || seen.risenLast != span.last) {
        seen.spanRise = Rise(line.substr(span.first, span.last - span.first));
        seen.spanRiseKnown = true;
        seen.risenFirst = span.first;
        seen.risenLast = span.last;
    }
    return seen.rise - seen.spanRise;
}

}  // namespace platform
