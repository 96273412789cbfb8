// The indicator kit: its seeds and edge cases on small series, a long seeded series against numpy and pandas,
// and the newest bar updated in place against a full run over the same bars.
#include "screens/stock/IndicatorKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screens/analysis/IndicatorPassReference.h"
#include "support/TestSupport.h"

namespace {

using Series = std::vector<IndicatorBar>;

// The open equals the close, and amount, baseAmount and the cost weights stay 0, so a case that
// needs average cost fills them in itself.
IndicatorBar Bar(float close, float high, float low, int32_t volume = 0) {
    IndicatorBar bar;
    bar.open = close;
    bar.close = close;
    bar.high = high;
    bar.low = low;
    bar.volume = bar.baseVolume = volume;
    return bar;
}

// High and low equal the close, so a bar's true range comes only from its distance to the close
// before, and its weighted price is the close.
Series Closes(std::initializer_list<float> closes) {
    Series series;
    for (float close : closes)
        series.push_back(Bar(close, close, close));
    return series;
}

// A random walk around 100 with wicks, volumes (a traded-nothing day every 50 bars), turnover near the
// day's prices and three cost weights (the second one 0 on some days).
Series SeededSeries(int32_t count, uint32_t seed) {
    // The order of the draws is part of the series: move, high wick, low wick, lots, then the
    // weights. Adding, dropping or moving a draw changes every later bar. The engine's numbers are
    // fixed by the C++ standard but the distributions' are not, so another standard library may
    // give another walk for the same seed.
    std::mt19937 random(seed);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_real_distribution<double> wick(0.0, 0.01);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    std::uniform_int_distribution<int32_t> weight(1, 1000);
    Series series;
    // The walk itself runs in double and is rounded only when stored in the bar, so rounding does
    // not build up over the series.
    double price = 100.0;
    for (int32_t i = 0; i < count; ++i) {
        IndicatorBar bar;
        const double open = price;
        // Multiplying by an exponential keeps the price above 0 however far the walk falls.
        price *= std::exp(move(random));
        bar.open = static_cast<float>(open);
        bar.close = static_cast<float>(price);
        // The wicks go outwards from the larger and the smaller of open and close, so low <= open,
        // close <= high holds on each bar.
        bar.high = static_cast<float>(std::max(open, price) * (1.0 + wick(random)));
        bar.low = static_cast<float>(std::min(open, price) * (1.0 - wick(random)));
        // Bars 49, 99, 149 and so on trade nothing and skip the draw for lots. Their amount and
        // third cost weight become 0 as well.
        bar.volume = bar.baseVolume = i % 50 == 49 ? 0 : lots(random);
        // The 1000.0 makes the product a double: 40000 lots at 100 are 4e9, past the 32-bit range.
        bar.amount = bar.baseAmount = bar.volume * 1000.0 * (open + price) / 2.0;
        bar.costWeight1 = weight(random);
        bar.costWeight2 = i % 7 == 3 ? 0 : weight(random);
        bar.costWeight3 = bar.volume;
        series.push_back(bar);
    }
    return series;
}

// ---- Edge cases ----

struct EdgeCase {
    const char* name;
    std::function<Series()> bars;
    // Gets the series after ComputeIndicatorSeries has filled it in place, not as the builder
    // returned it.
    std::function<void(const Series&)> check;
};

const EdgeCase kEdgeCases[] = {
    {"two bars: ema from the first close, windows and oscillators still empty",
     [] {
         return Closes({10.0f, 12.0f});
     },
     [](const Series& s) {
         EXPECT_EQ(s[0].ema5, 10.0f);
         // The weight of a new close is 2 / (period + 1): for 5 bars 10 + (12 - 10) * 2/6 =
         // 10.667, for 240 bars 10 + 2 * 2/241 = 10.017.
         EXPECT_FLOAT_EQ(s[1].ema5, 10.0f + 2.0f * 2.0f / 6.0f);
         EXPECT_FLOAT_EQ(s[1].ema240, 10.0f + 2.0f * 2.0f / 241.0f);
         for (const IndicatorBar& bar : s) {
             // A 0 in these cells means there are too few bars for a value yet.
             for (float cell : {bar.sma5, bar.sma10, bar.sma20, bar.sma60, bar.sma120, bar.sma240,
                                bar.volSma5, bar.volSma240, bar.rsi5, bar.rsi10, bar.k9, bar.d9, bar.bias20})
                 EXPECT_EQ(cell, 0.0f);
         }
         // The trend starts on bar 1. A rising start takes its SAR from bar 0's low and its
         // extreme from bar 0's high, so the extreme is 10 although bar 1 already reached 12.
         EXPECT_EQ(s[1].sarTrend, 1);
         EXPECT_EQ(s[1].sar, 10.0);
         EXPECT_EQ(s[1].sarExtreme, 10.0f);
         EXPECT_EQ(s[0].sarTrend, 0);
     }},
    {"two bars, the second wholly lower: a falling start from the first bar's high",
     [] {
         return Series{Bar(10.0f, 11.0f, 9.0f), Bar(8.0f, 10.5f, 8.0f)};
     },
     [](const Series& s) {
         // Both the high (10.5 under 11) and the low (8 under 9) are lower, which makes the start
         // falling. The extreme is bar 0's low of 9, not the 8 of bar 1.
         EXPECT_EQ(s[1].sarTrend, -1);
         EXPECT_EQ(s[1].sar, 11.0);
         EXPECT_EQ(s[1].sarExtreme, 9.0f);
         EXPECT_EQ(s[1].sarStep, 0.0f);
         EXPECT_FALSE(s[1].sarFlip);
     }},
    {"five bars: the five-bar average on the fifth bar only",
     [] {
         return Closes({1.0f, 2.0f, 3.0f, 4.0f, 10.0f});
     },
     [](const Series& s) {
         EXPECT_EQ(s[3].sma5, 0.0f);
         EXPECT_FLOAT_EQ(s[4].sma5, 4.0f);
         EXPECT_EQ(s[4].sma10, 0.0f);
     }},
    {"RSI(5): zero to bar 4; bar 5 from the four moves of bars 1 to 4 over 5",
     // The +6 of bar 5 itself does not count in the first value.
     [] {
         return Closes({10.0f, 11.0f, 13.0f, 12.0f, 14.0f, 20.0f, 19.0f});
     },
     [](const Series& s) {
         for (int i = 0; i < 5; ++i)
             EXPECT_EQ(s[i].rsi5, 0.0f) << i;
         // The moves of bars 1 to 4 are +1, +2, -1 and +2: up 5 / 5 = 1, down 1 / 5 = 0.2, and 100
         // * 1 / (1 + 0.2) = 83.33.
         EXPECT_FLOAT_EQ(s[5].rsiUp5, 1.0f);
         EXPECT_FLOAT_EQ(s[5].rsiDown5, 0.2f);
         EXPECT_FLOAT_EQ(s[5].rsi5, 100.0f / 1.2f);
         // From here each average keeps 4/5 of itself and adds 1/5 of the bar's own move, here -1:
         // up 0.8, down 0.16 + 0.2 = 0.36. The +6 of bar 5 is therefore in neither value.
         EXPECT_FLOAT_EQ(s[6].rsiUp5, 0.8f);
         EXPECT_FLOAT_EQ(s[6].rsiDown5, 0.2f * 0.8f + 0.2f);
         EXPECT_EQ(s[6].rsi10, 0.0f);
     }},
    {"KD(9): zero to bar 7; bar 8 from 50 and 50, rsv 80 gives 60 and 53.33",
     [] {
         Series s;
         for (int i = 0; i < 9; ++i)
             s.push_back(Bar(i == 8 ? 108.0f : 105.0f, 110.0f, 100.0f));
         return s;
     },
     [](const Series& s) {
         EXPECT_EQ(s[7].k9, 0.0f);
         EXPECT_EQ(s[7].d9, 0.0f);
         // The nine-bar range is 100 to 110, so rsv = (108 - 100) / 10 * 100 = 80. K = 50 * 2/3 +
         // 80/3 = 60, and D = 50 * 2/3 + 60/3 = 53.33 uses the new K.
         EXPECT_FLOAT_EQ(s[8].k9, 60.0f);
         EXPECT_NEAR(s[8].d9, 53.333f, 1e-3);
     }},
    {"KD on a flat series: rsv 0, K a third of the way to 0, D a third of the way to K",
     [] {
         return Closes({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
     },
     [](const Series& s) {
         // Highest and lowest price are equal, so the rsv has no range to divide by and counts as
         // 0. K goes 50, 33.33, 22.22; D follows with 33.33 + 11.11 = 44.44, then 29.63 + 7.41 =
         // 37.04.
         EXPECT_NEAR(s[8].k9, 33.333f, 1e-3);
         EXPECT_NEAR(s[8].d9, 44.444f, 1e-3);
         EXPECT_NEAR(s[9].k9, 22.222f, 1e-3);
         EXPECT_NEAR(s[9].d9, 37.037f, 1e-3);
     }},
    {"MACD at bar 0: both averages at the weighted price, every line 0",
     [] {
         return Series{Bar(10.0f, 12.0f, 6.0f), Bar(11.0f, 11.0f, 11.0f)};
     },
     [](const Series& s) {
         // The weighted price counts the close twice: (12 + 6 + 2 * 10) / 4 = 9.5.
         EXPECT_EQ(s[0].macdFast, 9.5f);
         EXPECT_EQ(s[0].macdSlow, 9.5f);
         EXPECT_EQ(s[0].macd, 0.0f);
         EXPECT_EQ(s[0].osc, 0.0f);
         // The signal starts from 0, not from the first difference.
         const float dif = s[1].macdFast - s[1].macdSlow;
         // 0.2 is 2 / (9 + 1), the weight for a nine-bar signal line.
         EXPECT_FLOAT_EQ(s[1].macd, dif * 0.2f);
         EXPECT_FLOAT_EQ(s[1].osc, dif - dif * 0.2f);
     }},
    {"flat series: ATR 0, the directional cells keep what they held",
     [] {
         // The cells are preset to 42 because a new bar holds 0 there, and a 0 written by the kit
         // could not be told from a cell left alone.
         Series s = Closes({7, 7, 7, 7});
         for (IndicatorBar& bar : s)
             bar.plusDi14 = bar.minusDi14 = bar.adx14 = 42.0f;
         return s;
     },
     [](const Series& s) {
         for (const IndicatorBar& bar : s) {
             EXPECT_EQ(bar.atr14, 0.0f);
             EXPECT_EQ(bar.plusDi14, 42.0f);
             EXPECT_EQ(bar.minusDi14, 42.0f);
             EXPECT_EQ(bar.adx14, 42.0f);
         }
     }},
    {"up move equal to down move: no directional movement",
     [] {
         return Series{Bar(10.0f, 11.0f, 9.0f), Bar(10.0f, 12.0f, 8.0f)};
     },
     [](const Series& s) {
         // The high rises by 1 and the low falls by 1. Only the larger of the two moves counts, so
         // a tie gives neither side anything.
         EXPECT_EQ(s[1].plusDm14, 0.0f);
         EXPECT_EQ(s[1].minusDm14, 0.0f);
         // The true range is 12 - 8 = 4. Bar 0's own range of 2 is not part of the mean, which
         // starts with bar 1.
         EXPECT_FLOAT_EQ(s[1].atr14, 4.0f);
         EXPECT_EQ(s[1].plusDi14, 0.0f);
         EXPECT_EQ(s[1].adx14, 0.0f);
     }},
    {"ATR and DMI: plain means until the period, the first bar's adx is its dx",
     [] {
         return Series{Bar(10.0f, 10.0f, 10.0f), Bar(11.0f, 12.0f, 10.0f), Bar(12.0f, 13.0f, 11.0f)};
     },
     [](const Series& s) {
         EXPECT_FLOAT_EQ(s[1].atr14, 2.0f);
         EXPECT_FLOAT_EQ(s[2].atr14, 2.0f);  // (2 + 2) / 2
         EXPECT_FLOAT_EQ(s[1].plusDm14, 2.0f);
         EXPECT_FLOAT_EQ(s[2].plusDm14, 1.5f);  // (2 + 1) / 2
         // The index is the directional movement over the ATR in percent: 2 / 2 gives 100 on bar
         // 1, 1.5 / 2 gives 75 on bar 2. The minus side stays 0, so dx is 100 on both bars and so
         // is their mean, the adx.
         EXPECT_FLOAT_EQ(s[1].plusDi14, 100.0f);
         EXPECT_FLOAT_EQ(s[1].adx14, 100.0f);
         EXPECT_FLOAT_EQ(s[2].plusDi14, 75.0f);
         EXPECT_FLOAT_EQ(s[2].adx14, 100.0f);
         EXPECT_FLOAT_EQ(s[2].atr10, 2.0f);
     }},
    {"average cost: 0 on the first 21 bars, then per share; an empty window gives 0 or the day before",
     [] {
         Series s;
         for (int i = 0; i < 45; ++i) {
             // Bars 0 to 22 trade 2 lots each and the 22 bars after them nothing, so the 22-bar
             // window slides from full to one traded bar to none.
             IndicatorBar bar = Bar(50.0f, 50.0f, 50.0f, i < 23 ? 2 : 0);
             bar.amount = i < 23 ? 2 * 1000.0 * (i == 22 ? 60.0 : 50.0) : 0.0;
             bar.costWeight1 = bar.costWeight2 = bar.costWeight3 = 3;
             if (i == 44)
                 bar.costWeight2 = 0;
             s.push_back(bar);
         }
         return s;
     },
     [](const Series& s) {
         for (int i = 0; i < 21; ++i) {
             EXPECT_EQ(s[i].averageCost1, 0.0f) << i;
             EXPECT_EQ(s[i].averageCost2, 0.0f) << i;
             EXPECT_EQ(s[i].averageCost3, 0.0f) << i;
         }
         EXPECT_FLOAT_EQ(s[21].averageCost1, 50.0f);
         // The window is now bars 1 to 22: 21 bars at 50 and one at 60, equally weighted, about
         // 50.45.
         EXPECT_FLOAT_EQ(s[22].averageCost3, (21 * 50.0f + 60.0f) / 22);
         // Bar 43's window holds only bar 22 with a volume.
         EXPECT_FLOAT_EQ(s[43].averageCost2, 60.0f);
         // The window of bar 44 begins at bar 23 and holds no volume. The first and third lines,
         // with weight 3 on that bar, drop to 0; the second, whose weight there is 0, repeats bar
         // 43's 60.
         EXPECT_EQ(s[44].averageCost1, 0.0f);
         EXPECT_EQ(s[44].averageCost3, 0.0f);
         EXPECT_FLOAT_EQ(s[44].averageCost2, 60.0f);
     }},
    {"average cost: a volume past the 32-bit range of shares still gives the price",
     [] {
         Series s;
         for (int i = 0; i < 22; ++i) {
             // 3000000 lots of 1000 are 3e9 shares, above the signed 32-bit maximum of 2147483647.
             // The weight of 2e9 below still fits, but the sum of two such weights does not.
             IndicatorBar bar = Bar(80.0f, 80.0f, 80.0f, 3000000);
             bar.amount = 3000000 * 1000.0 * 80.0;
             bar.costWeight1 = 2000000000;
             s.push_back(bar);
         }
         return s;
     },
     [](const Series& s) { EXPECT_FLOAT_EQ(s[21].averageCost1, 80.0f); }},
    {"Keltner: the middle line starts at bar 1's weighted price, which seeds bar 0's state",
     [] {
         return Series{Bar(10.0f, 10.0f, 10.0f), Bar(22.0f, 24.0f, 20.0f), Bar(33.0f, 35.0f, 31.0f)};
     },
     [](const Series& s) {
         EXPECT_EQ(s[0].keltnerMid, 0.0f);
         // The drawn line stays 0 on bar 0 while its state cell already holds the seed. The
         // average runs on in keltnerMidState, and keltnerMid is the value shown.
         EXPECT_EQ(s[0].keltnerMidState, 22.0f);
         EXPECT_FLOAT_EQ(s[1].keltnerMid, 22.0f);
         // Bar 1's true range reaches from the close before to its high, 24 - 10 = 14, so the
         // bands lie at 36 and 8.
         EXPECT_FLOAT_EQ(s[1].keltnerUpper, 22.0f + s[1].atr10);
         EXPECT_FLOAT_EQ(s[1].keltnerLower, 22.0f - s[1].atr10);
         // The weight is 2 / (10 + 1): 22 + (33 - 22) * 2/11 = 24.
         EXPECT_FLOAT_EQ(s[2].keltnerMid, 22.0f + 11.0f * 2.0f / 11.0f);
         EXPECT_FLOAT_EQ(s[2].keltnerMidState, 24.0f);
     }},
    {"SAR: a falling start turns rising on the first high above it, the step restarting at 0.02",
     [] {
         return Series{Bar(19.0f, 20.0f, 18.0f), Bar(18.0f, 19.0f, 17.0f), Bar(17.0f, 19.5f, 16.0f),
                       Bar(16.0f, 19.0f, 15.0f), Bar(20.0f, 21.0f, 16.0f)};
     },
     [](const Series& s) {
         EXPECT_EQ(s[2].sarTrend, -1);
         // Unheld, the step to bar 2 would give 20 + (18 - 20) * 0.02 = 19.96, below bar 0's high
         // of 20.
         EXPECT_EQ(s[2].sar, 20.0);  // held at the highs of the two bars before
         EXPECT_FLOAT_EQ(s[2].sarStep, 0.02f);
         // Bar 3's new low of 15 raises the step to 0.04 before the SAR moves, but the move still
         // aims at the earlier extreme of 16: 20 - 4 * 0.04 = 19.84.
         EXPECT_FLOAT_EQ(static_cast<float>(s[3].sar), 20.0f + (16.0f - 20.0f) * 0.04f);
         EXPECT_FLOAT_EQ(s[3].sarStep, 0.04f);
         EXPECT_FALSE(s[3].sarFlip);
         EXPECT_EQ(s[4].sarTrend, 1);
         EXPECT_TRUE(s[4].sarFlip);
         // On a flip the SAR jumps to the lowest low of the falling run, 15, and the new extreme
         // is the flipping bar's own high.
         EXPECT_EQ(s[4].sar, 15.0);
         EXPECT_EQ(s[4].sarExtreme, 21.0f);
         EXPECT_FLOAT_EQ(s[4].sarStep, 0.02f);
     }},
    {"SAR: the start leaves the step at 0, so without a new extreme the next bar does not move",
     [] {
         return Series{Bar(15.0f, 20.0f, 10.0f), Bar(15.0f, 19.0f, 12.0f), Bar(15.0f, 18.0f, 11.0f)};
     },
     [](const Series& s) {
         EXPECT_EQ(s[1].sarTrend, 1);
         EXPECT_EQ(s[1].sarStep, 0.0f);
         // With step 0 the move is 10 + (20 - 10) * 0 = 10. Bar 2's high of 18 is under the
         // extreme of 20, so the step is not raised.
         EXPECT_EQ(s[2].sar, 10.0);
         EXPECT_EQ(s[2].sarStep, 0.0f);
         EXPECT_EQ(s[2].sarExtreme, 20.0f);
         EXPECT_FALSE(s[2].sarFlip);
     }},
    {"breakout: above or below the three closes before, else carried",
     [] {
         return Closes({10, 11, 12, 13, 12.5f, 12.5f, 9, 10, 10});
     },
     [](const Series& s) {
         // Bars 1 and 2 compare with the closes there are. Bar 4 (12.5 against 11, 12, 13) lies
         // inside and carries the 1; bar 6 (9 against 13, 12.5, 12.5) turns to -1; bars 7 and 8
         // lie inside again.
         const int32_t expected[] = {0, 1, 1, 1, 1, 1, -1, -1, -1};
         for (size_t i = 0; i < s.size(); ++i)
             EXPECT_EQ(s[i].breakout, expected[i]) << i;
     }},
    {"bias20: 0 while there is no 20-bar average, then percent from it",
     [] {
         Series s;
         for (int i = 0; i < 20; ++i)
             s.push_back(Bar(i == 19 ? 29.0f : 10.0f, 30.0f, 10.0f));
         return s;
     },
     [](const Series& s) {
         EXPECT_EQ(s[18].bias20, 0.0f);
         // Dividing by the missing average, still 0, would give an infinity here.
         EXPECT_TRUE(std::isfinite(s[0].bias20));
         // (19 * 10 + 29) / 20 = 10.95, and the close of 29 lies about 164.8 percent above it.
         EXPECT_FLOAT_EQ(s[19].sma20, 10.95f);
         EXPECT_FLOAT_EQ(s[19].bias20, (29.0f - 10.95f) / 10.95f * 100.0f);
     }},
};

TEST(IndicatorKitTest, EdgeCases) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        Series series = c.bars();
        ComputeIndicatorSeries(series);
        c.check(series);
    }
}

TEST(IndicatorKitTest, FewerThanTwoBarsChangeNothing) {
    IndicatorBar bar = Bar(10.0f, 11.0f, 9.0f, 5);
    // Values other than 0, so that a cell reset or seeded by either call shows up in the
    // comparison.
    bar.ema5 = bar.keltnerMidState = bar.sarStep = 3.0f;
    bar.sar = 4.0;
    for (Series series : {Series{}, Series{bar}}) {
        const Series before = series;
        ComputeIndicatorSeries(series);
        EXPECT_EQ(series, before);
        UpdateLastBarIndicators(series);
        EXPECT_EQ(series, before);
    }
}

TEST(IndicatorKitTest, BuildingBlocksGuardZeroDivisorsAndIndicesOutsideTheSeries) {
    Series series = Closes({1, 2, 3});
    // Index 5 lies past the three bars; the next call has a valid index but a period of 0.
    EXPECT_EQ(IndicatorSma(series, 5, 2), 0.0f);
    EXPECT_EQ(IndicatorSma(series, 2, 0), 0.0f);
    EXPECT_EQ(IndicatorEmaClose(series, -1, 5), 0.0f);
    EXPECT_FLOAT_EQ(IndicatorEmaClose(series, 1, 7), 2.0f * 0.25f);  // no cell for 7: from 0
    EXPECT_EQ(IndicatorRsi(series, 2, {}, 0).rsi, 0.0f);
    MacdState state{1.0f, 2.0f, 3.0f};
    IndicatorMacd(Series{}, 0, state, 12, 26, 9);
    EXPECT_EQ(state.fast, 1.0f);
    EXPECT_EQ(IndicatorDirectionalIndex({1.0f, 2.0f}, 0.0f).plus, 0.0f);
    EXPECT_EQ(IndicatorDx({0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(IndicatorAverageCost(series, 2, 0), 0.0f);
    // These two calls have no result to compare. Indices 7 and 9 lie past the last bar, so the
    // test only asks that they return.
    IndicatorAdx(series, 7, 14, 1.0f, {1.0f, 0.0f});
    IndicatorSar(series, 9, 0.02f, 0.2f);
    EXPECT_EQ(IndicatorKeltner(series, 3, 1.0f).middle, 0.0f);
}

TEST(IndicatorKitTest, SarFactorNeverPassesItsMaximum) {
    Series series = SeededSeries(600, 7);
    ComputeIndicatorSeries(series);
    int flips = 0;
    for (const IndicatorBar& bar : series) {
        // Ten new extremes at 0.02 each reach the maximum. The bound has no tolerance, so a float
        // sum that rounds to just above 0.2f fails.
        EXPECT_LE(bar.sarStep, 0.2f);
        flips += bar.sarFlip;
    }
    // Without enough turns in the walk the bound above would say little about steps that restart.
    EXPECT_GT(flips, 10);
}

// ---- Against numpy and pandas ----

TEST(IndicatorKitTest, SeededSeriesMatchesNumpyAndPandas) {
    if (!passreference::Present())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    Series series = SeededSeries(600, 20240611);
    testsupport::ScopedTempDir folder;
    // Written before ComputeIndicatorSeries runs, so the script gets bars with empty indicator
    // cells and has to work out its own values.
    passreference::WriteBars(folder.File("bars.csv"), series);
    ASSERT_EQ(passreference::RunScript("tests/screens/stock/indicator_reference.py", folder.File("bars.csv"),
                                       folder.File("reference.csv")),
              "");
    const auto reference = passreference::ReadRows(folder.File("reference.csv"));
    // An assertion, because the comparison below pairs the rows with the bars one to one.
    ASSERT_EQ(reference.size(), series.size());

    ComputeIndicatorSeries(series);

    float price = 0.0f;
    float volume = 0.0f;
    // Sets the two sizes the tolerances are scaled by: at a price level of 100, an allowance of
    // 5e-6 is 0.0005.
    passreference::Levels(series, price, volume);
    // Tolerances relative to each value's size: the price level, the volume level, or 100 for the
    // oscillators. A float keeps about 6e-8 of a value and loses some of that at every sum or recursive step;
    // each allowance sits about ten times above what this walk shows, and a wrong window, seed or weight
    // misses it by orders of magnitude.
    passreference::ExpectCellsNear(
        series, reference,
        {
            {{"sma5", "sma10", "sma20", "sma60", "sma120", "sma240"},
             price,
             5e-6},  // sums of up to 240 closes
            {{"volSma5", "volSma10", "volSma20", "volSma60", "volSma120", "volSma240"}, volume, 1e-6},
            {{"ema5", "ema10", "ema20", "ema23", "ema60", "ema120", "ema240"},
             price,
             4e-6},  // 240: ~120 roundings
            {{"macdFast", "macdSlow", "macdSignalState", "macd", "osc"}, price, 2e-6},
            {{"bollUpper1", "bollLower1", "bollUpper2", "bollLower2"}, price, 3e-6},
            {{"atr10", "atr14", "plusDm14", "minusDm14", "keltnerMid", "keltnerUpper", "keltnerLower"},
             price,
             2e-6},
            {{"averageCost1", "averageCost2", "averageCost3"},
             price,
             3e-7},                                                         // double sums, one float rounding
            {{"rsiUp5", "rsiDown5", "rsiUp10", "rsiDown10"}, price, 2e-8},  // moves of about 1 % of the price
            {{"rsi5", "rsi10", "k9", "d9", "plusDi14", "minusDi14", "adx14"}, 100.0f, 2e-6},
            {{"bias20"}, 100.0f, 2e-6},
        });
}

// ---- The newest bar updated in place ----

TEST(IndicatorKitTest, UpdatedNewestBarAgainstAFullRunOverTheSameBars) {
    struct Case {
        const char* name;
        int32_t bars;
        bool append;
        std::set<std::string> differing;  // the cells where the two runs part, as their steps say
    } cases[] = {
        {"600 bars, a quote merged into the newest", 600, false, {}},
        {"600 bars, a bar appended", 600, true, {}},
        {"2 bars, a quote merged", 2, false, {}},
        // Short chains too: a second full run starts the Keltner line from the seed the first one left.
        {"3 bars, a bar appended", 3, true, {}},
        {"30 bars, a quote merged", 30, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Series series = SeededSeries(c.bars, 99);
        // The update relies on what a full run left in the earlier bars, so this has to come
        // before the newest bar is changed or appended.
        ComputeIndicatorSeries(series);
        if (c.append) {
            // The appended bar gaps up, its low 1 percent above the last close, and its indicator
            // cells are all still 0.
            IndicatorBar bar = Bar(series.back().close * 1.02f, series.back().close * 1.03f,
                                   series.back().close * 1.01f, 300);
            bar.amount = 300 * 1000.0 * bar.close;
            bar.costWeight1 = bar.costWeight2 = bar.costWeight3 = 5;
            series.push_back(bar);
        } else {
            IndicatorBar& bar = series.back();
            bar.close *= 0.97f;
            // The close has only fallen, so the low may have to follow it while the high still
            // holds.
            bar.low = std::min(bar.low, bar.close);
            // Counted from the base figures, which stay as they are, so a further quote would
            // replace this one's 250 lots and not add to them.
            bar.volume = bar.baseVolume + 250;
            bar.amount = bar.baseAmount + 250 * 1000.0 * bar.close;
        }
        // Copied before the update, so both runs start from the same cells. In the merged cases
        // the newest bar still holds the results from before the quote, and neither run may build
        // on them.
        Series full = series;
        UpdateLastBarIndicators(series);
        ComputeIndicatorSeries(full);
        // Only the newest bar is compared, cell by cell; an empty set means the two runs agree on
        // all cells compared.
        EXPECT_EQ(passreference::DifferingCells(series.back(), full.back()), c.differing);
    }
}

}  // namespace
