// The intraday chart panel's series: limit and tight price ranges, the live minute of a trade, the minute
// width, the CDP levels of the day before, the volume scale and the 23-bar minute EMA against pandas.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "support/TestSupport.h"

namespace {

using intradaytest::PanelFixture;

class AnalyseRealtimeChartUISeriesTest : public PanelFixture {};

TEST_F(AnalyseRealtimeChartUISeriesTest,
       RangesFollowTheLimitsOrTheDaysExcursionAndNeverDivideByAZeroReference) {
    struct Case {
        float r, u, d, h, l;
        double limitTop, limitBottom, tightTop, tightBottom;
    };
    const Case cases[] = {
        // No price limit: +-10 % in single precision, widened to the next 10 % step past it.
        {50.0f, 9999.95f, 0.0f, 56.0f, 49.0f, 60.0000024, 40.0000006, 55.0000012, 44.9999988},
        {50.0f, 9999.95f, 0.0f, 52.0f, 49.0f, 55.0000012, 44.9999988, 52.4999976, 47.4999994},
        // The tight range rounds the larger excursion up to the next whole percent.
        {100.0f, 110.0f, 90.0f, 101.3f, 99.8f, 110.0, 90.0, 101.9999981, 98.0000019},
        // No quote yet: nothing to scale against.
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0, 0.0, 0.0, 0.0},
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        owner.referencePrice_ = c.r;
        owner.limitUpPrice_ = c.u;
        owner.limitDownPrice_ = c.d;
        owner.highPrice_ = c.h;
        owner.lowPrice_ = c.l;
        panel->BuildPriceRanges();
        EXPECT_NEAR(panel->limitTop, c.limitTop, 1e-6);
        EXPECT_NEAR(panel->limitBottom, c.limitBottom, 1e-6);
        EXPECT_NEAR(panel->tightTop, c.tightTop, 1e-6);
        EXPECT_NEAR(panel->tightBottom, c.tightBottom, 1e-6);
        EXPECT_EQ(panel->priceTop, panel->tightTop);  // "ModeButton" is up
        EXPECT_DOUBLE_EQ(panel->axisCentre, c.r);
    }
}

TEST_F(AnalyseRealtimeChartUISeriesTest, APartMinuteBelongsToTheNextMinuteAndTimesBeforeTheOpenStay) {
    struct Case {
        int h, m, s;
        int32_t seconds;
    };
    const Case cases[] = {
        {10, 15, 20, 4560}, {10, 15, 0, 4500}, {9, 0, 1, 60}, {8, 59, 30, -30}, {13, 30, 0, 16200}};
    for (const Case& c : cases)
        EXPECT_EQ(AnalyseRealtimeChartUI::TradeMinuteSeconds(c.h, c.m, c.s), c.seconds) << c.h << ":" << c.m;
}

TEST_F(AnalyseRealtimeChartUISeriesTest, CutTextsEndOnAUtf8Boundary) {
    struct Case {
        std::string text;
        size_t bytes;
        std::string cut;
    };
    const Case cases[] = {
        {"10:15", 31, "10:15"},
        {std::string(40, 'a'), 31, std::string(31, 'a')},
        {"ab\u5927\u55ae", 4, "ab"},        // the second byte of a three-byte character
        {"ab\u5927\u55ae", 5, "ab\u5927"},  // right after the first character
        {"\u5927\u55ae\u5927", 7, "\u5927\u55ae"},
        {"\U0001F4C8x", 3, ""},  // inside a four-byte character
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyseRealtimeChartUI::CutText(c.text, c.bytes), c.cut) << c.text << " " << c.bytes;
}

TEST_F(AnalyseRealtimeChartUISeriesTest, TheLiveMinuteExistsOnlyAfterTheLastRecordAndBefore1330) {
    struct Case {
        int records;        // minutes from 09:01
        const char* trade;  // the owner's last trade time
        int32_t liveTime;   // -1: no live minute
    };
    const Case cases[] = {
        {265, "2026/11/30 13:30:00", 16200},  // last record 13:24
        {271, "2026/11/30 13:30:00", -1},     // last record 13:30
        {60, "2026/11/30 10:15:20", 4560},
        {60, "2026/11/30 09:58:10", -1},  // the last record's own minute (09:59)
        {60, "", -1},                     // no trade yet
    };
    OpenPanel();
    owner.lastPrice_ = 51.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trade);
        owner.SetMinutes(c.records, {7});
        owner.totalVolume_ = 7 * c.records + 40;
        owner.lastMatchTime_ = c.trade;
        panel->RebuildMinuteRecords();
        panel->RefreshLiveMinute();
        EXPECT_EQ(panel->liveRecord.time, c.liveTime);
        if (c.liveTime < 0)
            continue;
        EXPECT_EQ(panel->liveRecord.volume, 40);
        EXPECT_EQ(panel->liveRecord.cumVolume, owner.totalVolume_);
        EXPECT_FLOAT_EQ(panel->liveRecord.close, 51.5f);
        char label[24];
        std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", c.liveTime / 3600 + 9,
                      c.liveTime / 60 % 60);
        EXPECT_EQ(panel->liveRecord.label, label);
    }
}

