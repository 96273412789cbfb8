// The indicator panes under a K-line chart, as one table: each indicator's scale, its value labels and its
// lines, every line the bar record's cell it reads, the series colour entry it is drawn in and its stroke.
// A screen chooses its panes from the table, sets what is its own (the bars reached, the month separators)
// and feeds the pane its bars.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "globalfunc/Geometry.h"
#include "screens/stock/IndicatorBar.h"
#include "ui/charts/Extent.h"
#include "ui/charts/IndicatorPane.h"

namespace charts {

// The extents the oscillator panes are scaled by, over the bars a chart shows; each chart makes its panes'
// ranges of them by its own rule. In T, so that a chart may sum the MACD in double precision.
template <class T>
struct OscillatorExtents {
    Extent<T> kd, macd, rsi, dmi, atr;

    void Take(const IndicatorBar& bar) {
        kd.Take(bar.k9);
        kd.Take(bar.d9);
        macd.Take(bar.macd);
        macd.Take(static_cast<T>(bar.osc) + static_cast<T>(bar.macd));
        rsi.Take(bar.rsi5);
        rsi.Take(bar.rsi10);
        // A directional line of 0 has not started yet.
        for (float v : {bar.plusDi14, bar.minusDi14, bar.adx14})
            if (v > 0.0f)
                dmi.Take(v);
        atr.Take(bar.atr14);
    }
};

// The extents of the corporate figures (screenCount1 to 4) and the indicator figure (screenCount6) over the
// same bars; their panes are ranged about 0 by the larger size.
template <class T>
struct FigureExtents {
    Extent<T> corporate[4], indicator;

    void Take(const IndicatorBar& bar) {
        const int32_t figures[4] = {bar.screenCount1, bar.screenCount2, bar.screenCount3, bar.screenCount4};
        for (int c = 0; c < 4; ++c)
            corporate[c].Take(static_cast<T>(figures[c]));
        indicator.Take(static_cast<T>(bar.screenCount6));
    }
};

// The series colour entries (texts 7001 + entry) the K-line screens load into their 32 line colours.
inline constexpr int32_t kFirstSeriesColourText = 7001;
enum SeriesColour : int32_t {
    kSeriesMa5 = 0,  // the first of the six averages, 5 to 240 bars
    kSeriesK = 17,
    kSeriesD = 18,
    kSeriesDif = 19,
    kSeriesSignal = 20,
    kSeriesRsi5 = 22,
    kSeriesRsi10 = 23,
    kSeriesPlusDi = 24,
    kSeriesMinusDi = 25,
    kSeriesAdx = 26,
    kSeriesFigure5 = 27,
    kSeriesCursor = 28,
    kSeriesBias = 31,  // the bias, and the candle figure's share of the volume
    kSeriesColourCount = 32,
};

// The indicators drawn from the table. Where screens always drew an indicator apart, each way is an entry.
enum class Indicator : int32_t {
    kKd,
    kMacd,         // DIF summed in single precision, as the legends sum it
    kMacdWideDif,  // DIF summed in double precision
    kRsi,
    kDmi,
    kFigure1,  // the institutional figures' net counts, whole to the int32 limits
    kFigure2,
    kFigure3,
    kFigure4,  // with the fifth figure's line
    kFigure6,
    kAtr,
    kBias20,
    kBias5,         // against the 5-bar mean; no value while the mean is 0
    kBreakout,      // the closes' steps in the breakout colours, the reversed step under a reversal
    kBreakoutBare,  // the same, a reversal between level closes drawing no box
    kNetFlow,       // the funds' net flow per bar
};

// How a table line strokes: the look's trace, a strip drawn after the walk, or a histogram from zero.
enum class IndicatorStroke : int8_t { kTrace, kStrip, kSignedBars };

// The ATR line is drawn in the palette's colour, not a series entry.
inline constexpr int32_t kAtrColour = -1;

struct IndicatorLine {
    IndicatorStroke stroke = IndicatorStroke::kTrace;
    int32_t colour = kAtrColour;  // the series colour entry; histograms take the market's colours
    double (*value)(const IndicatorBar& bar) = nullptr;
};

struct IndicatorPaneEntry {
    PaneScale scale = PaneScale::kBanded;
    PaneLabels labels = PaneLabels::kDecimals;
    // A signed scale of counts that reach the int32 limits.
    bool wholeFigures = false;
    // Bars before the DMI exists are left out as if out of view: the lines join across them.
    bool skipsBeforeDmi = false;
    // The breakout steps on the price scale, in place of lines; without a range nothing is drawn.
    bool breakoutSteps = false;
    // Whether a reversal between level closes still draws a box a pixel high.
    bool flatReversalShows = true;
    std::array<IndicatorLine, 3> lines{};
};

// The series colours from the text table, entry by entry from the first, as many as `colours` holds.
void ReadSeriesColours(std::span<ColorValue> colours);

// The table's entry for one indicator.
const IndicatorPaneEntry& IndicatorPaneOf(Indicator indicator);

// Sets the pane's scale and adds the indicator's lines over `bars`, coloured from the screen's series
// colours (kSeriesColourCount entries) and stroked as the pane's look traces.
void FeedIndicatorPane(IndicatorPane& pane, Indicator indicator, const std::vector<IndicatorBar>& bars,
                       std::span<const ColorValue> colours);

// The six volume averages over the volume columns, each from where its period fills (a 0 is no point): the
// first three when the short switch is on, the last three when the long one is.
void AddVolumeAverages(IndicatorPane& pane, const std::vector<IndicatorBar>& bars,
                       std::span<const ColorValue> colours, bool shortOn, bool longOn);

}  // namespace charts
