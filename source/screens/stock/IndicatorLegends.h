// The legends of the K-line charts: the price legend's overlay items (averages, bands, costs), the volume
// pane's averages and the oscillator panes' lines (KD, MACD, RSI, DMI), each value of the bar with its trend
// mark against the same value of the bar before. The K-line screens word these alike and differ only at the
// edges, which each passes as its own LegendFigures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/stock/IndicatorBar.h"
#include "screens/stock/PriceOverlays.h"

namespace kit {

// How a screen writes a legend's figure where the screens have always differed.
struct LegendFigures {
    // A value that is not finite reads "- -" (else the number format's own text).
    bool dashNotFinite = false;
    // A value that is neither above, below nor equal to the bar before's (a NaN) takes the fall mark (else
    // the same mark).
    bool unorderedFalls = false;
    // The MACD's DIF, the signal plus the histogram, summed in double precision (else in single).
    bool wideDif = false;
    // An average, EMA or cost that is infinite is listed (else only a finite one above 0 is).
    bool infiniteListed = false;
    // The volume pane lists a long volume average while the price average of its period is above 0 (else
    // while the volume average is).
    bool longVolumeByPrice = false;
};

enum class OscillatorLegend : int8_t { kKd, kMacd, kRsi, kDmi };

// The oscillator of a chart's sub-pane as the big charts number them after the volume pane: 1 KD, 2 MACD,
// 3 RSI, 4 DMI.
inline OscillatorLegend NumberedOscillator(int32_t pane) {
    constexpr OscillatorLegend kPanes[] = {OscillatorLegend::kKd, OscillatorLegend::kMacd,
                                           OscillatorLegend::kRsi, OscillatorLegend::kDmi};
    return kPanes[pane - 1];
}

// One value of a legend: the number (text 9) and its trend mark (texts 1, 2, 3) against `before` (none: the
// same mark).
std::string LegendValue(double now, const double* before, LegendFigures figures);

// The items of the switched-on overlays: each average above 0 with its period, colour and value (one still
// short of its period is left out), the 23-bar EMA, and each band's upper, middle and lower value.
std::string PriceOverlayItems(const IndicatorBar& bar, const IndicatorBar* previous, PriceOverlays on,
                              LegendFigures figures);
// The same items one by one, for a legend that keeps each whole on its line.
std::vector<std::string> PriceOverlayItemList(const IndicatorBar& bar, const IndicatorBar* previous,
                                              PriceOverlays on, LegendFigures figures);

// The items of the switched-on cost lines; a cost not above 0 shows a dash.
std::string CostItems(const IndicatorBar& bar, const IndicatorBar* previous, CostOverlays on,
                      LegendFigures figures);

// The volume pane's average items of the switched-on checks, `unit` before each mark (the index page's
// turnover unit).
std::string VolumeAverageItems(const IndicatorBar& bar, const IndicatorBar* previous, bool shortOn,
                               bool longOn, LegendFigures figures, const std::string& unit = {});

// An institutional figure's net buy or net sell in lots, in full; nothing for 0.
std::string NetFigureText(int32_t figure);

// The legend line of an oscillator pane for `bar` against `previous` (none without a bar before); the RSI's
// line names its two periods.
std::string OscillatorLegendLine(OscillatorLegend pane, const IndicatorBar& bar, const IndicatorBar* previous,
                                 LegendFigures figures, int32_t rsiShortPeriod = 5,
                                 int32_t rsiLongPeriod = 10);

}  // namespace kit
