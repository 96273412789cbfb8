// The Drexo real-time chart panel's data: price ranges around the centre price, today's minute and live
// points with their volume ratios, the value and volume scales, the service's average volumes, the CDP and
// EMA lines, the order flow and the alert marks with their levels.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kMarkLookBack = 10;  // closes before a mark's minute that set its level
constexpr size_t kMarkLevelRank = 2;   // the third close of the sorted look-back

// Up to the next multiple of 4, in 64 bits and held to the int32 range.
int32_t RoundUpToFour(int64_t value) {
    // A negative value gives 0, and 1234 becomes 1236. The cap INT32_MAX - 3 is itself a multiple
    // of 4, so even a held value keeps the rounding.
    const int64_t rounded = (std::max<int64_t>(value, 0) + 3) / 4 * 4;
    return static_cast<int32_t>(std::min<int64_t>(rounded, INT32_MAX - 3));
}

// The marks of one main-frame queue pair: the long record gives kind "l", the short one "s", in time order.
std::vector<AnalyseDrexoRealtimeChartUI::SignalMark> QueuedDrexoMarks(
    const std::optional<AlertRecord>& longs, const std::optional<AlertRecord>& shorts) {
    std::vector<AnalyseDrexoRealtimeChartUI::SignalMark> marks;
    // Long goes in ahead of short, which settles the order of two marks that share a second once
    // the stable sort has run.
    for (const auto& [record, kind] : {std::pair{&longs, "l"}, std::pair{&shorts, "s"}}) {
        if (!record->has_value())
            continue;
        // AlertSecondsOf gives a negative number for an unreadable time and for one before 09:00;
        // neither has a place on the chart.
        const int32_t seconds = AnalyseDrexoRealtimeChartUI::AlertSecondsOf((*record)->time);
        if (seconds < 0)
            continue;
        // The level starts at 0, meaning none; LayoutMarkLevels fills it in once there are minute
        // points to measure against.
        marks.push_back({seconds, kind, (*record)->price, 0.0f});
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    return marks;
}

}  // namespace

// Null only when the day has no points. Without a crosshair the live point wins if there is one;
// an index past the end falls back to the last minute. The pointer leads into minuteRecords or
// liveRecord, so it must not be kept across a rebuild of the points.
const MinuteRecord* AnalyseDrexoRealtimeChartUI::SelectedMinute() const {
    if (minuteRecords.empty())
        return nullptr;
    if (crosshairIndex < 0 && liveRecord.time >= 0)
        return &liveRecord;
    if (crosshairIndex >= 0 && crosshairIndex < static_cast<int32_t>(minuteRecords.size()))
        return &minuteRecords[static_cast<size_t>(crosshairIndex)];
    return &minuteRecords.back();
}

