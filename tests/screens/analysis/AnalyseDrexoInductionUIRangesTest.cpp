// The Drexo induction panel's value ranges and grid of the visible bars, the crosshair's bar and read-outs,
// and the multi-period series with their windows and ranges.
#include "screens/analysis/AnalyseDrexoInductionUIChartFixture.h"

#include <cmath>
#include <limits>
#include <utility>

#include "datacenter/KLineRecords.h"

#include "globalfunc/ChartAxis.h"

namespace analysedrexoinductionuirangestest {
using namespace inductioncharttest;

namespace {

class InductionRangesTest : public ChartFixture {};

std::vector<InductionBar> FlatBars(size_t count, float price = 10.0f) {
    return std::vector<InductionBar>(count, InductionPriceBar(price, price, price, price));
}

}  // namespace

// The window's highest high and lowest low (the first of equal ones), the centred five-line span, and the six
// grid labels in the format of the price's size.
TEST_F(InductionRangesTest, PriceRangeExtremesAndGrid) {
    ShowBars({InductionPriceBar(10.0f, 10.2f, 9.9f, 10.0f), InductionPriceBar(10.0f, 10.8f, 9.7f, 10.1f),
              InductionPriceBar(10.1f, 10.8f, 9.7f, 10.2f)},
             3);
    EXPECT_EQ(panel->highBarIndex_, 1);
    EXPECT_EQ(panel->lowBarIndex_, 1);
    const float span = NiceAxisStep(10.8f - 9.7f);
    EXPECT_FLOAT_EQ(panel->priceMax_, 10.25f + span * 0.5f);
    EXPECT_FLOAT_EQ(panel->priceMin_, 10.25f - span * 0.5f);
    ASSERT_EQ(panel->gridLines_.size(), 6u);
    EXPECT_EQ(panel->gridLines_[0].y, 0);
    EXPECT_EQ(panel->gridLines_[5].y, panel->chartPanel_->height);

    const struct {
        float price;
        const char* topLabel;
    } formats[] = {{48.5f, "%.02f"}, {120.0f, "%.01f"}, {620.0f, "%.0f"}};
    for (const auto& c : formats) {
        SCOPED_TRACE(c.price);
        ShowBars(FlatBars(3, c.price), 3);
        char expected[32];
        std::snprintf(expected, sizeof expected, c.topLabel, static_cast<double>(panel->priceMax_));
        EXPECT_EQ(panel->gridLines_[0].text, expected);
        // The format's decimals, and only those.
        const std::string& label = panel->gridLines_[0].text;
        const size_t dot = label.find('.');
        const size_t decimals = dot == std::string::npos ? 0 : label.size() - dot - 1;
        EXPECT_EQ(decimals, std::string(c.topLabel) == "%.02f"   ? 2u
                            : std::string(c.topLabel) == "%.01f" ? 1u
                                                                 : 0u);
    }
}

// Volume, indicator figure and bias ranges from the examples; averages of 0 stay out of the price range.
TEST_F(InductionRangesTest, FunctionRangesFromTheirExtremes) {
    const struct {
        int32_t volume;
        int32_t expected;
    } volumes[] = {{999, 1000}, {1000, 2000}, {0, 100}, {12345, 13000}};
    for (const auto& c : volumes) {
        std::vector<InductionBar> bars = FlatBars(4);
        for (InductionBar& bar : bars)
            bar.volume = 0;
        bars[2].volume = c.volume;
        ShowBars(bars, 4);
        EXPECT_EQ(panel->volumeMax_, c.expected) << c.volume;
    }
    const struct {
        int32_t figure;
        float max;
    } figures[] = {{7, 8.0f}, {8, 10.0f}, {0, 2.0f}};
    for (const auto& c : figures) {
        std::vector<InductionBar> bars = FlatBars(4);
        bars[1].indicatorValue = c.figure;
        ShowBars(bars, 4);
        EXPECT_FLOAT_EQ(panel->funcRanges_[5].max, c.max) << c.figure;
        EXPECT_FLOAT_EQ(panel->funcRanges_[5].min, 0.0f);
    }
    const struct {
        std::vector<float> biases;
        float m;
    } biases[] = {{{-3.7f, 2.1f, 0.5f}, 4.0f}, {{0.0f, 0.0f, 0.0f}, 1.0f}, {{-0.2f, 12.6f, 1.0f}, 13.0f}};
    for (const auto& c : biases) {
        std::vector<InductionBar> bars = FlatBars(c.biases.size());
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i].bias5 = c.biases[i];
        ShowBars(bars, static_cast<int32_t>(bars.size()));
        EXPECT_FLOAT_EQ(panel->funcRanges_[13].max, c.m);
        EXPECT_FLOAT_EQ(panel->funcRanges_[13].min, -c.m);
    }
    std::vector<InductionBar> bars = FlatBars(3);
    bars[1].sma5 = 30.0f;  // an average above the prices widens the range; one of 0 does not
    ShowBars(bars, 3);
    EXPECT_GT(panel->priceMax_, 30.0f);
    EXPECT_LT(panel->priceMin_, 10.0f);
}

