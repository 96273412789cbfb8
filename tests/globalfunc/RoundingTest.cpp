// Tests for rounding, tolerant comparison and the indicator steps; expected values from python3.
#include "globalfunc/Rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

TEST(RoundingTest, RoundToRoundsTheSinglePrecisionProductHalfAwayFromZero) {
    struct Case {
        int decimals;
        float value;
        float expected;  // python3 with every product rounded to single precision
    };
    // Halves move away from zero: 0.125 * 100 is exactly 12.5 and becomes 13. Whether a decimal
    // half counts as one depends on the float product: 1.005f * 100 lands on 100.5 and goes up,
    // while 1.0005f * 1000 stays below 1000.5 and goes down.
    const Case cases[] = {
        {2, 1.005f, 1.01f},  // 1.00499999 * 100 rounds to 100.5 as a float
        {2, 2.675f, 2.68f},
        {2, -2.675f, -2.68f},
        {0, 2.5f, 3.0f},
        {0, -2.5f, -3.0f},
        {1, 0.05f, 0.1f},
        {3, 1.0005f, 1.0f},
        {2, 0.125f, 0.13f},
        {4, 123.45675f, 123.4568f},
        {12, 1.23456789f, 1.23456789f},  // decimals beyond 9 count as 9
        {9, 100.0f, 100.0f},             // scaled past the int range: unchanged
        {-1, 3.14159f, 3.14159f},
    };
    // EXPECT_FLOAT_EQ allows four units in the last place, so noise in the last bits from scaling
    // does not fail a row.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, RoundTo(c.decimals, c.value)) << c.value << " to " << c.decimals;
    EXPECT_TRUE(std::isnan(RoundTo(2, std::nanf(""))));
    EXPECT_EQ(1e30f, RoundTo(2, 1e30f));
}

TEST(RoundingTest, IntegerRoundingFollowsCeilingFloorAndSaturates) {
    struct Case {
        double value;
        int32_t ceil;
        int32_t floor;
    };
    // The 1e-300 rows catch a detour through float or a tolerance: either would make them 0, yet
    // the ceiling must be 1 and the floor of the negative one -1. Converting an out-of-range
    // double or a NaN to int is undefined in C++, so the limits and the 0 for NaN need explicit
    // handling.
    const Case cases[] = {
        {2.0, 2, 2},
        {2.1, 3, 2},
        {2.9999, 3, 2},
        {-2.1, -2, -3},
        {-2.0, -2, -2},
        {0.0, 0, 0},
        {0.25, 1, 0},
        {-0.25, 0, -1},
        {1e-300, 1, 0},
        {-1e-300, 0, -1},
        {1e12, INT_MAX, INT_MAX},
        {-1e12, INT_MIN, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX, INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN, INT_MIN},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ceil, CeilToInt(c.value)) << c.value;
        EXPECT_EQ(c.floor, FloorToInt(c.value)) << c.value;
    }
    // Any fraction at all moves the result outwards, so this is a ceiling above zero and a floor
    // below it, not rounding to the nearest: 2.1 becomes 3.
    EXPECT_EQ(3, RoundAwayFromZero(2.1f));
    EXPECT_EQ(-3, RoundAwayFromZero(-2.1f));
    EXPECT_EQ(2, RoundAwayFromZero(2.0f));
    EXPECT_EQ(0, RoundAwayFromZero(0.0f));
    EXPECT_EQ(INT_MAX, RoundAwayFromZero(1e20f));
    EXPECT_EQ(INT_MIN, RoundAwayFromZero(-1e20f));
    EXPECT_EQ(0, RoundAwayFromZero(std::nanf("")));
}

// Magnitudes up to half a unit of the last printed place become 0, which is 0.5 without decimals
// and 0.005 with two. Larger values come back unrounded: 0.6 stays 0.6 although it prints as "1".
TEST(RoundingTest, AValuePrintedAsZeroIsZeroSoItPrintsWithoutAMinus) {
    const struct {
        double value;
        int decimals;
        double shown;
    } cases[] = {
        {-0.3, 0, 0.0},   {-0.5, 0, 0.0},   {-0.51, 0, -0.51},   {0.4, 0, 0.0},   {0.6, 0, 0.6},
        {-0.004, 2, 0.0}, {-0.005, 2, 0.0}, {-0.006, 2, -0.006}, {12.0, 1, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZeroWhenPrintedZero(c.value, c.decimals), c.shown);
        char text[32];
        // Negative zero compares equal to 0.0, so the comparison above cannot tell them apart. The
        // printed text can: "-0" starts with a minus and reads back as zero.
        std::snprintf(text, sizeof text, "%.*f", c.decimals, ZeroWhenPrintedZero(c.value, c.decimals));
        EXPECT_NE(text[0] == '-' && std::atof(text) == 0.0, true) << text;
    }
    EXPECT_EQ(ZeroWhenPrintedZero(std::nan(""), 0), 0.0);
}

TEST(RoundingTest, NearlyEqualUsesTheSinglePrecisionTenThousandth) {
    // The tolerance is the float 0.0001, 0.00009999999747...: a difference of 0.0001 in doubles is past it.
    EXPECT_FALSE(NearlyEqual(10.0, 10.0001));
    EXPECT_TRUE(NearlyEqual(10.0, 10.00009));
    EXPECT_TRUE(NearlyEqual(10.0, 10.0 + 0.00009999999747378752));
    EXPECT_FALSE(NearlyEqual(10.0, 10.0 + 0.0001000001));
    EXPECT_FALSE(NearlyEqual(0.0, 0.00011));
    // One match among the two candidates is enough, whichever position it is in.
    EXPECT_TRUE(NearlyEqualAny(5.0, 1.0, 5.00005));
    EXPECT_TRUE(NearlyEqualAny(5.0, 4.99995, 1.0));
    EXPECT_FALSE(NearlyEqualAny(5.0, 4.9, 5.1));
    // NaN compares false with everything, so it is not near itself either.
    EXPECT_FALSE(NearlyEqual(std::nan(""), std::nan("")));
}

TEST(RoundingTest, InterpolationStepsOfTheIndicatorKit) {
    // The third argument is the weight of the first value: 1 returns the first, 0 the second, and
    // 1/6 gives 4 + (10 - 4) / 6 = 5.
    EXPECT_FLOAT_EQ(10.0f, Lerp(10.0f, 4.0f, 1.0f));
    EXPECT_FLOAT_EQ(4.0f, Lerp(10.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(5.0f, Lerp(10.0f, 4.0f, 1.0f / 6.0f));       // an exponential average's step
    EXPECT_FLOAT_EQ(12.0f, RunningAverage(20.0f, 10.0f, 5.0f));  // 20 / 5 + 4 * 10 / 5
    // With a period of 1 the earlier average has weight 0, so the new value comes back alone.
    EXPECT_FLOAT_EQ(7.0f, RunningAverage(7.0f, 3.0f, 1.0f));
}

}  // namespace
