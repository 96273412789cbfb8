// The bond panels' bars: the stock's K-line rows with the same day's corporate and indicator figures, the
// live quote of today, the indicator cells and the price range of the window.
#include "screens/bonds/BondChartPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/InductionChart.h"
#include "ui/charts/BarChartStack.h"

namespace {

// A figure of a record as an int cell; what is not finite or does not fit is 0.
template <class T>
int32_t BondIntCell(T value) {
    // Widening to double first gives one range test for float and integer sources alike. The test
    // has to come before the cast back, because converting a NaN or an out-of-range double to
    // int32_t is undefined.
    const double v = static_cast<double>(value);
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0)
        return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

// Fills the two date texts of a bar. Stored days and the live day both pass through here, so their
// texts can be compared character by character.
void BondChartPanel::SetDayTexts(BondIndicatorBar& bar, int32_t year, int32_t month, int32_t day) const {
    // The ISO date the issue events compare with, and text 107 for the cursor's read-out.
    char iso[32];
    // The zero padding makes plain string order equal date order, which FindEventSlots relies on
    // for its period: "2024-03-09" sorts before "2024-03-10".
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    bar.longDate = iso;
    GetText(bar.pickDate, 107, year, month, day);
}

// Rebuilds bars_ from the day records. The old bars go first, so a missing stock number or a
// candle list of another stock leaves bars_ empty, and the painters then draw the empty pane.
void BondChartPanel::LoadBars() {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty() || !ListIsOf(center->candleChartList1, stockNo))
        return;
    ReadInductionDayBars(
        *center, bars_, [&](BondIndicatorBar& bar, const datacenter::CandleChartData& record) {
            // The record's date is cut by position into year, month and day: "20240315" gives
            // 2024, 3 and 15.
            SetDayTexts(bar, charts::IntAt(record.date, 0, 4), charts::IntAt(record.date, 4, 2),
                        charts::IntAt(record.date, 6, 2));
            // The corporate list is joined by the same date key. A day without an entry keeps the
            // cells its bar started with.
            if (RefPtr<datacenter::CorporateData> corporate = center->corporateList1.Find(record.date)) {
                bar.screenCount1 = BondIntCell(corporate->figure45);          // column 35
                bar.screenCount2 = BondIntCell(corporate->figure3);           // column 5
                bar.screenCount3 = BondIntCell(corporate->figure10);          // column 12
                bar.screenCount4 = BondIntCell(corporate->figure18);          // column 19
                bar.screenCount5 = BondIntCell(corporate->figure14);          // column 23
                bar.screenCount6 = BondIntCell(corporate->figure31);          // column 37
                bar.screenCount7 = BondIntCell(corporate->figure29);          // column 32
                bar.screenFigure1 = static_cast<float>(corporate->figure46);  // column 36
                bar.costWeight1 = BondIntCell(corporate->figure1);            // column 3
                bar.costWeight2 = BondIntCell(corporate->figure8);            // column 10
                // Columns 47 + 29 - 49, summed wide: the service's figures may sit near the int limits.
                bar.corporateNet =
                    BondIntCell(static_cast<int64_t>(corporate->figure40) + corporate->figure26 -
                                static_cast<int64_t>(corporate->figure42));
            }
            if (RefPtr<datacenter::IndicatorData> indicator = center->indicatorList.Find(record.date))
                bar.indicatorFigure = indicator->num6;
            FillBondCells(bar);
        });
    ApplyLiveQuote();
}

// The order matters: the indicators need the loaded series, the price range needs the averages as
// well as the window FitWindow sets, and the legend comes after both. lowerIndicator_ must be a
// valid index into funcButtons_ here.
void BondChartPanel::ReloadBars() {
    LoadBars();
    if (bars_.empty())
        return;
    ComputeIndicators();
    FitWindow();
    ComputeRanges();
    UpdateLatestLegend();
    SelectLowerIndicator(funcButtons_[static_cast<size_t>(lowerIndicator_)], VCEventArgs{});
}