// Symmetric ranges take the larger magnitude; a range no visible bar fed stays {0, 0} and unseen, never at
// its ±999999 start (the DMI's included), and a bias that is not a number stays out.
TEST_F(InductionRangesTest, SymmetricAndUnseenRanges) {
    std::vector<InductionBar> bars = FlatBars(4);
    bars[0].weightedMomentum = -2.5f;
    bars[1].weightedMomentum = 1.0f;
    bars[2].macd = 0.4f;
    bars[2].osc = -1.2f;  // the difference line -0.8
    bars[1].corpValue5 = -2'000'000'000;
    bars[3].corpValue5 = 5;
    bars[0].bias5 = std::numeric_limits<float>::infinity();
    bars[1].bias5 = 1.5f;
    ShowBars(bars, 4);
    EXPECT_FLOAT_EQ(panel->funcRanges_[1].max, 2.5f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[1].min, -2.5f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[7].max, 0.8f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[7].min, -0.8f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[10].max, 2.0e9f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[13].max, 2.0f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[6].max, 80.0f);
    EXPECT_FLOAT_EQ(panel->funcRanges_[6].min, 20.0f);
    for (const int32_t unseen : {2, 3, 4, 9}) {
        SCOPED_TRACE(unseen);
        EXPECT_FALSE(panel->funcRangeSeen_[static_cast<size_t>(unseen)]);
        EXPECT_EQ(panel->funcRanges_[static_cast<size_t>(unseen)].max, 0.0f);
        EXPECT_EQ(panel->funcRanges_[static_cast<size_t>(unseen)].min, 0.0f);
    }
    for (const int32_t seen : {1, 7, 8, 10, 13})
        EXPECT_TRUE(panel->funcRangeSeen_[static_cast<size_t>(seen)]) << seen;
}

// Bars outside the window stay out of every range.
TEST_F(InductionRangesTest, OnlyTheWindowCounts) {
    std::vector<InductionBar> bars = FlatBars(10);
    bars[0] = InductionPriceBar(10.0f, 50.0f, 1.0f, 10.0f, 90000);
    bars[9].volume = 450;
    ShowBars(bars, 5, 5);
    EXPECT_EQ(panel->volumeMax_, 500);
    EXPECT_LT(panel->priceMax_, 20.0f);
    EXPECT_EQ(panel->highBarIndex_, 0);
}

// The crosshair's bar: inside a slot that slot; left of the first slot the first bar when the window starts
// the series, else the bar just before the window; right of the last slot nothing changes. Its read-outs
// are the bar's close and date, and a bar index past the bars (after a rebuild) shows nothing.
TEST_F(InductionRangesTest, CrosshairFindsTheBarUnderThePointer) {
    std::vector<InductionBar> bars;
    for (int32_t i = 0; i < 20; ++i) {
        bars.push_back(InductionPriceBar(10.0f, 11.0f, 9.0f, 10.0f + 0.1f * static_cast<float>(i)));
        bars.back().longDate = "2024/01/" + std::to_string(10 + i);
    }
    const int32_t width = panel->chartPanel_->width;
    const struct {
        int32_t first;
        float x;
        bool placed;
        int32_t slot;
    } cases[] = {
        {0, 0.5f, true, 0},    // inside the first slot
        {0, 2.5f, true, 2},    // inside the third
        {0, -5.0f, true, 0},   // left of the window at the series' start
        {5, -5.0f, true, -1},  // left of the window further on: the bar just before it
        {5, 9.5f, true, 9},    // the last slot
        {5, 20.0f, false, 0},  // right of the last slot: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.x));
        ShowBars(bars, 10, c.first);
        panel->stack_.SetCursor(false, 0);
        panel->pendingSummary_ = -1;
        panel->pointerX_ = static_cast<int32_t>(c.x * static_cast<float>(width) / 10.0f);
        panel->PickPointedBar();
        EXPECT_EQ(panel->stack_.CursorOn(), c.placed);
        EXPECT_EQ(panel->stack_.CursorSlot(), c.slot);
        if (!c.placed)
            continue;
        EXPECT_TRUE(panel->stack_.Held());
        const size_t index = static_cast<size_t>(c.first + c.slot);
        EXPECT_EQ(panel->pendingSummary_, static_cast<int32_t>(index));
        EXPECT_EQ(panel->xLabel_->caption, bars[index].longDate);
        std::string price;
        EXPECT_EQ(panel->yLabel_->caption, GetText(price, 9, static_cast<double>(bars[index].close)));
    }
    // The crosshair's slot beyond the bars after they shrank: no summary is asked for a bar that is gone.
    ShowBars(bars, 10, 10);
    panel->stack_.SetCursor(panel->stack_.CursorOn(), 9);
    panel->bars_.resize(12);
    panel->pendingSummary_ = -1;
    panel->ShowCrosshairValues();
    EXPECT_EQ(panel->pendingSummary_, -1);
}

