// The minute series of the intraday charts: running volumes, the live minute, extremes, the axis and picking.
#include "ui/charts/MinuteSeries.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using charts::ExtremeSource;
using charts::LivePlacement;
using charts::Minute;
using charts::MinuteSeries;

Minute At(int32_t seconds, float close, int32_t volume = 5, int32_t dayVolume = 0) {
    Minute m;
    m.seconds = seconds;
    m.open = m.close = close;
    m.high = close + 1.0f;
    m.low = close - 1.0f;
    m.volume = volume;
    m.dayVolume = dayVolume;
    return m;
}

TEST(MinuteSeriesTest, DayVolumeRunsOnAndStaysWithinTheInt32Range) {
    struct Case {
        std::vector<int32_t> volumes;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{5, 0, 7}, {5, 5, 12}},
        // A running sum past 2^31 is held at the top, not wrapped to a negative.
        {{INT32_MAX, 10, 1}, {INT32_MAX, INT32_MAX, INT32_MAX}},
        // A correction that takes the sum below 0 shows 0, and the sum keeps counting from where it is.
        {{3, -5, 4}, {3, 0, 2}},
    };
    for (const Case& c : cases) {
        int64_t running = 0;
        std::vector<int32_t> got;
        for (int32_t v : c.volumes)
            got.push_back(MinuteSeries::DayVolume(running, v));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(MinuteSeriesTest, MinuteEndCountsAPartMinuteAsTheNext) {
    const struct {
        int32_t seconds, end;
    } cases[] = {{0, 0}, {1, 60}, {59, 60}, {60, 60}, {61, 120}, {16199, 16200}, {-30, -30}, {-3600, -3600}};
    for (const auto& c : cases)
        EXPECT_EQ(MinuteSeries::MinuteEnd(c.seconds), c.end) << c.seconds;
}

TEST(MinuteSeriesTest, TheLiveMinuteOpensOnlyAfterTheLastMinuteAndBefore1330) {
    struct Case {
        const char* name;
        int32_t lastSeconds;
        int32_t tradeSeconds;
        LivePlacement placement;
        bool opens;
        int32_t liveSeconds;
    };
    const Case cases[] = {
        {"part minute, at the trade's minute", 600, 650, LivePlacement::kTradeMinute, true, 660},
        {"part minute, one after the last", 600, 650, LivePlacement::kNextMinute, true, 660},
        {"three minutes on, at the trade's minute", 600, 781, LivePlacement::kTradeMinute, true, 840},
        {"three minutes on, one after the last", 600, 781, LivePlacement::kNextMinute, true, 660},
        {"the trade of the last minute", 600, 600, LivePlacement::kTradeMinute, false, 0},
        {"a trade before the last minute", 600, 540, LivePlacement::kNextMinute, false, 0},
        {"the last minute is 13:30", 16200, 16230, LivePlacement::kTradeMinute, false, 0},
        {"the last minute is 13:29", 16140, 16150, LivePlacement::kTradeMinute, true, 16200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinuteSeries series({At(c.lastSeconds - 60, 50.0f, 5, 100), At(c.lastSeconds, 51.0f, 7, 107)});
        ASSERT_EQ(series.OpenLive(c.tradeSeconds, 52.5f, 150, c.placement), c.opens);
        EXPECT_EQ(series.HasLive(), c.opens);
        EXPECT_EQ(series.Count(), c.opens ? 3 : 2);
        if (!c.opens)
            continue;
        const Minute& live = series.Live();
        EXPECT_EQ(live.seconds, c.liveSeconds);
        EXPECT_FLOAT_EQ(live.open, 52.5f);
        EXPECT_FLOAT_EQ(live.high, 52.5f);
        EXPECT_FLOAT_EQ(live.low, 52.5f);
        EXPECT_FLOAT_EQ(live.close, 52.5f);
        EXPECT_EQ(live.volume, 43);  // the day's 150 less the 107 up to the last minute
        EXPECT_EQ(live.dayVolume, 150);
        EXPECT_EQ(series.At(2), &series.Live());
        EXPECT_EQ(series.Newest(), &series.Live());
    }
}

TEST(MinuteSeriesTest, AnEmptySeriesOpensNoLiveMinuteAndHasNoNewest) {
    MinuteSeries series;
    EXPECT_FALSE(series.OpenLive(600, 50.0f, 10, LivePlacement::kTradeMinute));
    EXPECT_EQ(series.Newest(), nullptr);
    EXPECT_EQ(series.At(0), nullptr);
    EXPECT_EQ(series.At(-1), nullptr);
    EXPECT_EQ(MinuteSeries::VolumeAxis(series.Extremes(ExtremeSource::kHighLow).largestVolume), 0);
}

TEST(MinuteSeriesTest, ExtremesComeFromHighsAndLowsOrFromCloses) {
    // Closes 50, 53, 48, 0 (no trade), then the live minute at 47; the highs and lows lie one either side.
    MinuteSeries series({At(60, 50.0f, 4), At(120, 53.0f, 12), At(180, 48.0f, 3), At(240, 0.0f, 0)});
    Minute live = At(300, 47.0f, 6);
    series.SetLive(live);

    const charts::MinuteExtremes byHighLow = series.Extremes(ExtremeSource::kHighLow);
    EXPECT_EQ(byHighLow.highIndex, 1);
    EXPECT_FLOAT_EQ(byHighLow.highest, 54.0f);
    // The minute without a trade has a low of -1: the bars' lows are taken as they are.
    EXPECT_EQ(byHighLow.lowIndex, 3);
    EXPECT_EQ(byHighLow.largestVolume, 12);

    const charts::MinuteExtremes byClose = series.Extremes(ExtremeSource::kClose);
    EXPECT_EQ(byClose.highIndex, 1);
    EXPECT_FLOAT_EQ(byClose.highest, 53.0f);
    EXPECT_EQ(byClose.lowIndex, 4);  // the live minute, past the complete ones
    EXPECT_FLOAT_EQ(byClose.lowest, 47.0f);

    // The first of equal extremes keeps the tag.
    MinuteSeries flat({At(60, 50.0f), At(120, 50.0f), At(180, 50.0f)});
    EXPECT_EQ(flat.Extremes(ExtremeSource::kClose).highIndex, 0);
    EXPECT_EQ(flat.Extremes(ExtremeSource::kClose).lowIndex, 0);

    // A non-finite value never becomes an extreme.
    MinuteSeries broken({At(60, std::numeric_limits<float>::quiet_NaN()), At(120, 51.0f)});
    EXPECT_EQ(broken.Extremes(ExtremeSource::kClose).highIndex, 1);
    EXPECT_EQ(broken.Extremes(ExtremeSource::kHighLow).lowIndex, 1);
}

TEST(MinuteSeriesTest, TheVolumeAxisRoundsUpToTens) {
    const struct {
        int64_t largest;
        int32_t axis;
    } cases[] = {{0, 0}, {-4, 0}, {1, 10}, {10, 10}, {11, 20}, {int64_t{INT32_MAX} + 5, INT32_MAX / 10 * 10}};
    for (const auto& c : cases)
        EXPECT_EQ(MinuteSeries::VolumeAxis(c.largest), c.axis) << c.largest;
}

TEST(MinuteSeriesTest, TheTwoScalesAgreeToTheLastBit) {
    for (int32_t seconds : {0, 60, 8100, 16200}) {
        const float perSecond = charts::MinuteX(seconds, 1620.0f, charts::MinuteScale::kPerSecond);
        const float overSession = charts::MinuteX(seconds, 1620.0f, charts::MinuteScale::kOverSession);
        EXPECT_NEAR(perSecond, (seconds + 0.5) / 10.0, 1e-3);
        EXPECT_NEAR(overSession, perSecond, 1e-3);
    }
}

// On a 1620-pixel chart a minute is 6 px and its band 4.5 px wide: the minute at 600 s lies at x 60.05.
TEST(MinuteSeriesTest, ThePointerPicksTheMinuteUnderItOrTheOneBefore) {
    const std::vector<int32_t> seconds = {600, 1200, 1800};
    const struct {
        float pointer;
        int32_t picked;
    } cases[] = {
        {60.05f, 0},   // on the first minute
        {62.2f, 0},    // inside its band
        {10.0f, 0},    // left of every minute: the first
        {90.0f, 0},    // between the first and second: the one before
        {120.1f, 1},   // on the second
        {500.0f, 2},   // right of every minute: the last
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinuteSeries::PickAt(seconds, c.pointer, 1620.0f), c.picked) << c.pointer;
    EXPECT_EQ(MinuteSeries::PickAt({}, 100.0f, 1620.0f), -1);
    // A minute off the chart is passed over, though a pointer left of the next one still takes the one before.
    EXPECT_EQ(MinuteSeries::PickAt({-6000, 600}, 10.0f, 1620.0f), 0);
    EXPECT_EQ(MinuteSeries::PickAt({-6000, 600}, 60.05f, 1620.0f), 1);
    // An offset shifts the minutes; past a bound nothing is picked until the pointer passes the last minute.
    EXPECT_EQ(MinuteSeries::PickAt(seconds, 160.05f, 1620.0f, 100.0f), 0);
    EXPECT_EQ(MinuteSeries::PickAt(seconds, 120.1f, 1620.0f, 0.0f, 100.0f), -1);
    EXPECT_EQ(MinuteSeries::PickAt(seconds, 300.0f, 1620.0f, 0.0f, 100.0f), 2);
    MinuteSeries series({At(600, 50.0f), At(1200, 51.0f)});
    EXPECT_EQ(series.PickAt(120.1f, 1620.0f), 1);
}

}  // namespace
