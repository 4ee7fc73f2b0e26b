// The sprite compositor: the sprite transform, sampling, colour modulation and the blend states, in integers.
#include "platform/Compositor.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How a source texel s (colour already modulated) meets the destination pixel d. The source factor is
// always the source alpha a:
// - Normal: s·a + d·(1 − a);
// - Additive: s·a + d, saturated;
// - InvSrcColor: s·a + d·(1 − s), channel by channel;
// - AlphaTest (alpha blending off): s where a > 0, opaque; nothing where a = 0.
enum class Blend { Normal, Additive, InvSrcColor, AlphaTest };

Blend BlendOf(const DrawRecord& draw) {
    if (!draw.alphaBlend) return Blend::AlphaTest;
    switch (draw.destBlend) {
        case DestBlend::InvSrcAlpha:
            return Blend::Normal;
        case DestBlend::One:
            return Blend::Additive;
        case DestBlend::InvSrcColor:
            return Blend::InvSrcColor;
    }
    return Blend::Normal;
}

constexpr uint32_t kLanes = 0x00FF00FFu;  // red and blue, or alpha and green after a shift by 8

// x / 255 rounded to nearest, exact for 0 ≤ x ≤ 255 · 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The same in both 16-bit lanes of kLanes at once.
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

inline uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// Each channel of the texel times the colour's (each / 255).
inline uint32_t Modulate(uint32_t t, uint32_t c) {
    return Div255(Channel(t, 24) * Channel(c, 24)) << 24 | Div255(Channel(t, 16) * Channel(c, 16)) << 16 |
           Div255(Channel(t, 8) * Channel(c, 8)) << 8 | Div255(Channel(t, 0) * Channel(c, 0));
}

template <Blend B>
inline void Put(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if constexpr (B == Blend::InvSrcColor) {
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const uint32_t sc = Channel(s, shift);
            out |= Div255(sc * a + Channel(d, shift) * (255 - sc)) << shift;
        }
        d = out;
    } else {
        if (a == 0) return;
        if constexpr (B == Blend::AlphaTest) {
            d = s;
        } else if constexpr (B == Blend::Normal) {
            if (a == 255) {
                d = s;
                return;
            }
            const uint32_t rest = 255 - a;
            const uint32_t rb = Div255Lanes((s & kLanes) * a + (d & kLanes) * rest);
            const uint32_t g = Div255(Channel(s, 8) * a + Channel(d, 8) * rest);
            d = rb | g << 8;
        } else {  // Additive
            uint32_t rb = Div255Lanes((s & kLanes) * a) + (d & kLanes);
            const uint32_t carry = rb & 0x01000100u;
            rb = (rb | (carry - (carry >> 8))) & kLanes;
            const uint32_t g = std::min<uint32_t>(255, Div255(Channel(s, 8) * a) + Channel(d, 8));
            d = rb | g << 8;
        }
    }
}

// a + (b − a) · f / 256 in every channel, f in 0..255.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    const uint32_t ag = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ag;
}

// Texture coordinates in 32.32 fixed point: texel column (or row) = value >> 32.
constexpr double kOne = 4294967296.0;
constexpr int64_t kHalf = int64_t{1} << 31;

inline int ClampInt(int64_t v, int low, int high) { return static_cast<int>(std::clamp<int64_t>(v, low, high)); }

// The texel at (u, v) sampled by the picture's filter; u and v are inside the covered rectangle.
struct NearestSampler {
    const Picture& p;
    int left, top, right, bottom;  // the covered rectangle, right and bottom exclusive
    uint32_t operator()(int64_t u, int64_t v) const {
        const int x = ClampInt(u >> 32, left, right - 1);
        const int y = ClampInt(v >> 32, top, bottom - 1);
        return p.texels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    }
};

// Bilinear between the four texel centres around (u, v), the picture's edge texels repeated beyond it.
struct LinearSampler {
    const Picture& p;
    int left, top, right, bottom;
    uint32_t operator()(int64_t u, int64_t v) const {
        const int64_t su = u - kHalf, sv = v - kHalf;
        const int x0 = ClampInt(su >> 32, 0, p.width - 1), x1 = ClampInt((su >> 32) + 1, 0, p.width - 1);
        const int y0 = ClampInt(sv >> 32, 0, p.height - 1), y1 = ClampInt((sv >> 32) + 1, 0, p.height - 1);
        const auto fx = static_cast<uint32_t>((su >> 24) & 0xFF), fy = static_cast<uint32_t>((sv >> 24) & 0xFF);
        const uint32_t* row0 = p.texels.data() + static_cast<size_t>(y0) * static_cast<size_t>(p.width);
        const uint32_t* row1 = p.texels.data() + static_cast<size_t>(y1) * static_cast<size_t>(p.width);
        return Lerp(Lerp(row0[x0], row0[x1], fx), Lerp(row1[x0], row1[x1], fx), fy);
    }
};

