// The compositor on its own: the arithmetic of one pixel against the formulas, the same picture whatever
// the number of bands, and draws outside the back buffer that are never carried out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Compositor.h"
#include "platform/PixelOps.h"

namespace {

using platform::Compositor;
using platform::Picture;
using platform::pixel::Blend;

// Checks pixel arithmetic in three widening steps. A slow floating-point model judges the plain
// integer form, the plain form then judges the SSE2 forms for one pixel and for two, and whole
// frames are compared across band counts and kinds of arithmetic. The last test looks at the queue
// instead of the pixels. The generators have fixed seeds and are passed on by reference, so a
// failure repeats, but adding or moving one random call changes the values drawn after it in that
// test.
uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }
// Halves go up: 127.5 gives 128. The callers pass values of zero or more; a negative one would not
// convert to an unsigned number.
uint32_t Rounded(double x) { return static_cast<uint32_t>(std::floor(x + 0.5)); }

// The blend of a modulated source texel s over d, channel by channel, straight from the formulas.
uint32_t Expected(Blend blend, uint32_t s, uint32_t d) {
    const double a = Channel(s, 24);
    // No alpha leaves the destination alone, except under InvSrcColor, where the source's colour
    // still holds back d: 0x00FFFFFF over white gives 0.
    if (blend != Blend::InvSrcColor && a == 0) return d;
    // The source is copied whole, not mixed, so an alpha of 1 counts as much as 255.
    if (blend == Blend::AlphaTest) return s;
    uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const double sc = Channel(s, shift), dc = Channel(d, shift);
        double v = 0;
        switch (blend) {
            case Blend::Normal:
                // With sc 200, dc 100 and a 128 this is (25600 + 12700) / 255 = 150.2, stored as
                // 150. The alpha channel goes through the same sum, with sc equal to a.
                v = a == 255 ? sc : (sc * a + dc * (255 - a)) / 255;
                break;
            case Blend::Additive:
                // The source's share is rounded before it is added, then the sum is capped: sc 255
                // at a 128 gives 128, and over dc 200 the 328 becomes 255.
                v = std::min(255.0, dc + Rounded(sc * a / 255));
                break;
            case Blend::InvSrcColor:
                // No cap is needed. The weights of a and dc are sc and 255 - sc, which add up to
                // 255, so the result cannot pass 255. For sc 100, a 255, dc 200 it is 221.6,
                // stored as 222.
                v = (sc * a + dc * (255 - sc)) / 255;
                break;
            case Blend::AlphaTest:
                break;
        }
        // Each v lies between 0 and 255 here, so no channel carries into its neighbour.
        out |= Rounded(v) << shift;
    }
    return out;
}

// Put takes the blend as a template argument, so the run-time value has to be turned into one of
// four instantiations. Put writes into d, which is this function's own copy, and the caller's
// pixel stays as it was.
template <typename Ops>
uint32_t Blended(Blend blend, uint32_t s, uint32_t d) {
    const auto wide = Ops::Widen(s);
    switch (blend) {
        case Blend::Normal:
            Ops::template Put<Blend::Normal>(d, wide);
            break;
        case Blend::Additive:
            Ops::template Put<Blend::Additive>(d, wide);
            break;
        case Blend::InvSrcColor:
            Ops::template Put<Blend::InvSrcColor>(d, wide);
            break;
        case Blend::AlphaTest:
            Ops::template Put<Blend::AlphaTest>(d, wide);
            break;
    }
    return d;
}

constexpr uint32_t kRgb = 0x00FFFFFF;