TEST_F(AnalyseRealtimeChartUISeriesTest, AMinuteIsTheWidthOverAtLeast45Slots) {
    struct Case {
        int records;
        float slots;
    };
    const Case cases[] = {{30, 45.0f}, {100, 100.0f}, {270, 270.0f}};
    OpenPanel();
    owner.lastMatchTime_.clear();
    for (const Case& c : cases) {
        owner.SetMinutes(c.records);
        panel->RebuildMinuteRecords();
        EXPECT_FLOAT_EQ(panel->minuteStep, static_cast<float>(panel->realTimePanel_->width) / c.slots)
            << c.records;
    }
}

TEST_F(AnalyseRealtimeChartUISeriesTest, TheVolumeScaleRoundsTheLargestMinuteUpToTen) {
    struct Case {
        std::vector<int32_t> volumes;
        int32_t axis;
    };
    const Case cases[] = {{{1}, 10}, {{101, 3}, 110}, {{0}, 0}, {{10, 20}, 20}};
    OpenPanel();
    for (const Case& c : cases) {
        owner.SetMinutes(4, c.volumes);
        panel->RebuildMinuteRecords();
        EXPECT_EQ(panel->volumeAxisMax, c.axis) << c.volumes[0];
    }
    // Without records there is no scale: the grid's labels are blank.
    owner.minuteBars_.clear();
    panel->RebuildMinuteRecords();
    EXPECT_EQ(panel->volumeAxisMax, 0);
    ASSERT_EQ(panel->priceLabels_.size(), 11u);
    EXPECT_EQ(panel->priceLabels_[10].text, "");
}

TEST_F(AnalyseRealtimeChartUISeriesTest, CrossHairIndicesFallBackToTheNewestRecordOfAShorterSeries) {
    struct Case {
        int minutes, flows;
        int32_t minuteIndex, flowIndex;  // held by the cross-hair before the rebuild
        int32_t minuteAfter, flowAfter;
    };
    const Case cases[] = {
        {10, 5, 100, 50, 9, 4},   // shorter: the newest of each
        {10, 5, 3, 2, 3, 2},      // still inside: kept
        {0, 0, 7, 7, -1, -1},     // nothing left
        {10, 5, -1, -1, -1, -1},  // the live minute stays the live minute
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minuteIndex);
        owner.SetMinutes(c.minutes);
        owner.largeTradeSeries_.assign(static_cast<size_t>(c.flows), SelectedStock::LargeTradeMinute{});
        panel->crosshairActive = true;  // the pointer holds the indices: no rebuild moves them to the newest
        panel->crosshairIndex = c.minuteIndex;
        panel->crosshairFlowIndex = c.flowIndex;
        panel->RebuildMinuteRecords();
        panel->ReloadFlowRecords();
        EXPECT_EQ(panel->crosshairIndex, c.minuteAfter);
        EXPECT_EQ(panel->crosshairFlowIndex, c.flowAfter);
    }
}

TEST_F(AnalyseRealtimeChartUISeriesTest, CdpComesFromTheBarBeforeTodayOfTheShownStockOnly) {
    auto bar = [](const char* date, float h, float l, float c) {
        auto record = MakeRef<GameCenter::CandleChartData>();
        record->date = date;
        record->high = h;
        record->low = l;
        record->close = c;
        return record;
    };
    struct Case {
        const char* listName;
        std::vector<const char*> dates;  // in list order
        bool newestFirst;
        bool values;
    };
    const Case cases[] = {
        {"2330", {"20261127", "20261130"}, false, true},   // today's bar last: the one before counts
        {"2330", {"20261130", "20261127"}, true, true},    // the same, newest first
        {"2330", {"20261126", "20261127"}, false, true},   // no bar of today yet: the newest counts
        {"2317", {"20261127", "20261130"}, false, false},  // another stock's bars
        {"2330", {"20261130"}, false, false},              // only today's bar
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listName) + " " + c.dates[0]);
        center.candleChartList1.Clear();
        center.candleChartList1.name = c.listName;
        for (const char* date : c.dates) {
            const bool today = std::string(date) == "20261130";
            center.candleChartList1.Add(today ? bar(date, 120, 80, 90) : bar(date, 105, 95, 100));
        }
        panel->ComputeCdp();
        const std::array<float, 5> expected =
            c.values ? std::array<float, 5>{110, 105, 100, 95, 90} : std::array<float, 5>{};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(panel->cdpValues_[i], expected[i]) << i;
    }
}

