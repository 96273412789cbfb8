// The Kama view's chart series without a screen: the data centre's lists read into bars, the live quote
// folded into the newest bar, the indicator pass, the value window of the visible bars, the bar under the
// pointer and the scales of the panes below the chart. The view binds the controls and feeds these with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/PriceOverlays.h"

namespace charts {
struct LiveMatch;
}

namespace datacenter {
class CandleChartData;
class FundsNetFlowData;
class MinK;
}  // namespace datacenter
class GameCenter;

namespace kama {

using Bars = std::vector<IndicatorBar>;

// Bar modes: the short period row, 1, 5, 15, 30 and 60-minute bars (the period of the data centre's minute
// list each mode reads), then days, weeks and months.
enum : int32_t {
    kModeMinute1 = 0,
    kModeMinute60 = periods::kShortRowMinuteCount - 1,
    kModeDay = periods::kDay,
    kModeWeek = periods::kWeek,
    kModeMonth = periods::kMonth,
    kModeCount = periods::kShortRowCount,
};
// The minute list's period of a bar mode; 0 for day, week and month modes.
int32_t MinutesOfMode(int32_t barMode);

inline constexpr int32_t kPriceTickCount = 6;

// ---- Readers ----
// The lists hold their newest record first; the bars run oldest first. A list named with another stock reads
// as empty.

// Day bars from the centre's day list, with the institutional figures of the same date when its corporate
// list is the stock's too; the view joins none of the day's other lists.
void ReadDayBars(Bars& bars, GameCenter& center, const std::string& stockNo);
// Week (mode 6) or month (mode 7) bars with the records' own institutional and directional figures.
void ReadPeriodBars(Bars& bars, int32_t barMode, const GuardedList<datacenter::CandleChartData>& records,
                    const std::string& stockNo);
// Rebuilds the minute series of mode 0-4 when the list holds a newer series of the stock; true when it did
// (in mode 0 the caller then asks for the net flow of the new bars). Keys shorter than "yyyymmddhhmm" are
// skipped.
bool ReadMinuteBars(Bars& bars, int32_t barMode, const GuardedList<datacenter::MinK>& records,
                    const std::string& stockNo);
// The net flow of each 1-minute bar from the record of its key; bars without one keep theirs.
void FillNetFlow(Bars& bars, const GuardedList<datacenter::FundsNetFlowData>& flows,
                 const std::string& stockNo);

// ---- The live quote ----

// Folds today's match into the newest day, week or month bar, or appends one (`dayVolume` holds the volume,
// `volume` the record's own). Minute modes change nothing. False without bars.
bool MergeLiveQuote(Bars& bars, int32_t barMode, const charts::LiveMatch& live);
// The same from the stock's live record; false without bars or before 09:00 (UTC+8), else true, changed or
// not.
bool MergeLiveQuoteOf(Bars& bars, int32_t barMode, const std::string& stockNo);

// ---- Indicators ----
// The Kama copy of the kit's pass: Bollinger bands 2 deviations wide in bollUpper1/bollLower1, volume means
// of dayVolume; no exponential means, bias, breakout or SAR.

void ComputeIndicators(Bars& bars);
// The newest bar only, its running state read from the bar before it; the values the full pass would give.
void ComputeLastBarIndicators(Bars& bars);

// ---- The window ----

struct Window {
    int32_t first = 0;         // series index of the first visible bar (the scroll bar's position)
    int32_t visibleCount = 0;  // slots; may exceed the bars there are
    float barWidth = 0.0f;
    float panelWidth = 0.0f;  // "ChartPanel"
    float panelHeight = 0.0f;
};

// The overlays whose values widen the price and volume ranges (each ticked and, where it applies, visible):
// the averages, the first Bollinger band, the Keltner channel and the cost lines.
struct Overlays {
    kit::PriceOverlays prices;
    kit::CostOverlays costs;
};

struct PriceTick {
    std::string text;
    int32_t y = 0;
};

struct ViewRanges {
    float priceTop = 0.0f;
    float priceBottom = 0.0f;
    std::vector<PriceTick> priceTicks;  // six, top to bottom
    int32_t volumeTop = 0;
    int32_t highestIndex = 0;  // slots of the highest high and the lowest low
    int32_t lowestIndex = 0;
    int32_t corporateTop[4] = {0, 0, 0, 0};  // the figures corporate1 .. corporate4 (screenCount1 .. 4)
    int32_t corporateBottom[4] = {0, 0, 0, 0};
    float macdTop = 0.0f, macdBottom = 0.0f;
    float kdTop = 0.0f, kdBottom = 0.0f;
    float rsiTop = 0.0f, rsiBottom = 0.0f;
    float dmiTop = 0.0f, dmiBottom = 0.0f;
    float netFlowTop = 0.0f, netFlowBottom = 0.0f;
};

// The price axis of a visible range: steps of the bottom price's tick, six lines, the bars centred when they
// fill less than three quarters of it. A flat range still spans one grid unit, so top > bottom.
void PriceAxis(float high, float low, float& top, float& bottom, std::string& format);
// Rewrites every result from the visible bars; false, the results untouched, when no bar is visible.
bool ComputeViewRanges(const Bars& bars, const Window& window, const Overlays& overlays, ViewRanges& ranges);

// ---- The bar under the pointer ----

struct BarPick {
    int32_t slot = -1;      // window-relative; -1 for the bar just left of the window
    int32_t barIndex = -1;  // series index
    int32_t cursorX = 0;    // the cursor's crossing in "ChartPanel" pixels
    int32_t cursorY = 0;
};
// The bar under pointerX: a pointer between slots or on an edge takes the bar on its left; a slot past the
// newest bar takes the newest. False when nothing is picked.
bool SelectBarAt(const Bars& bars, const Window& window, int32_t pointerX, float priceTop, float priceBottom,
                 BarPick& pick);

// ---- Pane scales ----

// The zero line of a histogram pane, from its top; integerDivision for the int figures' panes (types 5-7),
// whose quotient is truncated. -1 when top equals bottom (the pane shows only its top and bottom lines).
float ZeroLine(double top, double bottom, int32_t height, bool integerDivision);
// Where v lies in a line pane of the range; the pane's middle when the range is empty.
float LineY(float v, float top, float bottom, int32_t height);
// A volume bar's or volume line's top; the pane's bottom when volumeTop is 0.
float VolumeY(double v, int32_t volumeTop, int32_t height);

struct HistogramBar {
    int32_t x = 0, y = 0, width = 0, height = 0;  // panel coordinates
    bool rising = false;                          // red above the zero line, green below
};
// The histogram bar of value v at centre x; false for 0 (a gap) or a pane that has no scale for its sign.
bool HistogramBarAt(double v, float x, float barWidth, double top, double bottom, int32_t height,
                    bool integerDivision, HistogramBar& bar);

}  // namespace kama
