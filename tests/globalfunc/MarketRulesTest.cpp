// Tests for the market clock windows, the price ticks, the trade-size classes and the indicator parameters.
#include "globalfunc/MarketRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

#include "support/TestSupport.h"

namespace {

// 2024-03-05 00:00:00 UTC and 2024-07-15 00:00:00 UTC (python3: calendar.timegm): a winter and a summer
// day of New York's daylight saving.
constexpr std::time_t kMarch5Utc = 1709596800;
constexpr std::time_t kJuly15Utc = 1721001600;

// The pinned clock's calendar time; the rules turn it into UTC+8 as they turn the system clock's.
std::time_t pinnedSeconds = 0;
std::time_t PinnedClock() {
    return pinnedSeconds;
}

// The calendar time at which the UTC+8 wall clock of that day shows hh:mm:ss.
std::time_t TaipeiWallClock(std::time_t dayUtc, int hour, int minute, int second) {
    return dayUtc + hour * 3600 + minute * 60 + second - 8 * 3600;
}

class MarketClockTest : public ::testing::Test {
protected:
    void SetUp() override { SetMarketClock(PinnedClock); }
    void TearDown() override { SetMarketClock(nullptr); }
};

struct WindowRow {
    int hour, minute, second;
    bool from0825, from0830, from1325, either, trading, session;
};

// Every bound minute of every window, at its first and last second.
const WindowRow kWindowRows[] = {
    {0, 0, 0, false, false, false, false, false, false},
    {8, 24, 59, false, false, false, false, false, false},
    {8, 25, 0, true, false, false, false, false, false},
    {8, 29, 59, true, false, false, false, false, false},
    {8, 30, 0, false, true, false, true, false, false},
    {8, 59, 59, false, true, false, true, false, false},
    {9, 0, 0, false, false, false, false, true, true},
    {12, 59, 59, false, false, false, false, true, true},
    {13, 0, 0, false, false, false, false, true, true},
    {13, 24, 59, false, false, false, false, true, true},
    {13, 25, 0, false, false, true, true, false, true},
    {13, 29, 59, false, false, true, true, false, true},
    {13, 30, 0, false, false, false, false, false, true},
    {13, 30, 59, false, false, false, false, false, true},
    {13, 31, 0, false, false, false, false, false, false},
    {23, 59, 59, false, false, false, false, false, false},
};

void ExpectWindows(const WindowRow& row, const std::string& where) {
    const std::string at = where + " " + std::to_string(row.hour) + ":" + std::to_string(row.minute) + ":" +
                           std::to_string(row.second);
    EXPECT_EQ(row.from0825, IsBetween0825And0830()) << at;
    EXPECT_EQ(row.from0830, IsBetween0830And0900()) << at;
    EXPECT_EQ(row.from1325, IsBetween1325And1330()) << at;
    EXPECT_EQ(row.either, IsBetween0830And0900Or1325And1330()) << at;
    EXPECT_EQ(row.trading, IsTradingTime()) << at;
    EXPECT_EQ(row.session, IsSessionTime()) << at;
}

TEST_F(MarketClockTest, WindowsOpenAndCloseOnTheirBoundMinutesInEveryMachineZone) {
    for (const char* zone : {"UTC", "Asia/Taipei", "America/New_York"}) {
        testsupport::ScopedTimeZone scope(zone);
        for (std::time_t day : {kMarch5Utc, kJuly15Utc}) {
            for (const WindowRow& row : kWindowRows) {
                pinnedSeconds = TaipeiWallClock(day, row.hour, row.minute, row.second);
                ExpectWindows(row, zone);
            }
        }
    }
}

TEST(MarketRulesTest, RecordOverloadsApplyTheSameWindows) {
    for (const WindowRow& row : kWindowRows) {
        std::tm now{};
        now.tm_hour = row.hour;
        now.tm_min = row.minute;
        now.tm_sec = row.second;
        EXPECT_EQ(row.from0825, IsBetween0825And0830(now));
        EXPECT_EQ(row.from0830, IsBetween0830And0900(now));
        EXPECT_EQ(row.from1325, IsBetween1325And1330(now));
        EXPECT_EQ(row.either, IsBetween0830And0900Or1325And1330(now));
        EXPECT_EQ(row.trading, IsTradingTime(now));
        EXPECT_EQ(row.session, IsSessionTime(now));
    }
}

TEST_F(MarketClockTest, ComparisonsLetTheHourDecideFirst) {
    struct Case {
        int nowHour, nowMinute;
        int hour, minute;
        bool atOrAfter, after, atOrBefore, before;
    };
    const Case cases[] = {
        {9, 0, 9, 0, true, false, true, false},    {10, 0, 9, 0, true, true, false, false},
        {10, 0, 9, 30, true, true, false, false},  // an earlier minute does not matter once the hour is later
        {9, 30, 10, 0, false, false, true, true},  {8, 59, 9, 0, false, false, true, true},
        {12, 59, 13, 0, false, false, true, true}, {13, 0, 13, 0, true, false, true, false},
        {13, 1, 13, 0, true, true, false, false},
    };
    for (const char* zone : {"UTC", "Asia/Taipei", "America/New_York"}) {
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases) {
            pinnedSeconds = TaipeiWallClock(kJuly15Utc, c.nowHour, c.nowMinute, 30);
            const std::string at = std::string(zone) + " " + std::to_string(c.nowHour) + ":" +
                                   std::to_string(c.nowMinute) + " vs " + std::to_string(c.hour) + ":" +
                                   std::to_string(c.minute);
            EXPECT_EQ(c.atOrAfter, IsNowAtOrAfter(c.hour, c.minute)) << at;
            EXPECT_EQ(c.after, IsNowAfter(c.hour, c.minute)) << at;
            EXPECT_EQ(c.atOrBefore, IsNowAtOrBefore(c.hour, c.minute)) << at;
            EXPECT_EQ(c.before, IsNowBefore(c.hour, c.minute)) << at;
        }
    }
}

