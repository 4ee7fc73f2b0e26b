// Rows of a draw with AVX2. Only the functions below are built for AVX2 (each says so itself), so nothing
// of it runs on a processor without it: the compositor asks Supported() first.
#include "platform/PixelRowsAvx2.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define AVX2_ROW __attribute__((target("avx2")))
#define AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

namespace platform::pixel::avx2 {

namespace {

// Eight pixels in 16-bit channels, as unpacking eight packed pixels gives them: lo holds pixels 0, 1, 4, 5
// and hi pixels 2, 3, 6, 7 (blue, green, red, alpha from the low end of each).
struct Wide {
    __m256i lo, hi;
};

AVX2_INLINE Wide Widen(__m256i packed) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(packed, zero), _mm256_unpackhi_epi8(packed, zero)};
}

// x / 255 rounded to nearest in every lane, exact for lanes up to 255 · 255.
AVX2_INLINE __m256i Div255(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

AVX2_INLINE Wide Modulate(Wide t, __m256i colour) {
    return {Div255(_mm256_mullo_epi16(t.lo, colour)), Div255(_mm256_mullo_epi16(t.hi, colour))};
}

// a + (b − a)·f/256 rounded down, with f2 = 2f: the same as (a·(256 − f) + b·f) >> 8, as
// 256a + (b − a)·f = a·(256 − f) + b·f. (b − a)·128 fits 16 bits, and the high half of its product with
// 2f is (b − a)·f·256 / 65536 rounded down.
AVX2_INLINE __m256i Lerp(__m256i a, __m256i b, __m256i f2) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f2));
}

// Each pixel's alpha in its four lanes.
AVX2_INLINE __m256i Alphas(__m256i s) {
    const __m256i pick = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                          6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(s, pick);
}

template <Blend B>
AVX2_INLINE __m256i BlendHalf(__m256i s, __m256i d) {
    const __m256i a = Alphas(s);
    const __m256i full = _mm256_set1_epi16(255);
    if constexpr (B == Blend::InvSrcColor) {
        return Div255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, s))));
    } else if constexpr (B == Blend::Normal) {
        return Div255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
    } else {  // Additive, saturated by the narrowing
        return _mm256_add_epi16(Div255(_mm256_mullo_epi16(s, a)), d);
    }
}

// Eight source pixels (colour already modulated) over the eight destination pixels d.
template <Blend B>
AVX2_INLINE __m256i BlendEight(__m256i d, Wide s) {
    if constexpr (B == Blend::AlphaTest) {
        const __m256i packed = _mm256_packus_epi16(s.lo, s.hi);
        const __m256i clear =
            _mm256_cmpeq_epi32(_mm256_and_si256(packed, _mm256_set1_epi32(static_cast<int>(0xFF000000u))),
                               _mm256_setzero_si256());
        return _mm256_blendv_epi8(packed, d, clear);
    } else {
        const Wide dest = Widen(d);
        return _mm256_packus_epi16(BlendHalf<B>(s.lo, dest.lo), BlendHalf<B>(s.hi, dest.hi));
    }
}

// The first `live` lanes of eight 32-bit lanes.
AVX2_INLINE __m256i LiveLanes(int live) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(live), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Puts eight pixels at out, or only the first `live` of them where the row ends sooner. The pixels after
// the row's end are read and written back unchanged while they lie in the buffer's row (which no other
// band draws at the same time); at the row's right end the store is masked.
template <Blend B, bool Modulated, bool Whole>
AVX2_INLINE void Put(uint32_t* out, Wide s, __m256i colour, int live, bool roomAfter) {
    if constexpr (Modulated) s = Modulate(s, colour);
    __m256i* at = reinterpret_cast<__m256i*>(out);
    if constexpr (Whole) {
        _mm256_storeu_si256(at, BlendEight<B>(_mm256_loadu_si256(at), s));
    } else {
        const __m256i mask = LiveLanes(live);
        if (roomAfter) {
            const __m256i before = _mm256_loadu_si256(at);
            _mm256_storeu_si256(at, _mm256_blendv_epi8(before, BlendEight<B>(before, s), mask));
        } else {
            int* ints = reinterpret_cast<int*>(out);
            _mm256_maskstore_epi32(ints, mask, BlendEight<B>(_mm256_maskload_epi32(ints, mask), s));
        }
    }
}

