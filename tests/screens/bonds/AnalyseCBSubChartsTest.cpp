// The bond panels' sub-chart ranges over a window of bars, the bond's averages, the quote line's change
// piece and the indicator legends, with the words of the text table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/bonds/BondChartPane.h"
#include "screens/bonds/BondSubCharts.h"

namespace analysecbsubchartstest {
namespace {

// Hand-built bars go straight into the range, average, quote line and legend functions, with no
// panel or window involved. A range case fills three zeroed bars, turns them into a window of
// pointers and checks the computed ranges, so each expected figure comes from the few cells the
// case sets. The text cases build their expected strings through the same text table as the code
// under test, so they hold whatever the table's wording is. That table has to be loaded before any
// of these strings is made, which is why only the text cases use a fixture.
template <class... Args>
std::string Text(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

// The table is loaded once for the suite, because its tests only read from it. A test that calls
// Text belongs on this fixture and not in a plain TEST.
class BondSubChartTextTest : public testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

// The window holds pointers into the caller's vector, in the same order, so that vector must
// outlive the window and must not grow while it is in use. No slot is null here; a test that wants
// a left-out slot sets it to null afterwards.
std::vector<const BondIndicatorBar*> WindowOf(const std::vector<BondIndicatorBar>& bars) {
    std::vector<const BondIndicatorBar*> window;
    for (const BondIndicatorBar& bar : bars)
        window.push_back(&bar);
    return window;
}

// One row of the range table. A case writes only the cells it is about, so whatever else its check
// looks at was computed from zeros.
struct RangeCase {
    const char* name;
    std::function<void(std::vector<BondIndicatorBar>&)> fill;  // three bars, all cells 0 before
    std::function<void(const BondSubChartRanges&)> check;
};

TEST(BondSubChartRanges, FollowTheWindowsValues) {
    const RangeCase cases[] = {
        {"largest volume 999 tops at 1000",
         [](auto& bars) { bars[1].volume = 999, bars[2].bondVolume = 999; },
         [](const BondSubChartRanges& r) {
             // The top lies strictly above the largest volume: 999 still fits under 1000, while
             // 1000 itself, in the next case, needs the step up to 2000. Stock and bond volume are
             // ranged apart, which is why each case puts them on different bars.
             EXPECT_EQ(r.volumeMax, 1000);
             EXPECT_EQ(r.bondVolumeMax, 1000);
         }},
        {"largest volume 1000 tops at 2000",
         [](auto& bars) { bars[0].volume = 1000, bars[1].bondVolume = 1000; },
         [](const BondSubChartRanges& r) {
             EXPECT_EQ(r.volumeMax, 2000);
             EXPECT_EQ(r.bondVolumeMax, 2000);
         }},
        {"no volume still tops at 100", [](auto&) {},
         [](const BondSubChartRanges& r) {
             // With every volume 0 the range keeps a floor of 100, so its height is not zero.
             EXPECT_EQ(r.volumeMax, 100);
             EXPECT_EQ(r.bondVolumeMax, 100);
         }},
        {"histograms all 0 are flat", [](auto&) {},
         [](const BondSubChartRanges& r) {
             // These are the six figures ranged evenly about 0. Figures 6 and 7 are left out
             // because their range starts at 0 and has its own rounding.
             for (const BondFigureRange& f : {r.corporate1, r.corporate2, r.corporate3, r.corporate4,
                                              r.indicatorFigure, r.corporateNet}) {
                 EXPECT_EQ(f.max, 0);
                 EXPECT_EQ(f.min, 0);
             }
         }},
        {"a histogram's range is symmetric about its largest size either way",
         [](auto& bars) {
             // The sizes are compared without their signs: 7 from -7 beats 3, so the range is -7
             // to 7 although no bar reaches 7.
             bars[0].screenCount2 = 3, bars[1].screenCount2 = -7;
             bars[2].corporateNet = std::numeric_limits<int32_t>::min();
         },
         [](const BondSubChartRanges& r) {
             EXPECT_EQ(r.corporate2.max, 7);
             EXPECT_EQ(r.corporate2.min, -7);
             // The size of the most negative int does not fit an int: held at the largest.
             EXPECT_EQ(r.corporateNet.max, std::numeric_limits<int32_t>::max());
             // The lower end is the negated upper end, -2147483647, and so one above the value in
             // the bar. That keeps the range symmetric.
             EXPECT_EQ(r.corporateNet.min, -std::numeric_limits<int32_t>::max());
         }},
        {"bias within 0.4 ranges 1 either side",
         [](auto& bars) { bars[0].bias5 = 0.4f, bars[1].bias5 = -0.39f, bars[2].bias5 = 0.1f; },
         [](const BondSubChartRanges& r) { EXPECT_EQ(r.biasMax, 1.0f); }},
        {"an odd largest corporate figure 6 of 7 rounds up to 8, an even 6 stays",
         [](auto& bars) { bars[0].screenCount6 = 7, bars[1].screenCount6 = 2, bars[2].screenCount7 = 6; },
         [](const BondSubChartRanges& r) {
             // Only the largest value counts, so the 2 on the second bar has no effect, and the
             // lower end is 0 instead of -8.
             EXPECT_EQ(r.corporatePeak6.max, 8);
             EXPECT_EQ(r.corporatePeak6.min, 0);
             EXPECT_EQ(r.corporatePeak7.max, 6);
         }},
        {"KD is fixed at 80 and 20 whatever its values",
         [](auto& bars) { bars[0].k9 = 95.0f, bars[1].d9 = 5.0f; },
         [](const BondSubChartRanges& r) {
             EXPECT_EQ(r.overbought, 80.0f);
             EXPECT_EQ(r.oversold, 20.0f);
         }},
        {"the bond range holds its own high 100.9 and low 100.1",
         [](auto& bars) {
             bars[0].bondHigh = 100.5f, bars[0].bondLow = 100.3f;
             bars[1].bondHigh = 100.9f, bars[1].bondLow = 100.1f;
             // This bar repeats the high and low of the one before, so the indices checked below
             // show which of two equal bars is reported.
             bars[2].bondHigh = 100.9f, bars[2].bondLow = 100.1f;  // ties keep the first
         },
         [](const BondSubChartRanges& r) {
             ASSERT_TRUE(r.bondRanged);
             // The first two checks state the rule that the range must contain the bond's prices;
             // the two after them pin the values, 100.9 going up to 101 and 100.1 down to 100.
             EXPECT_GE(r.bondMax, 100.9f);
             EXPECT_LE(r.bondMin, 100.1f);
             EXPECT_FLOAT_EQ(r.bondMax, 101.0f);
             EXPECT_FLOAT_EQ(r.bondMin, 100.0f);
             EXPECT_EQ(r.bondHighestBar, 1);
             EXPECT_EQ(r.bondLowestBar, 1);
         }},
        {"no bond data gives no bond range", [](auto& bars) { bars[1].bondClose = 0.0f; },
         [](const BondSubChartRanges& r) {
             EXPECT_FALSE(r.bondRanged);
             // Index 0 is also a valid slot, so these indices mean something only when bondRanged
             // is true.
             EXPECT_EQ(r.bondHighestBar, 0);
             EXPECT_EQ(r.bondLowestBar, 0);
         }},
        {"MACD takes the signal and DIF lines, DMI only values above 0, values not finite none",
         [](auto& bars) {
             // DIF is the signal plus the histogram, 1 + -3 = -2, and its size 2 beats the
             // signal's 1.5. The histogram's own 3 must not count, or the maximum would be 3.
             bars[0].macd = 1.0f, bars[0].osc = -3.0f;  // DIF -2
             bars[1].macd = 1.5f;
             bars[2].macd = std::nanf("");
             bars[0].plusDi14 = 30.0f, bars[1].minusDi14 = 12.0f, bars[2].adx14 = -4.0f;
             bars[1].rsi5 = 70.0f, bars[2].rsi10 = std::numeric_limits<float>::infinity();
         },
         [](const BondSubChartRanges& r) {
             EXPECT_EQ(r.macdMax, 2.0f);
             EXPECT_EQ(r.dmiMax, 30.0f);
             // The cells left at 0 and the -4 are passed over; otherwise the minimum would be 0 or
             // -4 instead of 12.
             EXPECT_EQ(r.dmiMin, 12.0f);
             EXPECT_EQ(r.rsiMax, 70.0f);
             // Unlike DMI, RSI accepts 0 as a value, so the untouched cells give the minimum. The
             // infinity is dropped and leaves 70 as the maximum.
             EXPECT_EQ(r.rsiMin, 0.0f);
         }},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh bars for each case, so no cell set by one case leaks into the next.
        std::vector<BondIndicatorBar> bars(3);
        c.fill(bars);
        c.check(ComputeBondSubChartRanges(WindowOf(bars)));
    }
}

TEST(BondSubChartRanges, LeaveOutTheSlotsOutsideTheChart) {
    std::vector<BondIndicatorBar> bars(3);
    // This first bar would dominate both the volume and the bond range if it were counted, so its
    // absence shows in every check below.
    bars[0].volume = 5000;
    bars[0].bondHigh = 200.0f, bars[0].bondLow = 190.0f;
    bars[2].bondHigh = 101.0f, bars[2].bondLow = 100.0f;
    std::vector<const BondIndicatorBar*> window = WindowOf(bars);
    // A null pointer marks a slot with no bar to draw, and the range code has to step over it.
    window[0] = nullptr;
    const BondSubChartRanges r = ComputeBondSubChartRanges(window);
    EXPECT_EQ(r.volumeMax, 100);
    EXPECT_EQ(r.bondHighestBar, 2);  // the slot's place in the window, left-out slots counted
    EXPECT_LT(r.bondMax, 190.0f);

    // A window of no bars keeps the starting values: ranges far wider than any figure.
    const BondSubChartRanges none = ComputeBondSubChartRanges({});
    EXPECT_EQ(none.corporate1.max, 999999);
    EXPECT_EQ(none.biasMax, 101.0f);
    // The wide starting values are not a usable bond range, and bondRanged tells a caller so.
    EXPECT_FALSE(none.bondRanged);
}

TEST(BondSubChartRanges, BondAveragesNeedEveryDayOfTheirPeriod) {
    // 26 days leave room for a full 20-day period after the gap on day 3. Day i closes at 100 + i,
    // which makes the averages easy to work out.
    std::vector<BondIndicatorBar> bars(26);
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i].bondClose = 100.0f + static_cast<float>(i);
    bars[3].bondClose = 0.0f;  // a day without the bond's row
    FillBondAverages(bars);
    EXPECT_EQ(bars[7].bondAverage5, 0.0f);  // days 3 .. 7 include the gap
    // Days 4 to 8 close at 104 to 108, mean 106. This is the first 5-day period clear of the gap.
    EXPECT_FLOAT_EQ(bars[8].bondAverage5, 106.0f);
    EXPECT_EQ(bars[12].bondAverage10, 0.0f);
    // Days 4 to 13 close at 104 to 113, mean 108.5; one day earlier the period still reaches back
    // to day 3 and gives 0.
    EXPECT_FLOAT_EQ(bars[13].bondAverage10, 108.5f);
    EXPECT_EQ(bars[22].bondAverage20, 0.0f);
    // Days 4 to 23 close at 104 to 123, mean 113.5.
    EXPECT_FLOAT_EQ(bars[23].bondAverage20, 113.5f);
    // Within the bond's own prices, the averages widen its range.
    bars[25].bondHigh = bars[25].bondLow = 125.0f;
    const std::vector<const BondIndicatorBar*> window{&bars[25]};
    // The bond's high and low are both 125, but its 20-day average over days 6 to 25 is 115.5. The
    // lower end must reach down to that, or the average's line would leave the chart.
    EXPECT_LE(ComputeBondSubChartRanges(window).bondMin, bars[25].bondAverage20);
}

// The two panels order their buttons differently: button 0 is the bond's candles in one and the
// volume in the other. An index past either end, 15 or -1 here, gives kNone.
TEST(BondSubChartRanges, IndicatorButtonsNameTheirSubCharts) {
    EXPECT_EQ(AnalysisSubChart(0), BondSubChart::kBondCandles);
    EXPECT_EQ(AnalysisSubChart(7), BondSubChart::kKd);
    EXPECT_EQ(AnalysisSubChart(14), BondSubChart::kCorporateNet);
    EXPECT_EQ(AnalysisSubChart(15), BondSubChart::kNone);
    EXPECT_EQ(InductionSubChart(0), BondSubChart::kVolume);
    EXPECT_EQ(InductionSubChart(6), BondSubChart::kCorporate6);
    EXPECT_EQ(InductionSubChart(13), BondSubChart::kBreakout);
    EXPECT_EQ(InductionSubChart(-1), BondSubChart::kNone);
}

// A flat bar whose averages stay at 0, so a quote line made from it has no average pieces unless
// the test sets some.
BondIndicatorBar Bar(float close) {
    BondIndicatorBar bar;
    bar.shortDate = "03/05";
    bar.open = bar.high = bar.low = bar.close = close;
    return bar;
}

TEST_F(BondSubChartTextTest, QuoteLineShowsTheChangeAgainstThePreviousClose) {
    struct Case {
        const char* name;
        float close;
        float previousClose;
        // When false, a null pointer is passed for the bar before and previousClose goes unused.
        bool withPrevious;
        std::string piece;  // empty: no change piece at all
    };
    const std::string up = Text(1), down = Text(2);
    const Case cases[] = {
        {"a rise", 41.0f, 40.0f, true, "<font color=\"#e13b3b\">+1.00(+2.50%)" + up + "</font> "},
        {"a fall", 39.5f, 40.0f, true, "<font color=\"#31a931\">-0.50(-1.25%)" + down + "</font> "},
        {"unchanged", 40.0f, 40.0f, true, "<font color=\"#ffffff\">0.00(0.00%)</font> "},
        {"over a previous close of 0", 40.0f, 0.0f, true, ""},
        {"without a bar before", 40.0f, 0.0f, false, ""},
        {"a close that is not finite", std::numeric_limits<float>::infinity(), 40.0f, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BondIndicatorBar bar = Bar(c.close), previous = Bar(c.previousClose);
        const std::string line = BondQuoteLine(bar, c.withPrevious ? &previous : nullptr);
        // The closing "%)" of the percentage marks a change piece, so its absence shows that the
        // piece was dropped whole and not left half written.
        if (c.piece.empty())
            EXPECT_EQ(line.find("%)"), std::string::npos) << line;
        else
            EXPECT_NE(line.find(c.piece), std::string::npos) << line;
        // This covers the entire line, so an infinite close must not be printed as a price either.
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
}

TEST_F(BondSubChartTextTest, LongChangePieceIsCutAndKeepsItsClosingTag) {
    // The change alone runs to 21 digits before the decimal point, far more than a real quote
    // needs.
    const BondIndicatorBar bar = Bar(3.0e20f), previous = Bar(1.0f);
    const std::string line = BondQuoteLine(bar, &previous);
    const size_t start = line.find("<font color=\"#e13b3b\">+");
    ASSERT_NE(start, std::string::npos) << line;
    const size_t end = line.find("</font> ", start);
    ASSERT_NE(end, std::string::npos) << line;
    // The 8 is the length of the closing tag with its space. Of the 62 characters the opening tag
    // takes 22 and the closing one 8, leaving 32 for the change, so the cut falls in the text and
    // the markup stays balanced.
    EXPECT_EQ(end + 8 - start, 62u) << line.substr(start);
}

TEST_F(BondSubChartTextTest, QuoteLineTakesTheAveragesAboveZero) {
    BondIndicatorBar bar = Bar(41.0f), previous = Bar(40.0f);
    // Both bars need the average, because its mark comes from comparing them: 40.5 against 40.0
    // gives the rising one.
    bar.sma20 = 40.5f, previous.sma20 = 40.0f;
    bar.sma240 = 0.0f;
    const std::string line = BondQuoteLine(bar, &previous);
    EXPECT_NE(line.find(Text(7201, Text(7003), 20, Text(1), 40.5)), std::string::npos) << line;
    EXPECT_EQ(line.find("MA240"), std::string::npos) << line;
    EXPECT_EQ(line.find(Text(7006)), std::string::npos) << line;
}

TEST_F(BondSubChartTextTest, LegendsOfEachSubChart) {
    using S = BondSubChart;
    struct Case {
        const char* name;
        S chart;
        std::function<void(BondIndicatorBar&)> fill;
        // Only the net figure's legend uses the caption. Without one it is empty even at 9, while
        // with one it is shown even at 0.
        std::string caption;
        std::string legend;
    };
    // A count's sign is told by the buy or sell word and the colour, so the number itself is
    // printed without it: -7 reads as sell and 7. For the most negative int that is 2147483648,
    // which needs a type wider than 32 bits.
    const std::string lots = Text(50), buy = Text(52), sell = Text(53);
    const Case cases[] = {
        {"a count at 0 is empty", S::kCorporate1, [](auto&) {}, "", ""},
        {"a count of -7 is a net sell", S::kCorporate2, [](auto& b) { b.screenCount2 = -7; }, "",
         sell + " <font color=\"#31a931\">7</font> " + lots},
        {"a count of 12 is a net buy", S::kCorporate3, [](auto& b) { b.screenCount3 = 12; }, "",
         buy + " <font color=\"#e13b3b\">12</font> " + lots},
        {"the most negative count", S::kCorporate1,
         [](auto& b) { b.screenCount1 = std::numeric_limits<int32_t>::min(); }, "",
         sell + " <font color=\"#31a931\">2147483648</font> " + lots},
        {"figure 4 with its usage", S::kCorporate4, [](auto& b) { b.screenCount4 = 5, b.screenCount5 = 30; },
         "", buy + " <font color=\"#e13b3b\">5</font> " + lots + Text(51, 30)},
        {"figure 4 at 0 leaves its usage out", S::kCorporate4, [](auto& b) { b.screenCount5 = 30; }, "", ""},
        {"the indicator figure at 0 is its label alone", S::kIndicatorFigure, [](auto&) {}, "", Text(297)},
        {"a negative indicator figure", S::kIndicatorFigure, [](auto& b) { b.indicatorFigure = -3; }, "",
         Text(297) + " <font color=\"#31a931\">3</font>"},
        {"the net figure at 0 reads 0 after its caption", S::kCorporateNet, [](auto&) {}, "Net", "Net 0"},
        {"the net figure without a caption", S::kCorporateNet, [](auto& b) { b.corporateNet = 9; }, "", ""},
        {"figure 6 shows also at 0", S::kCorporate6, [](auto&) {}, "", Text(601) + "0" + lots},
        {"figure 7", S::kCorporate7, [](auto& b) { b.screenCount7 = 44; }, "", Text(602) + "44" + lots},
        {"volume", S::kVolume, [](auto& b) { b.volume = 1234; }, "", Text(122, 1234)},
        {"bond volume", S::kBondVolume, [](auto& b) { b.bondVolume = 56; }, "", Text(122, 56)},
        {"no bond close, no bond legend", S::kBondCandles, [](auto& b) { b.bondHigh = 101.0f; }, "", ""},
        {"breakout steps have no legend", S::kBreakout, [](auto& b) { b.breakout = 1; }, "", ""},
        {"bias", S::kBias, [](auto& b) { b.bias5 = -1.5f; }, "",
         Text(296) + " <font color=\"" + Text(7026) + "\">-1.50%</font>"},
        {"bias not finite", S::kBias, [](auto& b) { b.bias5 = std::nanf(""); }, "", ""},
        {"KD without a bar before", S::kKd, [](auto& b) { b.k9 = 81.25f, b.d9 = 70.0f; }, "",
         Text(126, Text(9, 81.25) + Text(3), Text(9, 70.0) + Text(3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BondIndicatorBar bar;
        c.fill(bar);
        // No bar before is passed, so values that carry a mark, such as KD's, get text 3 in place
        // of a rising or falling one.
        EXPECT_EQ(BondLegendText(c.chart, bar, nullptr, c.caption), c.legend);
    }
}

TEST_F(BondSubChartTextTest, LegendMarksCompareWithTheBarBefore) {
    BondIndicatorBar bar, previous;
    bar.macd = 1.0f, bar.osc = 0.5f;            // DIF 1.5
    previous.macd = 1.2f, previous.osc = 0.1f;  // DIF 1.3
    const std::string up = Text(1), down = Text(2);
    // DIF comes first, 1.5 against 1.3 and rising, then the signal, 1.0 against 1.2 and falling,
    // then the histogram, 0.5 against 0.1 and rising. Each mark is decided by its own pair, not by
    // the line as a whole.
    EXPECT_EQ(BondLegendText(BondSubChart::kMacd, bar, &previous, ""),
              Text(125, Text(9, 1.5) + up, Text(9, 1.0) + down, Text(9, 0.5) + up));
    bar.plusDi14 = std::numeric_limits<float>::infinity();
    const std::string dmi = BondLegendText(BondSubChart::kDmi, bar, &previous, "");
    EXPECT_EQ(dmi.find("inf"), std::string::npos) << dmi;

    // The bond's candle line with its averages above 0.
    bar.shortDate = "03/05";
    bar.bondOpen = 100.0f, bar.bondHigh = 102.0f, bar.bondLow = 99.0f, bar.bondClose = 101.0f;
    bar.bondAverage5 = 100.5f, previous.bondAverage5 = 100.0f;
    const std::string candle = BondLegendText(BondSubChart::kBondCandles, bar, &previous, "");
    // Position 0 means the date and the four prices open the legend, with the averages after them.
    EXPECT_EQ(candle.find(Text(121, std::string("03/05"), Text(111, 100.0), Text(111, 102.0), Text(111, 99.0),
                               Text(111, 101.0))),
              0u)
        << candle;
    EXPECT_NE(candle.find(Text(7201, Text(7001), 5, up, 100.5)), std::string::npos) << candle;
    // Only the 5-day average was set; the longer ones are still 0 and must add nothing.
    EXPECT_EQ(candle.find(Text(7002)), std::string::npos) << candle;
}

}  // namespace
}  // namespace analysecbsubchartstest