TEST_F(MarketClockTest, MarketDayFollowsUtcPlusEightNotTheMachine) {
    // 20:30 UTC is 04:30 the next morning in Taipei: outside every window whatever the zone says.
    testsupport::ScopedTimeZone scope("America/New_York");
    pinnedSeconds = kJuly15Utc + 20 * 3600 + 30 * 60;
    EXPECT_FALSE(IsSessionTime());
    EXPECT_TRUE(IsNowBefore(4, 31));
    EXPECT_TRUE(IsNowAtOrAfter(4, 30));
    // 01:00 UTC is 09:00 in Taipei: trading has begun.
    pinnedSeconds = kJuly15Utc + 1 * 3600;
    EXPECT_TRUE(IsTradingTime());
}

// The UTC+8 hour and minute of a calendar time, by plain arithmetic rather than the clock's own conversion.
std::pair<int, int> TaipeiHourMinute(std::time_t seconds) {
    const int64_t secondOfDay = ((static_cast<int64_t>(seconds) + 8 * 3600) % 86400 + 86400) % 86400;
    return {static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60)};
}

TEST_F(MarketClockTest, UnpinnedRulesReadTheSystemClockAtUtcPlusEight) {
    // Asking whether the market clock shows exactly the current minute has one right answer at any hour of
    // the day, so this holds whenever it runs: first with the clock pinned twelve hours away (no), then
    // with the seam cleared (yes, read from the system clock in UTC+8 whatever the machine's zone).
    for (const char* zone : {"UTC", "Asia/Taipei", "America/New_York"}) {
        testsupport::ScopedTimeZone scope(zone);
        bool checked = false;
        // A minute may turn between the readings; a second try then falls well inside the next one.
        for (int attempt = 0; attempt < 3 && !checked; ++attempt) {
            const std::time_t before = std::time(nullptr);
            const auto [hour, minute] = TaipeiHourMinute(before);
            pinnedSeconds = before + 12 * 3600;
            SetMarketClock(PinnedClock);
            const bool pinnedAtMinute = IsNowAtOrAfter(hour, minute) && IsNowAtOrBefore(hour, minute);
            SetMarketClock(nullptr);
            const bool systemAtMinute = IsNowAtOrAfter(hour, minute) && IsNowAtOrBefore(hour, minute);
            if (TaipeiHourMinute(std::time(nullptr)) != std::make_pair(hour, minute))
                continue;
            checked = true;
            EXPECT_FALSE(pinnedAtMinute) << zone;
            EXPECT_TRUE(systemAtMinute) << zone << " " << hour << ":" << minute;
        }
        EXPECT_TRUE(checked) << zone;
    }
}

constexpr float kTick1 = 0.0100005f;
constexpr float kTick5 = 0.0500005f;
constexpr float kTick10 = 0.1000005f;
constexpr float kTick50 = 0.5000005f;
constexpr float kTick100 = 1.0000005f;
constexpr float kTick500 = 5.0000005f;

