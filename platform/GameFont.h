// The one font every text is drawn with (fontLarge): the file fontconfig gives for its family, opened at the
// game's size and style.
#pragma once
#include <SDL_ttf.h>

#include <string>

namespace platform {

// fontLarge, "ＭＳ Ｐ明朝" bold 13 points. At the 96 dots per inch the original ran at, 13 points are
// 13 × 96 / 72 = 17.3 pixels, which Windows rounds to a 17-pixel em; SDL_ttf sizes fonts at 72 dots per
// inch, so a size of 17 gives that 17-pixel em.
constexpr const char* kGameFontFamily = "IPAPMincho";
constexpr int kGameFontPixelSize = 17;

// The font file fontconfig gives for the family, and whether it has the game's Japanese characters (without
// the IPA fonts it answers with some other font, whose missing characters draw as boxes).
struct FontFile {
    std::string path;
    bool japanese = false;
};

FontFile FindGameFont();
// The file's font in bold at the game's size (SDL_ttf started); null when there is none.
TTF_Font* OpenGameFont(const FontFile& file);

}  // namespace platform
