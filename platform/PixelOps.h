// The compositor's arithmetic on one pixel: widening to 16-bit channels, bilinear weighing, colour
// modulation and the blend states. Two forms give the same results bit for bit: plain 64-bit integers
// (every machine) and SSE2 (x86-64); PixelRowsAvx2 holds a third, whole rows with AVX2, held to the same.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define SIDEBRAWL_INLINE inline __attribute__((always_inline))

namespace platform::pixel {

// How a source texel s (colour already modulated) meets the destination pixel d. The source factor is
// always the source alpha a:
// - Normal: s·a + d·(1 − a);
// - Additive: s·a + d, saturated;
// - InvSrcColor: s·a + d·(1 − s), channel by channel;
// - AlphaTest (alpha blending off): s where a > 0, opaque; nothing where a = 0.
// Every product of two channels is divided by 255 rounded to nearest; bilinear weights are eighths of a
// texel's 256ths, first between the rows, then between the columns.
enum class Blend { Normal, Additive, InvSrcColor, AlphaTest };

// A pixel spread over four 16-bit lanes of a 64-bit word (blue, green, red, alpha from the low end), so
// that one multiplication by a number below 257 scales all four channels at once.
struct Scalar {
    using Px = uint64_t;
    static constexpr Px kLanes = 0x00FF00FF00FF00FFull;

    static SIDEBRAWL_INLINE Px Widen(uint32_t argb) {
        const Px p = argb;
        return (p & 0xFF) | (p & 0xFF00) << 8 | (p & 0xFF0000) << 16 | (p & 0xFF000000) << 24;
    }
    static SIDEBRAWL_INLINE uint32_t Narrow(Px w) {
        return static_cast<uint32_t>((w & 0xFF) | (w >> 8 & 0xFF00) | (w >> 16 & 0xFF0000) | (w >> 24 & 0xFF000000));
    }
    static SIDEBRAWL_INLINE uint32_t Alpha(Px w) { return static_cast<uint32_t>(w >> 48); }
    static SIDEBRAWL_INLINE uint32_t Lane(Px w, int lane) { return static_cast<uint32_t>(w >> (16 * lane)) & 0xFFFF; }

    // x / 255 rounded to nearest in every lane, exact for lanes up to 255 · 255.
    static SIDEBRAWL_INLINE Px Div255(Px x) {
        x += 0x0080008000800080ull;
        return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
    }
    static SIDEBRAWL_INLINE Px MultiplyLanes(Px a, Px b) {
        return static_cast<Px>(Lane(a, 0) * Lane(b, 0)) | static_cast<Px>(Lane(a, 1) * Lane(b, 1)) << 16 |
               static_cast<Px>(Lane(a, 2) * Lane(b, 2)) << 32 | static_cast<Px>(Lane(a, 3) * Lane(b, 3)) << 48;
    }
    static SIDEBRAWL_INLINE Px Lerp(Px a, Px b, uint32_t f) { return ((a * (256 - f) + b * f) >> 8) & kLanes; }

    static SIDEBRAWL_INLINE Px Modulate(Px t, Px colour) { return Div255(MultiplyLanes(t, colour)); }
    static SIDEBRAWL_INLINE Px Bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx,
                                        uint32_t fy) {
        return Lerp(Lerp(Widen(t00), Widen(t01), fy), Lerp(Widen(t10), Widen(t11), fy), fx);
    }
    static SIDEBRAWL_INLINE Px Bilinear(const uint32_t* top, const uint32_t* bottom, uint32_t fx, uint32_t fy) {
        return Bilinear(top[0], top[1], bottom[0], bottom[1], fx, fy);
    }

    template <Blend B>
    static SIDEBRAWL_INLINE void Put(uint32_t& d, Px s) {
        const uint32_t a = Alpha(s);
        if constexpr (B == Blend::InvSrcColor) {
            d = Narrow(Div255(s * a + MultiplyLanes(Widen(d), kLanes - s)));
        } else {
            if (a == 0) return;
            if constexpr (B == Blend::AlphaTest) {
                d = Narrow(s);
            } else if constexpr (B == Blend::Normal) {
                d = a == 255 ? Narrow(s) : Narrow(Div255(s * a + Widen(d) * (255 - a)));
            } else {  // Additive: lanes up to 510, each saturated at 255 by its ninth bit
                Px sum = Div255(s * a) + Widen(d);
                const Px carry = sum & 0x0100010001000100ull;
                d = Narrow((sum | (carry - (carry >> 8))) & kLanes);
            }
        }
    }
};

#if defined(__SSE2__)
// The same in the four low 16-bit lanes of an SSE2 register.
struct Sse2 {
    using Px = __m128i;