TEST(PixelOps, BlendsModulationAndBilinearFollowTheFormulas) {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> any;
    using Plain = platform::pixel::Scalar;
    for (int i = 0; i < 20000; ++i) {
        // Forces the two ends of alpha, which random values seldom hit: every fifth source is
        // opaque, and multiples of 7 that are not multiples of 5 have alpha 0. At i = 35 the
        // opaque case wins.
        const uint32_t s = i % 5 == 0 ? any(random) | 0xFF000000u : i % 7 == 0 ? any(random) & kRgb : any(random);
        const uint32_t d = any(random), c = any(random);
        for (Blend blend : {Blend::Normal, Blend::Additive, Blend::InvSrcColor, Blend::AlphaTest}) {
            // The top byte of a blended pixel means nothing but for the normal and opaque draws.
            ASSERT_EQ(Blended<Plain>(blend, s, d) & kRgb, Expected(blend, s, d) & kRgb)
                << std::hex << "blend " << static_cast<int>(blend) << " s " << s << " d " << d;
        }
        uint32_t modulated = 0;
        // Modulation is a product of channels rounded to nearest: 128 by 128 is 64.25, so 64, and
        // a channel of 255 leaves the other one unchanged.
        for (int shift : {24, 16, 8, 0}) modulated |= Rounded(Channel(s, shift) * Channel(c, shift) / 255.0) << shift;
        ASSERT_EQ(Plain::Narrow(Plain::Modulate(Plain::Widen(s), Plain::Widen(c))), modulated);
        // Between the rows first, then between the columns, each weight in 256ths and each step cut down.
        const uint32_t t[4] = {s, d, c, any(random)};
        // Weights run from 0 to 255 of 256, so the right column and the lower row never get the
        // full weight.
        const uint32_t fx = any(random) & 0xFF, fy = any(random) & 0xFF;
        uint32_t bilinear = 0;
        for (int shift : {24, 16, 8, 0}) {
            // The texels lie as t[0] and t[1] above, t[2] and t[3] below. Channels 3 and 4 at fy
            // 128 give 896 >> 8 = 3, not 3.5. Because the fraction is lost before the columns are
            // mixed, swapping the two steps or cutting down once at the end could give another
            // result.
            const uint32_t left = (Channel(t[0], shift) * (256 - fy) + Channel(t[2], shift) * fy) >> 8;
            const uint32_t right = (Channel(t[1], shift) * (256 - fy) + Channel(t[3], shift) * fy) >> 8;
            bilinear |= ((left * (256 - fx) + right * fx) >> 8) << shift;
        }
        ASSERT_EQ(Plain::Narrow(Plain::Bilinear(t[0], t[1], t[2], t[3], fx, fy)), bilinear);
    }
}

#if defined(__SSE2__)
// Here the plain form is the reference, and all 32 bits have to agree, the top byte too, which the
// test against the formulas masks off.
TEST(PixelOps, TheVectorFormGivesThePlainFormsResults) {
    using Plain = platform::pixel::Scalar;
    using Vector = platform::pixel::Sse2;
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> any;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t s = i % 3 == 0 ? any(random) | 0xFF000000u : any(random), d = any(random), c = any(random);
        for (Blend blend : {Blend::Normal, Blend::Additive, Blend::InvSrcColor, Blend::AlphaTest})
            ASSERT_EQ(Blended<Vector>(blend, s, d), Blended<Plain>(blend, s, d)) << std::hex << s << " " << d;
        ASSERT_EQ(Vector::Narrow(Vector::Modulate(Vector::Widen(s), Vector::Widen(c))),
                  Plain::Narrow(Plain::Modulate(Plain::Widen(s), Plain::Widen(c))));
        const uint32_t e = any(random), fx = any(random) & 0xFF, fy = any(random) & 0xFF;
        ASSERT_EQ(Vector::Narrow(Vector::Bilinear(s, d, c, e, fx, fy)),
                  Plain::Narrow(Plain::Bilinear(s, d, c, e, fx, fy)));
        // Two pixels at once, modulated, in every blend state.
        using Pairs = platform::pixel::Sse2Pairs;
        // Every fourth second source is empty, and at multiples of 12 it sits beside an opaque
        // first one. A pair form that decided on skipping or copying for both pixels together
        // would show up here.
        const uint32_t sources[2] = {s, i % 4 == 0 ? 0u : e};
        const Pairs::Px2 modulated = Pairs::Modulate(Pairs::Widen(sources), Pairs::Colour(c));
        for (Blend blend : {Blend::Normal, Blend::Additive, Blend::InvSrcColor, Blend::AlphaTest}) {
            // The two destinations differ, so results written to the wrong half are noticed. The
            // value c serves both as the colour and as the second destination.
            uint32_t pair[2] = {d, c};
            switch (blend) {
                case Blend::Normal: Pairs::Put<Blend::Normal>(pair, modulated); break;
                case Blend::Additive: Pairs::Put<Blend::Additive>(pair, modulated); break;
                case Blend::InvSrcColor: Pairs::Put<Blend::InvSrcColor>(pair, modulated); break;
                case Blend::AlphaTest: Pairs::Put<Blend::AlphaTest>(pair, modulated); break;
            }
            // The expected pixels are narrowed to 8 bits between modulating and blending. The pair
            // form has to match that, so extra precision kept between the two steps must not alter
            // its result.
            const uint32_t wanted[2] = {
                Blended<Plain>(blend, Plain::Narrow(Plain::Modulate(Plain::Widen(sources[0]), Plain::Widen(c))), d),
                Blended<Plain>(blend, Plain::Narrow(Plain::Modulate(Plain::Widen(sources[1]), Plain::Widen(c))), c)};
            ASSERT_EQ(pair[0], wanted[0]) << std::hex << "blend " << static_cast<int>(blend);
            ASSERT_EQ(pair[1], wanted[1]) << std::hex << "blend " << static_cast<int>(blend);
        }
    }
}
#endif

