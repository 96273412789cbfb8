// The intraday chart panel's series: the price ranges, today's minute records and the live minute, the order
// flow with its net flows, the CDP values, the 5- and 30-minute EMA lines and the value scale.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/Rounding.h"
#include "ui/TextIds.h"
#include "ui/charts/MinuteSeries.h"

namespace {

constexpr double kNoLimitPrice = 9990.0;
constexpr int32_t kEmaSeedIndex = 22;  // the 23rd bar carries the first value
constexpr int32_t kEmaSeedCount = 23;
// Keys of minute bars and flow minutes: yyyymmddhhmm.
constexpr size_t kRealtimeMinuteKeyLength = 12;

// A value for an int cast: truncated toward zero, 0 for a non-finite one, clamped to the int32 range.
int32_t TruncToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// Keeps a cross-hair index inside its series after a rebuild: a shorter series falls back to its newest record,
// and -1 (the live minute, or none) stays.
void RecheckIndex(int32_t& index, size_t size) {
    const int32_t last = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)) - 1;
    index = std::clamp(index, -1, last);
}

// "yyyymmdd..." as "yyyy/mm/dd"; empty for a text shorter than a date.
std::string RealtimeSlashedDate(const std::string& key) {
    if (key.size() < 8)
        return {};
    return key.substr(0, 4) + "/" + key.substr(4, 2) + "/" + key.substr(6, 2);
}

}  // namespace

std::string AnalyseRealtimeChartUI::Symbol() const {
    return stock ? stock->GetStockNo() : std::string();
}

const std::string& AnalyseRealtimeChartUI::TradeTime() const {
    static const std::string none;
    return stock ? stock->GetLastMatchTime() : none;
}