    static SIDEBRAWL_INLINE Px Widen(uint32_t argb) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(argb)), _mm_setzero_si128());
    }
    static SIDEBRAWL_INLINE uint32_t Narrow(Px w) {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    }
    static SIDEBRAWL_INLINE uint32_t Alpha(Px w) { return static_cast<uint32_t>(_mm_extract_epi16(w, 3)); }
    static SIDEBRAWL_INLINE Px Div255(Px x) {
        x = _mm_add_epi16(x, _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    }
    static SIDEBRAWL_INLINE Px Times(Px a, uint32_t f) {
        return _mm_mullo_epi16(a, _mm_set1_epi16(static_cast<int16_t>(f)));
    }

    static SIDEBRAWL_INLINE Px Modulate(Px t, Px colour) { return Div255(_mm_mullo_epi16(t, colour)); }
    static SIDEBRAWL_INLINE Px Bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx,
                                        uint32_t fy) {
        return BilinearRows(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)),
                                               _mm_cvtsi32_si128(static_cast<int>(t10))),
                            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t01)),
                                               _mm_cvtsi32_si128(static_cast<int>(t11))),
                            fx, fy);
    }
    // The same from two texels side by side in each of two rows, as they lie in a picture.
    static SIDEBRAWL_INLINE Px Bilinear(const uint32_t* top, const uint32_t* bottom, uint32_t fx, uint32_t fy) {
        return BilinearRows(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), fx, fy);
    }
    // top holds (t00, t10) and bottom (t01, t11) in their low 8 bytes. Each channel of the top texel is set
    // beside the bottom one's and weighed by one multiply-add, first between the rows, then between the
    // columns.
    static SIDEBRAWL_INLINE Px BilinearRows(__m128i top, __m128i bottom, uint32_t fx, uint32_t fy) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i pairs = _mm_unpacklo_epi8(top, bottom);
        const __m128i rowWeights = _mm_set1_epi32(static_cast<int>(fy << 16 | (256 - fy)));
        const __m128i left = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), rowWeights), 8);
        const __m128i right = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), rowWeights), 8);
        const __m128i columns = _mm_packs_epi32(left, right);
        const __m128i sideBySide = _mm_unpacklo_epi16(columns, _mm_unpackhi_epi64(columns, columns));
        const __m128i columnWeights = _mm_set1_epi32(static_cast<int>(fx << 16 | (256 - fx)));
        const __m128i weighed = _mm_srai_epi32(_mm_madd_epi16(sideBySide, columnWeights), 8);
        return _mm_packs_epi32(weighed, weighed);
    }

    template <Blend B>
    static SIDEBRAWL_INLINE void Put(uint32_t& d, Px s) {
        const uint32_t a = Alpha(s);
        if constexpr (B == Blend::InvSrcColor) {
            const __m128i dest = Widen(d);
            const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), s);
            d = Narrow(Div255(_mm_add_epi16(Times(s, a), _mm_mullo_epi16(dest, inverse))));
        } else {
            if (a == 0) return;
            if constexpr (B == Blend::AlphaTest) {
                d = Narrow(s);
            } else if constexpr (B == Blend::Normal) {
                d = a == 255 ? Narrow(s) : Narrow(Div255(_mm_add_epi16(Times(s, a), Times(Widen(d), 255 - a))));
            } else {  // Additive, saturated by the narrowing
                d = Narrow(_mm_add_epi16(Div255(Times(s, a)), Widen(d)));
            }
        }
    }
};

// Two pixels side by side: lanes 0..3 the first, 4..7 the second. Without branches, yet with the results of
// Put for each (a = 255 and a = 0 fall out of the same arithmetic).
struct Sse2Pairs {
    using Px2 = __m128i;

    static SIDEBRAWL_INLINE Px2 Widen(const uint32_t* two) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(two)), _mm_setzero_si128());
    }
    static SIDEBRAWL_INLINE Px2 Join(Sse2::Px first, Sse2::Px second) { return _mm_unpacklo_epi64(first, second); }
    static SIDEBRAWL_INLINE Px2 Colour(uint32_t argb) {
        const __m128i one = Sse2::Widen(argb);
        return _mm_unpacklo_epi64(one, one);
    }
    static SIDEBRAWL_INLINE Px2 Modulate(Px2 t, Px2 colour) { return Sse2::Div255(_mm_mullo_epi16(t, colour)); }
    static SIDEBRAWL_INLINE Px2 Alphas(Px2 s) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }

    template <Blend B>
    static SIDEBRAWL_INLINE void Put(uint32_t* two, Px2 s) {
        const Px2 d = Widen(two);
        const Px2 a = Alphas(s);
        const __m128i full = _mm_set1_epi16(255);
        Px2 out;
        if constexpr (B == Blend::InvSrcColor) {
            out = Sse2::Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, s))));
        } else if constexpr (B == Blend::AlphaTest) {
            const __m128i clear = _mm_cmpeq_epi16(a, _mm_setzero_si128());
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s));
        } else if constexpr (B == Blend::Normal) {
            out = Sse2::Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
        } else {
            out = _mm_add_epi16(Sse2::Div255(_mm_mullo_epi16(s, a)), d);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(two), _mm_packus_epi16(out, out));
    }
};
using Best = Sse2;
#else
using Best = Scalar;
#endif

}  // namespace platform::pixel
