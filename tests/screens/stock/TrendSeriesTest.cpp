// The advance/decline trend's minutes, axis top and line, shared by the market overview and the rise/fall
// page.
#include "screens/stock/TrendSeries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Table rows pin how an HHMM number becomes minutes counted from 09:00, with -1 for no such
// minute, and how the axis top follows from the largest count. The last test grows one
// minute-indexed series through Add, reads it back with ValueAt, and hands Line literal series of
// its own.
TEST(TrendSeriesTest, TimesOutsideTheSessionOrWithoutMinutesHaveNoMinute) {
    // 1330 is 4 h 30 min after 09:00, hence 270. 1275 and 960 lie inside 900..1330 as plain
    // numbers, but their minute parts are 75 and 60.
    const struct {
        int32_t hhmm;
        int32_t minute;
    } cases[] = {{905, 5},
                 {1330, 270},
                 {900, 0},
                 {859, -1},
                 {1331, -1},
                 {1400, -1},
                 {1275, -1},
                 {960, -1},
                 {0, -1},
                 {-905, -1},
                 {959, 59},
                 {1000, 60},
                 {std::numeric_limits<int32_t>::max(), -1},
                 {std::numeric_limits<int32_t>::min(), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(trendseries::MinuteOf(c.hhmm), c.minute) << c.hhmm;
}

TEST(TrendSeriesTest, TheAxisTopClearsTheTwoLowBitsOfTheLargestCountAndAddsFour) {
    // 15 becomes 12, then 16; 12 also gives 16, so the top stays above the count. A negative count
    // is treated as 0.
    const struct {
        int32_t largest;
        int32_t top;
    } cases[] = {{12, 16}, {0, 4}, {1, 4}, {3, 4}, {4, 8}, {15, 16}, {37, 40}, {40, 44}, {-7, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(trendseries::ScaleOf(c.largest), c.top) << c.largest;
}

TEST(TrendSeriesTest, SumsStayInsideTheIntRangeAndALineRunsOverItsOwnMinutes) {
    std::vector<int32_t> series;
    EXPECT_EQ(trendseries::Add(series, 3, std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::max());
    // Depends on the call above: minute 3 already holds the maximum, so adding 5 must saturate
    // rather than wrap.
    EXPECT_EQ(trendseries::Add(series, 3, 5), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(series.size(), 4u);
    // Reading past the end or at a negative minute gives 0.
    EXPECT_EQ(trendseries::ValueAt(series, 9), 0);
    EXPECT_EQ(trendseries::ValueAt(series, -1), 0);

    // A count above the axis top sits on the top; minute 0 and empty minutes are not drawn.
    const std::vector<ChartPoint> line = trendseries::Line({7, 0, 2, 20}, 16, 10, 50, 270, 160);
    // Only minutes 2 and 3 remain: 270 wide over 270 minutes puts minute 2 at x = 10 + 2, and 160
    // high over 16 counts is 10 per count.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_FLOAT_EQ(line[0].x, 12.0f);
    EXPECT_FLOAT_EQ(line[0].y, 50.0f + 14 * 10.0f);
    EXPECT_FLOAT_EQ(line[1].y, 50.0f);
    EXPECT_TRUE(trendseries::Line({1, 2}, 0, 0, 0, 270, 100).empty());
    EXPECT_TRUE(trendseries::Line({1, 2}, 4, 0, 0, 0, 100).empty());
}

}  // namespace
