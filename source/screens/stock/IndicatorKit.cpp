// The indicator routines and the two drivers that run them over a series or its newest bar.
#include "screens/stock/IndicatorKit.h"

#include <algorithm>
#include <cmath>

#include "globalfunc/MarketRules.h"
#include "globalfunc/Rounding.h"

namespace {

// The order must match the sma, ema and volSma pointer arrays in IndicatorComputeBar, which pair
// entry w here with cell w there. A window added here needs a cell in each array, and an EmaCell
// case as well.
constexpr int32_t kAverageWindows[] = {5, 10, 20, 60, 120, 240};
constexpr int32_t kBollingerPeriod = 20;
constexpr int32_t kDmiPeriod = 14;
constexpr int32_t kAverageCostPeriod = 22;
constexpr float kSarStep = 0.02f;
constexpr float kSarMaximum = 0.2f;

// Index guard shared by the routines below. The sign is tested before the cast, so a negative
// index is not turned into a huge unsigned one.
bool InSeries(const std::vector<IndicatorBar>& series, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < series.size();
}

// Capped at INT32_MAX so that the narrowing cast cannot wrap to a negative count, since bar
// indexes are int32_t here.
int32_t Count(const std::vector<IndicatorBar>& series) {
    return static_cast<int32_t>(std::min<size_t>(series.size(), INT32_MAX));
}

// Counts the close twice: close 11, high 12 and low 8 give (22 + 12 + 8) / 4 = 10.5. The MACD and
// Keltner lines are built on this price, not on the plain close.
float WeightedPrice(const IndicatorBar& bar) {
    return (2.0f * bar.close + bar.high + bar.low) * 0.25f;
}

// The previous bar's cell that the exponential average of period n continues; null for other periods.
const float* EmaCell(const IndicatorBar& bar, int32_t n) {
    // Each case must name the cell that IndicatorComputeBar fills for the same period, because the
    // average is carried from bar to bar through these cells and not through IndicatorStates.
    switch (n) {
        case 5:
            return &bar.ema5;
        case 10:
            return &bar.ema10;
        case 20:
            return &bar.ema20;
        case 23:
            return &bar.ema23;
        case 60:
            return &bar.ema60;
        case 120:
            return &bar.ema120;
        case 240:
            return &bar.ema240;
        default:
            return nullptr;
    }
}

// Summed in bar order so the full and the incremental run give the same bits.
template <class Cell>
float WindowMean(const std::vector<IndicatorBar>& series, int32_t end, int32_t n, Cell cell) {
    // The window has to fit completely: with n = 5, bars 0 to 3 give 0 and bar 4 is the first with
    // a mean. Zero therefore also means that there is no average yet.
    if (series.empty() || n <= 0 || !InSeries(series, end) || end + 1 < n)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = end - n + 1; i <= end; ++i)
        sum += cell(series[static_cast<size_t>(i)]);
    return sum / static_cast<float>(n);
}

// The weight-averaged cost per share; volumes are in lots of 1,000 shares. Double keeps weight x amount and
// volume x 1000 clear of float rounding and int32 overflow.
template <class Weight>
float WeightedCost(const std::vector<IndicatorBar>& series, int32_t end, int32_t n, Weight weight) {
    // Each traded bar contributes its price per share, amount / (volume x 1000), times its weight.
    // Weight 1 at a price of 50 and weight 3 at 60 give (50 + 180) / 4 = 57.5.
    double weightSum = 0.0;
    double costSum = 0.0;
    for (int32_t i = end - n + 1; i <= end; ++i) {
        const IndicatorBar& bar = series[static_cast<size_t>(i)];
        // A bar without volume has no price per share and would divide by zero, so its weight is
        // left out of both sums.
        if (bar.volume <= 0)
            continue;
        const double w = static_cast<double>(weight(bar));
        weightSum += w;
        costSum += w * bar.amount / (static_cast<double>(bar.volume) * 1000.0);
    }
    return weightSum > 0.0 ? static_cast<float>(costSum / weightSum) : 0.0f;
}

}  // namespace

// ---- Drivers ----

