// Which part of a text line SDL_ttf has to render when only what lies left of an edge can be seen. SDL_ttf
// renders a line into one picture as wide as the whole line, so a line far wider than the back buffer would
// cost its whole width, in time and memory, every time it changes; its first characters are enough.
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
    void SetFont(TTF_Font* font);

    // The bytes of the line's first characters whose advances (less a pixel each) add up to `reach` pixels,
    // and two characters more; the whole line when it does not reach that far.
    size_t Guess(std::string_view line, int reach) const;
    // The bytes of twice as many characters as the first `bytes` of the line hold (or the whole line).
    static size_t Longer(std::string_view line, size_t bytes);
    // How many pixels lower the first `bytes` of the line lie in the picture of the whole line than in their
    // own: SDL_ttf moves a whole line down by as much as its tallest glyph rises above the font's ascent.
    int Drop(std::string_view line, size_t bytes);

private:
    int Rise(std::string_view text) const;  // of the tallest glyph of the text, 0 when none rises
    int LineRise(std::string_view line);

    // Lines measured lately: a line that grows (a typewriter's) is measured again only in what it gained.
    struct Measured {
        std::string line;
        int rise = 0;
        uint64_t lastUse = 0;
    };
    TTF_Font* font_ = nullptr;
    std::array<Measured, 4> measured_{};
    uint64_t uses_ = 0;
};

}  // namespace platform
