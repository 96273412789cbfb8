// The intraday chart panel's series: the price ranges, today's minute records and the live minute, the order
// flow with its net flows, the CDP values, the 5- and 30-minute EMA lines and the value scale.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/Rounding.h"
#include "ui/TextIds.h"
#include "ui/charts/MinuteSeries.h"

// Turns the stock's minutes, live quote, CDP values and EMA lines into the numbers the intraday
// painters read. Rebuilding the records or refreshing the live minute first takes the price
// ranges, then reads the data, then calls UpdateScales, which is where the price axis, its labels,
// the volume axis and the high and low marks are settled. New CDP values or a new EMA line go
// through UpdateScales too, since they may widen the axis. With no minute records UpdateScales
// does nothing, and both refresh methods blank the price scale instead.
std::string AnalyseRealtimeChartUI::CutText(std::string text, size_t maxBytes) {
    return CutUtf8(std::move(text), maxBytes);
}

int32_t AnalyseRealtimeChartUI::TradeMinuteSeconds(int32_t hour, int32_t minute, int32_t second) {
    // Seconds are counted from 09:00, which is 32400 seconds into the day: 09:01:30 becomes 90
    // before MinuteEnd turns it into the minute's end. A time before nine goes in negative.
    return charts::MinuteSeries::MinuteEnd(hour * 3600 + minute * 60 + second - 32400);
}