AVX2_INLINE __m256i ColourLanes(uint32_t colour) {
    const __m256i packed = _mm256_set1_epi32(static_cast<int>(colour));
    return _mm256_unpacklo_epi8(packed, _mm256_setzero_si256());
}

// Four texture points in 64-bit lanes: base plus k·step for the four k.
AVX2_INLINE __m256i Points(int64_t base, int64_t step, const int (&k)[4]) {
    return _mm256_setr_epi64x(base + k[0] * step, base + k[1] * step, base + k[2] * step, base + k[3] * step);
}

// The four 64-bit lanes of a register in general registers (taken out of the register: a store and four
// loads would wait for the store to be forwarded).
struct Indices {
    long long lane[4];
    AVX2_INLINE explicit Indices(__m256i index) {
        const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
        lane[0] = _mm_cvtsi128_si64(low);
        lane[1] = _mm_extract_epi64(low, 1);
        lane[2] = _mm_cvtsi128_si64(high);
        lane[3] = _mm_extract_epi64(high, 1);
    }
    AVX2_INLINE long long operator[](int k) const { return lane[k]; }
};

AVX2_INLINE long long Load64(const long long* base, long long index) {
    long long value;
    __builtin_memcpy(&value, reinterpret_cast<const int*>(base) + index, 8);
    return value;
}

// The index of the texel each of four points (u, v, in 64-bit lanes, not below 0) lies in.
AVX2_INLINE __m256i TexelIndex(__m256i u, __m256i v, __m256i width) {
    return _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), width), _mm256_srli_epi64(u, 32));
}

// Bilinear samples of eight points, all of whose texels lie in the picture; the points (u, v less half a
// texel) come four to a register in 64-bit lanes, pixels 0, 1, 4, 5 in the first and 2, 3, 6, 7 in the
// second, as Wide holds them.
struct LinearEight {
    static constexpr int kFirst[4] = {0, 1, 4, 5}, kSecond[4] = {2, 3, 6, 7};
    static constexpr int64_t kShift = int64_t{1} << 31;

    const long long* top;
    const long long* bottom;
    __m256i width;

    AVX2_INLINE LinearEight(const uint32_t* texels, int width)
        : top(reinterpret_cast<const long long*>(texels)),
          bottom(reinterpret_cast<const long long*>(texels + width)),
          width(_mm256_set1_epi64x(width)) {}

    AVX2_INLINE Wide operator()(__m256i uFirst, __m256i uSecond, __m256i vFirst, __m256i vSecond) const {
        return {Four(uFirst, vFirst), Four(uSecond, vSecond)};
    }

    // The lanes 0..7 of the result hold the first two points and 8..15 the last two, in 16-bit channels.
    AVX2_INLINE __m256i Four(__m256i u, __m256i v) const {
        const __m256i index = TexelIndex(u, v, width);
        // Each point's two texels side by side in its row, and those of the row below (loaded one by one,
        // which is quicker than the gather instructions).
        const Indices at(index);
        const __m256i upper =
            _mm256_setr_epi64x(Load64(top, at[0]), Load64(top, at[1]), Load64(top, at[2]), Load64(top, at[3]));
        const __m256i lower = _mm256_setr_epi64x(Load64(bottom, at[0]), Load64(bottom, at[1]), Load64(bottom, at[2]),
                                                 Load64(bottom, at[3]));
        // The weights' 256ths (bits 24..31 of the fractions), doubled for Lerp.
        const __m256i weightBits = _mm256_set1_epi64x(0x1FE);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi64(u, 23), weightBits);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi64(v, 23), weightBits);
        const __m256i zero = _mm256_setzero_si256();
        // Unpacked, lo holds points 0 and 2 (one a 128-bit lane, left texel then right), hi points 1 and 3.
        const __m256i firstOfLane = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,  //
                                                     0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
        const __m256i secondOfLane = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9,  //
                                                      8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9);
        const __m256i betweenRowsLo = Lerp(_mm256_unpacklo_epi8(upper, zero), _mm256_unpacklo_epi8(lower, zero),
                                           _mm256_shuffle_epi8(fy, firstOfLane));
        const __m256i betweenRowsHi = Lerp(_mm256_unpackhi_epi8(upper, zero), _mm256_unpackhi_epi8(lower, zero),
                                           _mm256_shuffle_epi8(fy, secondOfLane));
        // The left columns of the points in lane order, and the right ones.
        const __m256i left = _mm256_unpacklo_epi64(betweenRowsLo, betweenRowsHi);
        const __m256i right = _mm256_unpackhi_epi64(betweenRowsLo, betweenRowsHi);
        const __m256i eachPoint = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9,  //
                                                   0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
        return Lerp(left, right, _mm256_shuffle_epi8(fx, eachPoint));
    }
};

