// The K-line analysis panel's indicator pass against numpy and pandas, the newest bar's pass against a full
// pass over the same bars, and the value window's ranges, volume top and price-volume profile.
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/IndicatorPassReference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "support/TestSupport.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuiindicatorstest {
using namespace klinetest;

namespace {

// The pass and the window on the panel opened as its frame opens it.
class AnalyseKUIIndicatorsTest : public PanelFixture {};

}  // namespace

// Checks the full pass against an independent calculation. The bars go out as CSV, a Python script
// writes its results to a second CSV, and the same bars then go through ComputeIndicators and are
// compared row by row within a tolerance.
TEST_F(AnalyseKUIIndicatorsTest, ThePassOverThreeHundredBarsMatchesNumpyAndPandas) {
    // GTEST_SKIP returns from the test body, so without the Python packages no panel is opened;
    // TearDown allows for the null pointer.
    if (!passreference::Present())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    OpenPanel();
    panel->bars_ = passreference::Walk300();
    testsupport::ScopedTempDir folder;
    passreference::WriteBars(folder.File("bars.csv"), panel->bars_);
    // Run reports success as an empty string. This is an ASSERT because the rows read next come
    // from the file the script writes.
    ASSERT_EQ(passreference::Run("kline_reference.py", folder.File("bars.csv"), folder.File("reference.csv")),
              "");
    const auto reference = passreference::ReadRows(folder.File("reference.csv"));

    panel->ComputeIndicators();

    passreference::ExpectPassNearReference(panel->bars_, reference);
}

