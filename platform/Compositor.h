// The sprite compositor: every sprite and text line of a frame drawn into a 640 × 480 back buffer in memory,
// with the same integer arithmetic on every machine.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/DX3DM.h"
#include "platform/Recording.h"

namespace platform {

// A picture as the compositor samples it: ARGB texels row by row, the colour key already applied.
struct Picture {
    int width = 0;
    int height = 0;
    TextureFilter filter = TextureFilter::None;
    std::vector<uint32_t> texels;
};

// A rectangle of back-buffer pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class Compositor {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    Compositor();

    // Every pixel black.
    void Clear();

    // One sprite: the draw's source rectangle of the picture (clipped to the picture) through the sprite
    // transform, sampled nearest or linear as the picture says, its texels multiplied channel by channel by
    // the draw's colour and blended by the draw's blend state. Pixels are covered when their centre maps
    // into the rectangle; a draw that covers no pixel of the buffer does no work.
    void DrawSprite(const Picture& picture, const DrawRecord& draw);

    // A picture at (x, y), unscaled, alpha-blended with the colour, and only inside clip (the text path).
    void DrawPicture(const Picture& picture, int x, int y, uint32_t colour, PixelRect clip);

    // The back buffer, row by row, 0x??RRGGBB (the top byte means nothing).
    const uint32_t* Pixels() const { return pixels_.data(); }

private:
    std::vector<uint32_t> pixels_;
};

}  // namespace platform