// The texels eight points lie in; the points come four to a register in 64-bit lanes, pixels 0..3 in the
// first and 4..7 in the second.
struct NearestEight {
    static constexpr int kFirst[4] = {0, 1, 2, 3}, kSecond[4] = {4, 5, 6, 7};
    static constexpr int64_t kShift = 0;

    const int* texels;
    __m256i width;

    AVX2_INLINE NearestEight(const uint32_t* texels, int width)
        : texels(reinterpret_cast<const int*>(texels)), width(_mm256_set1_epi64x(width)) {}

    AVX2_INLINE Wide operator()(__m256i uFirst, __m256i uSecond, __m256i vFirst, __m256i vSecond) const {
        return Widen(_mm256_set_m128i(Four(uSecond, vSecond), Four(uFirst, vFirst)));
    }

    AVX2_INLINE __m128i Four(__m256i u, __m256i v) const {
        const __m256i index = TexelIndex(u, v, width);
        const Indices at(index);
        return _mm_setr_epi32(texels[at[0]], texels[at[1]], texels[at[2]], texels[at[3]]);
    }
};

template <typename Sampler, Blend B, bool Modulated>
AVX2_ROW void SampleRunsOf(const SampledRun* runs, int runCount, int64_t du, int64_t dv, const uint32_t* texels,
                           int width, uint32_t colour) {
    const Sampler sample(texels, width);
    const __m256i colours = ColourLanes(colour);
    // Where the eight pixels' points lie from the first pixel's, and the step to the next eight.
    const __m256i uFirstAt = Points(0, du, Sampler::kFirst), uSecondAt = Points(0, du, Sampler::kSecond);
    const __m256i vFirstAt = Points(0, dv, Sampler::kFirst), vSecondAt = Points(0, dv, Sampler::kSecond);
    const __m256i uStep = _mm256_set1_epi64x(8 * du), vStep = _mm256_set1_epi64x(8 * dv);
    const __m256i firstLanes = _mm256_setr_epi64x(Sampler::kFirst[0], Sampler::kFirst[1], Sampler::kFirst[2], Sampler::kFirst[3]);
    const __m256i secondLanes =
        _mm256_setr_epi64x(Sampler::kSecond[0], Sampler::kSecond[1], Sampler::kSecond[2], Sampler::kSecond[3]);
    for (const SampledRun* run = runs; run < runs + runCount; ++run) {
        const __m256i u = _mm256_set1_epi64x(run->u - Sampler::kShift), v = _mm256_set1_epi64x(run->v - Sampler::kShift);
        __m256i uFirst = _mm256_add_epi64(u, uFirstAt), uSecond = _mm256_add_epi64(u, uSecondAt);
        __m256i vFirst = _mm256_add_epi64(v, vFirstAt), vSecond = _mm256_add_epi64(v, vSecondAt);
        uint32_t* out = run->out;
        int count = run->count, room = run->room;
        for (; count >= 8; count -= 8, room -= 8, out += 8) {
            Put<B, Modulated, true>(out, sample(uFirst, uSecond, vFirst, vSecond), colours, 8, true);
            uFirst = _mm256_add_epi64(uFirst, uStep);
            uSecond = _mm256_add_epi64(uSecond, uStep);
            vFirst = _mm256_add_epi64(vFirst, vStep);
            vSecond = _mm256_add_epi64(vSecond, vStep);
        }
        if (count > 0) {
            // Points past the run's end are moved to the picture's first texels, which are always there.
            const __m256i liveFirst = _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), firstLanes);
            const __m256i liveSecond = _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), secondLanes);
            const Wide s = sample(_mm256_and_si256(uFirst, liveFirst), _mm256_and_si256(uSecond, liveSecond),
                                  _mm256_and_si256(vFirst, liveFirst), _mm256_and_si256(vSecond, liveSecond));
            Put<B, Modulated, false>(out, s, colours, count, room >= 8);
        }
    }
}

