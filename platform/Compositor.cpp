// The sprite compositor: the sprite transform, sampling, colour modulation and the blend states, in integers,
// carried out over bands of rows on several threads.
#include "platform/Compositor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/PixelOps.h"
#include "platform/PixelRowsAvx2.h"

namespace platform {

namespace {

using pixel::Blend;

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

// Texture coordinates in 32.32 fixed point: texel column (or row) = value >> 32.
constexpr double kOne = 4294967296.0;

// To the nearest integer, halves to even (the processor's rounding, in one instruction where there is SSE2).
SIDEBRAWL_INLINE int64_t ToFixed(double texels) {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(texels * kOne));
#else
    return std::llrint(texels * kOne);
#endif
}
constexpr int64_t kHalf = int64_t{1} << 31;

SIDEBRAWL_INLINE int ClampInt(int64_t v, int low, int high) {
    return static_cast<int>(v < low ? low : v > high ? high : v);
}

// The texel a point (u, v) lies in; the point is inside the shown rectangle.
template <typename Ops>
struct NearestSampler {
    const uint32_t* texels;
    int width;
    SIDEBRAWL_INLINE typename Ops::Px operator()(int64_t u, int64_t v) const {
        return Ops::Widen(texels[(v >> 32) * width + (u >> 32)]);
    }
};

// Bilinear between the four texel centres around (u, v), the picture's edge texels repeated beyond it.
template <typename Ops>
struct LinearSampler {
    const uint32_t* texels;
    int width, height;
    SIDEBRAWL_INLINE typename Ops::Px operator()(int64_t u, int64_t v) const {
        const int64_t su = u - kHalf, sv = v - kHalf;
        const int64_t cu = su >> 32, cv = sv >> 32;
        const int x0 = ClampInt(cu, 0, width - 1), x1 = ClampInt(cu + 1, 0, width - 1);
        const int y0 = ClampInt(cv, 0, height - 1), y1 = ClampInt(cv + 1, 0, height - 1);
        const auto fx = static_cast<uint32_t>(su >> 24) & 0xFFu, fy = static_cast<uint32_t>(sv >> 24) & 0xFFu;
        const uint32_t* row0 = texels + static_cast<ptrdiff_t>(y0) * width;
        const uint32_t* row1 = texels + static_cast<ptrdiff_t>(y1) * width;
        return Ops::Bilinear(row0[x0], row0[x1], row1[x0], row1[x1], fx, fy);
    }
    // Whether the four texels around (u, v) all lie in the picture, so that none needs repeating.
    SIDEBRAWL_INLINE bool Inner(int64_t u, int64_t v) const {
        const int64_t column = (u - kHalf) >> 32, row = (v - kHalf) >> 32;
        return column >= 0 && column + 1 < width && row >= 0 && row + 1 < height;
    }
};

// The same where the four texels all lie in the picture, as they do inside a cell of a sheet.
template <typename Ops>
struct InnerLinearSampler {
    const uint32_t* texels;
    int width;
    SIDEBRAWL_INLINE typename Ops::Px operator()(int64_t u, int64_t v) const {
        const int64_t su = u - kHalf, sv = v - kHalf;
        const uint32_t* top = texels + (sv >> 32) * width + (su >> 32);
        const auto fx = static_cast<uint32_t>(su >> 24) & 0xFFu, fy = static_cast<uint32_t>(sv >> 24) & 0xFFu;
        return Ops::Bilinear(top, top + width, fx, fy);
    }
};

#if defined(__SSE2__)
using Pairs = pixel::Sse2Pairs;
template <typename Ops>
constexpr bool kInPairs = std::is_same_v<Ops, pixel::Sse2>;
#else
template <typename Ops>
constexpr bool kInPairs = false;
#endif

// One row of a sprite that is neither scaled nor turned: texels one after the other, forwards or mirrored.
template <typename Ops, Blend B, bool Modulated>
void CopyRow(uint32_t* out, int count, const uint32_t* in, int step, uint32_t argb) {
    const typename Ops::Px colour = Ops::Widen(argb);
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kInPairs<Ops>) {
        const Pairs::Px2 colours = Pairs::Join(colour, colour);
        for (; i + 4 <= count; i += 4, in += 4 * step) {
            const uint32_t t[4] = {in[0], in[step], in[2 * step], in[3 * step]};
            // Four clear texels change nothing (but under inverse source colour); four opaque ones of a plain
            // normal draw are copied.
            if constexpr (B != Blend::InvSrcColor) {
                if (((t[0] | t[1] | t[2] | t[3]) >> 24) == 0) continue;
            }
            if constexpr (B == Blend::Normal && !Modulated) {
                if (((t[0] & t[1] & t[2] & t[3]) >> 24) == 255) {
                    std::copy(t, t + 4, out + i);
                    continue;
                }
            }
            for (int k = 0; k < 4; k += 2) {
                Pairs::Px2 s = Pairs::Widen(t + k);
                if constexpr (Modulated) s = Pairs::Modulate(s, colours);
                Pairs::Put<B>(out + i + k, s);
            }
        }
    }
#endif
    for (; i < count; ++i, in += step) {
        const uint32_t t = *in;
        if constexpr (B != Blend::InvSrcColor) {
            if ((t >> 24) == 0) continue;
        }
        typename Ops::Px s = Ops::Widen(t);
        if constexpr (Modulated) s = Ops::Modulate(s, colour);
        Ops::template Put<B>(out[i], s);
    }
}

