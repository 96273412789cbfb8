// The Kama view's chart series: readers, live merge, indicator pass, value window, bar pick and pane scales.
#include "screens/views/KamaSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datacenter/GameCenter.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/BarRecords.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/LiveDayQuote.h"
#include "screens/stock/PriceOverlays.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/Extent.h"

namespace kama {

namespace {

// Starting value for the lowest price of a scan, high enough that an ordinary price replaces it.
constexpr float kKamaFar = 999999.0f;

using KamaExtent = charts::Extent<double>;

// True when some part of the slot touches the panel, edges included. With bars 10 wide in a panel
// of 100, slot 10 starts exactly at 100 and still counts, while slot 11 starts at 110 and does
// not.
bool KamaSlotVisible(const Window& window, int32_t slot) {
    const float x = (static_cast<float>(slot) + 0.5f) * window.barWidth;
    return !(x + window.barWidth / 2.0f < 0.0f || x - window.barWidth / 2.0f > window.panelWidth);
}

// The carried states of one pass, kept in step with the bars' cells.
}  // namespace

int32_t MinutesOfMode(int32_t barMode) {
    return barMode >= 0 && barMode < kModeDay ? periods::kShortRowMinutes[static_cast<size_t>(barMode)] : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Readers

void ReadDayBars(Bars& bars, GameCenter& center, const std::string& stockNo) {
    bars.clear();
    if (!ListIsOf(center.candleChartList1, stockNo))
        return;
    DayListJoins joins;
    joins.corporate = ListIsOf(center.corporateList1, stockNo);
    joins.priceVolume = false;
    joins.indicator = false;
    joins.calendar = false;
    ::ReadDayBars(bars, center, joins, &IndicatorBar::dayVolume);
}

void ReadPeriodBars(Bars& bars, int32_t barMode, const GuardedList<datacenter::CandleChartData>& records,
                    const std::string& stockNo) {
    bars.clear();
    if ((barMode != kModeWeek && barMode != kModeMonth) || !ListIsOf(records, stockNo))
        return;
    const bool months = barMode == kModeMonth;
    ReadWeekMonthBars(bars, records, months, [months](IndicatorBar& bar, int32_t year, int32_t month) {
        // A week is labelled with its year and month.
        if (!months)
            GetText(bar.shortDate, texts::kMonthDay, year, month);
    });
}

bool ReadMinuteBars(Bars& bars, int32_t barMode, const GuardedList<datacenter::MinK>& records,
                    const std::string& stockNo) {
    if (barMode < 0 || barMode >= kModeDay)
        return false;
    {
        // The list answers the stock it was asked for; another stock's series waits for its own reply.
        GuardedListLock lock(records);
        if (records.name != stockNo)
            return false;
    }
    const size_t size = records.Size();
    if (size == 0)
        return false;
    const RefPtr<datacenter::MinK> last = records.At(size - 1);
    // The last record becomes the last bar, so equal keys mean the series was already built from
    // this list. Mode and stock play no part in this comparison; passing empty bars forces a
    // rebuild.
    if (!last || (!bars.empty() && bars.back().date == last->time))
        return false;

    bars.clear();
    std::string previousGroup;
    for (size_t i = 0; i < size; ++i) {
        const RefPtr<datacenter::MinK> record = records.At(i);
        IndicatorBar bar;
        if (!record || !ReadMinuteRecord(*record, bar))
            continue;
        // 1 and 5-minute bars mark each new hour, longer ones each new day; the first bar always.
        const std::string group = barMode <= 1 ? bar.date.substr(8, 2) : bar.date.substr(4, 4);
        // The group is cut from a key such as 202401150905: the hour 09 for the two shortest
        // modes, the month and day 0115 for the others. A bar gets an axis label only where that
        // group changes.
        if (bars.empty() || group != previousGroup)
            bar.axisLabel = bar.longDate;
        previousGroup = group;
        // The volume range in ComputeViewRanges reads dayVolume, so minute bars must fill it as
        // well.
        bar.dayVolume = bar.volume;
        bars.push_back(std::move(bar));
    }
    return true;
}

void FillNetFlow(Bars& bars, const GuardedList<datacenter::FundsNetFlowData>& flows,
                 const std::string& stockNo) {
    if (!ListIsOf(flows, stockNo))
        return;
    for (IndicatorBar& bar : bars) {
        if (bar.date.empty())
            continue;
        // A non-finite figure is stored as 0, which ComputeViewRanges leaves out of the net flow
        // scale.
        if (const RefPtr<datacenter::FundsNetFlowData> flow = flows.Find(bar.date))
            bar.screenFigure2 = std::isfinite(flow->figure2) ? flow->figure2 : 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

bool MergeLiveQuote(Bars& bars, int32_t barMode, const charts::LiveMatch& live) {
    if (bars.empty())
        return false;
    // The minute modes return true without a change: the result says that there are bars, not that
    // one was altered.
    if (barMode != kModeDay && barMode != kModeWeek && barMode != kModeMonth)
        return true;
    LiveMergeCells cells;
    cells.volume = &IndicatorBar::dayVolume;
    cells.baseVolume = &IndicatorBar::volume;
    cells.amount = false;
    cells.weekDatedTodayHoldsToday = true;
    MergeLiveDayQuote(bars, barMode, DayQuoteOf(live), cells);
    return true;
}

bool MergeLiveQuoteOf(Bars& bars, int32_t barMode, const std::string& stockNo) {
    if (bars.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    charts::LiveMatch live;
    // The merge result can be ignored because the bars are known to be non-empty here. Without a
    // live match the bars stay as they were and the answer is still true.
    if (charts::ReadLiveMatch(stockNo, live))
        MergeLiveQuote(bars, barMode, live);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Indicators

void ComputeIndicators(Bars& bars) {
    // One set of states is carried from bar to bar, so the pass has to run from the oldest bar to
    // the newest.
    IndicatorStates states;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bars.size(), INT32_MAX));
    for (int32_t i = 0; i < count; ++i)
        IndicatorComputeBar(bars, i, states, IndicatorPass::kKama);
}

void ComputeLastBarIndicators(Bars& bars) {
    if (bars.empty())
        return;
    // The running state is rebuilt from the cells of the bar before the newest, so those must
    // already hold a finished pass. Nothing is carried over from the newest bar itself, which lets
    // the call be repeated after each live merge. A single bar starts from fresh states.
    const int32_t i = static_cast<int32_t>(std::min<size_t>(bars.size(), INT32_MAX)) - 1;
    IndicatorStates states =
        i > 0 ? IndicatorStatesAfter(bars[static_cast<size_t>(i - 1)]) : IndicatorStates{};
    IndicatorComputeBar(bars, i, states, IndicatorPass::kKama);
}

// ---------------------------------------------------------------------------------------------------------
// The window

void PriceAxis(float high, float low, float& top, float& bottom, std::string& format) {
    ComputePriceAxis(kPriceTickCount, top, bottom, format, high, low);
    // A flat window (a limit-locked or suspended stock) still spans one grid unit.
    if (!(top > bottom)) {
        // The step is in hundredths of the price: a step of 5 over 6 ticks puts the top 0.30 above
        // the bottom. The negated test above also catches a NaN bound.
        std::string unused;
        const int32_t step = ChooseTickFormat(unused, low);
        top = bottom + static_cast<float>(step * kPriceTickCount) / 100.0f;
    }
    const float span = top - bottom;
    const float data = high - low;
    // Moving both ends down by half the spare room centres the bars. For an axis of 100 to 110
    // with prices from 100 to 104, 4 / 10 is below 0.75, so the shift is 3 and the axis becomes 97
    // to 107, with 3 free on either side.
    if (span > 0.0f && data / span < 0.75f) {
        const float shift = (span - data) / 2.0f;
        top -= shift;
        bottom -= shift;
    }
}

bool ComputeViewRanges(const Bars& bars, const Window& window, const Overlays& overlays, ViewRanges& ranges) {
    charts::ExtremeSlots extremes;
    // Top starts low and bottom high, so the first accepted overlay value sets both.
    float top = 0.0f;
    float bottom = kKamaFar;
    int64_t largestVolume = 0;
    KamaExtent netFlow;
    charts::FigureExtents<double> figures;
    charts::OscillatorExtents<double> oscillators;
    bool any = false;

    // Zero, negative and NaN overlay values are dropped; a single 0 would otherwise pull the
    // bottom of the price axis down to 0.
    auto widen = [&top, &bottom](float value) {
        if (!(value > 0.0f) || !std::isfinite(value))
            return;
        top = std::max(top, value);
        bottom = std::min(bottom, value);
    };
    // The cap is applied before the cast and keeps overlay volumes inside the int32 range that
    // volumeTop needs, even after rounding up by a unit.
    auto raiseVolume = [&largestVolume](float value) {
        if (std::isfinite(value))
            largestVolume = std::max<int64_t>(largestVolume, static_cast<int64_t>(std::min(value, 2e9f)));
    };
    // Runs once for each shown bar. The slot counts from the window's left edge and is what the
    // extremes remember; the index counts from the start of the series and decides whether the
    // Keltner values count.
    const auto take = [&](int32_t slot, size_t index) {
        const IndicatorBar& bar = bars[index];
        any = true;
        extremes.Take(slot, bar.high, bar.low);
        largestVolume = std::max<int64_t>(largestVolume, bar.dayVolume);
        const bool keltnerInScale = KeltnerInScale(static_cast<int64_t>(index));
        kit::ForEachOverlayValue(bar, overlays.prices, overlays.costs, false, keltnerInScale, widen, widen,
                                 widen, raiseVolume);

        figures.Take(bar);
        oscillators.Take(bar);
        if (bar.screenFigure2 != 0.0f)
            netFlow.Take(bar.screenFigure2);
    };
    // Slots past the newest bar (a short series zoomed to its fewest slots) hold nothing.
    charts::ForEachShownBar(bars.size(), window.first, window.visibleCount, window.barWidth,
                            window.panelWidth, take);
    // Nothing has been written to ranges yet, so the caller keeps its previous scales.
    if (!any)
        return false;

    // ---- The price pane ----
    std::string format;
    // The axis has to cover both the bars' highs and lows and the overlay values, whichever reach
    // further.
    PriceAxis(std::max(top, extremes.highest), std::min(bottom, extremes.lowest), ranges.priceTop,
              ranges.priceBottom, format);
    const float range = ranges.priceTop - ranges.priceBottom;
    ranges.priceTicks.assign(kPriceTickCount, PriceTick{});
    // Six ticks enclose five equal intervals, hence the division by 5: tick 0 is the top and tick
    // 5 the bottom. For an axis of 97 to 107 and a panel 300 high, tick 1 reads 105 at y 60.
    for (int32_t i = 0; i < kPriceTickCount; ++i) {
        PriceTick& tick = ranges.priceTicks[static_cast<size_t>(i)];
        char text[48];
        std::snprintf(text, sizeof text, format.c_str(),
                      static_cast<double>(ranges.priceTop - static_cast<float>(i) * range / 5.0f));
        tick.text = text;
        tick.y = range > 0.0f
                     ? FiniteTruncToInt32(window.panelHeight * static_cast<float>(i) * (range / 5.0f) / range)
                     : 0;
    }
    ranges.highestIndex = extremes.highSlot;
    ranges.lowestIndex = extremes.lowSlot;

    // ---- The volume pane ----
    const int64_t unit = largestVolume < 1000 ? 100 : 1000;
    // Rounds up to the next full unit, strictly above the largest volume: 750 gives 800, 1000
    // gives 2000, and 0 gives 100. The top is therefore not 0 for an empty volume pane, and
    // VolumeY has something to divide by.
    ranges.volumeTop = FiniteTruncToInt32(static_cast<double>((largestVolume / unit + 1) * unit));

    // ---- The indicator panes ----
    for (int c = 0; c < 4; ++c) {
        // The bottom mirrors the top, so ZeroLine falls in the middle of the pane whenever the top
        // is not 0. MACD and net flow are mirrored the same way.
        ranges.corporateTop[c] = FiniteTruncToInt32(figures.corporate[c].Larger());
        ranges.corporateBottom[c] = -ranges.corporateTop[c];
    }
    ranges.macdTop = static_cast<float>(oscillators.macd.Larger());
    ranges.macdBottom = -ranges.macdTop;
    // KD, RSI and DMI keep their own minimum and maximum. The two can coincide, in which case
    // LineY falls back to the middle of the pane.
    ranges.kdTop = static_cast<float>(oscillators.kd.max);
    ranges.kdBottom = static_cast<float>(oscillators.kd.min);
    ranges.rsiTop = static_cast<float>(oscillators.rsi.max);
    ranges.rsiBottom = static_cast<float>(oscillators.rsi.min);
    ranges.dmiTop = static_cast<float>(oscillators.dmi.max);
    ranges.dmiBottom = static_cast<float>(oscillators.dmi.min);
    // Net flow in steps of 10, at most 100 either way.
    const int64_t flow = FiniteTruncToInt32(netFlow.Larger());
    // Adds a step even on an exact multiple: 0 gives 10, 23 gives 30 and 30 gives 40. The cap
    // holds the scale at 100 for larger flows.
    ranges.netFlowTop = static_cast<float>(std::min<int64_t>(flow / 10 * 10 + 10, 100));
    ranges.netFlowBottom = -ranges.netFlowTop;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The bar under the pointer

bool SelectBarAt(const Bars& bars, const Window& window, int32_t pointerX, float priceTop, float priceBottom,
                 BarPick& pick) {
    const int64_t count = static_cast<int64_t>(bars.size());
    if (count == 0 || window.visibleCount <= 0 || !(window.barWidth > 0.0f))
        return false;
    const float w = window.barWidth;
    const float x = static_cast<float>(pointerX);
    int32_t slot = 0;
    bool found = false;
    for (int32_t k = 0; k < window.visibleCount && !found; ++k) {
        if (!KamaSlotVisible(window, k))
            continue;
        const float centre = (static_cast<float>(k) + 0.5f) * w;
        const float left = centre - w / 2.0f, right = centre + w / 2.0f;
        // Both comparisons are strict, so a pointer exactly on an edge falls through to the next
        // slot's left-edge test, which steps back by one. With bars 10 wide, x = 20 misses slot 1
        // (10 to 20) and is then resolved at slot 2 to slot 1.
        if (left < x && x < right) {
            slot = k;
            found = true;
        } else if (x <= left) {
            // Left of this slot, or on its left edge: the bar before it; the first bar at the series' start.
            slot = int64_t{window.first} + k >= 1 ? k - 1 : 0;
            found = true;
        }
    }
    // The pointer lies to the right of the last visible slot.
    if (!found)
        return false;
    // A short series zoomed out leaves slots past its newest bar: they take the newest.
    int64_t index = int64_t{window.first} + slot;
    // The slot is recomputed along with the index so that the cursor lands on the bar it reports:
    // with 3 bars from first 0, slot 5 becomes index 2 and slot 2.
    if (index >= count) {
        index = count - 1;
        slot = static_cast<int32_t>(index - window.first);
    }
    if (index < 0)
        return false;
    pick.slot = slot;
    pick.barIndex = static_cast<int32_t>(index);
    // Slot -1 gives a negative position, for example -5 with bars 10 wide, which is left of the
    // panel.
    pick.cursorX = FiniteTruncToInt32((static_cast<double>(slot) + 0.5) * w);
    const double span = static_cast<double>(priceTop) - priceBottom;
    const double close = bars[static_cast<size_t>(index)].close;
    // Linear from the top of the panel: a close of 104 on an axis of 97 to 107 in a panel 300 high
    // gives 90. An empty axis puts the cursor at mid-height.
    pick.cursorY = span > 0.0 ? FiniteTruncToInt32((priceTop - close) * window.panelHeight / span)
                              : FiniteTruncToInt32(window.panelHeight / 2.0);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Pane scales

float ZeroLine(double top, double bottom, int32_t height, bool integerDivision) {
    // A range lying wholly below zero also gives a negative result from the division, so callers
    // should test for less than 0, as HistogramBarAt does, and not just for -1.
    if (top == bottom || !std::isfinite(top) || !std::isfinite(bottom))
        return -1.0f;
    if (integerDivision) {
        // The int figures' panes: products and differences in 64 bits, the quotient truncated.
        const int64_t t = static_cast<int64_t>(top), b = static_cast<int64_t>(bottom);
        // Different bounds can become equal once truncated, such as 0.5 and 0.2, and the division
        // below would then be by zero.
        if (t == b)
            return -1.0f;
        return static_cast<float>(t * height / (t - b));
    }
    return static_cast<float>(top * height / (top - bottom));
}

float LineY(float v, float top, float bottom, int32_t height) {
    const float range = top - bottom;
    // The negated test catches a zero range, while a NaN range passes it and is stopped by the
    // finite check.
    if (!(range != 0.0f) || !std::isfinite(range))
        return static_cast<float>(height) / 2.0f;
    return static_cast<float>(height) * (1.0f - (v - bottom) / range);
}

float VolumeY(double v, int32_t volumeTop, int32_t height) {
    if (volumeTop == 0)
        return static_cast<float>(height);
    // Since v is a double, the product is computed in floating point and cannot overflow int32. A
    // volume equal to volumeTop gives 0, the top of the pane.
    return static_cast<float>((volumeTop - v) * height / volumeTop);
}

bool HistogramBarAt(double v, float x, float barWidth, double top, double bottom, int32_t height,
                    bool integerDivision, HistogramBar& bar) {
    if (v == 0.0 || !std::isfinite(v))
        return false;
    const float zero = ZeroLine(top, bottom, height, integerDivision);
    if (zero < 0.0f)
        return false;
    // The body takes three quarters of the slot and half of that lies left of the centre, each
    // truncated on its own: a width of 10 gives 7 and 3, so a centre of 25 starts the bar at 22.
    const int32_t body = FiniteTruncToInt32(0.75 * barWidth);
    const int32_t half = FiniteTruncToInt32(0.375 * barWidth);
    bar.x = FiniteTruncToInt32(x - half);
    bar.width = body;
    if (v > 0.0) {
        if (top == 0.0)
            return false;
        // Scales v to the room above the zero line. For a range of 100 to -100 in a pane 200 high,
        // zero is 100 and a v of 50 gives height 50 and y 50. Taking y from the truncated height
        // keeps the foot of the bar on the zero line.
        const int32_t h = FiniteTruncToInt32(v * zero / top);
        bar.rising = true;
        bar.height = h;
        bar.y = FiniteTruncToInt32(zero - h);
        return true;
    }
    if (bottom == 0.0)
        return false;
    // The pixels between the zero line and the bottom of the pane. The same integer truncation as
    // in ZeroLine is applied for the int figures, and its check has already ruled out equal
    // bounds, so t - b is not 0 here.
    double negScale = 0.0;
    if (integerDivision) {
        const int64_t t = static_cast<int64_t>(top), b = static_cast<int64_t>(bottom);
        negScale = static_cast<double>(-b * height / (t - b));
    } else {
        negScale = -bottom * height / (top - bottom);
    }
    bar.rising = false;
    bar.y = FiniteTruncToInt32(zero);
    // Both v and bottom are negative in a mirrored range, so the height comes out positive: -20
    // against a bottom of -100 with 100 pixels below zero gives 20.
    bar.height = FiniteTruncToInt32(v * negScale / bottom);
    return true;
}

}  // namespace kama