std::string AnalyseRealtimeChartUI::CutText(std::string text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the sequence that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

int32_t AnalyseRealtimeChartUI::TradeMinuteSeconds(int32_t hour, int32_t minute, int32_t second) {
    return charts::MinuteSeries::MinuteEnd(hour * 3600 + minute * 60 + second - 32400);
}

charts::MinuteSeries AnalyseRealtimeChartUI::MinuteSeriesOf(bool withLive) const {
    std::vector<charts::Minute> minutes;
    minutes.reserve(minuteRecords.size());
    auto minuteOf = [](const MinuteRecord& r) {
        charts::Minute m;
        m.seconds = r.time;
        m.open = r.open;
        m.high = r.high;
        m.low = r.low;
        m.close = r.close;
        m.average = r.avgPrice;
        m.volume = r.volume;
        m.dayVolume = r.cumVolume;
        return m;
    };
    for (const MinuteRecord& record : minuteRecords)
        minutes.push_back(minuteOf(record));
    charts::MinuteSeries series(std::move(minutes));
    if (withLive && liveRecord.time >= 0)
        series.SetLive(minuteOf(liveRecord));
    return series;
}

// ---------------------------------------------------------------------------------------------------------
// Price ranges

void AnalyseRealtimeChartUI::BuildPriceRanges() {
    priceTop = priceBottom = 0.0;
    const double r = stock ? stock->GetReferencePrice() : 0.0;
    const double u = stock ? stock->GetLimitUpPrice() : 0.0;
    const double d = stock ? stock->GetLimitDownPrice() : 0.0;
    const double h = stock ? stock->GetHighPrice() : 0.0;
    const double l = stock ? stock->GetLowPrice() : 0.0;
    refPrice = r;
    lastTradeLevel = stock ? stock->GetOpenPrice() : 0.0;
    limitTop = u;
    limitBottom = d;
    tightTop = tightBottom = 0.0;
    // Without a reference there is nothing to scale against (and nothing may divide by it).
    if (r > 0.0 && std::isfinite(r)) {
        const double excursion = std::max(std::fabs(h - r), std::fabs(l - r)) / r;
        if (u >= kNoLimitPrice) {
            limitTop = static_cast<double>(1.1f) * r;
            limitBottom = static_cast<double>(0.9f) * r;
            if (h > static_cast<double>(1.1f) * r || l < static_cast<double>(0.9f) * r) {
                const float f = static_cast<float>(TruncToInt(excursion * 10.0 + 1.0)) * 0.1f;
                limitTop = static_cast<double>(1.0f + f) * r;
                limitBottom = static_cast<double>(1.0f - f) * r;
            }
        }
        const float f = std::min(0.1f, static_cast<float>(TruncToInt(excursion * 100.0 + 1.0)) / 100.0f);
        tightTop = static_cast<double>(1.0f + f) * r;
        tightBottom = static_cast<double>(1.0f - f) * r;
    }
    const bool limits = IsOn(modeButton);
    priceTop = limits ? limitTop : tightTop;
    priceBottom = limits ? limitBottom : tightBottom;
    axisCentre = r;
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// Minute records

namespace {

void ZeroPriceLabels(std::vector<AxisLabel>& labels, int32_t height) {
    labels.assign(AnalyseRealtimeChartUI::kPriceLabelCount, AxisLabel{});
    for (int32_t i = 0; i < AnalyseRealtimeChartUI::kPriceLabelCount; ++i) {
        labels[static_cast<size_t>(i)].text = "0";
        labels[static_cast<size_t>(i)].position = static_cast<int32_t>(int64_t{height} * i / 10);
    }
}

}  // namespace

void AnalyseRealtimeChartUI::RebuildMinuteRecords() {
    minuteRecords.clear();
    BuildPriceRanges();
    if (stock) {
        const std::vector<SelectedStock::MinuteBar>& rows = stock->GetMinuteBars();
        minuteRecords.reserve(rows.size());
        int64_t running = 0;
        for (const SelectedStock::MinuteBar& row : rows) {
            MinuteRecord record;
            record.key = row.rawTime;
            record.label = row.time;
            record.time = row.secondsFrom0900;
            record.avgPrice = row.avgPrice;
            record.open = row.open;
            record.close = row.close;
            record.high = row.high;
            record.low = row.low;
            record.volume = row.volume;
            record.cumVolume = charts::MinuteSeries::DayVolume(running, row.volume);
            minuteRecords.push_back(std::move(record));
        }
    }
    liveRecord.time = -1;
    RecheckIndex(crosshairIndex, minuteRecords.size());
    const int32_t w = realTimePanel ? realTimePanel->width : 0;
    if (minuteRecords.empty()) {
        ZeroPriceLabels(priceLabels, realTimePanel ? realTimePanel->height : 0);
        volumeAxisMax = 0;
        return;
    }
    const int32_t slots = std::max(kFewestMinuteSlots, minuteRecords.back().time / 60 + 1);
    minuteStep = static_cast<float>(w) / static_cast<float>(slots);
    seriesWidth = static_cast<float>(w);
    UpdateScales();
}

void AnalyseRealtimeChartUI::RefreshLiveMinute() {
    BuildPriceRanges();
    const std::string& tradeTime = TradeTime();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(tradeTime.c_str(), "%4d/%2d/%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
    const int32_t s = std::clamp(hour, 0, 23) * 3600 + std::clamp(minute, 0, 59) * 60 + std::clamp(second, 0, 59) - 32400;
    liveRecord.time = -1;
    const int32_t w = realTimePanel ? realTimePanel->width : 0;
    if (minuteRecords.empty()) {
        ZeroPriceLabels(priceLabels, realTimePanel ? realTimePanel->height : 0);
        volumeAxisMax = 0;
    } else {
        const MinuteRecord& last = minuteRecords.back();
        charts::MinuteSeries series = MinuteSeriesOf(false);
        const float price = stock ? stock->GetLastPrice() : 0.0f;
        const int32_t total = stock ? stock->GetTotalVolume() : 0;
        if (!tradeTime.empty() && series.OpenLive(s, price, total, charts::LivePlacement::kTradeMinute)) {
            const charts::Minute& live = series.Live();
            liveRecord = last;
            liveRecord.time = live.seconds;
            liveRecord.open = liveRecord.close = liveRecord.high = liveRecord.low = price;
            liveRecord.volume = live.volume;
            liveRecord.cumVolume = live.dayVolume;
            std::string clock;
            const int32_t t = live.seconds;
            GetText(clock, texts::kHourMinute, t / 3600 + 9, t / 60 - (t / 3600) * 60);
            liveRecord.label = CutText(tradeTime.substr(0, std::min<size_t>(11, tradeTime.size())) + clock, kCellBytes);
        }
        const int32_t t = liveRecord.time >= 0 ? liveRecord.time : last.time;
        minuteStep = static_cast<float>(w) / static_cast<float>(std::max(kFewestMinuteSlots, t / 60 + 1));
        seriesWidth = static_cast<float>(w);
        UpdateScales();
    }
    tickListPending = true;
}

// ---------------------------------------------------------------------------------------------------------
// Order flow

void AnalyseRealtimeChartUI::ReloadFlowRecords() {
    flowRecords.clear();
    GameCenter* center = GameCenter::Instance();
    if (stock) {
        for (const SelectedStock::LargeTradeMinute& minute : stock->GetLargeTradeSeries()) {
            FlowRecord record;
            record.key = minute.time;
            record.time = minute.seconds;
            record.groups = {minute.value0, minute.value1, minute.value2};
            record.groupTotal = minute.value3;
            flowRecords.push_back(std::move(record));
        }
    }
    float sum = 0.0f;
    for (FlowRecord& record : flowRecords) {
        // A filler minute or a cut key has no net-flow record of its own; the running sum carries over.
        RefPtr<GameCenter::FundsNetFlowData> found;
        if (center && record.key.size() >= kRealtimeMinuteKeyLength)
            found = center->sellBuyMinuteList.Find(record.key);
        if (found) {
            record.netFlowCount = std::isfinite(found->figure2) ? found->figure2 : 0.0f;
            record.netFlow = std::isfinite(found->figure1) ? found->figure1 : 0.0;
            sum = sum + static_cast<float>(record.netFlow);
        }
        record.netFlowSum = sum;
    }
    RecheckIndex(crosshairFlowIndex, flowRecords.size());
    RescaleFlows();
}

void AnalyseRealtimeChartUI::RescaleFlows() {
    flowMaxima.fill(0);
    double m = 0.0;
    GameCenter* center = GameCenter::Instance();
    const bool roleOne = center && center->serverRole == 1;
    // Magnitudes stay below 2^62: the frame's sums are of int32 amounts.
    auto magnitude = [](int64_t v) { return v < 0 ? -std::max(v, -(INT64_MAX / 2)) : std::min(v, INT64_MAX / 2); };
    for (size_t i = 0; i < flowRecords.size(); ++i) {
        const FlowRecord& record = flowRecords[i];
        for (size_t k = 0; k < record.groups.size(); ++k) {
            const int64_t v = record.groups[k];
            if (v == 0)
                continue;
            flowMaxima[2 * k] = std::max(flowMaxima[2 * k], magnitude(v));
            int64_t step = record.groupTotal;
            if (roleOne && (i == 0 || __builtin_sub_overflow(v, flowRecords[i - 1].groups[k], &step)))
                step = v;
            flowMaxima[2 * k + 1] = std::max(flowMaxima[2 * k + 1], magnitude(step));
        }
        if (std::isfinite(record.netFlowSum))
            m = std::max(m, std::fabs(record.netFlowSum));
    }
    netFlowMaxAbs = m;
    netFlowScale = 100.0f;
    ShowLatestMinute();
}

// ---------------------------------------------------------------------------------------------------------
// CDP

void AnalyseRealtimeChartUI::ComputeCdp() {
    cdpValues.fill(0.0f);
    GameCenter* center = GameCenter::Instance();
    const std::string& tradeTime = TradeTime();
    if (!center || tradeTime.empty())
        return;
    const GuardedList<GameCenter::CandleChartData>& list = center->candleChartList1;
    {
        // The shared list serves every screen: another stock's bars give no CDP of this one.
        GuardedListLock lock(list);
        if (list.name != Symbol())
            return;
    }
    const size_t count = list.Size();
    if (count == 0)
        return;
    // The reader may keep the bars either way round: the newest is the one with the later date.
    RefPtr<GameCenter::CandleChartData> first = list.At(0);
    RefPtr<GameCenter::CandleChartData> last = list.At(count - 1);
    if (!first || !last)
        return;
    const bool newestFirst = count > 1 && first->date > last->date;
    auto nth = [&](size_t fromNewest) -> RefPtr<GameCenter::CandleChartData> {
        if (fromNewest >= count)
            return {};
        return list.At(newestFirst ? fromNewest : count - 1 - fromNewest);
    };
    RefPtr<GameCenter::CandleChartData> bar = nth(0);
    if (!bar || bar->date.size() < 8)
        return;
    if (RealtimeSlashedDate(bar->date) == tradeTime.substr(0, std::min<size_t>(10, tradeTime.size()))) {
        bar = nth(1);  // today's bar: the day before sets today's levels
        if (!bar)
            return;
    }
    const float h = bar->high, l = bar->low, c = bar->close;
    if (!std::isfinite(h) || !std::isfinite(l) || !std::isfinite(c))
        return;
    const float cdp = (2.0f * c + h + l) * 0.25f;
    cdpValues[kCdpCdp] = cdp;
    cdpValues[kCdpAh] = (h - l) + cdp;
    cdpValues[kCdpNh] = 2.0f * cdp - l;
    cdpValues[kCdpNl] = 2.0f * cdp - h;
    cdpValues[kCdpAl] = cdp - (h - l);
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// EMA lines

float AnalyseRealtimeChartUI::MinuteEmaStep(float previous, const GuardedList<datacenter::MinK>& list,
                                             int32_t index) {
    if (index < kEmaSeedIndex)
        return 0.0f;
    if (index == kEmaSeedIndex) {
        float sum = 0.0f;
        for (int32_t i = 0; i < kEmaSeedCount; ++i) {
            RefPtr<datacenter::MinK> bar = list.At(static_cast<size_t>(i));
            if (!bar)
                return 0.0f;
            sum += bar->close;
        }
        return sum / static_cast<float>(kEmaSeedCount);
    }
    RefPtr<datacenter::MinK> bar = list.At(static_cast<size_t>(index));
    if (!bar)
        return previous;
    // A weight of 1/24 where the textbook 23-bar average takes 2/24: the service's own lines are drawn so.
    return Lerp(bar->close, previous, static_cast<float>(1.0 / 24.0));
}

void AnalyseRealtimeChartUI::BuildEmaLine(const GuardedList<datacenter::MinK>& list, std::deque<SeriesPoint>& line) {
    GameCenter* center = GameCenter::Instance();
    if (center && center->isTradingDay && (IsBetween0825And0830() || IsBetween0830And0900()))
        return;
    {
        GuardedListLock lock(list);
        if (list.name != Symbol())
            return;
    }
    const std::string& tradeTime = TradeTime();
    const std::string today = tradeTime.substr(0, std::min<size_t>(10, tradeTime.size()));
    line.clear();
    float previous = 0.0f;
    bool first = true;
    // The size is read again each step: a reply may refill the list meanwhile.
    for (size_t i = 0; i < list.Size(); ++i) {
        const float e = MinuteEmaStep(previous, list, static_cast<int32_t>(i));
        RefPtr<datacenter::MinK> bar = list.At(i);
        if (bar && bar->time.size() >= kRealtimeMinuteKeyLength && !today.empty() && RealtimeSlashedDate(bar->time) == today) {
            const int32_t hour = std::atoi(bar->time.substr(8, 2).c_str());
            const int32_t minute = std::atoi(bar->time.substr(10, 2).c_str());
            if (first) {
                line.push_back({0.0f, previous});
                first = false;
            }
            line.push_back({static_cast<float>(hour * 3600 + minute * 60 - 32400), e});
        }
        previous = e;
    }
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
    if (cdpButton && cdpButton->visible && IsOn(cdpButton)) {
        if (cdpValues[kCdpAh] > 0.0f)
            top = std::max(top, static_cast<double>(cdpValues[kCdpAh]));
        if (cdpValues[kCdpAl] > 0.0f)
            bottom = std::min(bottom, static_cast<double>(cdpValues[kCdpAl]));
    }
    auto widen = [&](const std::deque<SeriesPoint>& line) {
        for (const SeriesPoint& point : line) {
            if (point.value > 0.0f && std::isfinite(point.value)) {
                top = std::max(top, static_cast<double>(point.value));
                bottom = std::min(bottom, static_cast<double>(point.value));
            }
        }
    };
    if (IsOn(todayCheckBoxes[kLegendEma5]))
        widen(ema5Series);
    if (IsOn(todayCheckBoxes[kLegendEma30]))
        widen(ema30Series);
    const float up = std::fabs(static_cast<float>(top - axisCentre));
    const float down = std::fabs(static_cast<float>(bottom - axisCentre));
    if (up != down) {
        const double d = std::max(up, down);
        top = axisCentre + d;
        bottom = axisCentre - d;
    }
    if (!IsOn(modeButton)) {
        priceTop = std::max(priceTop, top);
        priceBottom = std::min(priceBottom, bottom);
    }
    ChooseTickFormat(priceFormat, static_cast<float>(top));
    const int32_t height = realTimePanel ? realTimePanel->height : 0;
    priceLabels.assign(kPriceLabelCount, AxisLabel{});
    const double stepUp = (priceTop - axisCentre) / 5.0;
    const double stepDown = (axisCentre - priceBottom) / 5.0;
    for (int32_t j = 0; j < kPriceLabelCount; ++j) {
        const double value = j < 5 ? priceTop - j * stepUp : axisCentre - (j - 5) * stepDown;
        std::string formatted;
        FormatTextArgs(formatted, priceFormat, std::isfinite(value) ? value : 0.0);
        AxisLabel& label = priceLabels[static_cast<size_t>(j)];
        label.text = CutText(std::move(formatted), kCellBytes);
        label.position = static_cast<int32_t>(int64_t{height} * j / 10);
    }
    volumeAxisMax = charts::MinuteSeries::VolumeAxis(extremes.largestVolume);
    if (volumeAxisMax > 0) {
        highIndex = extremes.highIndex;
        lowIndex = extremes.lowIndex;
        ShowLatestMinute();
    }
}