void IndicatorComputeOscillators(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& s) {
    // Each state in s must describe bar i - 1 on entry and describes bar i on return. The states
    // are also copied into the bar's cells, from which IndicatorStatesAfter can resume. The index
    // is not checked here, so the caller must pass one inside the series.
    IndicatorBar& bar = series[static_cast<size_t>(i)];
    // The periods come from the settings; the 5 and 10 in the cell names do not fix them. Cells
    // computed under one setting cannot be continued under another, so a changed period calls for
    // a run over the whole series.
    s.rsiShort = IndicatorRsi(series, i, s.rsiShort, GetMaShortPeriod());
    s.rsiLong = IndicatorRsi(series, i, s.rsiLong, GetMaLongPeriod());
    bar.rsi5 = s.rsiShort.rsi;
    bar.rsiUp5 = s.rsiShort.up;
    bar.rsiDown5 = s.rsiShort.down;
    bar.rsi10 = s.rsiLong.rsi;
    bar.rsiUp10 = s.rsiLong.up;
    bar.rsiDown10 = s.rsiLong.down;

    s.kd = IndicatorKd(series, i, s.kd, GetKdPeriod());
    bar.k9 = s.kd.k;
    bar.d9 = s.kd.d;

    // IndicatorMacd takes its state by reference and advances it, unlike the RSI and KD calls,
    // which return a new one. The state cells below must therefore be copied after this call.
    const MacdValues macd =
        IndicatorMacd(series, i, s.macd, static_cast<float>(GetMacdFastPeriod()),
                      static_cast<float>(GetMacdSlowPeriod()), static_cast<float>(GetMacdSignalPeriod()));
    bar.macdFast = s.macd.fast;
    bar.macdSlow = s.macd.slow;
    bar.macdSignalState = s.macd.signal;
    bar.macd = macd.line;
    bar.osc = macd.osc;
}

// Advances the smoothed true range and directional moves first, because IndicatorAdx divides the
// one by the other for this same bar. IndicatorAdx writes the DI and ADX cells itself and reads
// the earlier ADX from the bar before.
void IndicatorComputeDirectional(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& s) {
    IndicatorBar& bar = series[static_cast<size_t>(i)];
    s.atr14 = IndicatorAtrStep(series, i, kDmiPeriod, s.atr14);
    s.dm = IndicatorDmiStep(series, i, kDmiPeriod, s.dm);
    bar.atr14 = s.atr14;
    bar.plusDm14 = s.dm.plus;
    bar.minusDm14 = s.dm.minus;
    IndicatorAdx(series, i, kDmiPeriod, s.atr14, s.dm);
}

// Computes the cells of bar i from the bars up to i and the states left by bar i - 1, so bars must
// be run in ascending order. A pass other than kFull leaves the exponential averages, bias20,
// breakout and the SAR cells untouched, and averages dayVolume instead of volume.
void IndicatorComputeBar(std::vector<IndicatorBar>& series, int32_t i, IndicatorStates& s,
                         IndicatorPass pass) {
    const bool full = pass == IndicatorPass::kFull;
    IndicatorBar& bar = series[static_cast<size_t>(i)];

    float* const sma[] = {&bar.sma5, &bar.sma10, &bar.sma20, &bar.sma60, &bar.sma120, &bar.sma240};
    float* const ema[] = {&bar.ema5, &bar.ema10, &bar.ema20, &bar.ema60, &bar.ema120, &bar.ema240};
    float* const volSma[] = {&bar.volSma5,  &bar.volSma10,  &bar.volSma20,
                             &bar.volSma60, &bar.volSma120, &bar.volSma240};
    for (size_t w = 0; w < std::size(kAverageWindows); ++w)
        *sma[w] = IndicatorSma(series, i, kAverageWindows[w]);
    for (size_t w = 0; w < std::size(kAverageWindows); ++w)
        *volSma[w] = full ? IndicatorVolumeSma(series, i, kAverageWindows[w])
                          : IndicatorDayVolumeSma(series, i, kAverageWindows[w]);
    // These read cells of the bar before (ema, breakout) or the sma20 just written above, so they
    // cannot move ahead of the simple averages.
    if (full) {
        for (size_t w = 0; w < std::size(kAverageWindows); ++w)
            *ema[w] = IndicatorEmaClose(series, i, kAverageWindows[w]);
        // The first 19 bars have no 20-bar average to measure against.
        bar.bias20 = bar.sma20 != 0.0f ? (bar.close - bar.sma20) / bar.sma20 * 100.0f : 0.0f;
        bar.breakout = IndicatorBreakout(series, i);
        bar.ema23 = IndicatorEmaClose(series, i, 23);
    }

    IndicatorComputeOscillators(series, i, s);

    // The Kama chart has one band, two deviations wide, in the first band's cells; the second stays empty.
    const BandPair one = IndicatorBollinger(series, i, kBollingerPeriod, full ? 1 : 2);
    const BandPair two = full ? IndicatorBollinger(series, i, kBollingerPeriod, 2) : BandPair{};
    bar.bollUpper1 = one.upper;
    bar.bollLower1 = one.lower;
    bar.bollUpper2 = two.upper;
    bar.bollLower2 = two.lower;

    IndicatorComputeDirectional(series, i, s);

    // The second cost may repeat the cell of the bar before, which is another reason to run the
    // bars in order.
    bar.averageCost1 = IndicatorAverageCost(series, i, kAverageCostPeriod);
    bar.averageCost2 = IndicatorAverageCost2(series, i, kAverageCostPeriod);
    bar.averageCost3 = IndicatorAverageCost3(series, i, kAverageCostPeriod);

    // The range must be advanced before the bands are built, since this bar's atr10 is the
    // distance from the middle line to either band.
    s.atr10 = IndicatorAtrStep(series, i, kKeltnerPeriod, s.atr10);
    bar.atr10 = s.atr10;
    const KeltnerBands keltner = IndicatorKeltner(series, i, s.atr10);
    bar.keltnerUpper = keltner.upper;
    bar.keltnerMid = keltner.middle;
    bar.keltnerLower = keltner.lower;

    if (full)
        IndicatorSar(series, i, kSarStep, kSarMaximum);
}

