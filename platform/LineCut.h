// Which part of a text line SDL_ttf has to render when only some of its columns can be seen. SDL_ttf renders
// a line into one picture as wide as the whole line, so a line far wider than the back buffer would cost its
// whole width, in time and memory, every time it is drawn; the characters about the columns seen are enough.
#pragma once
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class LineCut {
public:
    // The bytes [first, last) of a line to render, and where their picture lies in the whole line's picture.
    struct Span {
        size_t first = 0, last = 0;
        int column = 0;  // the column of the whole line's picture the span's picture begins at
        int reach = 0;   // the column the span's picture has to reach: the last one seen and a margin
    };

    void SetFont(TTF_Font* font);

    // The width of the line's whole picture, measured without rendering it.
    int Width(std::string_view line);
    // The part of the line to render for the columns [from, to) of its whole picture to be seen as they are
    // there: from a margin of two font heights before `from` to one after `to`. The margins hold what the cut
    // changes: glyphs that begin left of their pen position, ink reaching into a neighbour, and the kerning
    // and shaping of the characters at either cut. The span's picture begins exactly at its column (SDL_ttf's
    // measures of the whole line and of the rest of it from the span's first character tell it); its end is
    // a guess from the glyphs' advances, which may fall short of the reach.
    Span Visible(std::string_view line, int from, int to);
    // The span with twice as many characters (or up to the line's end), for a picture short of its reach.
    static size_t Longer(std::string_view line, const Span& span);
    // How many pixels lower the span lies in the picture of the whole line than in its own: SDL_ttf moves a
    // whole line down by as much as its tallest glyph rises above the font's ascent.
    int Drop(std::string_view line, const Span& span);

private:
    // Lines measured lately: a line that grows (a typewriter's) is measured again only in what it gained.
    struct Measured {
        std::string line;
        int rise = 0;
        int width = -1;  // of the whole line, -1 until it is needed
        // The span last found for columns seen from a cut on the left, and the rise of the last span dropped.
        bool spanKnown = false;
        int spanFrom = 0, spanTo = 0;
        Span span;
        bool spanRiseKnown = false;
        size_t risenFirst = 0, risenLast = 0;
        int spanRise = 0;
        uint64_t lastUse = 0;
    };
    Measured& Recent(std::string_view line);
    int WidthOf(Measured& seen) const;
    // The byte at which the pen, from `at`, first reaches `reach` pixels, counting each advance `slack`
    // pixels longer than the glyph metrics give; the line's end when it does not reach so far.
    size_t Reach(std::string_view line, size_t at, int reach, int slack) const;
    int Rise(std::string_view text) const;  // of the tallest glyph of the text, 0 when none rises
    int SizeOf(std::string_view text) const;  // SDL_ttf's width of the text's picture

    TTF_Font* font_ = nullptr;
    std::array<Measured, 4> measured_{};
    uint64_t uses_ = 0;
};

}  // namespace platform