// ---------------------------------------------------------------------------------------------------------
// Multi-period series

namespace {

class InductionMultiSeriesTest : public ChartFixture {
protected:
    // Minute bars of `period` under `symbol`, from "yyyymmddhhmm" keys, each 0.1 above the one before.
    void FileMinutes(int32_t period, const std::string& symbol, const std::vector<std::string>& keys) {
        GuardedList<datacenter::MinK>* list = center.MinuteKLineList(period);
        ASSERT_NE(list, nullptr);
        GuardedListLock lock(*list);
        list->Clear();
        list->name = symbol;
        float price = 50.0f;
        for (const std::string& key : keys) {
            RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
            record->time = key;
            record->open = price;
            record->high = price + 0.2f;
            record->low = price - 0.2f;
            record->close = price + 0.1f;
            record->volume = 10;
            price += 0.1f;
            list->Add(record);
        }
    }
};

std::vector<std::string> MinuteKeys(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& days) {
    std::vector<std::string> keys;
    for (const auto& [day, times] : days)
        for (const std::string& time : times)
            keys.push_back(day + time);
    return keys;
}

}  // namespace

// Bars of an hour and more mark each new day, bars of 1 and 5 minutes each full hour; a bar's texts are its
// time and its date and time.
TEST_F(InductionMultiSeriesTest, MinuteSeriesLabelsDaysOrHours) {
    FileMinutes(60, "2330",
                MinuteKeys({{"20240108", {"0900", "1000", "1100"}}, {"20240109", {"0900", "1000"}}}));
    panel->BuildMinuteSeries(60);
    const std::vector<IndicatorBar>& hours = panel->multiBars_[4];
    ASSERT_EQ(hours.size(), 5u);
    const char* hourLabels[] = {"01/08 09:00", "", "", "01/09 09:00", ""};
    for (size_t i = 0; i < hours.size(); ++i)
        EXPECT_EQ(hours[i].axisLabel, hourLabels[i]) << i;
    EXPECT_EQ(hours[1].shortDate, "10:00");
    EXPECT_EQ(hours[1].longDate, "2024/01/08 10:00");

    // Hour bars are not cut at the 13:30 close: the day's last one keeps the service's 14:00.
    FileMinutes(60, "2330", MinuteKeys({{"20240109", {"1300", "1400"}}}));
    panel->BuildMinuteSeries(60);
    ASSERT_EQ(hours.size(), 2u);
    EXPECT_EQ(hours.back().shortDate, "14:00");
    EXPECT_EQ(hours.back().longDate, "2024/01/09 14:00");

    FileMinutes(5, "2330", MinuteKeys({{"20240108", {"0950", "0955", "1000", "1005"}}}));
    panel->BuildMinuteSeries(5);
    const std::vector<IndicatorBar>& fives = panel->multiBars_[1];
    ASSERT_EQ(fives.size(), 4u);
    const char* fiveLabels[] = {"", "", "01/08 10:00", ""};
    for (size_t i = 0; i < fives.size(); ++i)
        EXPECT_EQ(fives[i].axisLabel, fiveLabels[i]) << i;
    // The indicator pass ran over the series.
    EXPECT_GT(fives.back().macdFast, 0.0f);
}