// Starts from fresh states at bar 0 and hands the same object from bar to bar, so each recursive
// indicator continues from the bar just finished.
void IndicatorComputeAll(std::vector<IndicatorBar>& series) {
    IndicatorStates states;
    const int32_t count = Count(series);
    for (int32_t i = 0; i < count; ++i)
        IndicatorComputeBar(series, i, states);
}

// A series of fewer than two bars is left as it is; its cells are not cleared.
void ComputeIndicatorSeries(std::vector<IndicatorBar>& series) {
    if (series.size() < 2)
        return;
    IndicatorComputeAll(series);
}

// Rebuilds the running states from the cells a finished bar stored, so that one new bar can be
// computed without replaying the series. A state added to IndicatorStates must be stored in a cell
// and restored here too. The EMA, ADX, Keltner and SAR carry is not included, as those routines
// read the bar before directly.
IndicatorStates IndicatorStatesAfter(const IndicatorBar& previous) {
    IndicatorStates states;
    states.rsiShort = {previous.rsi5, previous.rsiUp5, previous.rsiDown5};
    states.rsiLong = {previous.rsi10, previous.rsiUp10, previous.rsiDown10};
    states.kd = {previous.k9, previous.d9};
    states.macd = {previous.macdFast, previous.macdSlow, previous.macdSignalState};
    states.atr10 = previous.atr10;
    states.atr14 = previous.atr14;
    states.dm = {previous.plusDm14, previous.minusDm14};
    return states;
}

// Recomputes only the last bar, and relies on the bar before it already holding finished cells.
// Because the states are taken from that earlier bar and not from the last bar itself, repeated
// calls while the last bar's prices change do not smooth the same bar twice.
void IndicatorComputeNewest(std::vector<IndicatorBar>& series) {
    if (series.empty())
        return;
    const int32_t i = Count(series) - 1;
    IndicatorStates states =
        i > 0 ? IndicatorStatesAfter(series[static_cast<size_t>(i - 1)]) : IndicatorStates{};
    IndicatorComputeBar(series, i, states);
}

// Applies the same two-bar minimum as ComputeIndicatorSeries, so the two entry points agree on
// which series get indicators.
void UpdateLastBarIndicators(std::vector<IndicatorBar>& series) {
    if (series.size() < 2)
        return;
    IndicatorComputeNewest(series);
}

// ---- Averages and breakout ----

float IndicatorSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    return WindowMean(series, end, n, [](const IndicatorBar& bar) { return bar.close; });
}

float IndicatorVolumeSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    return WindowMean(series, end, n, [](const IndicatorBar& bar) { return static_cast<float>(bar.volume); });
}