TEST(MarketRulesTest, PriceTickStepsDownIntoTheBandBelowAtEachEdge) {
    struct Case {
        float price;
        float up;
        float down;
    };
    const Case cases[] = {
        {0.01f, kTick1, kTick1},
        {9.99f, kTick1, kTick1},
        {10, kTick5, kTick1},
        {10.05f, kTick5, kTick5},
        {49.95f, kTick5, kTick5},
        {50, kTick10, kTick5},
        {50.1f, kTick10, kTick10},
        {99.9f, kTick10, kTick10},
        {100, kTick50, kTick10},
        {100.5f, kTick50, kTick50},
        {499.5f, kTick50, kTick50},
        {500, kTick100, kTick50},
        {501, kTick100, kTick100},
        {999, kTick100, kTick100},
        {1000, kTick500, kTick100},
        {1000.5f, kTick500, kTick500},
        {1005, kTick500, kTick500},
        {0, kTick1, kTick1},
        {-1, kTick1, kTick1},
        {std::nanf(""), kTick1, kTick1},
        {std::numeric_limits<float>::infinity(), kTick500, kTick500},
    };
    for (const Case& c : cases) {
        const auto [up, down] = GetPriceTick(c.price);
        EXPECT_EQ(c.up, up) << c.price;
        EXPECT_EQ(c.down, down) << c.price;
    }
}

TEST(MarketRulesTest, PriceReachedByAFloatStepStillMeetsTheEdgeExactly) {
    // From the last tick below each edge one step up, and from the first tick above it one step down, as the
    // order screens move a price: the sum is off the edge in the float's last bits, the pair is the edge's.
    struct Edge {
        float edge;
        float below;
        float above;
        float up;
        float down;
    };
    const Edge edges[] = {
        {10, 9.99f, 10.05f, kTick5, kTick1},    {50, 49.95f, 50.1f, kTick10, kTick5},
        {100, 99.9f, 100.5f, kTick50, kTick10}, {500, 499.5f, 501, kTick100, kTick50},
        {1000, 999, 1005, kTick500, kTick100},
    };
    for (const Edge& e : edges) {
        const float raised = e.below + GetPriceTick(e.below).first;
        const float lowered = e.above - GetPriceTick(e.above).second;
        for (float reached : {raised, lowered}) {
            EXPECT_EQ(std::lround(e.edge * 100), std::lround(reached * 100.0)) << reached;
            const auto [up, down] = GetPriceTick(reached);
            EXPECT_EQ(e.up, up) << e.edge << " reached as " << reached;
            EXPECT_EQ(e.down, down) << e.edge << " reached as " << reached;
        }
    }
}

TEST(MarketRulesTest, TradeAmountClassesNeedToPassTheBandsThresholds) {
    struct Case {
        int32_t quantity;
        float price;
        int32_t expected;
    };
    const Case cases[] = {
        {10, 50, -1},                       // 500,000 below 700,000
        {14, 50, -1},                       // exactly 700,000 does not pass
        {20, 50, 161},     {24, 50, 161},   // exactly 1,200,000 stays medium
        {25, 50, 169},     {13, 100, 161},  // 1,300,000
        {21, 100, 169},                     // 2,100,000
        {14, 29.9f, 161},                   // 418,600 over 400,000 in the lowest band
        {14, 30, -1},                       // 420,000 under 500,000 from 30 on
        {10, 199.9f, 161},                  // 1,999,000 in the band below 200
        {10, 200, -1},                      // exactly 2,000,000, the next band's lower threshold
        {10, 400, 161},                     // exactly 4,000,000 stays medium from 200 on
        {11, 365, 169},    {12, 477, 169},  // 4,015,000 and 5,724,000: a dozen lots of a dear stock
        {4, 366, -1},      {6, 400, 161},   // 1,464,000 and 2,400,000
        {5, 500, -1},                       // 2,500,000
        {6, 500, 161},     {9, 500, 169},
        {0, 100, -1},      {10, -5, -1},  // a negative price: thresholds 0
        {-10, -5, 169},    {10, std::nanf(""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClassifyTradeAmount(c.quantity, c.price)) << c.quantity << " at " << c.price;
}

TEST(MarketRulesTest, VolumeRatioComparesWithFourAndEightAverages) {
    struct Case {
        int32_t volume;
        float average;
        int32_t expected;
    };
    const Case cases[] = {
        {801, 100, 169}, {800, 100, 161}, {401, 100, 161}, {400, 100, 0},
        {0, 100, 0},     {500, 0, 7},     {500, -1, 7},    {500, std::nanf(""), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClassifyVolumeRatio(c.volume, 7, c.average)) << c.volume << " / " << c.average;
}

TEST(MarketRulesTest, IndicatorParameters) {
    EXPECT_EQ(5, GetMaShortPeriod());
    EXPECT_EQ(10, GetMaLongPeriod());
    EXPECT_EQ(9, GetKdPeriod());
    EXPECT_EQ(12, GetMacdFastPeriod());
    EXPECT_EQ(26, GetMacdSlowPeriod());
    EXPECT_EQ(9, GetMacdSignalPeriod());
    EXPECT_EQ(3, GetBreakoutLookback());
}

}  // namespace