// One row of a scaled or turned sprite: count pixels from (u, v), stepping (du, dv) a pixel.
template <typename Ops, Blend B, bool Modulated, typename Sampler>
void SampleRow(uint32_t* out, int count, int64_t u, int64_t v, int64_t du, int64_t dv, const Sampler& sample,
               uint32_t argb) {
    const typename Ops::Px colour = Ops::Widen(argb);
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kInPairs<Ops>) {
        const Pairs::Px2 colours = Pairs::Join(colour, colour);
        for (; i + 2 <= count; i += 2, u += 2 * du, v += 2 * dv) {
            Pairs::Px2 s = Pairs::Join(sample(u, v), sample(u + du, v + dv));
            if constexpr (Modulated) s = Pairs::Modulate(s, colours);
            Pairs::Put<B>(out + i, s);
        }
    }
#endif
    for (; i < count; ++i, u += du, v += dv) {
        typename Ops::Px s = sample(u, v);
        if constexpr (Modulated) s = Ops::Modulate(s, colour);
        Ops::template Put<B>(out[i], s);
    }
}

// Calls work with the blend state and the colour's presence as template arguments.
template <typename Work>
void WithBlend(Blend blend, uint32_t colour, Work&& work) {
    auto pick = [&](auto modulated) {
        constexpr bool kModulated = decltype(modulated)::value;
        switch (blend) {
            case Blend::Normal:
                return work.template operator()<Blend::Normal, kModulated>();
            case Blend::Additive:
                return work.template operator()<Blend::Additive, kModulated>();
            case Blend::InvSrcColor:
                return work.template operator()<Blend::InvSrcColor, kModulated>();
            case Blend::AlphaTest:
                return work.template operator()<Blend::AlphaTest, kModulated>();
        }
    };
    if (colour == 0xFFFFFFFFu) {
        pick(std::false_type{});
    } else {
        pick(std::true_type{});
    }
}

// The pixels of a row whose texture coordinate base + x · step lies in [low, high), within [x0, x1), widened by
// one pixel on each side against rounding (the exact ends are decided in fixed point); perStep is 1 / step.
SIDEBRAWL_INLINE void EstimateSpan(double base, double step, double perStep, double low, double high, int& x0, int& x1) {
    if (step == 0) {
        if (!(base >= low && base < high)) x1 = x0;
        return;
    }
    double from = (low - base) * perStep, to = (high - base) * perStep;
    if (from > to) std::swap(from, to);
    if (!(from < x1 + 1.0) || !(to > x0 - 1.0)) {
        x1 = x0;
        return;
    }
    // Here x0 − 1 < to and from < x1 + 1, with 0 ≤ x0 < x1 ≤ 640: what is cut off is small, and its floor or
    // ceiling is found without a library call.
    if (from > x0 + 1) x0 = static_cast<int>(from) - 1;
    if (to < x1 - 2) {
        const int whole = static_cast<int>(to);
        x1 = whole + (whole < to ? 1 : 0) + 2;
    }
}

}  // namespace

