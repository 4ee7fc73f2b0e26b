/*
 * Checks the numeric conversions, bounds-checked arrays and random generator of the runtime. A
 * value that does not fit must raise RuntimeFailure instead of wrapping, except in the saturating
 * conversions, and the same seed must repeat the same sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Arrays.h"
#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "runtime/Random.h"

TEST(Convert, RoundsHalfToEven) {
    struct Case {
        double in;
        int expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.5, 0},
                 {32767.4, 32767}, {-32768.0, -32768}};
    for (const Case& c : cases) EXPECT_EQ(rt::CInt(c.in), c.expected) << c.in;
    EXPECT_EQ(rt::CLng(2147483646.5), 2147483646);
}

TEST(Convert, OverflowIsARuntimeFailure) {
    // The range is tested after rounding: 32767.5 goes to the even 32768 and fails, while 32767.4
    // still fits.
    for (double v : {32767.5, -32768.6, 40000.0, std::nan(""), double(INFINITY)})
        EXPECT_THROW(rt::CInt(v), rt::RuntimeFailure) << v;
    EXPECT_THROW(rt::CLng(2147483647.5), rt::RuntimeFailure);
    EXPECT_THROW(rt::I16(32768), rt::RuntimeFailure);
    EXPECT_EQ(rt::SatI16(int64_t{40000}), 32767);
    EXPECT_EQ(rt::SatI16(-1e9), -32768);
}

TEST(Convert, SinglePrecisionRoundsOrOverflows) {
    const double largest = std::numeric_limits<float>::max();
    struct Case {
        double in;
        float expected;
    } cases[] = {{0.1, 0.1f}, {-2.29, -2.29f}, {1e-50, 0.0f}, {largest, std::numeric_limits<float>::max()},
                 {-largest, -std::numeric_limits<float>::max()}};
    for (const Case& c : cases) EXPECT_EQ(rt::CSng(c.in), c.expected) << c.in;
    // A plain cast would round the next double above the largest float back down to it; CSng must
    // refuse it.
    for (double v : {std::nextafter(largest, INFINITY), -1e39, 1e300, std::nan(""), double(INFINITY)})
        EXPECT_THROW(rt::CSng(v), rt::RuntimeFailure) << v;
}

TEST(Convert, IntegerPartAndTruncation) {
    EXPECT_EQ(rt::Int(-2.5), -3);
    EXPECT_EQ(rt::Fix(-2.5), -2);
    EXPECT_EQ(rt::Int(2.9), 2);
}

TEST(Arrays, KeepTheirBounds) {
    rt::Array1<int, 1, 10> a;
    a(1) = 5;
    a[10] = 7;
    EXPECT_EQ(a(1) + a(10), 12);
    EXPECT_THROW(a(0), rt::RuntimeFailure);
    EXPECT_THROW(a(11), rt::RuntimeFailure);
    rt::Array2<int, 0, 10, 0, 500> b;
    b(10, 500) = 3;
    EXPECT_EQ(b(10, 500), 3);
    EXPECT_THROW(b(11, 0), rt::RuntimeFailure);
    // Each index has its own bound: 501 fails although the table holds far more than 501 elements.
    EXPECT_THROW(b(0, 501), rt::RuntimeFailure);
    EXPECT_THROW(b(-1, 0), rt::RuntimeFailure);
}

TEST(Random, DrawsAreMultiplesOf2PowMinus24BelowOne) {
    rt::SeedRandom(1234);
    for (int i = 0; i < 10000; ++i) {
        float r = rt::Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // 16777216 is 2 to the 24th, so a draw on that grid scales to a whole number without
        // rounding.
        double scaled = static_cast<double>(r) * 16777216.0;
        ASSERT_EQ(scaled, std::floor(scaled));
        ASSERT_LT(rt::RndInt(7), 7);
    }
    rt::SeedRandom(99);
    float first = rt::Rnd();
    rt::SeedRandom(99);
    EXPECT_EQ(first, rt::Rnd());
    // Only the draw after the second seeding is counted.
    EXPECT_EQ(rt::RandomDrawCount(), 1u);
}