// Same window rule as IndicatorVolumeSma but over dayVolume, the running volume that
// IndicatorComputeBar uses outside the full pass.
float IndicatorDayVolumeSma(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    return WindowMean(series, end, n,
                      [](const IndicatorBar& bar) { return static_cast<float>(bar.dayVolume); });
}

float IndicatorEmaClose(const std::vector<IndicatorBar>& series, int32_t index, int32_t n) {
    if (!InSeries(series, index))
        return 0.0f;
    const IndicatorBar& bar = series[static_cast<size_t>(index)];
    // The first bar has nothing to continue, so its own close seeds the average.
    if (index == 0)
        return bar.close;
    // The usual exponential weight: n = 5 gives 2 / 6, about 0.33, and n = 240 gives about 0.008.
    const float k = 2.0f / static_cast<float>(n + 1);
    const float* cell = EmaCell(series[static_cast<size_t>(index - 1)], n);
    return Lerp(bar.close, cell ? *cell : 0.0f, k);
}

// Compares the close with the highest and lowest closes of the bars before it, as many as the
// lookback setting allows or as exist. After closes of 10, 12 and 11, a close of 13 gives 1 and a
// close of 9 gives -1.
int32_t IndicatorBreakout(const std::vector<IndicatorBar>& series, int32_t index) {
    if (!InSeries(series, index) || index == 0)
        return 0;
    float highest = -99999.0f;
    float lowest = 99999.0f;
    const int32_t lookback = GetBreakoutLookback();
    for (int32_t back = 1; back <= lookback && index - back >= 0; ++back) {
        const float close = series[static_cast<size_t>(index - back)].close;
        highest = std::max(highest, close);
        lowest = std::min(lowest, close);
    }
    const float close = series[static_cast<size_t>(index)].close;
    if (close > highest)
        return 1;
    if (close < lowest)
        return -1;
    // A close inside the range, or equal to one of its ends, keeps the direction of the last
    // break, so the bar before must already have its breakout cell.
    return series[static_cast<size_t>(index - 1)].breakout;
}

// ---- Oscillators ----

RsiState IndicatorRsi(const std::vector<IndicatorBar>& series, int32_t index, RsiState previous, int32_t n) {
    // Bars before index n return an empty state. That is harmless to the carry, because the bar at
    // index n builds its seed from closes and ignores the previous state.
    if (n <= 0 || !InSeries(series, index) || index < n || Count(series) < n + 1)
        return {};
    RsiState state;
    if (index == n) {
        // The seed takes the n-1 moves of bars 1 .. n-1 and divides them by n.
        float gains = 0.0f;
        float losses = 0.0f;
        for (int32_t i = 1; i < n; ++i) {
            const float move =
                series[static_cast<size_t>(i)].close - series[static_cast<size_t>(i - 1)].close;
            if (move > 0.0f)
                gains += move;
            else if (move < 0.0f)
                losses += -move;
        }
        state.up = gains / static_cast<float>(n);
        state.down = losses / static_cast<float>(n);
    } else {
        // After the seed only the newest move is needed. A rise feeds the up average and puts 0
        // into the down average, and a fall does the reverse, so both averages are updated on each
        // bar.
        const float move =
            series[static_cast<size_t>(index)].close - series[static_cast<size_t>(index - 1)].close;
        const float gain = move > 0.0f ? move : 0.0f;
        const float loss = move < 0.0f ? -move : 0.0f;
        const float k = 1.0f / static_cast<float>(n);
        state.up = Lerp(gain, previous.up, k);
        state.down = Lerp(loss, previous.down, k);
    }
    const float total = state.up + state.down;
    // The share of the gains in the total movement: up 3 and down 1 give 75. When neither average
    // has any movement, the result is 0 and the division is avoided.
    state.rsi = total > 0.0f ? state.up / total * 100.0f : 0.0f;
    return state;
}

// Tells whether IndicatorKd yields a value at this index, using the same conditions under the
// period from the settings. Keep the two in step. The 64-bit arguments let index + 1 be formed for
// any int32_t index.
bool IndicatorHasKd(int64_t count, int64_t index) {
    const int64_t n = GetKdPeriod();
    return n > 0 && index >= 0 && index < count && count >= n && index + 1 >= n;
}