// Eight texels from in on, forwards or (step −1) backwards; only the first `live` are read.
template <bool Whole>
AVX2_INLINE __m256i LoadTexels(const uint32_t* in, int step, int live) {
    if (step > 0) {
        if constexpr (Whole) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(in), LiveLanes(live));
    }
    const __m256i reversed = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int* from = reinterpret_cast<const int*>(in - 7);
    if constexpr (Whole) return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), reversed);
    // Lane k of the load holds in[k − 7]: the live ones are the last `live` lanes.
    const __m256i mask = _mm256_permutevar8x32_epi32(LiveLanes(live), reversed);
    return _mm256_permutevar8x32_epi32(_mm256_maskload_epi32(from, mask), reversed);
}

template <Blend B, bool Modulated>
AVX2_ROW void PlainRowOf(uint32_t* out, int count, int room, const uint32_t* in, int step, uint32_t colour) {
    const __m256i colours = ColourLanes(colour);
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; count >= 8; count -= 8, room -= 8, out += 8, in += 8 * step) {
        const __m256i texels = LoadTexels<true>(in, step, 8);
        // Eight clear texels change nothing (but under inverse source colour); eight opaque ones of a plain
        // normal draw are copied.
        if constexpr (B != Blend::InvSrcColor) {
            if (_mm256_testz_si256(texels, alphas)) continue;
        }
        if constexpr (B == Blend::Normal && !Modulated) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(texels, alphas), alphas)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texels);
                continue;
            }
        }
        Put<B, Modulated, true>(out, Widen(texels), colours, 8, true);
    }
    if (count > 0)
        Put<B, Modulated, false>(out, Widen(LoadTexels<false>(in, step, count)), colours, count, room >= 8);
}

// The row functions for a blend state and the colour's presence.
template <template <Blend, bool> class Of, typename Fn>
Fn Pick(Blend blend, bool modulated) {
    switch (blend) {
        case Blend::Normal:
            return modulated ? Of<Blend::Normal, true>::fn : Of<Blend::Normal, false>::fn;
        case Blend::Additive:
            return modulated ? Of<Blend::Additive, true>::fn : Of<Blend::Additive, false>::fn;
        case Blend::InvSrcColor:
            return modulated ? Of<Blend::InvSrcColor, true>::fn : Of<Blend::InvSrcColor, false>::fn;
        case Blend::AlphaTest:
            return modulated ? Of<Blend::AlphaTest, true>::fn : Of<Blend::AlphaTest, false>::fn;
    }
    return nullptr;
}

template <Blend B, bool M>
struct LinearOf {
    static constexpr SampleRuns fn = SampleRunsOf<LinearEight, B, M>;
};
template <Blend B, bool M>
struct NearestOf {
    static constexpr SampleRuns fn = SampleRunsOf<NearestEight, B, M>;
};
template <Blend B, bool M>
struct PlainOf {
    static constexpr CopyRow fn = PlainRowOf<B, M>;
};

}  // namespace

bool Supported() {
    static const bool supported = [] {
        __builtin_cpu_init();  // a compositor may be made before the processor's features are read
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}

SampleRuns LinearRuns(Blend blend, bool modulated) { return Pick<LinearOf, SampleRuns>(blend, modulated); }
SampleRuns NearestRuns(Blend blend, bool modulated) { return Pick<NearestOf, SampleRuns>(blend, modulated); }
CopyRow PlainRow(Blend blend, bool modulated) { return Pick<PlainOf, CopyRow>(blend, modulated); }

}  // namespace platform::pixel::avx2

#else

namespace platform::pixel::avx2 {
bool Supported() { return false; }
SampleRuns LinearRuns(Blend, bool) { return nullptr; }
SampleRuns NearestRuns(Blend, bool) { return nullptr; }
CopyRow PlainRow(Blend, bool) { return nullptr; }
}  // namespace platform::pixel::avx2

#endif
