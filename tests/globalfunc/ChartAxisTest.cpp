// Tests for the chart-axis helpers: grid steps, rounded axis bounds, tick formats and price axes.
#include "globalfunc/ChartAxis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Runs the axis helpers over tables that pair inputs with the expected step, bound or format. The
// rows sit on both sides of the band edges and add zero, negative, infinite, NaN or very large
// input where a helper has to cope with it. Whole-number results are compared exactly, float
// results with a tolerance of a few last-place units. The tests share no state, so they can run in
// any order.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ChartAxisTest, GridStepForRangeTakesTheFirstBoundAboveTheRange) {
    struct Case {
        float range;
        int32_t step;
    };
    // A range equal to a bound belongs to the next band: 4.99 gives 1, 5 gives 2. From 10 on, the
    // bands starting at 10, 20, 30 and 50 give 4, 6, 10 and 20, and each further decade multiplies
    // both by ten, so 200 gives 60.
    const Case cases[] = {
        {0, 1},
        {4.99f, 1},
        {5, 2},
        {9.99f, 2},
        {10, 4},
        {19.99f, 4},
        {20, 6},
        {29.99f, 6},
        {30, 10},
        {49.99f, 10},
        {50, 20},
        {99.99f, 20},
        {100, 40},
        {199, 40},
        {200, 60},
        {299, 60},
        {300, 100},
        {499, 100},
        {500, 200},
        {999, 200},
        {1000, 400},
        {1999, 400},
        {2000, 600},
        {2999, 600},
        {3000, 1000},
        {4999, 1000},
        {5000, 2000},
        {9999, 2000},
        {10000, 4000},
        {19999, 4000},
        {20000, 6000},
        {90000, 20000},
        {99999, 20000},
        {100000, 40000},
        {1.23456789e8f, 40000000},
        {9.9e8f, 200000000},
        // Past 10^9 the rule goes on instead of falling back to a step of 1.
        {1e9f, 400000000},
        {2.1e9f, 600000000},
        // Beyond an int axis the range is taken as the int limit.
        {1e12f, 600000000},
        {kInf, 600000000},
        // Nothing sensible to divide: one.
        {-5, 1},
        {-kInf, 1},
        {std::nanf(""), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.step, GridStepForRange(c.range)) << c.range;
}

TEST(ChartAxisTest, GridStepForRangeKeepsAtMostFiveIntervals) {
    // Growing by 1.3 percent a turn samples every decade with some 1500 values, and the limit
    // stays below the largest int32_t. The tightest spots lie just under a bound: 9.99 / 2 is
    // 4.995.
    for (double range = 5; range < 2.1e9; range *= 1.013) {
        const int32_t step = GridStepForRange(static_cast<float>(range));
        // The step is the divisor in the next check, so a value below 1 ends the test here.
        ASSERT_GE(step, 1);
        EXPECT_LE(static_cast<float>(range) / static_cast<float>(step), 5.0f) << range;
    }
}

