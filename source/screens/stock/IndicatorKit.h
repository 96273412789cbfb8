// The technical indicators of every chart, written into the cells of a bar series (oldest bar first).
// Arithmetic is 32-bit float throughout, except the average-cost sums (double) and `sar` (stored widened).
#pragma once

#include "screens/stock/IndicatorBar.h"

#include <cstdint>
#include <vector>

// Relative strength and its carried average gain and loss.
struct RsiState {
    float rsi = 0.0f;
    float up = 0.0f;
    float down = 0.0f;
};

struct KdState {
    float k = 0.0f;
    float d = 0.0f;
};

// The two averages of the weighted price and the average of their difference (the MACD line).
struct MacdState {
    float fast = 0.0f;
    float slow = 0.0f;
    float signal = 0.0f;
};

// Directional movement, or the directional indicators made from it.
struct DmiPair {
    float plus = 0.0f;
    float minus = 0.0f;
};

struct BandPair {
    float upper = 0.0f;
    float lower = 0.0f;
};

struct MacdValues {
    float dif = 0.0f;
    float line = 0.0f;
    float osc = 0.0f;
};

struct KeltnerBands {
    float upper = 0.0f;
    float middle = 0.0f;
    float lower = 0.0f;
};

// The states a pass carries from bar to bar; the drivers keep them in step with the bars' cells.
struct IndicatorStates {
    RsiState rsiShort;
    RsiState rsiLong;
    KdState kd;
    MacdState macd;
    float atr14 = 0.0f;
    float atr10 = 0.0f;
    DmiPair dm;
};

// The cells a pass fills: the K-line charts' full set, or the Kama view's, whose volume means are of
// dayVolume, whose one Bollinger band is two deviations wide, and which keeps no exponential means, bias,
// breakout or SAR.
enum class IndicatorPass { kFull, kKama };

// The Keltner channel's period: its width is a 10-bar ATR and its middle line an average weighted 2/11.
inline constexpr int32_t kKeltnerPeriod = 10;

// ---- What the screens call ----

// Whether bar `index` has the Keltner period behind it. Before it the channel is still warming up (its ATR
// from too few bars), so a chart's price scale leaves those bars' channel out; it is drawn all the same.
inline bool KeltnerInScale(int64_t index) {
    return index >= kKeltnerPeriod;
}

// Whether bar `index` of a series of `count` bars has a KD: the bars before the KD period have none, their
// cells left at 0, which is no reading and must not be drawn as one.
bool IndicatorHasKd(int64_t count, int64_t index);

// Fills every indicator cell of every bar; nothing for fewer than 2 bars.
void ComputeIndicatorSeries(std::vector<IndicatorBar>& series);
// Fills the newest bar's cells from the bar before it, after a live quote changed or appended that bar;
// nothing for fewer than 2 bars.
void UpdateLastBarIndicators(std::vector<IndicatorBar>& series);
// The same two passes for the charts that run them on a single bar too: a lone bar starts from zero states
// and its exponential averages at its own prices.
void IndicatorComputeAll(std::vector<IndicatorBar>& series);
void IndicatorComputeNewest(std::vector<IndicatorBar>& series);
// Every cell of bar i the pass fills, from bar i, the bars before it and the carried states.
void IndicatorComputeBar(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& states,
                         IndicatorPass pass = IndicatorPass::kFull);
// The steps every pass takes alike for bar i from the carried states: RSI over both periods, KD and MACD; the
// 14-bar ATR, directional movement and ADX.
void IndicatorComputeOscillators(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& states);
void IndicatorComputeDirectional(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& states);
// The states a pass carried out of `previous`, so the bar after it can be computed again alone.
IndicatorStates IndicatorStatesAfter(const IndicatorBar& previous);

// ---- Building blocks ----
// An index outside the series gives the routine's zero result and writes nothing.

// Mean close (volume) of bars end-n+1 .. end; 0 while fewer than n bars end there.
float IndicatorSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
float IndicatorVolumeSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
// The same mean of dayVolume, the volume of every bar on the charts that keep a running day volume there.
float IndicatorDayVolumeSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
// Exponential average of the close with weight 2/(n+1), continuing the previous bar's cell for n.
float IndicatorEmaClose(const std::vector<IndicatorBar>& series, int32_t index, int32_t n);
// 1 above the look-back's closes, -1 below them, else the previous bar's value.
int32_t IndicatorBreakout(const std::vector<IndicatorBar>& series, int32_t index);
RsiState IndicatorRsi(const std::vector<IndicatorBar>& series, int32_t index, RsiState previous, int32_t n);
KdState IndicatorKd(const std::vector<IndicatorBar>& series, int32_t index, KdState previous, int32_t n);
// Updates `state` to this bar's averages.
MacdValues IndicatorMacd(const std::vector<IndicatorBar>& series, int32_t index, MacdState& state, float fast,
                         float slow, float signal);
// Bands at `width` population standard deviations around the mean close.
BandPair IndicatorBollinger(const std::vector<IndicatorBar>& series, int32_t end, int32_t n, int32_t width);
float IndicatorAtrStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n, float previous);
DmiPair IndicatorDmiStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n, DmiPair previous);
// Writes plusDi14, minusDi14 and adx14 of the bar; writes nothing while the ATR is 0.
void IndicatorAdx(std::vector<IndicatorBar>& series, int32_t index, int32_t n, float atr, DmiPair dm);
// Average cost per share over n bars, weighted by costWeight1 (2, 3).
float IndicatorAverageCost(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
float IndicatorAverageCost2(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
float IndicatorAverageCost3(const std::vector<IndicatorBar>& series, int32_t end, int32_t n);
// Writes keltnerMidState of the bar; a previous bar without one is seeded with this bar's weighted price.
KeltnerBands IndicatorKeltner(std::vector<IndicatorBar>& series, int32_t index, float width);
// Writes the SAR cells of the bar (of bar 1 at the start of the series).
void IndicatorSar(std::vector<IndicatorBar>& series, int32_t index, float step, float maximum);

float IndicatorTrueRange(const IndicatorBar& bar, const IndicatorBar& previous);
DmiPair IndicatorDirectionalMove(const IndicatorBar& bar, const IndicatorBar& previous);
DmiPair IndicatorDirectionalIndex(DmiPair dm, float atr);
float IndicatorDx(DmiPair di);
float IndicatorAdxStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n, float dx);