KdState IndicatorKd(const std::vector<IndicatorBar>& series, int32_t index, KdState previous, int32_t n) {
    if (n <= 0 || !InSeries(series, index) || Count(series) < n || index + 1 < n)
        return {};
    // The first bar with a full window starts both lines from the neutral 50; with n = 9 that is
    // index 8. Later bars use the state passed in.
    const float previousK = index == n - 1 ? 50.0f : previous.k;
    const float previousD = index == n - 1 ? 50.0f : previous.d;
    float highest = 0.0f;
    float lowest = 9999999.0f;
    for (int32_t i = index - n + 1; i <= index; ++i) {
        highest = std::max(highest, series[static_cast<size_t>(i)].high);
        lowest = std::min(lowest, series[static_cast<size_t>(i)].low);
    }
    const float close = series[static_cast<size_t>(index)].close;
    // Where the close stands within the window's range: high 110, low 100 and close 108 give 80. A
    // flat window would divide by zero and counts as 0.
    const float rsv = highest == lowest ? 0.0f : (close - lowest) / (highest - lowest) * 100.0f;
    const float third = 1.0f / 3.0f;
    KdState state;
    state.k = Lerp(rsv, previousK, third);
    // D smooths the K just computed, not the raw value, so K has to come first.
    state.d = Lerp(state.k, previousD, third);
    return state;
}

// Advances the fast average, the slow average and the signal line by one bar. The state is
// replaced on each successful call, so call it once per bar in order; an index outside the series
// leaves the state alone.
MacdValues IndicatorMacd(const std::vector<IndicatorBar>& series, int32_t index, MacdState& state, float fast,
                         float slow, float signal) {
    if (!InSeries(series, index))
        return {};
    const float p = WeightedPrice(series[static_cast<size_t>(index)]);
    // At bar 0 both averages start from that bar's weighted price, whatever the state holds.
    const float previousFast = index == 0 ? p : state.fast;
    const float previousSlow = index == 0 ? p : state.slow;
    const float fastAvg = Lerp(p, previousFast, 2.0f / (fast + 1.0f));
    const float slowAvg = Lerp(p, previousSlow, 2.0f / (slow + 1.0f));
    MacdValues values;
    values.dif = fastAvg - slowAvg;
    values.line = Lerp(values.dif, state.signal, 2.0f / (signal + 1.0f));
    values.osc = values.dif - values.line;
    state = {fastAvg, slowAvg, values.line};
    return values;
}

// Takes the mean of the last n closes plus and minus width standard deviations. Closes of 8 and 12
// with n = 2 and width 2 have mean 10 and deviation 2, which gives bands at 14 and 6.
BandPair IndicatorBollinger(const std::vector<IndicatorBar>& series, int32_t end, int32_t n, int32_t width) {
    if (n <= 0 || !InSeries(series, end) || Count(series) < n || end + 1 < n)
        return {};
    float sum = 0.0f;
    for (int32_t i = end - n + 1; i <= end; ++i)
        sum += series[static_cast<size_t>(i)].close;
    const float mean = sum / static_cast<float>(n);
    float squares = 0.0f;
    for (int32_t i = end - n + 1; i <= end; ++i) {
        const float gap = series[static_cast<size_t>(i)].close - mean;
        squares += gap * gap;
    }
    // Divides by n, not n - 1: the window is treated as the whole population.
    const float deviation = std::sqrt(squares / static_cast<float>(n));
    const float spread = static_cast<float>(width) * deviation;
    return {mean + spread, mean - spread};
}

// ---- Range, direction and trend ----

float IndicatorTrueRange(const IndicatorBar& bar, const IndicatorBar& previous) {
    // Includes the gap from the previous close. With high 105, low 102 and a previous close of
    // 100, the bar spans only 3 but the true range is 5.
    return std::max(
        {bar.high - bar.low, std::fabs(bar.high - previous.close), std::fabs(bar.low - previous.close)});
}

// At most one side is nonzero. A high up by 5 with a low down by 2 gives plus 5 and minus 0; equal
// moves, or a bar inside the previous range, give 0 for both.
DmiPair IndicatorDirectionalMove(const IndicatorBar& bar, const IndicatorBar& previous) {
    const float upMove = bar.high - previous.high;
    const float downMove = previous.low - bar.low;
    DmiPair move;
    move.plus = upMove > downMove && upMove > 0.0f ? upMove : 0.0f;
    move.minus = downMove > upMove && downMove > 0.0f ? downMove : 0.0f;
    return move;
}