// A negative index stands for the live point, as in SelectedMinute. An index with no ratio gives 0
// instead of reading past the list.
float AnalyseDrexoRealtimeChartUI::VolumeRatioAt(int32_t index) const {
    if (index < 0)
        return liveRecord.time >= 0 ? liveVolumeRatio_ : 0.0f;
    return index < static_cast<int32_t>(volumeRatios_.size()) ? volumeRatios_[static_cast<size_t>(index)]
                                                              : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Price ranges

void AnalyseDrexoRealtimeChartUI::BuildPriceRanges() {
    // Everything here starts again from the stock's prices, which drops the widening LayoutScales
    // did before. Without a stock both prices are 0.
    priceTop = priceBottom = 0.0;
    refPrice = stock_ ? stock_->GetReferencePrice() : 0.0;
    centrePrice_ = stock_ ? stock_->GetOpenPrice() : 0.0;
    const charts::PriceRanges limits = StockRangesAround(refPrice);
    limitTop = limits.limitTop;
    limitBottom = limits.limitBottom;
    // The automatic range is the day's excursion around the centre price; before the first match (centre 0)
    // it stays empty and the panes show only their grid.
    const charts::PriceRanges around = StockRangesAround(centrePrice_);
    tightTop = around.tightTop;
    tightBottom = around.tightBottom;
    // The reference price has to stay inside the automatic range. With a centre of 100, a range of
    // 95 to 105 and a reference of 106, the reach is 6 and the range becomes 94 to 106, still
    // symmetric around the centre.
    if (centrePrice_ > 0.0 && refPrice > 0.0 && (refPrice > tightTop || refPrice < tightBottom)) {
        const double reach = std::fabs(refPrice - centrePrice_);
        tightTop = centrePrice_ + reach;
        tightBottom = centrePrice_ - reach;
    }
    SelectScaleRange();
}

// With the mode button on, the axis is centred on the reference price and spans the limits; with
// it off, it is centred on the opening price and spans the tight range. axisCentre must change
// together with the range, since LayoutScales mirrors the prices around it.
void AnalyseDrexoRealtimeChartUI::SelectScaleRange() {
    const bool limits = IsOn(modeButton_);
    axisCentre = limits ? refPrice : centrePrice_;
    priceTop = limits ? limitTop : tightTop;
    priceBottom = limits ? limitBottom : tightBottom;
}

// ---------------------------------------------------------------------------------------------------------
// Minute and live points

float AnalyseDrexoRealtimeChartUI::VolumeRatioOf(int32_t seconds, int32_t cumulativeVolume,
                                                 const std::vector<AverageVolumeStep>& steps) {
    // A record before 09:01 has no average minute of its own.
    const int32_t m = seconds / 60 - 1;
    // Seconds count from 09:00 and a minute is labelled by its end, so 60 (09:01) reads step 0 and
    // 300 reads step 4. This lookup by position is why AverageStepsOf fills gaps with steps of
    // their own.
    if (m < 0 || m >= static_cast<int32_t>(steps.size()))
        return 0.0f;
    const float average = steps[static_cast<size_t>(m)].cumulative;
    // Written as a negated comparison so that NaN is refused too. A cumulative volume of 1500
    // against an average of 1000 gives 1.5.
    if (!(average > 0.0f) || !std::isfinite(average))
        return 0.0f;
    return static_cast<float>(cumulativeVolume) / average;
}

float AnalyseDrexoRealtimeChartUI::VolumeRatioTop(float largestRatio) {
    if (!std::isfinite(largestRatio) || largestRatio < 1.0f)
        return 2.0f;
    return std::ceil(std::min(largestRatio, 1.0e6f));
}

// Rebuilds the day from nothing: ranges, then records, then ratios, then scales. LayoutScales
// reads the records and the ratios by the same index, so both lists must be filled before it runs.
void AnalyseDrexoRealtimeChartUI::BuildMinutePoints() {
    noData_ = false;
    BuildPriceRanges();
    minuteRecords.clear();
    volumeRatios_.clear();
    ReadMinuteRecords();
    volumeRatios_.reserve(minuteRecords.size());
    for (const MinuteRecord& point : minuteRecords)
        volumeRatios_.push_back(VolumeRatioOf(point.time, point.cumVolume, volumeAverages_));
    // A day without points blanks the scale and raises noData_, which was lowered at the top on
    // the assumption that points would come.
    if (minuteRecords.empty()) {
        noData_ = true;
        BlankPriceScale();
        volumeRatioMax_ = 0.0f;
        return;
    }
    LayoutScales();
}

// BuildPriceRanges has to come first: LayoutScales only widens priceTop and priceBottom, so
// without the reset the range could never shrink again.
void AnalyseDrexoRealtimeChartUI::RefreshLiveMinute() {
    BuildPriceRanges();
    LayoutScales();
    // A time of -1 means there is no live point; LayoutScales, SelectedMinute and VolumeRatioAt
    // all test for it before they use the record.
    liveRecord.time = -1;
    if (minuteRecords.empty()) {
        BlankPriceScale();
    } else {
        ReadLiveMinute(false);
        // The live point gets no ratio of its own here; it carries on the last full minute's, or 0
        // when there is none.
        liveVolumeRatio_ = volumeRatios_.empty() ? 0.0f : volumeRatios_.back();
    }
    // The second pass takes in the live point just read, which may set a new high, low or volume.
    LayoutScales();
    tickListPending = true;
}

// ---------------------------------------------------------------------------------------------------------
// The scales

void AnalyseDrexoRealtimeChartUI::LayoutScales() {
    if (minuteRecords.empty())
        return;
    int64_t largestCumulative = 0;
    int32_t largestVolume = 0;
    double high = 0.0;
    double low = 999999.0;
    int32_t highAt = 0;
    int32_t lowAt = 0;
    float largestRatio = 0.0f;
    // The live point, when there is one, counts as one more entry after the last minute, so highAt
    // and lowAt can equal minuteRecords.size().
    const int32_t count = static_cast<int32_t>(minuteRecords.size()) + (liveRecord.time >= 0 ? 1 : 0);
    for (int32_t i = 0; i < count; ++i) {
        const bool live = i == static_cast<int32_t>(minuteRecords.size());
        const MinuteRecord& point = live ? liveRecord : minuteRecords[static_cast<size_t>(i)];
        largestCumulative = std::max<int64_t>(largestCumulative, point.cumVolume);
        largestVolume = std::max(largestVolume, point.volume);
        // The strict comparison leaves the index on the earliest of several equal highs; the lows
        // below work the same way.
        if (std::isfinite(point.high) && point.high > high) {
            high = point.high;
            highAt = i;
        }
        if (std::isfinite(point.low) && point.low < low) {
            low = point.low;
            lowAt = i;
        }
        const float ratio = live ? liveVolumeRatio_ : volumeRatios_[static_cast<size_t>(i)];
        if (std::isfinite(ratio))
            largestRatio = std::max(largestRatio, ratio);
    }
    // The CDP levels stretch the range only while their button is both visible and on. A level of
    // 0 means not loaded, and highAt and lowAt stay on the day's own points.
    if (cdpButton_ && cdpButton_->visible && IsOn(cdpButton_)) {
        if (cdpLevels_[kCdpAh] > 0.0f && cdpLevels_[kCdpAh] > high)
            high = cdpLevels_[kCdpAh];
        if (cdpLevels_[kCdpAl] > 0.0f && cdpLevels_[kCdpAl] < low)
            low = cdpLevels_[kCdpAl];
    }
    WidenToLines(IsOn(todayCheckBoxes_[kSeriesEma5]), IsOn(todayCheckBoxes_[kSeriesEma30]), high, low);
    // Symmetric around the middle of the axis.
    const double above = std::fabs(high - axisCentre);
    // With a centre of 100, a high of 104 and a low of 99, the distances are 4 and 1; the larger
    // one wins and the range becomes 96 to 104.
    const double below = std::fabs(low - axisCentre);
    if (above != below) {
        const double reach = std::max(above, below);
        high = axisCentre + reach;
        low = axisCentre - reach;
    }
    // The mode sets the range; the day's prices only widen it.
    priceTop = std::max(priceTop, high);
    priceBottom = std::min(priceBottom, low);
    // The labels below print with priceFormat, so it must be chosen before they are made.
    ChooseTickFormat(priceFormat, static_cast<float>(high));

    const int32_t h2 = realTimePanel_ ? realTimePanel_->height / 2 : 0;
    priceLabels_.assign(kPriceLabelCount, AxisLabel{});
    const double upper = priceTop - axisCentre;
    const double lower = axisCentre - priceBottom;
    // The first five labels run from the top down towards the centre; the rest start at the centre
    // and run down. With a top of 110, a centre of 100 and a half height of 100, label 1 reads 108
    // at position 20 and label 5 reads 100 at position 100.
    for (int32_t j = 0; j < kPriceLabelCount; ++j) {
        const bool top = j < 5;
        const int32_t k = top ? j : j - 5;
        const double span = top ? upper : lower;
        const double value = top ? priceTop - k * upper / 5.0 : axisCentre - k * lower / 5.0;
        // A flat side (before the first match) spaces its marks evenly instead of dividing by nothing.
        const double offset = span > 0.0 && std::isfinite(span) ? k * (span / 5.0) * h2 / span : k * h2 / 5.0;
        std::string formatted;
        FormatTextArgs(formatted, priceFormat, std::isfinite(value) ? value : 0.0);
        AxisLabel& mark = priceLabels_[static_cast<size_t>(j)];
        mark.text = CutUtf8(std::move(formatted), kCellBytes);
        mark.position = FiniteTruncToInt32(offset) + (top ? 0 : h2);
    }
    // Without any volume the price labels above still stand, but the high and low indexes and the
    // ratio scale keep their former values.
    if (largestCumulative <= 0) {
        volumeAxisMax = 0;
        return;
    }
    // Today's volumes and the averages share one scale, so the larger maximum decides. A largest
    // volume of 1234 rounds to 1236, but an average maximum of 2000 would set 2000.
    minuteVolumeMax_ = std::max(RoundUpToFour(largestVolume), volumeAverageMax_);
    volumeAxisMax = std::max(RoundUpToFour(largestCumulative), cumulativeAverageMax_);
    highIndex = highAt;
    lowIndex = lowAt;
    volumeRatioMax_ = VolumeRatioTop(largestRatio);
    RefreshLegend();
}

void AnalyseDrexoRealtimeChartUI::RefreshLegend() {
    if (PointAtNewest())
        BuildLegends();
}

// ---------------------------------------------------------------------------------------------------------
// Average volumes

std::vector<AnalyseDrexoRealtimeChartUI::AverageVolumeStep> AnalyseDrexoRealtimeChartUI::AverageStepsOf(
    const std::vector<std::string>& texts) {
    // Each text is a time as HHMM, an underscore and a volume: "0900_120" becomes a step at 60
    // seconds with volume 120. Texts without an underscore are passed over, and a volume that is
    // not finite counts as 0.
    std::vector<AverageVolumeStep> steps;
    float cumulative = 0.0f;
    for (const std::string& text : texts) {
        const size_t cut = text.find('_');
        if (cut == std::string::npos)
            continue;
        const long hhmm = std::strtol(text.substr(0, cut).c_str(), nullptr, 10);
        float value = std::strtof(text.c_str() + cut + 1, nullptr);
        if (!std::isfinite(value))
            value = 0.0f;
        // A minute is labelled by its end.
        int64_t hour = hhmm / 100;
        int64_t minute = hhmm % 100 + 1;
        // The added minute can run into the next hour: 0959 gives minute 60, which turns into
        // 10:00.
        if (minute >= 60) {
            hour += 1;
            minute -= 60;
        }
        // A malformed time is held to the trading day, so it adds at most a day of filler minutes; one that
        // does not come after the last step has no minute of its own and would shift every later one.
        const int32_t t =
            static_cast<int32_t>(std::clamp<int64_t>(hour * 3600 + minute * 60 - 32400, 0, kDaySeconds));
        if (!steps.empty() && t <= steps.back().seconds)
            continue;
        // Added only after the check above, so a dropped entry leaves the running total untouched.
        cumulative += value;
        // Missing minutes get steps with no volume that repeat the total before them. After 0900
        // (60 s), an entry for 0903 (240 s) first adds steps at 120 and 180, so that later steps
        // keep their position.
        while (t > (steps.empty() ? 0 : steps.back().seconds) + 60) {
            if (steps.empty())
                steps.push_back({60, 0.0f, 0.0f});
            else
                steps.push_back({steps.back().seconds + 60, 0.0f, steps.back().cumulative});
        }
        steps.push_back({t, value, cumulative});
    }
    return steps;
}

AnalyseDrexoRealtimeChartUI::AverageScales AnalyseDrexoRealtimeChartUI::AverageScalesOf(
    const std::vector<AverageVolumeStep>& steps) {
    float volume = 0.0f;
    float cumulative = 0.0f;
    for (const AverageVolumeStep& step : steps) {
        volume = std::max(volume, step.volume);
        cumulative = std::max(cumulative, step.cumulative);
    }
    AverageScales scales;
    // The added 1 puts the top above the truncated maximum and gives 4 when there are no steps:
    // 1000.7 becomes 1001, then 1004. Widening to 64 bits first keeps the addition from
    // overflowing.
    scales.volumeMax = RoundUpToFour(int64_t{FiniteTruncToInt32(volume)} + 1);
    scales.cumulativeMax = RoundUpToFour(int64_t{FiniteTruncToInt32(cumulative)} + 1);
    return scales;
}

void AnalyseDrexoRealtimeChartUI::LoadVolumeAverage() {
    GameCenter* center = GameCenter::Instance();
    // Averages answered for another stock are none of this one's.
    volumeAverages_.clear();
    if (center && center->volumeAverageStock == Symbol())
        volumeAverages_ = AverageStepsOf(center->volumeAverageTexts);
    // Worked out even when the list is empty, so another stock's maxima do not linger in the
    // volume scales.
    const AverageScales scales = AverageScalesOf(volumeAverages_);
    volumeAverageMax_ = scales.volumeMax;
    cumulativeAverageMax_ = scales.cumulativeMax;
    // The ratios depend on the averages, so the minutes are rebuilt as a whole and the scales
    // follow.
    BuildMinutePoints();
}

// ---------------------------------------------------------------------------------------------------------
// CDP and EMA lines

void AnalyseDrexoRealtimeChartUI::LoadDailyCandles() {
    // New levels can reach beyond the day's prices, so the scales are laid out again, but only
    // when DayBeforeCdp reports success.
    if (charts::DayBeforeCdp(Symbol(), TradeTime(), cdpLevels_))
        LayoutScales();
}

float AnalyseDrexoRealtimeChartUI::EmaStep23(const GuardedList<datacenter::MinK>& list, int32_t index,
                                             float previous) {
    // A seed for this bar replaces the running value altogether; only bars without one are
    // averaged in.
    if (float seed = 0.0f; EmaSeed23(list, index, seed))
        return seed;
    RefPtr<datacenter::MinK> bar = list.At(static_cast<size_t>(index));
    // A missing bar or a close that is not finite carries the line on unchanged, so one bad bar
    // does not spoil the values after it. Otherwise, a previous value of 100 and a close of 112
    // give 101.
    if (!bar || !std::isfinite(bar->close))
        return previous;
    // The service's 23-bar line takes a step weight of 1/12 (2 / (23 + 1)).
    return previous + (bar->close - previous) / 12.0f;
}

void AnalyseDrexoRealtimeChartUI::LoadMinuteBars(int32_t period) {
    GameCenter* center = GameCenter::Instance();
    // Only the 5 and 30 minute lines exist here. Without this check any other period would be
    // written into the 30 minute series below.
    if (!center || (period != 5 && period != 30))
        return;
    const GuardedList<datacenter::MinK>& list = *center->MinuteKLineList(period);
    const auto step = [&list](int32_t index, float previous) { return EmaStep23(list, index, previous); };
    if (charts::BuildMinuteEmaLine(list, Symbol(), TradeTime(), step, period == 5 ? ema5Series : ema30Series))
        LayoutScales();
}

// ---------------------------------------------------------------------------------------------------------
// Order flow, depth and trades

void AnalyseDrexoRealtimeChartUI::ReloadFlowRecords() {
    // Emptied first, so the list stays blank when there are no flow records or no large trade to
    // show.
    if (buySellListBox_)
        buySellListBox_->SetItems({});
    ReadFlowRecords();
    if (!flowRecords.empty() && buySellListBox_) {
        if (const RefPtr<GameCenter::LargeTradingData> newest = NewestLargeTrade()) {
            std::vector<std::string> items;
            // Each group adds a caption and its buy, sell and difference values, which makes eight
            // items in all.
            for (int32_t group = 0; group < 2; ++group) {
                std::string text;
                items.push_back(GetText(text, 161 + group));
                for (const int64_t value : {newest->buy[group], newest->sell[group], newest->diff[group]})
                    items.push_back(GetText(text, 16, value));
            }
            buySellListBox_->SetItems(std::move(items));
        }
    }
    ComputeFlowMaxima();
}

// Takes the last entry of the list as the newest. The result is null without a data centre or with
// an empty list, and the caller has to test for it.
RefPtr<datacenter::LargeTradingData> AnalyseDrexoRealtimeChartUI::NewestLargeTrade() {
    GameCenter* center = GameCenter::Instance();
    const size_t size = center ? center->largeTradingList.Size() : 0;
    return size > 0 ? center->largeTradingList.At(size - 1) : RefPtr<datacenter::LargeTradingData>();
}

void AnalyseDrexoRealtimeChartUI::ComputeFlowMaxima() {
    flowScales_ = charts::Scale(flowRecords, charts::StepsAreDifferences());
    RefreshLegend();
}

// ---------------------------------------------------------------------------------------------------------
// Alert marks

int32_t AnalyseDrexoRealtimeChartUI::AlertSecondsOf(const std::string& timeText) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The separators may be any single character. Five numbers are enough: a time without seconds
    // reads as second 0.
    const int read = std::sscanf(timeText.c_str(), "%d%*c%d%*c%d%*c%d%*c%d%*c%d", &year, &month, &day, &hour,
                                 &minute, &second);
    if (read < 5 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    // Seconds count from 09:00 (32400). 10:15:20 gives 4520, and the 40 seconds left of its minute
    // bring it to 4560, which is 10:16. Times earlier in the morning come out negative, and the
    // callers drop those.
    int32_t t = hour * 3600 + minute * 60 + second - 32400;
    // An alert within a minute belongs to the minute it ends.
    if (second != 0)
        t += 60 - second;
    return t;
}

std::vector<AnalyseDrexoRealtimeChartUI::SignalMark> AnalyseDrexoRealtimeChartUI::ScoutMarksOf(
    const SymbolAlertMarks& alerts) {
    std::vector<SignalMark> marks;
    std::string longs;
    std::string others;
    // The three lists run in parallel, so only entries present in all of them are read.
    const size_t count = std::min({alerts.types.size(), alerts.times.size(), alerts.prices.size()});
    for (size_t i = 0; i < count; ++i) {
        const std::string& type = alerts.types[i];
        const int32_t t = AlertSecondsOf(alerts.times[i]);
        if (type.empty() || t < 0)
            continue;
        // The letters pile up over the day, separately for long and the rest: two longs and a
        // short give "l", "ll" and "s".
        std::string& letters = type[0] == 'l' ? longs : others;
        letters += type[0];
        auto same =
            std::find_if(marks.begin(), marks.end(), [t](const SignalMark& m) { return m.seconds == t; });
        // One mark stands for each time; a later alert at the same time replaces its letters and
        // price.
        if (same != marks.end()) {
            same->kinds = letters;
            same->price = alerts.prices[i];
        } else {
            marks.push_back({t, letters, alerts.prices[i], 0.0f});
        }
    }
    return marks;
}

void AnalyseDrexoRealtimeChartUI::LoadScoutMarks() {
    scoutMarks_.clear();
    const PageHost* host = GetHost();
    if (host) {
        if (const std::optional<SymbolAlertMarks> alerts = host->FindSymbolAlerts(Symbol()))
            scoutMarks_ = ScoutMarksOf(*alerts);
    }
    kit::Show(scoutButton_, !scoutMarks_.empty());
    // Without minute points there is nothing to measure a level from; TakePending lays the levels
    // out after it rebuilds the points.
    if (!minuteRecords.empty())
        LayoutMarkLevels();
}

void AnalyseDrexoRealtimeChartUI::LoadSoldierMarks() {
    const PageHost* host = GetHost();
    const std::string symbol = Symbol();
    soldierMarks_ = host ? QueuedDrexoMarks(host->FindQueuedAlertB(symbol), host->FindQueuedAlertC(symbol))
                         : std::vector<SignalMark>{};
    // The button shows only while there are marks to switch on or off.
    kit::Show(soldierButton_, !soldierMarks_.empty());
    // The marks just loaded all have level 0 again, so the newest one's level must be worked out
    // anew.
    if (!minuteRecords.empty())
        LayoutMarkLevels();
}

void AnalyseDrexoRealtimeChartUI::LoadWolfMarks() {
    const PageHost* host = GetHost();
    const std::string symbol = Symbol();
    wolfMarks_ = host ? QueuedDrexoMarks(host->FindQueuedAlertD(symbol), host->FindQueuedAlertE(symbol))
                      : std::vector<SignalMark>{};
    kit::Show(wolfButton_, !wolfMarks_.empty());
    if (!minuteRecords.empty())
        LayoutMarkLevels();
}

float AnalyseDrexoRealtimeChartUI::MarkLevelOf(const SignalMark& mark,
                                               const std::vector<MinuteRecord>& points, double centre) {
    // A level is defined for a single long or short signal only; 0 tells the caller there is none.
    if (mark.kinds.size() != 1 || points.empty())
        return 0.0f;
    // Rounds up to the minute's end: 4530 seconds is minute 76.
    const int32_t minute = mark.seconds / 60 + (mark.seconds % 60 != 0 ? 1 : 0);
    // The point of the mark's minute, or the last one before a gap the minute falls in.
    int32_t j = -1;
    const int32_t n = static_cast<int32_t>(points.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t own = points[static_cast<size_t>(i)].time / 60;
        // If minute 76 is missing between points at 75 and 78, the point at 75 is taken. A mark
        // before the first point or after the last one finds none and gets no level.
        if (own == minute ||
            (i + 1 < n && own < minute && points[static_cast<size_t>(i + 1)].time / 60 > minute)) {
            j = i;
            break;
        }
    }
    if (j < 0)
        return 0.0f;
    const bool isLong = mark.kinds[0] == 'l';
    double level = 0.0;
    if (j >= kMarkLookBack) {
        std::vector<float> closes;
        for (int32_t i = j - kMarkLookBack; i < j; ++i) {
            const float c = points[static_cast<size_t>(i)].close;
            // Keeps only closes that fall below every one kept so far, for both kinds of mark.
            // Closes of 50, 49, 49.5, 48 and 47 leave 50, 49, 48 and 47.
            if (std::all_of(closes.begin(), closes.end(), [c](float kept) { return c < kept - 0.00001f; }))
                closes.push_back(c);
        }
        if (isLong) {
            std::sort(closes.begin(), closes.end());
            // At least four kept closes are needed. With 47, 48, 49 and 50 the third is 49: a long
            // at 49.2 takes it as its level, while one at or below 49 falls back to 0.5% under its
            // own price.
            const bool held = closes.size() > kMarkLevelRank + 1 && mark.price > closes[kMarkLevelRank];
            level = held ? closes[kMarkLevelRank] : mark.price * 0.995;
        } else {
            std::sort(closes.begin(), closes.end(), std::greater<float>());
            // The mirror of the long case: from 50, 49, 48 and 47 the third is 48, used when it
            // lies above the mark's price; otherwise the level is 0.5% over that price.
            const bool held = closes.size() > kMarkLevelRank + 1 && closes[kMarkLevelRank] > mark.price;
            level = held ? closes[kMarkLevelRank] : mark.price * 1.005;
        }
    } else {
        // Too early for ten closes, so the centre price helps. With a centre of 100, a long whose
        // close is 102 gets 101, midway; a close of 100 or less gets 1.5% below itself. Shorts
        // mirror this upwards.
        const double c = points[static_cast<size_t>(j)].close;
        if (isLong)
            level = c > centre ? (centre + c) * 0.5 : c * 0.985;
        else
            level = centre > c ? (centre + c) * 0.5 : c * 1.015;
    }
    return std::isfinite(level) && level > 0.0 ? static_cast<float>(level) : 0.0f;
}

void AnalyseDrexoRealtimeChartUI::LayoutMarkLevels() {
    for (std::vector<SignalMark>* marks : {&soldierMarks_, &wolfMarks_}) {
        if (marks->empty())
            continue;
        // Only the newest mark of each list gets a level, which relies on the time order from
        // QueuedDrexoMarks.
        SignalMark& newest = marks->back();
        // A result of 0 leaves the level found earlier in place.
        if (const float level = MarkLevelOf(newest, minuteRecords, centrePrice_); level > 0.0f)
            newest.level = level;
    }
}
