// The overlays a K-line chart draws over its candles, as its check boxes switch them, and the values of a bar
// those overlays reach: what the chart's legend lists and its price and volume scales take in besides the
// bars.
#pragma once

#include "screens/stock/IndicatorBar.h"

namespace kit {

// The averages and bands switched on, in the order the legend's items follow the bar's prices.
struct PriceOverlays {
    bool shortAverages = false;  // 5, 10 and 20 bars, of the price and of the volume
    bool longAverages = false;   // 60, 120 and 240 bars
    bool shortEmas = false;
    bool longEmas = false;
    bool ema23 = false;
    bool bollinger1 = false;
    bool bollinger2 = false;
    bool keltner = false;
};

// The cost lines switched on, in their order after the overlays.
struct CostOverlays {
    bool mainForce = false;
    bool foreign = false;
    bool credit = false;
    bool financing = false;
};

// Hands the shown overlays' values of `bar` to the chart's scales: `line(v)` for each line's price (the SAR's
// where `sar`), `upper(v)` and `lower(v)` for the edges of a band (the Keltner channel's only where
// `keltnerInScale`), and `volume(v)` for each volume average. The charts differ in what a value must be to
// count, so they decide.
template <class Line, class Upper, class Lower, class Volume>
void ForEachOverlayValue(const IndicatorBar& bar, const PriceOverlays& on, const CostOverlays& costs,
                         bool sar, bool keltnerInScale, Line&& line, Upper&& upper, Lower&& lower,
                         Volume&& volume) {
    if (on.shortAverages) {
        for (const float v : {bar.sma5, bar.sma10, bar.sma20})
            line(v);
        for (const float v : {bar.volSma5, bar.volSma10, bar.volSma20})
            volume(v);
    }
    if (on.longAverages) {
        for (const float v : {bar.sma60, bar.sma120, bar.sma240})
            line(v);
        for (const float v : {bar.volSma60, bar.volSma120, bar.volSma240})
            volume(v);
    }
    if (on.shortEmas)
        for (const float v : {bar.ema5, bar.ema10, bar.ema20})
            line(v);
    if (on.longEmas)
        for (const float v : {bar.ema60, bar.ema120, bar.ema240})
            line(v);
    if (on.ema23)
        line(bar.ema23);
    if (on.bollinger1) {
        upper(bar.bollUpper1);
        lower(bar.bollLower1);
    }
    if (on.bollinger2) {
        upper(bar.bollUpper2);
        lower(bar.bollLower2);
    }
    if (on.keltner && keltnerInScale) {
        upper(bar.keltnerUpper);
        lower(bar.keltnerLower);
    }
    if (sar)
        line(static_cast<float>(bar.sar));
    if (costs.mainForce)
        line(bar.screenFigure1);
    if (costs.foreign)
        line(bar.averageCost1);
    if (costs.credit)
        line(bar.averageCost2);
    if (costs.financing)
        line(bar.averageCost3);
}

}  // namespace kit