// Expresses the smoothed moves as a percentage of the smoothed true range. A zero range returns
// zeros instead of dividing.
DmiPair IndicatorDirectionalIndex(DmiPair dm, float atr) {
    if (atr == 0.0f)
        return {};
    DmiPair di;
    di.plus = dm.plus == 0.0f ? 0.0f : dm.plus / atr * 100.0f;
    di.minus = dm.minus == 0.0f ? 0.0f : dm.minus / atr * 100.0f;
    return di;
}

// Measures how one-sided the movement is, whichever way it goes: DI values of 30 and 10 give 20 /
// 40, or 50.
float IndicatorDx(DmiPair di) {
    const float sum = di.plus + di.minus;
    return sum == 0.0f ? 0.0f : std::fabs(di.plus - di.minus) / sum * 100.0f;
}

float IndicatorAdxStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n, float dx) {
    if (!InSeries(series, index) || index == 0)
        return dx;
    // The averaging length grows with the bars available: index 3 uses 3, and from index 14 on it
    // stays at 14 when n is 14. The ATR and DMI steps use the same rule, which keeps the three
    // averages on one footing.
    const float m = static_cast<float>(std::min(index, n));
    return RunningAverage(dx, series[static_cast<size_t>(index - 1)].adx14, m);
}

// Bar 0 has no previous close to measure from, so it yields 0. At bar 1 the length passed to the
// average is 1.
float IndicatorAtrStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n, float previous) {
    if (!InSeries(series, index) || index == 0)
        return 0.0f;
    const float range =
        IndicatorTrueRange(series[static_cast<size_t>(index)], series[static_cast<size_t>(index - 1)]);
    return RunningAverage(range, previous, static_cast<float>(std::min(index, n)));
}

// Smooths the two directional moves with the same lengths as IndicatorAtrStep, so that
// IndicatorDirectionalIndex can divide one by the other.
DmiPair IndicatorDmiStep(const std::vector<IndicatorBar>& series, int32_t index, int32_t n,
                         DmiPair previous) {
    if (!InSeries(series, index) || index == 0)
        return {};
    const DmiPair move =
        IndicatorDirectionalMove(series[static_cast<size_t>(index)], series[static_cast<size_t>(index - 1)]);
    const float m = static_cast<float>(std::min(index, n));
    return {RunningAverage(move.plus, previous.plus, m), RunningAverage(move.minus, previous.minus, m)};
}

// Expects atr and dm already advanced to this bar. With a zero range there is nothing to divide
// by, and the bar's DI and ADX cells stay as they were.
void IndicatorAdx(std::vector<IndicatorBar>& series, int32_t index, int32_t n, float atr, DmiPair dm) {
    if (!InSeries(series, index) || atr == 0.0f)
        return;
    const DmiPair di = IndicatorDirectionalIndex(dm, atr);
    const float dx = IndicatorDx(di);
    IndicatorBar& bar = series[static_cast<size_t>(index)];
    bar.plusDi14 = di.plus;
    bar.minusDi14 = di.minus;
    bar.adx14 = IndicatorAdxStep(series, index, n, dx);
}

// ---- Average cost ----

float IndicatorAverageCost(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    if (n <= 0 || !InSeries(series, end) || end + 1 < n)
        return 0.0f;
    return WeightedCost(series, end, n, [](const IndicatorBar& bar) { return bar.costWeight1; });
}

// Differs from the other two costs when the bar at end has no weight of its own: it then copies
// the finished averageCost2 of the bar before, so a run of such bars carries the last cost
// forward.
float IndicatorAverageCost2(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    if (!InSeries(series, end) || end + 1 < n)
        return 0.0f;
    // A day without a second weight repeats the day before.
    if (series[static_cast<size_t>(end)].costWeight2 == 0)
        return end > 0 ? series[static_cast<size_t>(end - 1)].averageCost2 : 0.0f;
    if (n <= 0)
        return 0.0f;
    return WeightedCost(series, end, n, [](const IndicatorBar& bar) { return bar.costWeight2; });
}

float IndicatorAverageCost3(const std::vector<IndicatorBar>& series, int32_t end, int32_t n) {
    if (n <= 0 || !InSeries(series, end) || end + 1 < n)
        return 0.0f;
    return WeightedCost(series, end, n, [](const IndicatorBar& bar) { return bar.costWeight3; });
}

// ---- Channels and stop-and-reverse ----