// ---- band workers ----

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void BandWorkers::Serve(int band) {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            if (band >= count_) continue;
            work = work_;
        }
        (*work)(band);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--running_ == 0) ended_.notify_one();
    }
}

void BandWorkers::Run(int count, const std::function<void(int)>& work) {
    if (count <= 1) {
        work(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (static_cast<int>(threads_.size()) < count - 1) {
            const int band = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, band] { Serve(band); });
        }
        work_ = &work;
        count_ = count;
        running_ = count - 1;
        ++round_;
    }
    started_.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [&] { return running_ == 0; });
}

int DefaultBandCount() {
    if (const char* set = std::getenv("SIDEBRAWL_DRAW_THREADS"); set != nullptr && *set != '\0')
        return std::clamp(std::atoi(set), 1, 16);
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

// ---- queueing ----

Compositor::Compositor()
    : pixels_(static_cast<size_t>(kWidth) * kHeight, 0), bandCount_(DefaultBandCount()), arithmetic_(BestArithmetic()) {
    queue_.reserve(8192);
}

Compositor::Arithmetic Compositor::BestArithmetic() {
    if (pixel::avx2::Supported()) return Arithmetic::Wide;
#if defined(__SSE2__)
    return Arithmetic::Vector;
#else
    return Arithmetic::Plain;
#endif
}

void Compositor::SetArithmetic(Arithmetic arithmetic) {
    Finish();
    if (arithmetic == Arithmetic::Wide && !pixel::avx2::Supported()) arithmetic = BestArithmetic();
    arithmetic_ = arithmetic;
}

void Compositor::SetBandCount(int count) {
    Finish();
    bandCount_ = std::clamp(count, 1, 16);
}

void Compositor::Clear() {
    queue_.clear();  // nothing drawn before a clear shows
    Command command;
    command.pixels = PixelRect{0, 0, kWidth, kHeight};
    queue_.push_back(command);
}

void Compositor::DrawPicture(const Picture& picture, int x, int y, uint32_t colour, PixelRect clip) {
    Command c;
    c.kind = Command::Unscaled;
    c.picture = &picture;
    c.colour = colour;
    c.blend = static_cast<int>(Blend::Normal);
    c.pixels = PixelRect{std::max({clip.left, x, 0}), std::max({clip.top, y, 0}),
                         std::min({clip.right, x + picture.width, kWidth}),
                         std::min({clip.bottom, y + picture.height, kHeight})};
    if (c.pixels.left >= c.pixels.right || c.pixels.top >= c.pixels.bottom) return;
    c.originX = x;
    c.originY = y;
    queue_.push_back(c);
}

void Compositor::DrawSprite(const Picture& picture, const DrawRecord& draw) {
    Command c;
    c.picture = &picture;
    c.colour = draw.colour;
    const Blend blend = BlendOf(draw);
    c.blend = static_cast<int>(blend);
    if (blend == Blend::AlphaTest && (draw.colour >> 24) == 0) return;  // every texel fails the alpha test
    // The part of the source rectangle inside the picture; its texels stay where the whole rectangle puts
    // them.
    const PixelRect& t = c.texels = PixelRect{std::clamp(std::min(draw.srcLeft, draw.srcRight), 0, picture.width),
                                              std::clamp(std::min(draw.srcTop, draw.srcBottom), 0, picture.height),
                                              std::clamp(std::max(draw.srcLeft, draw.srcRight), 0, picture.width),
                                              std::clamp(std::max(draw.srcTop, draw.srcBottom), 0, picture.height)};
    if (t.left >= t.right || t.top >= t.bottom) return;
    const double scaleX = draw.scaleX, scaleY = draw.scaleY, rotation = draw.rotation;
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(rotation) || scaleX == 0 || scaleY == 0)
        return;

    // Neither scaled nor turned: pixel x shows texel column srcLeft + (x − destX), or srcLeft + destX − x − 1
    // mirrored, whatever the filter (pixel centres fall on texel centres).
    if (rotation == 0 && std::abs(scaleX) == 1 && std::abs(scaleY) == 1) {
        c.kind = Command::Unscaled;
        c.stepX = scaleX > 0 ? 1 : -1;
        c.stepY = scaleY > 0 ? 1 : -1;
        c.originX = c.stepX > 0 ? draw.destX - draw.srcLeft : draw.destX + draw.srcLeft - 1;
        c.originY = c.stepY > 0 ? draw.destY - draw.srcTop : draw.destY + draw.srcTop - 1;
        c.pixels = PixelRect{std::max(0, c.stepX > 0 ? c.originX + t.left : c.originX - t.right + 1),
                             std::max(0, c.stepY > 0 ? c.originY + t.top : c.originY - t.bottom + 1),
                             std::min(kWidth, c.stepX > 0 ? c.originX + t.right : c.originX - t.left + 1),
                             std::min(kHeight, c.stepY > 0 ? c.originY + t.bottom : c.originY - t.top + 1)};
        if (c.pixels.left >= c.pixels.right || c.pixels.top >= c.pixels.bottom) return;
        queue_.push_back(c);
        return;
    }

    // A texel at (u, v) from the rectangle's top-left corner lands at R · ((u·scaleX, v·scaleY) − c) + c + d.
    // Inverted: for a pixel centre p, q = p − c − d, (u, v) = (R⁻¹ q + c) / scale.
    const double cx = draw.centreX, cy = draw.centreY, dx = draw.destX, dy = draw.destY;
    const double ua = t.left - draw.srcLeft, ub = t.right - draw.srcLeft;
    const double va = t.top - draw.srcTop, vb = t.bottom - draw.srcTop;
    // However it is turned, the rectangle stays within the circle about the turning centre through its
    // farthest corner: a circle wholly outside the buffer is rejected before any turning is worked out.
    const double reachX = std::max(std::abs(ua * scaleX - cx), std::abs(ub * scaleX - cx));
    const double reachY = std::max(std::abs(va * scaleY - cy), std::abs(vb * scaleY - cy));
    const double reach = std::sqrt(reachX * reachX + reachY * reachY);
    if (!(cx + dx + reach > 0 && cx + dx - reach < kWidth && cy + dy + reach > 0 && cy + dy - reach < kHeight)) return;
    const double cosA = std::cos(rotation), sinA = std::sin(rotation);
    auto screenX = [&](double u, double v) { return cosA * (u * scaleX - cx) - sinA * (v * scaleY - cy) + cx + dx; };
    auto screenY = [&](double u, double v) { return sinA * (u * scaleX - cx) + cosA * (v * scaleY - cy) + cy + dy; };
    const double xs[4] = {screenX(ua, va), screenX(ub, va), screenX(ua, vb), screenX(ub, vb)};
    const double ys[4] = {screenY(ua, va), screenY(ub, va), screenY(ua, vb), screenY(ub, vb)};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    if (!(maxX > 0 && minX < kWidth && maxY > 0 && minY < kHeight)) return;  // wholly outside (or not finite)
    c.kind = Command::Sampled;
    // Pixel x is covered only if its centre x + ½ lies between minX and maxX (clamped before conversion, as
    // a scale may reach any single-precision size).
    auto pixelIndex = [](double at, int size) { return static_cast<int>(std::clamp(at, 0.0, double(size))); };
    c.pixels = PixelRect{pixelIndex(std::floor(minX - 0.5), kWidth), pixelIndex(std::floor(minY - 0.5), kHeight),
                         pixelIndex(std::ceil(maxX - 0.5) + 1, kWidth), pixelIndex(std::ceil(maxY - 0.5) + 1, kHeight)};
    const double qx = 0.5 - cx - dx, qy = 0.5 - cy - dy;  // q of pixel (0, 0)
    c.u0 = draw.srcLeft + (qx * cosA + qy * sinA + cx) / scaleX;
    c.v0 = draw.srcTop + (-qx * sinA + qy * cosA + cy) / scaleY;
    c.dudx = cosA / scaleX;
    c.dudy = sinA / scaleX;
    c.dvdx = -sinA / scaleY;
    c.dvdy = cosA / scaleY;
    // A sprite scaled below a millionth of a texel a pixel covers no pixel centre (and its steps would not
    // fit the fixed point the rows are stepped in).
    constexpr double kLargestStep = 1048576.0;
    if (std::max({std::abs(c.dudx), std::abs(c.dudy), std::abs(c.dvdx), std::abs(c.dvdy)}) >= kLargestStep) return;
    queue_.push_back(c);
}