charts::MinuteSeries AnalyseRealtimeChartUI::MinuteSeriesOf(bool withLive) const {
    return charts::SeriesOf(minuteRecords, withLive ? &liveRecord : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Price ranges

void AnalyseRealtimeChartUI::BuildPriceRanges() {
    // Zero means no level, and OnChartPaint then draws none.
    lastTradeLevel_ = stock_ ? stock_->GetOpenPrice() : 0.0;
    TakeStockRanges();
    SelectPriceRange();
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// Minute records

void AnalyseRealtimeChartUI::RebuildMinuteRecords() {
    // Cleared first, so the UpdateScales call inside BuildPriceRanges returns at once and does not
    // scale from the old minutes; the call at the end does the work.
    minuteRecords.clear();
    BuildPriceRanges();
    ReadMinuteRecords();
    const int32_t w = realTimePanel_ ? realTimePanel_->width : 0;
    if (minuteRecords.empty()) {
        BlankPriceScale();
        return;
    }
    // The pane is divided into at least kFewestMinuteSlots. Past that the last minute decides: a
    // time of 18000 seconds asks for 301 slots.
    const int32_t slots = std::max(kFewestMinuteSlots, minuteRecords.back().time / 60 + 1);
    minuteStep = static_cast<float>(w) / static_cast<float>(slots);
    seriesWidth_ = static_cast<float>(w);
    UpdateScales();
}

void AnalyseRealtimeChartUI::RefreshLiveMinute() {
    BuildPriceRanges();
    // A negative time marks the live minute as absent; if ReadLiveMinute leaves it so, the newest
    // recorded minute sets the step.
    liveRecord.time = -1;
    const int32_t w = realTimePanel_ ? realTimePanel_->width : 0;
    if (minuteRecords.empty()) {
        BlankPriceScale();
    } else {
        ReadLiveMinute(false);
        const int32_t t = liveRecord.time >= 0 ? liveRecord.time : minuteRecords.back().time;
        minuteStep = static_cast<float>(w) / static_cast<float>(std::max(kFewestMinuteSlots, t / 60 + 1));
        seriesWidth_ = static_cast<float>(w);
        UpdateScales();
    }
    tickListPending = true;
}

// ---------------------------------------------------------------------------------------------------------
// CDP

void AnalyseRealtimeChartUI::ComputeCdp() {
    if (charts::DayBeforeCdp(Symbol(), TradeTime(), cdpValues_))
        UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// EMA lines

float AnalyseRealtimeChartUI::MinuteEmaStep(float previous, const GuardedList<datacenter::MinK>& list,
                                            int32_t index) {
    if (float seed = 0.0f; EmaSeed23(list, index, seed))
        return seed;
    RefPtr<datacenter::MinK> bar = list.At(static_cast<size_t>(index));
    if (!bar)
        return previous;
    // A weight of 1/24 where the textbook 23-bar average takes 2/24: the service's own lines are drawn so.
    return Lerp(bar->close, previous, static_cast<float>(1.0 / 24.0));
}

void AnalyseRealtimeChartUI::BuildEmaLine(const GuardedList<datacenter::MinK>& list,
                                          std::deque<SeriesPoint>& line) {
    // The builder passes the index first and the previous value second, the reverse of
    // MinuteEmaStep, so this lambda swaps them.
    const auto step = [&list](int32_t index, float previous) { return MinuteEmaStep(previous, list, index); };
    if (charts::BuildMinuteEmaLine(list, Symbol(), TradeTime(), step, line))
        UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// The value scale

void AnalyseRealtimeChartUI::UpdateScales() {
    if (minuteRecords.empty())
        return;
    const charts::MinuteExtremes extremes = MinuteSeriesOf(true).Extremes(charts::ExtremeSource::kHighLow);
    double top = extremes.highest;
    double bottom = extremes.lowest;
    // The same test as in OnChartPaint: levels that are not drawn must not stretch the axis.
    if (cdpButton_ && cdpButton_->visible && IsOn(cdpButton_)) {
        if (cdpValues_[kCdpAh] > 0.0f)
            top = std::max(top, static_cast<double>(cdpValues_[kCdpAh]));
        if (cdpValues_[kCdpAl] > 0.0f)
            bottom = std::min(bottom, static_cast<double>(cdpValues_[kCdpAl]));
    }
    WidenToLines(IsOn(todayCheckBoxes_[kLegendEma5]), IsOn(todayCheckBoxes_[kLegendEma30]), top, bottom);
    const float up = std::fabs(static_cast<float>(top - axisCentre));
    const float down = std::fabs(static_cast<float>(bottom - axisCentre));
    // Makes the range symmetric about axisCentre by taking the larger distance. With a centre of
    // 100, a top of 103 and a bottom of 99, the range becomes 103 to 97.
    if (up != down) {
        const double d = std::max(up, down);
        top = axisCentre + d;
        bottom = axisCentre - d;
    }
    // With the mode button off the range only grows here, never shrinks. With it on, priceTop and
    // priceBottom stay as they were.
    if (!IsOn(modeButton_)) {
        priceTop = std::max(priceTop, top);
        priceBottom = std::min(priceBottom, bottom);
    }
    ChooseTickFormat(priceFormat, static_cast<float>(top));
    const int32_t height = realTimePanel_ ? realTimePanel_->height : 0;
    priceLabels_.assign(kPriceLabelCount, AxisLabel{});
    const double stepUp = (priceTop - axisCentre) / 5.0;
    const double stepDown = (axisCentre - priceBottom) / 5.0;
    for (int32_t j = 0; j < kPriceLabelCount; ++j) {
        // Five steps lead down to the centre and five below it, each half with its own step. For
        // 110, 100 and 95 the labels run 110, 108 and so on to 100, then 99 down to 95.
        const double value = j < 5 ? priceTop - j * stepUp : axisCentre - (j - 5) * stepDown;
        std::string formatted;
        FormatTextArgs(formatted, priceFormat, std::isfinite(value) ? value : 0.0);
        AxisLabel& label = priceLabels_[static_cast<size_t>(j)];
        label.text = CutText(std::move(formatted), kCellBytes);
        label.position = static_cast<int32_t>(int64_t{height} * j / 10);
    }
    volumeAxisMax = charts::MinuteSeries::VolumeAxis(extremes.largestVolume);
    // Without volume the high and low marks keep their old places and the headline is not rebuilt.
    if (volumeAxisMax > 0) {
        highIndex = extremes.highIndex;
        lowIndex = extremes.lowIndex;
        ShowLatestMinute();
    }
}