// Each case runs the full pass, merges a live quote that recalculates only the newest bar, then
// repeats the full pass on a copy of the merged series. The last bars of both must agree, down to
// series too short for a 5-bar mean.
TEST_F(AnalyseKUIIndicatorsTest, TheNewestBarsPassAfterALiveQuoteMatchesAFullPassOverTheSameBars) {
    OpenPanel();
    const struct {
        const char* name;
        size_t bars;
        bool append;  // a new trading day, else today's bar updated
        // Cells allowed to differ between the two passes. The set is empty in all six cases, so a
        // newest-bar pass that departs in one cell fails.
        std::set<std::string> differing;
    } cases[] = {
        {"300 bars, today's bar updated", 300, false, {}},
        {"300 bars, a new day appended", 300, true, {}},
        {"3 bars, a new day appended", 3, true, {}},
        {"5 bars, today's bar updated", 5, false, {}},
        {"1 bar, a new day appended", 1, true, {}},
        {"1 bar, today's bar updated", 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh walk for each case, since the merge changes the last bar or adds one.
        std::vector<IndicatorBar> fixture = passreference::Walk300();
        fixture.resize(c.bars);
        panel->barMode_ = periods::kLongRowDay;
        panel->bars_ = fixture;
        // The quote below is dated 2 January 2026. A last bar of that date is updated in place,
        // while one of the day before gets a new bar after it.
        panel->bars_.back().pickDate = c.append ? "2026/01/01" : "2026/01/02";
        // Gives the earlier bars their indicator values before the merge, so that the newest bar's
        // pass has finished predecessors to build on.
        panel->ComputeIndicators();
        const float last = panel->bars_.back().close;
        char match[96];
        // Fields in the order Quote describes. With a last close of 100 the match is at 103.00 and
        // the day opened at 99.00; the high and low below become 105.00 and 97.00, so the low,
        // open, match and high stay in a possible order.
        std::snprintf(match, sizeof match, "%.2f,1,%d,%.2f,20260102103000,0,0", last * 1.03, 51234, last * 0.99);
        char highLow[64];
        std::snprintf(highLow, sizeof highLow, "%.2f,%.2f", last * 1.05, last * 0.97);
        Quote(match, highLow);
        panel->MergeLiveQuote();  // runs the newest bar's pass
        ASSERT_EQ(panel->bars_.size(), c.bars + (c.append ? 1 : 0));
        // The bar takes the day volume of 51234, not the single match's volume of 1.
        EXPECT_EQ(panel->bars_.back().volume, 51234);
        std::vector<IndicatorBar> full = panel->bars_;
        // ComputeIndicators works on bars_, so the merged result is parked in `full` while the
        // copy is recalculated in the panel. The second swap puts them back: the panel then holds
        // the newest-bar result and `full` the full pass.
        std::swap(full, panel->bars_);
        panel->ComputeIndicators();
        std::swap(full, panel->bars_);
        EXPECT_EQ(passreference::DifferingCells(panel->bars_.back(), full.back()), c.differing);
    }
}

// With no bar before it, an exponential average starts at the bar's own price. The chosen prices
// give values a float holds exactly, so exact comparison is sound.
TEST_F(AnalyseKUIIndicatorsTest, ANewlyListedStocksOneBarHasItsAveragesAtItsPrices) {
    OpenPanel();
    IndicatorBar only;
    only.open = 9.0f;
    only.high = 13.0f;
    only.low = 8.0f;
    only.close = 10.0f;
    only.volume = 100;
    panel->bars_ = {only};
    panel->ComputeIndicators();
    const IndicatorBar& bar = panel->bars_[0];
    for (float ema : {bar.ema5, bar.ema10, bar.ema20, bar.ema60, bar.ema120, bar.ema240, bar.ema23})
        EXPECT_EQ(ema, 10.0f);
    // The weighted price (2 x 10 + 13 + 8) / 4 is both MACD averages; their difference, and so the signal, 0.
    EXPECT_EQ(bar.macdFast, 10.25f);
    EXPECT_EQ(bar.macdSlow, 10.25f);
    EXPECT_EQ(bar.macdSignalState, 0.0f);
    // A 5-bar mean needs five bars, so it stays 0, and the bias, which is measured against that
    // mean, stays 0 with it.
    EXPECT_EQ(bar.sma5, 0.0f);
    EXPECT_EQ(bar.bias5, 0.0f);
}

// Four bars are one short of the first 5-bar mean, so even the last one must stay at 0, while the
// exponential averages already run from the first bar.
TEST_F(AnalyseKUIIndicatorsTest, FewBarsLeaveTheMeansAndTheBiasAtZero) {
    OpenPanel();
    panel->bars_ = passreference::Walk300();
    panel->bars_.resize(4);
    panel->ComputeIndicators();
    for (const IndicatorBar& bar : panel->bars_) {
        EXPECT_EQ(bar.sma5, 0.0f);
        EXPECT_EQ(bar.bias5, 0.0f);
    }
    EXPECT_FLOAT_EQ(panel->bars_[0].ema5, panel->bars_[0].close);
}

TEST_F(AnalyseKUIIndicatorsTest, TheValueWindowFollowsTheVisibleBarsAndTheOverlaysThatAreOn) {
    OpenPanel();  // day mode: every box is in the row
    using Check = AnalyseKUI::CheckBox;
    const struct {
        const char* name;
        int32_t mode;
        std::vector<Check> ticked;
        std::function<void(std::vector<IndicatorBar>&)> bars;
        std::function<void(const PanelProbe&)> check;
    } cases[] = {
        {"lows and highs from 90 to 110, no overlay: 115 to 85 in six labels",
         periods::kLongRowDay,
         {},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
         },
         [](const PanelProbe& p) {
             // The span of 30 is centred on 100, the middle of 90 and 110, and leaves room above
             // and below the candles.
             EXPECT_FLOAT_EQ(p.priceTop_, 115.0f);
             EXPECT_FLOAT_EQ(p.priceBottom_, 85.0f);
             EXPECT_EQ(p.highestSlot_, 0);
             EXPECT_EQ(p.lowestSlot_, 1);
             ASSERT_EQ(p.priceLabels_.size(), 6u);
             EXPECT_EQ(p.priceLabels_[0].text, "115.0");
             EXPECT_EQ(p.priceLabels_[5].text, "85.0");
             // y grows downwards, so the highest price label sits at 0 and the lowest at the
             // panel's height.
             EXPECT_EQ(p.priceLabels_[0].y, 0);
             EXPECT_EQ(p.priceLabels_[5].y, p.chartPanel_->height);
         }},
        {"the second band widens the range; its zeros do not",
         periods::kLongRowDay,
         {AnalyseKUI::kBoll2Check},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
             // Only this one value of the band is set. If the zeros left in the others counted as
             // prices, the bottom would fall towards 0 instead of stopping at 80.
             bars[1].bollUpper2 = 120.0f;
         },
         [](const PanelProbe& p) {
             EXPECT_FLOAT_EQ(p.priceTop_, 130.0f);  // 90 to 120: 1.1 x 30 below 50, step 10, span 50
             EXPECT_FLOAT_EQ(p.priceBottom_, 80.0f);
         }},
        {"a cost box the week row does not hold is off",
         periods::kLongRowWeek,
         {AnalyseKUI::kMainforceCheck},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
             // If the box counted, 300 would push the top far above the 115 expected from the
             // candles alone.
             bars[0].screenFigure1 = 300.0f;
         },
         [](const PanelProbe& p) { EXPECT_FLOAT_EQ(p.priceTop_, 115.0f); }},
        {"largest volume 850",
         periods::kLongRowDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 850)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 900); }},
        {"largest volume 1000",
         periods::kLongRowDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 1000)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 2000); }},
        {"largest volume 12345",
         periods::kLongRowDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 12345)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 13000); }},
        {"the short averages raise the volume top",
         periods::kLongRowDay,
         {AnalyseKUI::kShortCheck},
         [](auto& bars) {
             bars = {Bar(10, 11, 9, 10, 850)};
             // The volume of 850 alone gives a top of 900. The larger average takes over, and
             // 1500.7 goes up to the next thousand, 2000.
             bars[0].volSma10 = 1500.7f;
         },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 2000); }},
        {"a profile of three pairs across two tiers",
         periods::kLongRowDay,
         {AnalyseKUI::kVolumeCheck},
         [](auto& bars) {
             bars = {Bar(10, 10.05f, 9.99f, 10, 600)};
             // Price and volume pairs, highest price first; the levels are expected lowest first.
             bars[0].points = {{10.05f, 300.0f}, {10.00f, 200.0f}, {9.99f, 100.0f}};
         },
         [](const PanelProbe& p) {
             ASSERT_EQ(p.priceLevels_.size(), 3u);
             const struct {
                 float price;
                 // The step is in hundredths of the price: the level at 9.99 reaches up to 10.00,
                 // and from 10.00 on a level is 0.05 high.
                 int32_t step, volume;
             } levels[] = {{9.99f, 1, 100}, {10.00f, 5, 200}, {10.05f, 5, 300}};
             for (size_t i = 0; i < 3; ++i) {
                 EXPECT_NEAR(p.priceLevels_[i].price, levels[i].price, 1e-4);
                 EXPECT_EQ(p.priceLevels_[i].step, levels[i].step);
                 EXPECT_EQ(p.priceLevels_[i].volume, levels[i].volume);
                 EXPECT_FALSE(p.priceLevels_[i].hovered);
             }
             // The largest single level, not the sum of 600.
             EXPECT_EQ(p.profileMaxVolume_, 300);
         }},
        {"a profile with its box off",
         periods::kLongRowDay,
         {},
         [](auto& bars) {
             bars = {Bar(10, 10.05f, 9.99f, 10, 600)};
             // The bar does carry a pair, so the empty profile comes from the box being off and
             // not from missing data.
             bars[0].points = {{10.05f, 300.0f}};
         },
         [](const PanelProbe& p) {
             EXPECT_TRUE(p.priceLevels_.empty());
             EXPECT_EQ(p.profileMaxVolume_, 0);
         }},
        {"pane ranges follow the data; KD stays 20 to 80",
         periods::kLongRowDay,
         {},
         [](auto& bars) {
             bars = {Bar(10, 11, 9, 10, 100), Bar(10, 11, 9, 10, 0), Bar(10, 11, 9, 10, 100)};
             bars[0].rsi5 = 30.0f, bars[0].rsi10 = 55.0f, bars[2].rsi5 = 71.5f;
             bars[0].macd = 0.4f, bars[0].osc = -1.5f;  // DIF -1.1
             bars[0].screenCount7 = 7;  // 7 % of the volume
             bars[1].screenCount7 = 5;  // no volume: no share
             // The larger size wins whatever its sign: -1234 outweighs 99 and gives a range of
             // 1234 either side of 0.
             bars[0].screenCount1 = -1234, bars[2].screenCount1 = 99;
             bars[0].sma5 = 10.0f, bars[0].bias5 = 2.5f;
             bars[1].bias5 = -150.0f;  // no 5-bar mean: out of the range
         },
         [](const PanelProbe& p) {
             EXPECT_FLOAT_EQ(p.rsiTop_, 71.5f);
             // The lowest RSI set is 30; the values left at 0 still count here and take the bottom
             // to 0.
             EXPECT_FLOAT_EQ(p.rsiBottom_, 0.0f);
             EXPECT_FLOAT_EQ(p.kdTop_, 80.0f);
             EXPECT_FLOAT_EQ(p.kdBottom_, 20.0f);
             // 0.4 + (-1.5) gives a DIF of -1.1, whose size is mirrored about 0. The osc of -1.5
             // is larger but does not widen the range.
             EXPECT_FLOAT_EQ(p.macdTop_, 1.1f);
             EXPECT_FLOAT_EQ(p.macdBottom_, -1.1f);
             // The largest count, 7, plus one. The ratio's top of 10 comes from the first bar's 7
             // / 100; the bar without volume is left out, as its share would divide by 0.
             EXPECT_EQ(p.candleFigureTop_, 8);
             EXPECT_EQ(p.candleRatioTop_, 10);
             EXPECT_EQ(p.corporate1Top_, 1234);
             EXPECT_EQ(p.corporate1Bottom_, -1234);
             EXPECT_FLOAT_EQ(p.biasTop_, 3.0f);  // 2.5, whole part and one; -150 would make it 151
             EXPECT_FLOAT_EQ(p.biasBottom_, -3.0f);
             // With nothing to take in, the pair stays inverted, top below bottom.
             EXPECT_FLOAT_EQ(p.dmiTop_, -999999.0f);  // no positive DMI value in view
             EXPECT_FLOAT_EQ(p.dmiBottom_, 999999.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode comes first because it decides which boxes are in the row, and the bars are
        // filled afterwards, replacing whatever the switch left in the series.
        panel->SelectBarMode(panel->dateTimeButtons_[static_cast<size_t>(c.mode)], VCEventArgs{});
        // The cases share one panel, so ticks from the case before must be cleared.
        for (int32_t k = 0; k < AnalyseKUI::kCheckBoxCount; ++k)
            panel->Tick(static_cast<Check>(k), false);
        for (Check which : c.ticked)
            panel->Tick(which, true);
        c.bars(panel->bars_);
        // Needs the bars in place: it divides the chart's width by their count, which must not be
        // 0. UpdateView then works out the ranges for that window.
        panel->ShowAll();
        panel->UpdateView();
        c.check(*panel);
    }
}

}  // namespace analysekuiindicatorstest