Picture MakePicture(int width, int height, TextureFilter filter, std::mt19937& random) {
    Picture p{width, height, filter, {}};
    std::uniform_int_distribution<uint32_t> any;
    // Every fourth texel is empty. At width 40 these form upright stripes; at width 33 they move
    // one column per row, since 33 leaves 1 when divided by 4.
    for (int i = 0; i < width * height; ++i) p.texels.push_back(i % 4 == 0 ? 0 : any(random));
    return p;
}

// Turned, scaled, mirrored and plain sprites in every blend state, some across the buffer's edges.
std::vector<DrawRecord> MixedDraws(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> position(-100, 700), blend(0, 3), any(0, 1 << 30);
    std::vector<DrawRecord> draws;
    for (int i = 0; i < 300; ++i) {
        DrawRecord d;
        // The index is 0 or 1, so callers need at least two pictures.
        d.texture = i % 2;
        d.srcLeft = i % 8;
        d.srcTop = i % 5;
        // With the left edge at most 7 and the top at most 4, the source is at least 17 wide and
        // 16 high. Its far edges reach 32, inside both pictures the tests pass, 40 by 36 and 33 by
        // 40.
        d.srcRight = 24 + i % 9;
        d.srcBottom = 20 + i % 13;
        const bool plain = i % 3 == 0;
        // A third of the sprites are unturned and at full size, mirrored when i is even. The
        // others get scales between -3 and 3, where a negative one mirrors.
        d.scaleX = plain ? (i % 2 ? 1.0f : -1.0f) : 3 * unit(random);
        d.scaleY = plain ? 1.0f : 3 * unit(random);
        d.rotation = plain ? 0.0f : 4 * unit(random);
        d.centreX = i % 17;
        d.centreY = i % 11;
        d.destX = position(random);
        // Scales the range to the lower height: -75 to 525.
        d.destY = position(random) * 3 / 4;
        // The drawn number ends at 1 << 30, so with the top bit set alpha lies between 0x80 and
        // 0xC0.
        d.colour = i % 4 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(any(random)) | 0x80000000u;
        d.alphaBlend = blend(random) != 0;
        // Both 0 and 3 become 0, so the first destination blend comes up twice as often as the
        // other two.
        d.destBlend = static_cast<DestBlend>(blend(random) % 3);
        draws.push_back(d);
    }
    return draws;
}

TEST(Compositor, TheNumberOfBandsDoesNotChangeThePicture) {
    std::mt19937 random(3);
    const Picture pictures[2] = {MakePicture(40, 36, TextureFilter::None, random),
                                 MakePicture(33, 40, TextureFilter::Linear, random)};
    // Made once, before the loop, so that every band count gets the same list.
    const std::vector<DrawRecord> draws = MixedDraws(random);
    std::vector<std::vector<uint32_t>> frames;
    for (int bands : {1, 3, 8}) {
        Compositor compositor;
        compositor.SetBandCount(bands);
        compositor.Clear();
        for (const DrawRecord& d : draws) compositor.DrawSprite(pictures[d.texture], d);
        // A picture 40 by 36 placed at 630, 470 runs past the right and bottom edges of the
        // buffer.
        compositor.DrawPicture(pictures[0], 630, 470, 0x80FFFFFF, {600, 460, 640, 480});
        const uint32_t* pixels = compositor.Pixels();
        // The pixels are copied out because the compositor is destroyed at the end of each turn.
        frames.emplace_back(pixels, pixels + Compositor::kWidth * Compositor::kHeight);
    }
    EXPECT_TRUE(frames[0] == frames[1]);
    EXPECT_TRUE(frames[0] == frames[2]);
}