// One row of a sprite that is neither scaled nor turned: texels one after the other, forwards or mirrored.
template <Blend B, bool Modulated>
void CopyRow(uint32_t* out, int count, const uint32_t* in, int step, uint32_t colour) {
    for (int i = 0; i < count; ++i, in += step) {
        uint32_t s = *in;
        if constexpr (B != Blend::InvSrcColor) {
            if ((s >> 24) == 0) continue;
        }
        if constexpr (Modulated) s = Modulate(s, colour);
        Put<B>(out[i], s);
    }
}

// One row of a scaled or turned sprite: count pixels from (u, v), stepping (du, dv) a pixel.
template <Blend B, bool Modulated, typename Sampler>
void SampleRow(uint32_t* out, int count, int64_t u, int64_t v, int64_t du, int64_t dv, const Sampler& sample,
               uint32_t colour) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        uint32_t s = sample(u, v);
        if constexpr (Modulated) s = Modulate(s, colour);
        Put<B>(out[i], s);
    }
}

// Calls work with the blend state and the colour's presence as template arguments.
template <typename Work>
void WithBlend(Blend blend, uint32_t colour, Work&& work) {
    auto pick = [&](auto modulated) {
        switch (blend) {
            case Blend::Normal:
                return work.template operator()<Blend::Normal, decltype(modulated)::value>();
            case Blend::Additive:
                return work.template operator()<Blend::Additive, decltype(modulated)::value>();
            case Blend::InvSrcColor:
                return work.template operator()<Blend::InvSrcColor, decltype(modulated)::value>();
            case Blend::AlphaTest:
                return work.template operator()<Blend::AlphaTest, decltype(modulated)::value>();
        }
    };
    if (colour == 0xFFFFFFFFu) {
        pick(std::false_type{});
    } else {
        pick(std::true_type{});
    }
}

// Pixels x of a row whose texture coordinate t(x) = base + (x − first) · step lies in [low, high), narrowed
// from [x0, x1); covered(x) decides the ends exactly.
template <typename Covered>
void NarrowSpan(double base, double step, int first, double low, double high, int& x0, int& x1,
                const Covered& covered) {
    if (x0 >= x1) return;
    if (step == 0) {
        if (!(base >= low && base < high)) x1 = x0;
        return;
    }
    double from = first + (low - base) / step, to = first + (high - base) / step;
    if (from > to) std::swap(from, to);
    if (!(from < x1 + 1.0) || !(to > x0 - 1.0)) {
        x1 = x0;
        return;
    }
    x0 = std::max(x0, static_cast<int>(std::floor(from)));
    x1 = std::min(x1, static_cast<int>(std::ceil(to)) + 1);
    while (x0 < x1 && !covered(x0)) ++x0;
    while (x1 > x0 && !covered(x1 - 1)) --x1;
}

}  // namespace

Compositor::Compositor() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

void Compositor::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

void Compositor::DrawPicture(const Picture& picture, int x, int y, uint32_t colour, PixelRect clip) {
    const int left = std::max({clip.left, x, 0}), right = std::min({clip.right, x + picture.width, kWidth});
    const int top = std::max({clip.top, y, 0}), bottom = std::min({clip.bottom, y + picture.height, kHeight});
    if (left >= right || top >= bottom) return;
    WithBlend(Blend::Normal, colour, [&]<Blend B, bool Modulated>() {
        for (int row = top; row < bottom; ++row) {
            const uint32_t* in = picture.texels.data() + static_cast<size_t>(row - y) * picture.width + (left - x);
            CopyRow<B, Modulated>(&pixels_[static_cast<size_t>(row) * kWidth + left], right - left, in, 1, colour);
        }
    });
}