TEST(ChartAxisTest, NiceAxisStepRoundsTheWidenedRange) {
    struct Case {
        float range;
        float step;
    };
    // The range is widened by a tenth, then rounded up. Above 1 the leading digit goes up by one:
    // 23.4 becomes 25.74 and gives 30, 100 becomes 110 and gives 200. Below that the results are
    // 0.05, 0.1, 0.5 and 1. Zero and negative ranges end at the smallest step, NaN at 5.
    const Case cases[] = {
        {0.04f, 0.05f},                                       // 0.044
        {0.05f, 0.1f},                                        // 0.055
        {0.4f, 0.5f},   {0.5f, 1},  {0.9f, 1},   {0.95f, 2},  // 1.045: its whole part plus one
        {4, 5},         {4.5f, 5},  {100, 200},  {23.4f, 30},
        {20000, 30000}, {0, 0.05f}, {-3, 0.05f}, {std::nanf(""), 5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.step, NiceAxisStep(c.range)) << c.range;
}

TEST(ChartAxisTest, RoundUpAxisMaxKeepsTwoSignificantDigits) {
    struct Case {
        int32_t value;
        int32_t step;
        int32_t top;
    };
    // The value grows by a tenth in whole numbers, its two leading digits are raised to a multiple
    // of the step, and the dropped digits return as zeros: 1234 becomes 1357, 13 is raised to 15,
    // and the result is 1500.
    const Case cases[] = {
        {5, 2, 6},  // 5 * 11 / 10 = 5, one more as it did not grow, 6 is even
        {1, 1, 2},
        {10, 1, 11},
        {90, 10, 100},  // 99 raised to a multiple of 10
        {91, 10, 100},  // 100: two digits 10, times 10
        {95, 3, 120},   // 104 -> 10 raised to 12
        {1234, 5, 1500},
        {0, 5, 5},
        {-3, 5, 5},
        {50, 0, 55},            // a step below 1 counts as 1
        {INT_MAX, 5, INT_MAX},  // 2.5e9 does not fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.top, RoundUpAxisMax(c.value, c.step)) << c.value << " step " << c.step;
}

TEST(ChartAxisTest, RoundDownAxisMinKeepsTwoSignificantDigits) {
    struct Case {
        int32_t value;
        int32_t step;
        int32_t bottom;
    };
    // The mirror image takes nine tenths and lowers the two leading digits. 111 becomes 99 and
    // drops to 90, while 112 becomes 100, whose digits 10 already fit the step. Zero and negative
    // values give 0.
    const Case cases[] = {
        {1234, 5, 1000},  // 1110 -> 11 lowered to 10
        {111, 10, 90},   {112, 10, 100}, {50, 0, 45}, {0, 5, 0}, {-7, 5, 0}, {INT_MAX, 7, 1400000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bottom, RoundDownAxisMin(c.value, c.step)) << c.value << " step " << c.step;
}

TEST(ChartAxisTest, ChooseTickFormatFollowsTheExchangeBands) {
    struct Case {
        float value;
        int32_t step;
        const char* format;
    };
    // The step changes at 10, 50, 100, 500 and 1000, but the number of decimals only at 50 and
    // 500.
    const Case cases[] = {
        {0.5f, 1, "%.02f"}, {9.99f, 1, "%.02f"},    {10, 5, "%.02f"},    {49.99f, 5, "%.02f"},
        {50, 10, "%.01f"},  {99.99f, 10, "%.01f"},  {100, 50, "%.01f"},  {499.99f, 50, "%.01f"},
        {500, 100, "%.0f"}, {999.99f, 100, "%.0f"}, {1000, 500, "%.0f"}, {kInf, 500, "%.0f"},
    };
    for (const Case& c : cases) {
        // A new string for each row, so a call that writes nothing cannot pass on the previous
        // row's format.
        std::string format;
        EXPECT_EQ(c.step, ChooseTickFormat(format, c.value)) << c.value;
        EXPECT_EQ(c.format, format) << c.value;
    }
}

TEST(ChartAxisTest, ComputePriceAxisCoversTheHighInWholeGridUnits) {
    struct Case {
        int32_t lines;
        float high;
        float base;
        float top;
        float bottom;
        const char* format;
    };
    // One unit is the line count times the step ChooseTickFormat gives for the high, in
    // hundredths. For 23.4 over 20 that is 5 * 5 = 25; the span of 340 needs 13.6 units, rounded
    // up to 14, so the top is 20 + 3.50. Both ends also carry an extra 0.000005.
    const Case cases[] = {
        {5, 23.4f, 20, 20 + 3.5f + 0.000005f, 20.000005f, "%.02f"},  // unit 25, span 340 -> 14 units
        {6, 612, 500, 614.000005f, 500.000005f, "%.0f"},             // unit 600, span 11200 -> 19 units
        {5, 22.5f, 20, 22.500005f, 20.000005f, "%.02f"},             // exactly 10 units
        {5, 10, 20, 10.000005f, 20.000005f, "%.02f"},                // high below base: -40 units
        {0, 20.07f, 20, 20.1f + 0.000005f, 20.000005f, "%.02f"},     // no lines count as one
    };
    for (const Case& c : cases) {
        float top = 0;
        float bottom = 0;
        std::string format;
        ComputePriceAxis(c.lines, top, bottom, format, c.high, c.base);
        EXPECT_FLOAT_EQ(c.top, top) << c.high;
        EXPECT_FLOAT_EQ(c.bottom, bottom) << c.high;
        EXPECT_EQ(c.format, format);
    }
    float top = 0;
    float bottom = 0;
    std::string format;
    ComputePriceAxis(5, top, bottom, format, 3e38f, std::nanf(""));  // out-of-range hundredths never trap
    // NaN never equals itself, so only isnan can confirm it. The base enters both bounds, so both
    // turn out NaN.
    EXPECT_TRUE(std::isnan(top));
    EXPECT_TRUE(std::isnan(bottom));
}

}  // namespace
