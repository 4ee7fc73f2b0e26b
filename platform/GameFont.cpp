/*
 * Asks fontconfig for the closest font file, then opens it through SDL_ttf; a failed search
 * travels as an empty path and ends as a null font.
 */
#include "platform/GameFont.h"

#include <fontconfig/fontconfig.h>

namespace platform {

FontFile FindGameFont() {
    FontFile file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kGameFontFamily));
    if (pattern == nullptr) return file;
    // FcFontMatch needs both substitutions done first, or its answer may be wrong.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    FcCharSet* characters = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        // Copied because the match owns this string, which dies with it below.
        file.path = reinterpret_cast<const char*>(path);
        // One kana and one kanji stand for the whole script.
        file.japanese = FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
                        FcCharSetHasChar(characters, 0x3042) && FcCharSetHasChar(characters, 0x6F22);  // あ 漢
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

TTF_Font* OpenGameFont(const FontFile& file) {
    // The caller must close the font returned.
    TTF_Font* font = file.path.empty() ? nullptr : TTF_OpenFont(file.path.c_str(), kGameFontPixelSize);
    if (font != nullptr) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

}  // namespace platform
