// The legend lines of the oscillator panes under a K-line chart (KD, MACD, RSI, DMI): each value of the bar
// with its trend mark against the same value of the bar before. The K-line screens word these lines alike
// and differ only at the edges, which each passes as its own LegendFigures.
#pragma once

#include <cstdint>
#include <string>

#include "screens/stock/IndicatorBar.h"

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
};

enum class OscillatorLegend : int8_t { kKd, kMacd, kRsi, kDmi };

// One value of a legend: the number (text 9) and its trend mark (texts 1, 2, 3) against `before` (none: the
// same mark).
std::string LegendValue(double now, const double* before, LegendFigures figures);

// The legend line of an oscillator pane for `bar` against `previous` (none without a bar before); the RSI's
// line names its two periods.
std::string OscillatorLegendLine(OscillatorLegend pane, const IndicatorBar& bar, const IndicatorBar* previous,
                                 LegendFigures figures, int32_t rsiShortPeriod = 5,
                                 int32_t rsiLongPeriod = 10);

}  // namespace kit