// A minute reply for another stock, or of a period no panel shows, changes no series and no panel.
TEST_F(InductionMultiSeriesTest, ForeignOrUnknownMinuteRepliesChangeNothing) {
    FileMinutes(5, "2330", MinuteKeys({{"20240108", {"0900", "0905", "0910"}}}));
    panel->BuildMinuteSeries(5);
    ASSERT_EQ(panel->multiBars_[1].size(), 3u);
    const int32_t visible = panel->multiVisibleCounts_[0];
    FileMinutes(5, "2317", MinuteKeys({{"20240108", {"0900"}}}));
    panel->BuildMinuteSeries(5);
    EXPECT_EQ(panel->multiBars_[1].size(), 3u);
    EXPECT_EQ(panel->multiVisibleCounts_[0], visible);
    FileMinutes(3, "2330", MinuteKeys({{"20240108", {"0900"}}}));
    panel->BuildMinuteSeries(3);
    EXPECT_EQ(panel->multiBars_[1].size(), 3u);
    EXPECT_TRUE(panel->multiBars_[0].empty());
}

// A panel shows its series' newest 30 bars (all of a shorter one); its zoom keeps the right edge and never
// shows fewer than 10 bars or more than the series holds.
TEST_F(InductionMultiSeriesTest, PanelWindowsAndZoom) {
    const struct {
        size_t bars;
        int32_t visible;
        int32_t position;
    } windows[] = {{12, 12, 0}, {500, 30, 470}, {30, 30, 0}};
    for (const auto& c : windows) {
        SCOPED_TRACE(c.bars);
        panel->multiBars_[1].assign(c.bars, IndicatorBar{});
        for (IndicatorBar& bar : panel->multiBars_[1])
            bar.high = 2.0f, bar.low = 1.0f;
        panel->BuildMultiRanges();
        EXPECT_EQ(panel->multiVisibleCounts_[0], c.visible);
        EXPECT_EQ(panel->multiScrollBars_[0]->max, c.position);
        EXPECT_EQ(panel->multiScrollBars_[0]->position, c.position);
        EXPECT_FLOAT_EQ(panel->multiBarWidths_[0],
                        static_cast<float>(panel->mainPanels_[0]->width) / static_cast<float>(c.visible));
    }
    const struct {
        size_t bars;
        int32_t delta;
        int32_t visible;
        int32_t position;
    } zooms[] = {{8, 5, 8, 0}, {8, -5, 8, 0}, {40, 25, 10, 30}, {40, -20, 40, 0}, {500, 10, 20, 480}};
    for (const auto& c : zooms) {
        SCOPED_TRACE(std::to_string(c.bars) + " " + std::to_string(c.delta));
        panel->multiBars_[1].assign(c.bars, IndicatorBar{});
        panel->BuildMultiRanges();
        panel->ZoomMultiPanel(0, c.delta);
        EXPECT_EQ(panel->multiVisibleCounts_[0], c.visible);
        EXPECT_EQ(panel->multiScrollBars_[0]->position, c.position);
    }
}

// Sub ranges by kind: MACD symmetric, volume from 0, KD fixed at 20 .. 80, RSI as it is; a DMI that never
// rose above 0 leaves an empty range rather than its ±1e8 start.
TEST_F(InductionMultiSeriesTest, SubRangesByKind) {
    std::vector<IndicatorBar> series(5);
    for (size_t i = 0; i < series.size(); ++i) {
        series[i].high = 11.0f;
        series[i].low = 9.0f;
        series[i].macd = 0.5f;
        series[i].osc = -2.0f;  // the difference line -1.5
        series[i].volume = 100 * static_cast<int32_t>(i + 1);
        series[i].rsi5 = 30.0f + static_cast<float>(i);
        series[i].rsi10 = 40.0f;
    }
    VCScrollBar* bar = panel->multiScrollBars_[0];
    bar->position = 0;
    const struct {
        int32_t kind;
        float max;
        float min;
    } cases[] = {{0, 1.5f, -1.5f},  {1, 500.0f, 0.0f}, {2, 80.0f, 20.0f},
                 {3, 40.0f, 30.0f}, {4, 0.0f, 0.0f},   {7, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        AnalyseDrexoInductionUI::FloatRange price, sub;
        panel->ComputeMultiRange(series, bar, 5, c.kind, price, sub);
        EXPECT_FLOAT_EQ(sub.max, c.max);
        EXPECT_FLOAT_EQ(sub.min, c.min);
        const float span = NiceAxisStep(2.0f);
        EXPECT_FLOAT_EQ(price.max, 10.0f + span * 0.5f);
        EXPECT_FLOAT_EQ(price.min, 10.0f - span * 0.5f);
    }
}

}  // namespace analysedrexoinductionuirangestest
