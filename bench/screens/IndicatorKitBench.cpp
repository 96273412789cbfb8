// The indicator kit over a long day series, and the newest bar's update after a live quote.
#include "screens/stock/IndicatorKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The cells ComputeIndicatorSeries fills, counted by indicator: six close averages, six exponential ones,
// six volume averages, bias, breakout, ema23, two RSIs, KD, MACD, Bollinger (both widths), ATR(14), DMI,
// ADX, three average costs, ATR(10), Keltner and SAR.
constexpr int kIndicators = 35;
constexpr int kBars = 100000;

std::vector<IndicatorBar> RandomWalk(int count) {
    std::mt19937 random(4242);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_real_distribution<double> wick(0.0, 0.01);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    std::vector<IndicatorBar> series(static_cast<size_t>(count));
    double price = 100.0;
    for (IndicatorBar& bar : series) {
        const double open = price;
        price *= std::exp(move(random));
        bar.open = static_cast<float>(open);
        bar.close = static_cast<float>(price);
        bar.high = static_cast<float>(std::max(open, price) * (1.0 + wick(random)));
        bar.low = static_cast<float>(std::min(open, price) * (1.0 - wick(random)));
        bar.volume = bar.baseVolume = lots(random);
        bar.amount = bar.volume * 1000.0 * price;
        bar.costWeight1 = bar.costWeight2 = bar.costWeight3 = bar.volume;
    }
    return series;
}

// Reported as seconds per bar and indicator (the "ns_per_bar_indicator" column, e.g. 2.5n).
void BM_ComputeIndicatorSeries(benchmark::State& state) {
    std::vector<IndicatorBar> series = RandomWalk(kBars);
    for (auto _ : state) {
        ComputeIndicatorSeries(series);
        benchmark::DoNotOptimize(series.back().sar);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
    state.counters["ns_per_bar_indicator"] =
        benchmark::Counter(double(kBars) * kIndicators,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeIndicatorSeries)->Unit(benchmark::kMillisecond);

// A live quote moving the newest bar of a year-long chart, then its cells recomputed.
void BM_UpdateLastBarIndicators(benchmark::State& state) {
    std::vector<IndicatorBar> series = RandomWalk(250);
    ComputeIndicatorSeries(series);
    const float close = series.back().close;
    int tick = 0;
    for (auto _ : state) {
        series.back().close = close * (1.0f + 0.001f * static_cast<float>(tick++ % 7));
        UpdateLastBarIndicators(series);
        benchmark::DoNotOptimize(series.back().sar);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateLastBarIndicators);

}  // namespace
