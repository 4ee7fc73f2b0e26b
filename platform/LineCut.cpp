#include "platform/LineCut.h"

#include <algorithm>

#include "runtime/Text.h"

namespace platform {

constexpr int kCharactersPastTheReach = 2;

void LineCut::SetFont(TTF_Font* font) {
    font_ = font;
    measured_ = {};
}

size_t LineCut::Reach(std::string_view line, size_t at, int reach, int slack) const {
    for (int pen = 0; at < line.size() && pen < reach; at = rt::NextCharOffset(line, at)) {
        int advance = 0;
        if (TTF_GlyphMetrics32(font_, rt::CharAt(line, at), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
            pen += advance + slack;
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
        return rt::NextCharOffset(line, Reach(line, first, to + margin - column, -1), kCharactersPastTheReach);
    };
    if (target <= 0) return Span{0, lastFor(0, 0), 0, to + margin};
    Measured& seen = Recent(line);
    if (!seen.spanKnown || seen.spanFrom != from || seen.spanTo != to) {
        const int whole = WidthOf(seen);
        size_t first = rt::PrevCharOffset(line, Reach(line, 0, target, 1), kCharactersPastTheReach);
        int column = whole - SizeOf(line.substr(first));
        while (column > target && first > 0) {
            first = rt::PrevCharOffset(line, first, kCharactersPastTheReach);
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
    const size_t characters = rt::CharCount(line.substr(span.first, span.last - span.first));
    return rt::NextCharOffset(line, span.last, std::max<size_t>(characters, 1));
}

int LineCut::Rise(std::string_view text) const {
    const int ascent = TTF_FontAscent(font_);
    int rise = 0;
    for (size_t at = 0; at < text.size(); at = rt::NextCharOffset(text, at)) {
        int top = 0;
        if (TTF_GlyphMetrics32(font_, rt::CharAt(text, at), nullptr, nullptr, nullptr, &top, nullptr) == 0)
            rise = std::max(rise, top - ascent);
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