// Plain integers a pixel at a time (every linear sample with its edge texels repeated), SSE2 and AVX2 rows:
// the same picture from the same draws, tails of rows and mirrored copies included, and sprites that reach
// the edges of their pictures (or are only one texel wide) under large scales.
TEST(Compositor, TheArithmeticDoesNotChangeThePicture) {
    std::mt19937 random(9);
    const Picture pictures[3] = {MakePicture(40, 36, TextureFilter::None, random),
                                 MakePicture(33, 40, TextureFilter::Linear, random),
                                 MakePicture(1, 7, TextureFilter::Linear, random)};
    std::vector<DrawRecord> draws = MixedDraws(random);
    std::uniform_real_distribution<float> turn(-3.2f, 3.2f);
    for (int i = 0; i < 40; ++i) {
        DrawRecord d;
        d.texture = i % 3;
        // The source reaches the last column and row, so linear samples there need texels from
        // beyond the picture. The third picture is one texel wide, which makes both its sides an
        // edge.
        d.srcRight = pictures[d.texture].width;
        d.srcBottom = pictures[d.texture].height;
        d.scaleX = i % 2 ? 24.0f : -9.5f;
        d.scaleY = i % 3 ? 17.0f : 1.0f;
        // Every fourth sprite is unturned. Those have an even i, so they are also mirrored, at
        // -9.5.
        d.rotation = i % 4 == 0 ? 0.0f : turn(random);
        d.destX = 40 * (i % 16) - 60;
        d.destY = 30 * (i % 17) - 40;
        // The added i always carries out of the blue byte: i = 1 gives 0xC0804100 and i = 39 gives
        // 0xC0804126. Alpha stays 0xC0.
        d.colour = i % 5 == 0 ? 0xFFFFFFFFu : 0xC08040FFu + static_cast<uint32_t>(i);
        d.alphaBlend = i % 4 != 1;
        d.destBlend = static_cast<DestBlend>(i % 3);
        draws.push_back(d);
    }
    using Arithmetic = Compositor::Arithmetic;
    std::vector<uint32_t> plain;
    // Plain has to come first, since its frame is what the other two are compared with.
    for (Arithmetic arithmetic : {Arithmetic::Plain, Arithmetic::Vector, Arithmetic::Wide}) {
        Compositor compositor;
        compositor.SetBandCount(1);
        compositor.SetArithmetic(arithmetic);
        compositor.Clear();
        for (const DrawRecord& d : draws) compositor.DrawSprite(pictures[d.texture], d);
        compositor.DrawPicture(pictures[0], 630, 470, 0x80FFFFFF, {600, 460, 640, 480});
        const uint32_t* pixels = compositor.Pixels();
        const std::vector<uint32_t> frame(pixels, pixels + Compositor::kWidth * Compositor::kHeight);
        if (arithmetic == Arithmetic::Plain) {
            plain = frame;
            continue;
        }
        // Counting the pixels that differ lets a failure tell a stray pixel from a broken frame.
        int differing = 0;
        for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != plain[i];
        EXPECT_EQ(differing, 0) << "arithmetic " << static_cast<int>(compositor.GetArithmetic());
    }
}

// A draw is queued only when it may cover a pixel of the buffer; one wholly outside does no work at all.
TEST(Compositor, DrawsWhollyOutsideTheBufferAreNeverCarriedOut) {
    std::mt19937 random(5);
    const Picture picture = MakePicture(32, 32, TextureFilter::Linear, random);
    struct Case {
        const char* what;
        float scale, rotation;
        int destX, destY;
        bool queued;
    };
    // Sprites are 32 by 32. Unscaled at -32 one covers columns -32 to -1 and is dropped; at -31 it
    // reaches column 0. A mirrored one lies to the left of destX, so 0 is outside and 1 is one
    // column in. The extreme scales check that huge corners still count as covering and tiny ones
    // as covering nothing.
    const Case cases[] = {
        {"left", 1, 0, -32, 100, false},          {"right", 1, 0, 640, 100, false},
        {"above", 1, 0, 100, -32, false},         {"below", 1, 0, 100, 480, false},
        {"turned far left", 1, 0.7f, -200, 100, false}, {"scaled below", 2, 0.3f, 300, 560, false},
        {"mirrored past the left", -1, 0, 0, 100, false}, {"one column in", 1, 0, -31, 100, true},
        {"turned across the top", 1, 0.7f, 300, -20, true}, {"mirrored one column in", -1, 0, 1, 100, true},
        {"scaled past any screen", 1e30f, 0.3f, 300, 200, true}, {"scaled to nothing", 1e-30f, 0.3f, 300, 200, false},
    };
    Compositor compositor;
    compositor.Finish();
    for (const Case& c : cases) {
        DrawRecord d;
        d.srcRight = d.srcBottom = 32;
        d.scaleX = c.scale;
        // Only the horizontal scale keeps its sign, so the mirrored cases flip left to right and
        // not top to bottom.
        d.scaleY = std::abs(c.scale);
        d.centreX = d.centreY = 16;
        d.rotation = c.rotation;
        d.destX = c.destX;
        d.destY = c.destY;
        d.colour = 0xFFFFFFFF;
        compositor.DrawSprite(picture, d);
        EXPECT_EQ(compositor.Queued(), c.queued ? 1u : 0u) << c.what;
        // Empties the queue for the next case; otherwise the count would add up, and the second
        // queued sprite would read 2.
        compositor.Finish();
    }
}

}  // namespace