// Brings the live match into the newest bar, or into a bar added for today, and refreshes the last
// bar's indicators even when no match could be read. Before 9:00 nothing is changed.
void BondChartPanel::ApplyLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return;
    bool appended = false;
    charts::LiveMatch live;
    if (charts::ReadLiveMatch(StockNo(), live)) {
        BondIndicatorBar probe;
        SetDayTexts(probe, live.year, live.month, live.day);
        BondIndicatorBar& newest = bars_.back();
        // The probe carries the live day's texts from SetDayTexts, so equal first ten characters
        // mean the newest bar already is that day.
        const bool today = newest.pickDate.substr(0, 10) == probe.pickDate.substr(0, 10);
        appended = !today;
        if (!today) {
            BondIndicatorBar bar;
            char date[16];
            std::snprintf(date, sizeof date, "%04d%02d%02d", live.year, live.month, live.day);
            bar.date = date;
            // The open is taken from the quote for an added bar alone; a bar that was already
            // there keeps its own, while close, high, low and volume below are overwritten in both
            // cases.
            bar.open = live.open;
            bars_.push_back(std::move(bar));
        }
        // Fetched again after push_back, which may move the bars and leave the reference newest
        // dangling.
        BondIndicatorBar& bar = bars_.back();
        GetText(bar.shortDate, 106, live.month, live.day);
        bar.longDate = probe.longDate;
        bar.pickDate = probe.pickDate;
        bar.close = live.price;
        bar.high = live.high;
        bar.low = live.low;
        bar.volume = live.dayVolume;
        bar.dayVolume = live.dayVolume;
        ApplyBondLive(bar);
    }
    UpdateLastIndicators();
    // Today's new bar comes into the window, whichever quote brought it: the legend describes it.
    if (appended)
        FitWindow();
}

namespace {

// Copies the stock part of the bars, cutting off the bond cells, because the indicator kit works
// on a vector of the base type.
std::vector<IndicatorBar> BondStockCells(const std::vector<BondIndicatorBar>& bars) {
    return std::vector<IndicatorBar>(bars.begin(), bars.end());
}

// The bias against the 5-bar average, 0 while there is none (the kit's bias20 likewise).
void BondBias(IndicatorBar& bar) {
    // With a close of 105 over an average of 100 the bias is 5 percent. The test on sma5 also
    // keeps the division from a zero average.
    bar.bias5 = bar.sma5 > 0.0f ? (bar.close - bar.sma5) / bar.sma5 * 100.0f : 0.0f;
    if (!std::isfinite(bar.bias5))
        bar.bias5 = 0.0f;
}

}  // namespace

// Recomputes the whole series on a copy of the stock cells and writes it back bar by bar, then
// lets the bond averages follow. The kit must keep the number and order of the bars, as they are
// matched by index.
void BondChartPanel::ComputeIndicators() {
    std::vector<IndicatorBar> series = BondStockCells(bars_);
    ComputeIndicatorSeries(series);
    for (size_t i = 0; i < bars_.size(); ++i) {
        // Assigning through the base reference replaces the stock cells and leaves the bond cells
        // of the bar as they are.
        static_cast<IndicatorBar&>(bars_[i]) = std::move(series[i]);
        BondBias(bars_[i]);
    }
    FillBondAverages(bars_);
}

// The kit gets the full series, since the last bar's indicators depend on earlier ones, but just
// the last bar is written back.
void BondChartPanel::UpdateLastIndicators() {
    if (bars_.empty())
        return;
    std::vector<IndicatorBar> series = BondStockCells(bars_);
    UpdateLastBarIndicators(series);
    static_cast<IndicatorBar&>(bars_.back()) = std::move(series.back());
    BondBias(bars_.back());
    FillBondAverages(bars_);
}