// ---- carrying out ----

void Compositor::Finish() {
    if (queue_.empty()) return;
    const int bands = bandCount_;
    const std::function<void(int)> work = [&](int band) {
        for (const Command& command : queue_) Carry(command, band, bands);
    };
    workers_.Run(bands, work);
    queue_.clear();
}

// Band b of n draws the rows y with y mod n = b, which spreads any draw over all bands alike.
void Compositor::Carry(const Command& c, int band, int bands) {
    const int y0 = c.pixels.top + ((band - c.pixels.top) % bands + bands) % bands, y1 = c.pixels.bottom;
    if (y0 >= y1) return;
    if (c.kind == Command::Clear) {
        for (int y = y0; y < y1; y += bands) std::fill_n(&pixels_[static_cast<size_t>(y) * kWidth], kWidth, 0u);
        return;
    }
    if (arithmetic_ == Arithmetic::Plain) {
        CarryDraw<pixel::Scalar>(c, y0, bands);
    } else {
        CarryDraw<pixel::Best>(c, y0, bands);  // in wide arithmetic, for the pixels the wide rows leave
    }
}

template <typename Ops>
void Compositor::CarryDraw(const Command& c, int y0, int bands) {
    namespace wide = pixel::avx2;
    const bool inWide = arithmetic_ == Arithmetic::Wide;
    const int y1 = c.pixels.bottom, x0 = c.pixels.left, x1 = c.pixels.right;
    const Picture& picture = *c.picture;
    const auto blend = static_cast<Blend>(c.blend);
    const bool modulated = c.colour != 0xFFFFFFFFu;
    if (c.kind == Command::Unscaled) {
        const wide::CopyRow wideRow = inWide ? wide::PlainRow(blend, modulated) : nullptr;
        WithBlend(blend, c.colour, [&]<Blend B, bool Modulated>() {
            for (int y = y0; y < y1; y += bands) {
                const int texelY = (y - c.originY) * c.stepY, texelX = (x0 - c.originX) * c.stepX;
                const uint32_t* in = picture.texels.data() + static_cast<ptrdiff_t>(texelY) * picture.width + texelX;
                uint32_t* out = &pixels_[static_cast<size_t>(y) * kWidth + x0];
                if (wideRow != nullptr) {
                    wideRow(out, x1 - x0, kWidth - x0, in, c.stepX, c.colour);
                } else {
                    CopyRow<Ops, B, Modulated>(out, x1 - x0, in, c.stepX, c.colour);
                }
            }
        });
        return;
    }
    // A pixel is covered when its point lies in the shown rectangle, decided in 32.32 fixed point.
    const PixelRect& t = c.texels;
    const int64_t du = ToFixed(c.dudx), dv = ToFixed(c.dvdx);
    const double perDu = c.dudx == 0 ? 0 : 1 / c.dudx, perDv = c.dvdx == 0 ? 0 : 1 / c.dvdx;
    const int64_t left = int64_t{t.left} << 32, top = int64_t{t.top} << 32;
    const auto width = static_cast<uint64_t>(t.right - t.left) << 32, height = static_cast<uint64_t>(t.bottom - t.top) << 32;
    auto covered = [&](int64_t u, int64_t v) {
        return static_cast<uint64_t>(u - left) < width && static_cast<uint64_t>(v - top) < height;
    };
    const uint32_t* texels = picture.texels.data();
    const NearestSampler<Ops> nearest{texels, picture.width};
    const LinearSampler<Ops> linear{texels, picture.width, picture.height};
    const InnerLinearSampler<Ops> inner{texels, picture.width};
    const bool isLinear = picture.filter == TextureFilter::Linear;
    const wide::SampleRuns wideRuns =
        !inWide ? nullptr : isLinear ? wide::LinearRuns(blend, modulated) : wide::NearestRuns(blend, modulated);
    // The wide runs are drawn a batch at a time (the pixels of one draw are its own, in any order).
    std::array<wide::SampledRun, 64> batch;
    size_t batched = 0;
    auto addRun = [&](uint32_t* out, int count, int x, int64_t u, int64_t v) {
        if (count <= 0) return;
        batch[batched++] = {out, count, kWidth - x, u, v};
        if (batched == batch.size()) {
            wideRuns(batch.data(), static_cast<int>(batched), du, dv, texels, picture.width, c.colour);
            batched = 0;
        }
    };
    WithBlend(blend, c.colour, [&]<Blend B, bool Modulated>() {
        for (int y = y0; y < y1; y += bands) {
            const double ur = c.u0 + y * c.dudy, vr = c.v0 + y * c.dvdy;
            int from = x0, to = x1;
            EstimateSpan(ur, c.dudx, perDu, t.left, t.right, from, to);
            EstimateSpan(vr, c.dvdx, perDv, t.top, t.bottom, from, to);
            if (from >= to) continue;
            int64_t u = ToFixed(ur + from * c.dudx), v = ToFixed(vr + from * c.dvdx);
            while (from < to && !covered(u, v)) {
                ++from;
                u += du;
                v += dv;
            }
            int64_t lastU = u + (to - 1 - from) * du, lastV = v + (to - 1 - from) * dv;
            while (to > from && !covered(lastU, lastV)) {
                --to;
                lastU -= du;
                lastV -= dv;
            }
            if (from >= to) continue;
            uint32_t* out = &pixels_[static_cast<size_t>(y) * kWidth + from];
            if (!isLinear) {
                if (wideRuns != nullptr) {
                    addRun(out, to - from, from, u, v);
                } else {
                    SampleRow<Ops, B, Modulated>(out, to - from, u, v, du, dv, nearest, c.colour);
                }
                continue;
            }
            if (arithmetic_ == Arithmetic::Plain) {
                SampleRow<Ops, B, Modulated>(out, to - from, u, v, du, dv, linear, c.colour);
                continue;
            }
            // The pixels whose four texels all lie in the picture make one run; only those before and after
            // it need edge texels repeated.
            int first = from;
            int64_t firstU = u, firstV = v;
            while (first < to && !linear.Inner(firstU, firstV)) {
                ++first;
                firstU += du;
                firstV += dv;
            }
            int last = to;  // the run ends before pixel last, whose point is (lastU, lastV) + (du, dv)
            while (last > first && !linear.Inner(lastU, lastV)) {
                --last;
                lastU -= du;
                lastV -= dv;
            }
            if (first > from) SampleRow<Ops, B, Modulated>(out, first - from, u, v, du, dv, linear, c.colour);
            if (wideRuns != nullptr) {
                addRun(out + (first - from), last - first, first, firstU, firstV);
            } else {
                SampleRow<Ops, B, Modulated>(out + (first - from), last - first, firstU, firstV, du, dv, inner, c.colour);
            }
            if (to > last) {
                SampleRow<Ops, B, Modulated>(out + (last - from), to - last, lastU + du, lastV + dv, du, dv, linear,
                                             c.colour);
            }
        }
    });
    if (batched > 0) wideRuns(batch.data(), static_cast<int>(batched), du, dv, texels, picture.width, c.colour);
}

}  // namespace platform