KeltnerBands IndicatorKeltner(std::vector<IndicatorBar>& series, int32_t index, float width) {
    if (!InSeries(series, index) || index == 0)
        return {};
    // Bands lie one width on either side of a smoothed weighted price. The series is not const
    // because the middle line's state is kept in the bars themselves.
    const float p = WeightedPrice(series[static_cast<size_t>(index)]);
    IndicatorBar& before = series[static_cast<size_t>(index - 1)];
    // Without a state before it the line starts at this bar's price, kept in the bar before as its seed, so
    // the pass run again over the same bars gives the same line.
    if (before.keltnerMidState <= 0.0f)
        before.keltnerMidState = p;
    // 2 / 11 is the exponential weight of a 10-bar average, 2 / (10 + 1).
    const float middle = Lerp(p, before.keltnerMidState, 2.0f / 11.0f);
    series[static_cast<size_t>(index)].keltnerMidState = middle;
    return {middle + width, middle, middle - width};
}

void IndicatorSar(std::vector<IndicatorBar>& series, int32_t index, float step, float maximum) {
    if (series.size() < 2 || !InSeries(series, index))
        return;
    // Indexes 0 and 1 both seed bar 1 from the first two bars. The trend starts as falling only if
    // both the high and the low dropped; otherwise it starts as rising, with the stop at the first
    // low and the extreme at the first high.
    if (index <= 1) {
        const IndicatorBar& first = series[0];
        IndicatorBar& second = series[1];
        if (second.high < first.high && second.low < first.low) {
            second.sarTrend = -1;
            second.sar = first.high;
            second.sarExtreme = first.low;
        } else {
            second.sarTrend = 1;
            second.sar = first.low;
            second.sarExtreme = first.high;
        }
        return;
    }
    const IndicatorBar& before = series[static_cast<size_t>(index - 1)];
    const IndicatorBar& twoBefore = series[static_cast<size_t>(index - 2)];
    IndicatorBar& bar = series[static_cast<size_t>(index)];
    // The cell is a double but is filled from a float, so this cast gives back the exact value.
    const float previousSar = static_cast<float>(before.sar);
    const float previousStep = before.sarStep;
    const float previousExtreme = before.sarExtreme;
    const int32_t previousTrend = before.sarTrend;
    // The factor grows by one step for each new extreme and stops at the maximum: from 0.02 it
    // takes nine more new extremes to reach 0.2.
    const float next = std::min(previousStep + step, maximum);

    int32_t trend = previousTrend;
    float value = 0.0f;
    float extreme = 0.0f;
    float factor = 0.0f;
    if (previousTrend > 0) {
        // Rising trend: the stop moves towards the highest high by the factor. With stop 100, step
        // 0.02, extreme 110 and a previous high of 112, the factor becomes 0.04 and the stop 100 +
        // 12 x 0.04 = 100.48.
        factor = before.high > previousExtreme ? next : previousStep;
        extreme = std::max(before.high, previousExtreme);
        value = previousSar + (extreme - previousSar) * factor;
        // The stop may not stand above the lows of the two earlier bars. This limit must come
        // before the reversal test, which compares the final stop with the current low.
        value = std::min({value, before.low, twoBefore.low});
        // The current low broke the stop, so the trend turns. The old extreme becomes the new stop
        // and must be copied before it is overwritten with this bar's low; the factor starts again
        // at one step.
        if (value > bar.low) {
            trend = -1;
            value = extreme;
            extreme = bar.low;
            factor = step;
        }
    } else {
        // Falling trend, the mirror image: the extreme is the lowest low, the stop is kept at or
        // above the two earlier highs, and a high above the stop turns the trend upwards.
        factor = before.low < previousExtreme ? next : previousStep;
        extreme = std::min(before.low, previousExtreme);
        value = previousSar + (extreme - previousSar) * factor;
        value = std::max({value, before.high, twoBefore.high});
        if (bar.high > value) {
            trend = 1;
            value = extreme;
            extreme = bar.high;
            factor = step;
        }
    }
    // These four cells are the whole carry for the next bar, which reads them instead of a state
    // object, so they must be written on each bar from index 2 on.
    bar.sar = value;
    bar.sarTrend = trend;
    bar.sarExtreme = extreme;
    bar.sarStep = factor;
    if (trend != previousTrend)
        bar.sarFlip = true;
}