void Compositor::DrawSprite(const Picture& picture, const DrawRecord& draw) {
    // The part of the source rectangle inside the picture; its texels stay where the whole rectangle puts
    // them.
    const int left = std::clamp(std::min(draw.srcLeft, draw.srcRight), 0, picture.width);
    const int right = std::clamp(std::max(draw.srcLeft, draw.srcRight), 0, picture.width);
    const int top = std::clamp(std::min(draw.srcTop, draw.srcBottom), 0, picture.height);
    const int bottom = std::clamp(std::max(draw.srcTop, draw.srcBottom), 0, picture.height);
    if (left >= right || top >= bottom) return;
    const double scaleX = draw.scaleX, scaleY = draw.scaleY, rotation = draw.rotation;
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(rotation) || scaleX == 0 || scaleY == 0)
        return;
    const Blend blend = BlendOf(draw);
    if (blend == Blend::AlphaTest && (draw.colour >> 24) == 0) return;  // every texel fails the alpha test

    // Neither scaled nor turned: pixel x shows texel column srcLeft + (x − destX), or srcLeft + destX − x − 1
    // mirrored, whatever the filter (pixel centres fall on texel centres).
    if (rotation == 0 && std::abs(scaleX) == 1 && std::abs(scaleY) == 1) {
        const int stepX = scaleX > 0 ? 1 : -1, stepY = scaleY > 0 ? 1 : -1;
        const int originX = stepX > 0 ? draw.destX - draw.srcLeft : draw.destX + draw.srcLeft - 1;
        const int originY = stepY > 0 ? draw.destY - draw.srcTop : draw.destY + draw.srcTop - 1;
        // Texel column t lands on pixel originX + stepX · t.
        const int x0 = std::max(0, stepX > 0 ? originX + left : originX - right + 1);
        const int x1 = std::min(kWidth, stepX > 0 ? originX + right : originX - left + 1);
        const int y0 = std::max(0, stepY > 0 ? originY + top : originY - bottom + 1);
        const int y1 = std::min(kHeight, stepY > 0 ? originY + bottom : originY - top + 1);
        if (x0 >= x1 || y0 >= y1) return;
        WithBlend(blend, draw.colour, [&]<Blend B, bool Modulated>() {
            for (int y = y0; y < y1; ++y) {
                const int texelY = (y - originY) * stepY, texelX = (x0 - originX) * stepX;
                const uint32_t* in = picture.texels.data() + static_cast<size_t>(texelY) * picture.width + texelX;
                CopyRow<B, Modulated>(&pixels_[static_cast<size_t>(y) * kWidth + x0], x1 - x0, in, stepX,
                                      draw.colour);
            }
        });
        return;
    }

    // A texel at (u, v) from the rectangle's top-left corner lands at R · ((u·scaleX, v·scaleY) − c) + c + d.
    // Inverted: for a pixel centre p, q = p − c − d, u = ((R⁻¹ q) + c).x / scaleX, and likewise v.
    const double cosA = std::cos(rotation), sinA = std::sin(rotation);
    const double cx = draw.centreX, cy = draw.centreY, dx = draw.destX, dy = draw.destY;
    auto screenX = [&](double u, double v) { return cosA * (u * scaleX - cx) - sinA * (v * scaleY - cy) + cx + dx; };
    auto screenY = [&](double u, double v) { return sinA * (u * scaleX - cx) + cosA * (v * scaleY - cy) + cy + dy; };
    const double ua = left - draw.srcLeft, ub = right - draw.srcLeft, va = top - draw.srcTop, vb = bottom - draw.srcTop;
    const double xs[4] = {screenX(ua, va), screenX(ub, va), screenX(ua, vb), screenX(ub, vb)};
    const double ys[4] = {screenY(ua, va), screenY(ub, va), screenY(ua, vb), screenY(ub, vb)};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    if (!(maxX > 0 && minX < kWidth && maxY > 0 && minY < kHeight)) return;  // wholly outside (or not finite)
    const int bx0 = std::max(0, static_cast<int>(std::floor(minX - 0.5)));
    const int bx1 = std::min(kWidth, static_cast<int>(std::ceil(maxX - 0.5)) + 1);
    const int by0 = std::max(0, static_cast<int>(std::floor(minY - 0.5)));
    const int by1 = std::min(kHeight, static_cast<int>(std::ceil(maxY - 0.5)) + 1);

    // Texture coordinates (texels of the picture) change by (du, dv) from one pixel to the next in a row.
    const double du = cosA / scaleX, dv = -sinA / scaleY;
    auto fixed = [](double t) { return std::abs(t) < 1048576.0 ? std::llround(t * kOne) : int64_t{0}; };
    const int64_t duFixed = fixed(du), dvFixed = fixed(dv);
    const NearestSampler nearest{picture, left, top, right, bottom};
    const LinearSampler linear{picture, left, top, right, bottom};
    WithBlend(blend, draw.colour, [&]<Blend B, bool Modulated>() {
        for (int y = by0; y < by1; ++y) {
            const double qy = y + 0.5 - cy - dy, qx = bx0 + 0.5 - cx - dx;
            const double u0 = draw.srcLeft + (qx * cosA + qy * sinA + cx) / scaleX;
            const double v0 = draw.srcTop + (-qx * sinA + qy * cosA + cy) / scaleY;
            auto covered = [&](int x) {
                const double u = u0 + (x - bx0) * du, v = v0 + (x - bx0) * dv;
                return u >= left && u < right && v >= top && v < bottom;
            };
            int x0 = bx0, x1 = bx1;
            NarrowSpan(u0, du, bx0, left, right, x0, x1, covered);
            NarrowSpan(v0, dv, bx0, top, bottom, x0, x1, covered);
            if (x0 >= x1) continue;
            const int64_t u = std::llround((u0 + (x0 - bx0) * du) * kOne);
            const int64_t v = std::llround((v0 + (x0 - bx0) * dv) * kOne);
            uint32_t* out = &pixels_[static_cast<size_t>(y) * kWidth + x0];
            if (picture.filter == TextureFilter::Linear) {
                SampleRow<B, Modulated>(out, x1 - x0, u, v, duFixed, dvFixed, linear, draw.colour);
            } else {
                SampleRow<B, Modulated>(out, x1 - x0, u, v, duFixed, dvFixed, nearest, draw.colour);
            }
        }
    });
}

}  // namespace platform
