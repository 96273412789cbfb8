// The quote unit tile's series: the live match merged into the bar whose span holds it in all eight periods,
// the axis labels of day, week and month bars, and the net flow folded into the minute bars.
#include "screens/views/ViewUnitUIFixture.h"

#include "datacenter/RecordReading.h"

namespace {

using unittile::Row;
using unittile::RowsText;

class ViewUnitUISeriesTest : public unittile::TileFixture {};

// Five-minute bars of the morning up to 10:00, each of volume 10: the day's volume so far is 60.
std::vector<Row> MorningBars(int minutes) {
    static const char* const kFive[] = {"0935", "0940", "0945", "0950", "0955", "1000"};
    static const char* const kSixty[] = {"1000"};
    std::vector<Row> rows;
    if (minutes == 60) {
        rows.push_back({"20261130", kSixty[0], 100, 102, 99, 101, 60});
        return rows;
    }
    for (const char* hhmm : kFive)
        rows.push_back({"20261130", hhmm, 100, 102, 99, 101, 10});
    return rows;
}

TEST_F(ViewUnitUISeriesTest, ALiveMatchLandsOnTheBarWhoseSpanHoldsIt) {
    struct Case {
        int32_t period;
        int hour, minute, second;
        const char* key;  // pickDate of the newest bar afterwards; "" = nothing merged
        size_t added;     // bars appended
    };
    const Case cases[] = {
        {1, 10, 3, 0, "2026/11/30 10:05", 1},   // inside 10:00-10:05
        {1, 10, 5, 0, "2026/11/30 10:05", 1},   // exactly 10:05:00 still ends that bar
        {1, 10, 0, 0, "2026/11/30 10:00", 0},   // the stored newest bar is updated
        {0, 13, 32, 0, "2026/11/30 13:30", 1},  // after the close: the last bar of the session
        {4, 13, 32, 0, "2026/11/30 14:00", 1},  // hourly bars end on the hour, past the close
        {0, 14, 0, 0, "", 0},                   // after 13:59 nothing is merged
    };
    const int32_t minutes[] = {1, 5, 15, 30, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "period " << c.period << " at " << c.hour << ":" << c.minute << ":"
                                          << c.second);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(c.period, RowsText(MorningBars(minutes[c.period] == 60 ? 60 : 5)));
        const size_t before = tile->GetBars().size();
        ASSERT_GT(before, 0u);
        const IndicatorBar stored = tile->GetBars().back();
        tile->MergeLiveMinute(minutes[c.period], "2026/11/30", c.hour, c.minute, c.second, 103.5f, 75);
        const std::vector<IndicatorBar>& bars = tile->GetBars();
        ASSERT_EQ(bars.size(), before + c.added);
        if (*c.key == '\0') {
            EXPECT_EQ(bars.back().pickDate, stored.pickDate);
            EXPECT_EQ(bars.back().close, stored.close);
        } else {
            EXPECT_EQ(bars.back().pickDate, c.key);
            EXPECT_EQ(bars.back().shortDate, std::string(c.key).substr(11));
            EXPECT_FLOAT_EQ(bars.back().close, 103.5f);
            EXPECT_FLOAT_EQ(bars.back().high, 103.5f);
            EXPECT_FLOAT_EQ(bars.back().low, c.added ? 103.5f : 99.0f);
        }
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUISeriesTest, ALiveBarHoldsTheDaysVolumeLessWhatTheEarlierBarsHoldAndNeverLessThanNone) {
    const struct {
        int32_t dayVolume;
        int32_t appended;  // the new 10:05 bar's volume; the stored bars hold 60 of the day
        int32_t updated;   // the stored 10:00 bar's volume when the same match lands on it
    } cases[] = {{75, 15, 25}, {60, 0, 10}, {40, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayVolume);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(1, RowsText(MorningBars(5)));
        tile->MergeLiveMinute(5, "2026/11/30", 10, 0, 0, 101.0f, c.dayVolume);
        EXPECT_EQ(tile->GetBars().back().volume, c.updated);
        tile->MergeLiveMinute(5, "2026/11/30", 10, 1, 0, 101.0f, c.dayVolume);
        EXPECT_EQ(tile->GetBars().back().pickDate, "2026/11/30 10:05");
        EXPECT_EQ(tile->GetBars().back().volume, c.appended);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUISeriesTest, ALiveMatchUpdatesOrAppendsTheDayWeekOrMonthBar) {
    struct Case {
        int32_t period;
        Row last;          // the newest stored bar (volume 500)
        bool appended;
        float high, low;   // of the newest bar afterwards
        int32_t volume;
    };
    // Today 2026/11/30 (a Monday): the match at 577 with the day at 580/570, 1,234 lots so far.
    const Case cases[] = {
        {5, {"20261127", "", 560, 565, 555, 562, 500}, true, 580, 570, 1234},
        {5, {"20261130", "", 560, 565, 555, 562, 500}, false, 580, 570, 1234},
        {6, {"20261124", "", 560, 600, 550, 562, 500}, true, 580, 570, 1234},   // the week before
        {6, {"20261130", "", 560, 600, 550, 562, 500}, false, 600, 550, 1234},  // this week: widened, summed
        {7, {"20261103", "", 560, 575, 575, 562, 500}, false, 580, 570, 1234},  // this month
        {7, {"20261001", "", 560, 575, 575, 562, 500}, true, 580, 570, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.period << " after " << c.last.date);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(c.period, RowsText({{"20260105", "", 500, 510, 490, 505, 9}, c.last}));
        ASSERT_EQ(tile->GetBars().size(), 2u);
        RefPtr<LumeriStock> record = Record("20261130100300", 577, 1234, 571);
        record->dayHighLow = "580,570";
        tile->MergeLiveQuote();
        const std::vector<IndicatorBar>& bars = tile->GetBars();
        ASSERT_EQ(bars.size(), c.appended ? 3u : 2u);
        const IndicatorBar& bar = bars.back();
        EXPECT_EQ(bar.pickDate, "2026/11/30");
        EXPECT_EQ(bar.shortDate, "11/30");
        EXPECT_FLOAT_EQ(bar.close, 577.0f);
        EXPECT_FLOAT_EQ(bar.open, c.appended ? 571.0f : 560.0f);
        EXPECT_FLOAT_EQ(bar.high, c.high);
        EXPECT_FLOAT_EQ(bar.low, c.low);
        // A week or month bar adds today's volume to the days before it; a day bar is today's alone.
        EXPECT_EQ(bar.volume, c.volume + (!c.appended && c.period != 5 ? 500 : 0));
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUISeriesTest, NoLiveMatchIsMergedBeforeTheOpenFromAnotherDayOrBeforeTheSession) {
    const struct {
        const char* name;
        int hour;
        bool today, preOpen;
    } cases[] = {{"before 09:00", 8, true, false}, {"another day", 10, false, false}, {"pre-opening", 10, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(5, RowsText({{"20261127", "", 560, 565, 555, 562, 500}}));
        unittile::g_now = unittile::MarketTime(c.hour, 30);
        RefPtr<LumeriStock> record = Record("20261130083000", 577, 1234, 571);
        record->lastRowToday = c.today;
        record->lastRowPreOpen = c.preOpen;
        tile->MergeLiveQuote();
        ASSERT_EQ(tile->GetBars().size(), 1u);
        EXPECT_FLOAT_EQ(tile->GetBars().back().close, 562.0f);
        unittile::g_now = unittile::MarketTime(10, 0);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUISeriesTest, DayWeekAndMonthBarsLabelMonthsQuartersAndYears) {
    const std::vector<Row> rows = {
        {"20250630", "", 1, 1, 1, 1, 1}, {"20250707", "", 1, 1, 1, 1, 1}, {"20250714", "", 1, 1, 1, 1, 1},
        {"20250804", "", 1, 1, 1, 1, 1}, {"20251006", "", 1, 1, 1, 1, 1}, {"20251201", "", 1, 1, 1, 1, 1},
        {"20260202", "", 1, 1, 1, 1, 1}, {"20260406", "", 1, 1, 1, 1, 1}, {"20270104", "", 1, 1, 1, 1, 1},
    };
    const struct {
        int32_t period;
        std::vector<std::string> labels;
    } cases[] = {
        // Days: every new month, a new year by its year; the first bar shows its month.
        {5, {"06", "07", "", "08", "10", "12", "2026", "04", "2027"}},
        // Weeks: January, April, July and October only, and each year change.
        {6, {"", "07", "", "", "10", "", "2026", "04", "2027"}},
        // Months: each year change, the first bar included.
        {7, {"2025", "", "", "", "", "", "2026", "", "2027"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(c.period, RowsText(rows));
        std::vector<std::string> labels;
        for (const IndicatorBar& bar : tile->GetBars())
            labels.push_back(bar.axisLabel);
        EXPECT_EQ(labels, c.labels);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUISeriesTest, TheNetFlowOfAMinuteLandsOnTheBarEndingAfterIt) {
    const std::string netFlow = datacenter::ServiceKey(68);
    auto flowRow = [&](const char* hhmm, const char* value) {
        return std::string("{\"date\":\"20261130\",\"hhmm\":\"") + hhmm + "\",\"" + netFlow + "\":\"" + value + "\"}";
    };
    const std::string rows = flowRow("0904", "12.5") + "," + flowRow("0959", "-3") + "," + flowRow("0959", "-7") +
                             "," + flowRow("1230", "99");
    std::vector<Row> bars;
    for (const char* hhmm : {"0904", "0905", "0906", "1000"})
        bars.push_back({"20261130", hhmm, 100, 101, 99, 100, 1});
    // A bare array and an object with a "data" array alike; a text that does not parse leaves the bars as
    // they were.
    const struct {
        const char* name;
        std::string text;
        std::vector<float> flows;  // 09:04, 09:05, 09:06, 10:00
    } cases[] = {
        {"array", "[" + rows + "]", {0, 12.5f, 0, -7}},
        {"object", "{\"data\":[" + rows + "]}", {0, 12.5f, 0, -7}},
        {"broken", "[" + rows, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(0, RowsText(bars));
        LumeriStockRegistry::Instance().GetOrCreate("2330")->SetFlowText(c.text);
        tile->ApplyFundsFlow();
        std::vector<float> flows;
        for (const IndicatorBar& bar : tile->GetBars())
            flows.push_back(bar.screenFigure2);
        EXPECT_EQ(flows, c.flows);
        tile->Close();
        manager->Update(0.0f);
    }
}

}  // namespace
