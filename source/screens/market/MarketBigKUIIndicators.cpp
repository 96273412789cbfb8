// The big K-line pages' indicator passes: the whole series after a rebuild, the newest bar after a live
// quote. The routines are the indicator kit's; what the pages do their own way is the driver: the index page
// averages turnover (amount) rather than volume, EMA-23 follows the server role, a one-bar series is computed
// too, and each page's newest-bar pass recomputes its own set of cells.
#include <iterator>
#include <vector>

#include "datacenter/GameCenter.h"
#include "globalfunc/Rounding.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IndicatorKit.h"

namespace {

constexpr int32_t kBigKAverageWindows[] = {5, 10, 20, 60, 120, 240};
constexpr int32_t kBigKBollingerPeriod = 20;
constexpr int32_t kBigKKeltnerAtrPeriod = 10;
constexpr float kBigKSarStep = 0.02f;
constexpr float kBigKSarMaximum = 0.2f;
// The service role whose EMA-23 follows the close by 1/23 rather than 2/24.
constexpr int32_t kBigKSlowEmaRole = 2;

// Which cells a pass writes: all of them, or the futures page's newest-bar set (the averages, RSI, KD, the
// bands and MACD); the rest of that bar waits for the next full pass.
enum class BigKCells { kAll, kQuick };

// The index page's turnover mean: each addition widens the single-precision sum to double, adds the amount
// and rounds back, so the newest-bar pass and the full pass give the same bits.
float BigKAmountSma(const std::vector<IndicatorBar>& bars, int32_t end, int32_t n) {
    if (n <= 0 || end < 0 || static_cast<size_t>(end) >= bars.size() || end + 1 < n)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = end - n + 1; i <= end; ++i)
        sum = static_cast<float>(static_cast<double>(sum) + bars[static_cast<size_t>(i)].amount);
    return sum / static_cast<float>(n);
}

float BigKEma23(const std::vector<IndicatorBar>& bars, int32_t i) {
    const IndicatorBar& bar = bars[static_cast<size_t>(i)];
    if (i <= 0)
        return bar.close;
    const float k = GameCenter::ServerRole() == kBigKSlowEmaRole ? 1.0f / 23.0f : 2.0f / 24.0f;
    return Lerp(bar.close, bars[static_cast<size_t>(i - 1)].ema23, k);
}

void BigKComputeBar(std::vector<IndicatorBar>& bars, int32_t i, IndicatorStates& s, bool turnover,
                    BigKCells cells) {
    IndicatorBar& bar = bars[static_cast<size_t>(i)];
    float* const sma[] = {&bar.sma5, &bar.sma10, &bar.sma20, &bar.sma60, &bar.sma120, &bar.sma240};
    float* const volSma[] = {&bar.volSma5,  &bar.volSma10,  &bar.volSma20,
                             &bar.volSma60, &bar.volSma120, &bar.volSma240};
    for (size_t w = 0; w < std::size(kBigKAverageWindows); ++w) {
        const int32_t n = kBigKAverageWindows[w];
        *sma[w] = IndicatorSma(bars, i, n);
        *volSma[w] = turnover ? BigKAmountSma(bars, i, n) : IndicatorVolumeSma(bars, i, n);
    }
    const bool all = cells == BigKCells::kAll;
    if (all) {
        // Bars 0 to 18 have no 20-bar mean to measure against: their bias is 0, never a quotient by 0.
        bar.bias20 = bar.sma20 != 0.0f ? (bar.close - bar.sma20) / bar.sma20 * 100.0f : 0.0f;
        bar.breakout = IndicatorBreakout(bars, i);
        bar.ema23 = BigKEma23(bars, i);
    }

    IndicatorComputeOscillators(bars, i, s);

    const BandPair one = IndicatorBollinger(bars, i, kBigKBollingerPeriod, 1);
    const BandPair two = IndicatorBollinger(bars, i, kBigKBollingerPeriod, 2);
    bar.bollUpper1 = one.upper;
    bar.bollLower1 = one.lower;
    bar.bollUpper2 = two.upper;
    bar.bollLower2 = two.lower;
    if (!all)
        return;

    IndicatorComputeDirectional(bars, i, s);

    // The channel's 10-bar ATR is carried by the pass only; no cell keeps it.
    s.atr10 = IndicatorAtrStep(bars, i, kBigKKeltnerAtrPeriod, s.atr10);
    const KeltnerBands keltner = IndicatorKeltner(bars, i, s.atr10);
    bar.keltnerUpper = keltner.upper;
    bar.keltnerMid = keltner.middle;
    bar.keltnerLower = keltner.lower;
    IndicatorSar(bars, i, kBigKSarStep, kBigKSarMaximum);
}

}  // namespace

void BigKLinePage::ComputeIndicatorSeries() {
    if (bars_.empty())
        return;
    IndicatorStates states;
    const int32_t count = static_cast<int32_t>(bars_.size());
    for (int32_t i = 0; i < count; ++i)
        BigKComputeBar(bars_, i, states, IsIndexPage(), BigKCells::kAll);
}

void BigKLinePage::UpdateLastBarIndicators() {
    if (bars_.empty())
        return;
    const int32_t last = static_cast<int32_t>(bars_.size()) - 1;
    IndicatorStates states;
    if (last >= 1) {
        states = IndicatorStatesAfter(bars_[static_cast<size_t>(last - 1)]);
        // The channel's ATR lives in no cell, so this pass starts it again from 0: the newest bar's band
        // width is its true range over min(index, 10) until the next full pass.
        states.atr10 = 0.0f;
    }
    BigKComputeBar(bars_, last, states, IsIndexPage(), IsIndexPage() ? BigKCells::kAll : BigKCells::kQuick);
}