// Finds the price range, the extreme slots and the six axis labels of a window. Returns false and
// leaves scale untouched when the window holds no bar or its extremes are not finite.
bool ComputeBondPriceScale(const std::vector<const IndicatorBar*>& window, int32_t chartHeight,
                           BondPriceScale& scale) {
    float hi = 0.0f, lo = 999999.0f;
    charts::ExtremeSlots extremes;
    bool any = false;
    for (size_t i = 0; i < window.size(); ++i) {
        // A null entry is a slot left out of the range. It still uses up its index, so the
        // positions handed to extremes remain the slot numbers the painter compares with.
        const IndicatorBar* bar = window[i];
        if (!bar)
            continue;
        any = true;
        hi = std::max(hi, bar->high);
        lo = std::min(lo, bar->low);
        // An average of 0 means there is none yet; letting it in would pull the low down to 0.
        for (float average : {bar->sma20, bar->sma240}) {
            if (average > 0.0f) {
                hi = std::max(hi, average);
                lo = std::min(lo, average);
            }
        }
        extremes.Take(static_cast<int32_t>(i), bar->high, bar->low);
    }
    if (!any || !std::isfinite(hi) || !std::isfinite(lo))
        return false;
    const charts::AxisSpan span = charts::NiceSpanAround(hi, lo);
    scale.max = span.top;
    scale.min = span.bottom;
    scale.highestBar = extremes.highSlot;
    scale.lowestBar = extremes.lowSlot;
    std::string format;
    ChooseTickFormat(format, scale.max);
    scale.labels.clear();
    const float range = scale.max - scale.min;
    // Five equal steps give six labels: from 120 to 100 the step is 4, the texts run 120, 116 down
    // to 100, and on a chart 300 high they sit at 0, 60 down to 300.
    const float step = range / 5.0f;
    for (int32_t k = 0; k <= 5; ++k) {
        PriceAxisLabel label;
        char text[64];
        std::snprintf(text, sizeof text, format.c_str(), static_cast<double>(scale.max - k * step));
        label.text = text;
        label.y = range > 0.0f ? charts::Whole(static_cast<double>(chartHeight) * (k * step) / range) : 0;
        scale.labels.push_back(std::move(label));
    }
    return true;
}

// Collects the window's bars and derives the price scale and the sub-chart ranges from them. It
// must run again whenever the window or its bars change, since the painters read the stored
// results.
void BondChartPanel::ComputeRanges() {
    if (bars_.empty() || !ControlsComplete())
        return;
    const int32_t first = FirstVisibleBar();
    const float width = ChartWidth();
    std::vector<const BondIndicatorBar*> window;
    for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
        const int64_t index = int64_t{first} + i;
        if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
            break;
        const bool outside = !stack_.SlotOnPane(i, width);
        // The slot is kept as a null rather than dropped, so that later bars do not shift to a
        // wrong slot number.
        window.push_back(SkipsOutside() && outside ? nullptr : &bars_[static_cast<size_t>(index)]);
    }
    const VisualComponent* chart = ShownChartPanel();
    ComputeBondPriceScale(std::vector<const IndicatorBar*>(window.begin(), window.end()),
                          chart ? chart->height : 0, priceScale_);
    ComputeIndicatorRanges(window);
}

// Turns the issue dates into slot spans of the window. The single days need a bar of exactly that
// date, so an event on a day without a bar, or outside the window, stays undrawn.
std::array<EventSlots, 5> FindEventSlots(const bondterms::IssueEvents& events,
                                         const std::vector<std::string>& isoDates, int32_t n) {
    std::array<EventSlots, 5> slots{};
    const std::string* single[5] = {&events.approval, &events.receive, &events.effective, nullptr,
                                    &events.listing};
    const int32_t count = std::min<int32_t>(n, static_cast<int32_t>(isoDates.size()));
    for (int32_t i = 0; i < count; ++i) {
        const std::string& iso = isoDates[static_cast<size_t>(i)];
        for (size_t e = 0; e < 5; ++e) {
            if (e == 3) {
                EventSlots& period = slots[3];
                // The period opens at the first bar on or after its begin date, which may be slot
                // 0 if it began before the window.
                if (!events.inquiryBegin.empty() && iso >= events.inquiryBegin && period.first < 0) {
                    period.first = std::max(i - 5, 0);
                    period.labelBar = i;
                }
                // Later bars within the period keep moving the end on. With the period on slots 12
                // to 15 of a 60-slot window, the band runs from 7 to 20 and its name stands at 12.
                if (!events.inquiryEnd.empty() && iso <= events.inquiryEnd && period.first >= 0)
                    period.last = std::min(i + 5, n - 1);
                continue;
            }
            // A band reaches five slots to either side, cut at the window: an event on slot 3
            // covers 0 to 8, named at 3.
            if (!single[e]->empty() && *single[e] == iso)
                slots[e] = {std::max(i - 5, 0), std::min(i + 5, n - 1), i};
        }
    }
    return slots;
}
