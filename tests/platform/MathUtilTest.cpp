/*
 * Pins down the integer arithmetic that other code relies on: scaling by a fraction, rounding and
 * clamping doubles to int, comparing with a tolerance, and a repeatable random sequence. Fixed
 * tables cover the edges of the int range, and a sweep of generated values compares the fast
 * conversions with a plainly written rule.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MathUtil.h"

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesWithMinusOne)
{
    struct Case { int a, b, c, expected; };
    // The sign of the whole quotient decides the direction: 10 * -3 / 4 is -7.5 and becomes -8.
    // The product needs 64 bits even when the result fits, as 1000000 * 1000000 is 10^12 before
    // the division by 1000.
    const Case cases[] = {
        {10, 3, 4, 8},            // 7.5 -> 8
        {-10, 3, 4, -8},          // -7.5 -> -8
        {10, -3, 4, -8},
        {-10, -3, -4, -8},
        {7, 1, 2, 4},             // 3.5 -> 4
        {5, 1, 3, 2},             // 1.67 -> 2
        {4, 1, 3, 1},             // 1.33 -> 1
        {123, 456, 0, -1},        // zero divisor
        {INT_MAX, 2, 1, -1},      // overflow
        {INT_MIN, 1, -1, -1},     // 2^31 does not fit
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // 64-bit intermediate
        {1000000, 1000000, 1000, 1000000000},
        {0, 5, 7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(Rounding, HalfAwayFromZero)
{
    EXPECT_EQ(RoundToInt(0.5), 1);
    EXPECT_EQ(RoundToInt(-0.5), -1);
    EXPECT_EQ(RoundToInt(1.4999), 1);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(0.0), 0);
    // Out of range values clamp instead of invoking undefined behaviour.
    EXPECT_EQ(RoundToInt(1e12), INT_MAX);
    EXPECT_EQ(RoundToInt(-1e12), INT_MIN);
    // A double holds every 32-bit integer exactly, so these four values test the very last one
    // inside and the first one outside at both ends.
    EXPECT_TRUE(FitsInt32(2147483647.0));
    EXPECT_FALSE(FitsInt32(2147483648.0));
    EXPECT_TRUE(FitsInt32(-2147483648.0));
    EXPECT_FALSE(FitsInt32(-2147483649.0));
}

TEST(Rounding, ConversionsMatchTruncatingTheRoundedValue)
{
    // The rules as first written: round (or not) half away from zero,
    // truncate, then clamp; NaN gives 0.
    auto clamp = [](double r) {
        // NaN must be caught first, since it fails both comparisons below and would reach the
        // cast. The range checks come before the cast because casting an out of range double to
        // int is undefined.
        if (std::isnan(r)) return 0;
        if (r >= 2147483647.0) return INT_MAX;
        if (r <= -2147483648.0) return INT_MIN;
        return static_cast<int>(r);
    };
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it gives exactly
    // 1.0, so rounding by adding and flooring would wrongly answer 1.
    std::vector<double> values = {0.0, -0.0, 0.49999999999999994, -0.49999999999999994, 2147483646.5, 2147483647.0,
                                  2147483647.4999998, 2147483647.5, 2147483648.0, -2147483648.0, -2147483648.4999998,
                                  -2147483648.5, -2147483649.0, 1e300, -1e300, std::nan(""),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> wide(-3e9, 3e9);
    std::uniform_int_distribution<int> halves(-4000, 4000);
    for (int i = 0; i < 20000; ++i) {
        // The range reaches past both ends of int, so some of these values clamp. The next two
        // lines add exact halves and their closest neighbours, just above for even i and just
        // below for odd i.
        values.push_back(wide(gen));
        values.push_back(halves(gen) * 0.5);
        values.push_back(std::nextafter(halves(gen) * 0.5, i % 2 == 0 ? 1e300 : -1e300));
    }
    for (double v : values) {
        // RoundHalfAway supplies the expected rounding here, so this line compares the conversion
        // to int; the rounding itself is pinned by the fixed values in the test before.
        ASSERT_EQ(RoundToInt(v), clamp(RoundHalfAway(v))) << v;
        ASSERT_EQ(TruncToInt(v), clamp(std::trunc(v))) << v;
    }
}

TEST(Tolerance, DifferencesUpTo2e5CountAsZero)
{
    EXPECT_TRUE(IsNearZero(0.0));
    EXPECT_TRUE(IsNearZero(0.00002));
    EXPECT_TRUE(IsNearZero(-0.00002));
    EXPECT_FALSE(IsNearZero(0.000021));
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.00001));
}

TEST(CrtRandom, FollowsTheRunTimeSequence)
{
    CrtRandom r;
    r.Seed(0);
    // The first values of the run time's generator seeded with 0.
    EXPECT_EQ(r.Next(), 38);
    EXPECT_EQ(r.Next(), 7719);
    EXPECT_EQ(r.Next(), 21238);
    CrtSrand(0);
    EXPECT_EQ(CrtRand(), 38);
}