// Closes of a seeded walk, written for the reference and read back as the records' floats.
std::vector<float> SeededCloses(int count) {
    std::vector<float> closes;
    uint32_t seed = 20261130;
    float close = 50.0f;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        close += (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.8f;
        closes.push_back(close);
    }
    return closes;
}

TEST_F(AnalyseRealtimeChartUISeriesTest, MinuteEmaStepIsPandasEwmOneOver24SeededByThe23BarMean) {
    if (std::system("/usr/bin/python3 -c 'import pandas' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's python3-pandas is not installed";
    const std::vector<float> closes = SeededCloses(30);
    GuardedList<datacenter::MinK> list;
    testsupport::ScopedTempDir folder;
    {
        std::ofstream out(folder.File("closes.txt"));
        for (float close : closes) {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g\n", close);
            out << text;
            auto bar = MakeRef<datacenter::MinK>();
            bar->close = close;
            list.Add(bar);
        }
    }
    // The mean of the first 23 closes, then the later closes, through ewm(alpha=1/24, adjust=False).
    const std::string script =
        "import sys, pandas as pd\n"
        "c = [float(x) for x in open(sys.argv[1])]\n"
        "s = pd.Series([sum(c[:23]) / 23] + c[23:]).ewm(alpha=1/24, adjust=False).mean()\n"
        "open(sys.argv[2], 'w').write('\\n'.join('%.9g' % v for v in s))\n";
    {
        std::ofstream out(folder.File("ema.py"));
        out << script;
    }
    const std::string command = "/usr/bin/python3 '" + folder.File("ema.py") + "' '" +
                                folder.File("closes.txt") + "' '" + folder.File("ema.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<double> reference;
    {
        std::ifstream in(folder.File("ema.txt"));
        for (double v; in >> v;)
            reference.push_back(v);
    }
    ASSERT_EQ(reference.size(), closes.size() - 22);

    float previous = 0.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(closes.size()); ++i) {
        previous = AnalyseRealtimeChartUI::MinuteEmaStep(previous, list, i);
        if (i < 22) {
            EXPECT_EQ(previous, 0.0f) << i;
            continue;
        }
        // Single precision over ~50: a few ulps of the price level. The textbook 2/24 weight is off by ~1e-2.
        EXPECT_NEAR(previous, reference[static_cast<size_t>(i - 22)], 5e-5) << i;
    }
}

TEST_F(AnalyseRealtimeChartUISeriesTest,
       AnEmaLineStartsAt0900WithTheCarriedValueAndSkipsOtherStocksAndCutKeys) {
    OpenPanel();
    GuardedList<datacenter::MinK>& list = *center.MinuteKLineList(5);
    const std::vector<float> closes = SeededCloses(30);
    // Bars of 2026/11/27 then of today from 09:05; one today's key is cut short.
    for (int i = 0; i < 30; ++i) {
        auto bar = MakeRef<datacenter::MinK>();
        bar->close = closes[static_cast<size_t>(i)];
        char key[32];
        if (i < 25)
            std::snprintf(key, sizeof key, "20261127%02d%02d", 9 + i / 12, (i % 12) * 5);
        else
            std::snprintf(key, sizeof key, "2026113009%02d", (i - 24) * 5);
        bar->time = i == 27 ? std::string("2026113009") : std::string(key);
        list.Add(bar);
    }
    list.name = "2317";
    panel->ema5Series.push_back({1.0f, 2.0f});
    panel->BuildEmaLine(list, panel->ema5Series);
    ASSERT_EQ(panel->ema5Series.size(), 1u);  // another stock's list leaves the line as it was

    list.name = "2330";
    panel->BuildEmaLine(list, panel->ema5Series);
    float previous = 0.0f;
    std::vector<float> values;
    for (int32_t i = 0; i < 30; ++i)
        values.push_back(previous = AnalyseRealtimeChartUI::MinuteEmaStep(previous, list, i));
    // {0, value after the last bar before today}, then 09:05, 09:10, (cut key skipped), 09:20, 09:25.
    ASSERT_EQ(panel->ema5Series.size(), 5u);
    EXPECT_EQ(panel->ema5Series[0].time, 0.0f);
    EXPECT_FLOAT_EQ(panel->ema5Series[0].value, values[24]);
    const float times[] = {300, 600, 1200, 1500};
    const int bars[] = {25, 26, 28, 29};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(panel->ema5Series[k + 1].time, times[k]);
        EXPECT_FLOAT_EQ(panel->ema5Series[k + 1].value, values[static_cast<size_t>(bars[k])]);
    }
}

}  // namespace
