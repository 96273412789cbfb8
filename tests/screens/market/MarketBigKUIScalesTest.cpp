// The big K-line pages' value-scale pass over the visible bars: the price scale with the overlays that are
// on, the volume scale, the highest and lowest marks, the indicator ranges with their start values, the index
// page's minute variant and institutional ranges.
#include "MarketBigKUIPageFixture.h"

#include <array>
#include <functional>

#include "globalfunc/ChartAxis.h"

namespace bigkscalestest {
using namespace bigkpage;

namespace {

// What one pass wrote, read off either page.
struct Scales {
    // A value scale runs from min at the bottom to max at the top. Some expected ends below lie
    // outside the bars' own prices, because the span is first rounded up to a readable step.
    float valueMax, valueMin;
    // The two marks are positions counted from the first visible bar, not prices and not places in
    // the whole series.
    int32_t volumeScaleMax, highest, lowest;
    float kdMax, kdMin, rsiMax, rsiMin, macdMax, macdMin, dmiMax, dmiMin, biasMax, biasMin, atrMax, atrMin;
    std::array<float, 3> institutionalMax, institutionalMin;
};

// A template because the futures and index probes are different classes that carry the same range
// members.
template <class P>
Scales Read(const P* p) {
    // The values are matched to the fields of Scales by position alone. They are nearly all
    // floats, so a new field must go into the same place in both lists or the checks silently read
    // the wrong range.
    return {p->valueMax_,
            p->valueMin_,
            p->volumeScaleMax_,
            p->highestBarIndex_,
            p->lowestBarIndex_,
            p->kdRangeMax_,
            p->kdRangeMin_,
            p->rsiRangeMax_,
            p->rsiRangeMin_,
            p->macdRangeMax_,
            p->macdRangeMin_,
            p->dmiRangeMax_,
            p->dmiRangeMin_,
            p->biasRangeMax_,
            p->biasRangeMin_,
            p->atrRangeMax_,
            p->atrRangeMin_,
            p->institutionalRangeMax_,
            p->institutionalRangeMin_};
}

// Bars of one price each, with the volume given.
std::vector<IndicatorBar> Flat(size_t count, float price, int32_t volume = 1) {
    // The volume is passed twice because the sixth argument of PageBar is the turnover, which the
    // index page scales by.
    return std::vector<IndicatorBar>(count, PageBar(price, price, price, price, volume, volume));
}

class MarketBigKUIScalesTest : public PageFixture {};

}  // namespace

// Both pages are shown once and serve all cases in turn, so state carries over from one case to
// the next. Overlays are therefore set anew for each case, even when the list is empty.
TEST_F(MarketBigKUIScalesTest, ThePassScalesTheWindowWithTheOverlaysThatAreOn) {
    auto* futures = Show(new FuturesProbe());
    auto* index = Show(new IndexProbe());
    ASSERT_FALSE(HasFatalFailure());
    const struct Case {
        const char* name;
        bool indexPage;
        int32_t loadedType;
        std::vector<std::string> overlays;
        // Bars come from a function so that a case can start from plain bars and change single
        // figures before they are shown.
        std::function<std::vector<IndicatorBar>()> bars;
        std::function<void(const Scales&)> check;
        std::vector<std::array<double, 3>> institutional = {};
    } cases[] = {
        {"highs and lows from 95 to 105: span 20 around 100, volume 5 rounds up to 8",
         false,
         1,
         {},
         [] {
             return std::vector<IndicatorBar>{PageBar(100, 105, 97, 101, 5), PageBar(101, 103, 95, 96, 3)};
         },
         [](const Scales& s) {
             // The range 95 to 105 has its middle at 100, and its rounded span of 20 is laid half
             // above and half below.
             EXPECT_FLOAT_EQ(s.valueMax, 110.0f);
             EXPECT_FLOAT_EQ(s.valueMin, 90.0f);
             EXPECT_EQ(s.volumeScaleMax, 8);
             EXPECT_EQ(s.highest, 0);
             EXPECT_EQ(s.lowest, 1);
         }},
        {"a flat window still has a span: 0.05 around the price",
         false,
         1,
         {},
         [] { return Flat(4, 100.0f); },
         [](const Scales& s) {
             EXPECT_FLOAT_EQ(s.valueMax, 100.025f);
             EXPECT_FLOAT_EQ(s.valueMin, 99.975f);
             // A volume of 1 gives a scale of 4. Across the cases the top is a multiple of four: 4
             // stays 4, 5 becomes 8 and 14 becomes 16.
             EXPECT_EQ(s.volumeScaleMax, 4);
         }},
        {"two bars with the same highest high: the earlier is the mark",
         false,
         1,
         {},
         [] {
             return std::vector<IndicatorBar>{PageBar(100, 101, 99, 100), PageBar(100, 105, 98, 100),
                                              PageBar(100, 105, 98, 100)};
         },
         [](const Scales& s) {
             // Bars 1 and 2 also share the lowest low, 98, so the rule that the earlier bar wins
             // is checked for both marks.
             EXPECT_EQ(s.highest, 1);
             EXPECT_EQ(s.lowest, 1);
         }},
        {"the outer band widens the price scale while its box is on",
         false,
         1,
         {"Boll2CheckBox"},
         [] {
             auto bars =
                 std::vector<IndicatorBar>{PageBar(100, 105, 97, 101, 5), PageBar(101, 103, 95, 96, 3)};
             // The outer band reaches from 80 to 120, beyond the bars' own 95 to 105. The range is
             // then 40 around 100.
             bars[1].bollUpper2 = 120.0f;
             bars[1].bollLower2 = 80.0f;
             bars[0].bollLower1 = 10.0f;  // the inner band is off: it takes no part
             return bars;
         },
         [](const Scales& s) {
             EXPECT_FLOAT_EQ(s.valueMax, 100.0f + NiceAxisStep(40.0f) / 2.0f);
             EXPECT_FLOAT_EQ(s.valueMin, 100.0f - NiceAxisStep(40.0f) / 2.0f);
         }},
        {"short volume averages above every volume raise the volume scale; zero averages take no part",
         false,
         1,
         {"ShortCheckBox"},
         [] {
             auto bars =
                 std::vector<IndicatorBar>{PageBar(100, 105, 97, 101, 5), PageBar(101, 103, 95, 96, 3)};
             // 13.7 is above both volumes, 5 and 3, so it sets the volume scale, which comes out
             // at 16 instead of 8.
             bars[1].volSma5 = 13.7f;
             // Counted as a price, a zero average would pull the bottom of the scale down towards
             // 0. It stays at 90, as without the overlay.
             bars[1].sma20 = 0.0f;
             return bars;
         },
         [](const Scales& s) {
             EXPECT_EQ(s.volumeScaleMax, 16);
             EXPECT_FLOAT_EQ(s.valueMin, 90.0f);
         }},
        {"ATR from 150 to 200 meets the start value 100: span 200, scale 50 to 250",
         false,
         1,
         {},
         [] {
             // The three bars get 150, 175 and 200. With the start value the range is 100 to 200,
             // its middle 150, and half of the span 200 on each side gives 50 and 250.
             auto bars = Flat(3, 100.0f);
             for (size_t i = 0; i < bars.size(); ++i)
                 bars[i].atr14 = 150.0f + 25.0f * static_cast<float>(i);
             return bars;
         },
         [](const Scales& s) {
             EXPECT_FLOAT_EQ(s.atrMax, 250.0f);
             EXPECT_FLOAT_EQ(s.atrMin, 50.0f);
         }},
        {"indicator ranges: bias whole part plus one, MACD over the signal and DIF, DMI only positive values",
         false,
         1,
         {},
         [] {
             auto bars = Flat(3, 100.0f);
             bars[0].bias20 = 0.0f;  // bars before the 20-bar mean
             bars[1].bias20 = -250.7f;
             bars[1].macd = 2.0f;
             bars[1].osc = -5.0f;  // DIF -3
             bars[2].k9 = 81.0f;
             bars[2].d9 = 12.5f;
             bars[2].rsi5 = 70.0f;
             bars[2].rsi10 = 40.0f;
             return bars;
         },
         [](const Scales& s) {
             // The larger distance from zero counts for both ends: -250.7 has the whole part 250,
             // and one more makes 251.
             EXPECT_FLOAT_EQ(s.biasMax, 251.0f);
             EXPECT_FLOAT_EQ(s.biasMin, -251.0f);
             // DIF is the signal plus the oscillator, 2 - 5 = -3. The largest size among signal
             // and DIF is 3. The oscillator's own -5 does not widen this range, or the ends would
             // be 5.
             EXPECT_FLOAT_EQ(s.macdMax, 3.0f);
             EXPECT_FLOAT_EQ(s.macdMin, -3.0f);
             EXPECT_FLOAT_EQ(s.kdMax, 81.0f);
             // The bottom is 0 although the D value set above is 12.5, and the RSI range likewise
             // starts at 0 and not at 40.
             EXPECT_FLOAT_EQ(s.kdMin, 0.0f);
             EXPECT_FLOAT_EQ(s.rsiMax, 70.0f);
             EXPECT_FLOAT_EQ(s.rsiMin, 0.0f);
             // No positive DI or ADX in view: the range keeps its start values, which the pane reads as none.
             EXPECT_FLOAT_EQ(s.dmiMax, -999999.0f);
             EXPECT_FLOAT_EQ(s.dmiMin, 999999.0f);
         }},
        {"index page: turnover 4.2 grows the volume scale to its whole part plus one, 5, rounded to 8; "
         "institutional 2500 and -1000 give +-2500",
         true,
         1,
         {},
         [] {
             return std::vector<IndicatorBar>{PageBar(100, 105, 97, 101, 0, 4.2),
                                              PageBar(101, 103, 95, 96, 0, 1.0)};
         },
         [](const Scales& s) {
             EXPECT_EQ(s.volumeScaleMax, 8);
             // Each institutional column has a range of its own, symmetric around zero. In the
             // first, 2500 outweighs -1000 and sets both ends; the second holds only zeros and
             // stays at 0.
             EXPECT_FLOAT_EQ(s.institutionalMax[0], 2500.0f);
             EXPECT_FLOAT_EQ(s.institutionalMin[0], -2500.0f);
             EXPECT_FLOAT_EQ(s.institutionalMax[1], 0.0f);
             EXPECT_FLOAT_EQ(s.institutionalMax[2], 7.0f);
         },
         {{2500.0, 0.0, 7.0}, {-1000.0, 0.0, 0.0}}},
        {"index page, minute bars: the first visible bar is never the mark, turnover counts by its whole "
         "part, "
         "bias and ATR are left as they were",
         true,
         0,
         {},
         [] {
             // The first bar has both the highest high and the lowest low, so a mark on it would
             // show at once.
             auto bars = std::vector<IndicatorBar>{PageBar(100, 110, 90, 100, 0, 4.2),
                                                   PageBar(100, 105, 95, 100), PageBar(100, 104, 96, 100)};
             bars[1].bias20 = 50.0f;
             bars[1].atr14 = 300.0f;
             return bars;
         },
         [](const Scales& s) {
             EXPECT_EQ(s.highest, 1);
             EXPECT_EQ(s.lowest, 1);
             // The first bar is barred from the marks only. Its 110 and 90 still set the price
             // scale, a range of 20 around 100.
             EXPECT_FLOAT_EQ(s.valueMax, 100.0f + NiceAxisStep(20.0f) / 2.0f);
             // On minute bars turnover 4.2 counts as 4 with nothing added, so the scale is 4. On
             // day bars the same turnover gives 8.
             EXPECT_EQ(s.volumeScaleMax, 4);
             // The loop puts 7 into both ranges before the pass. The bias of 50 and the ATR of 300
             // in the bars would have replaced it had they been read.
             EXPECT_FLOAT_EQ(s.biasMax, 7.0f);
             EXPECT_FLOAT_EQ(s.atrMax, 7.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.indexPage) {
            Overlays(index, c.overlays);
            index->loadedTypeIndex_ = c.loadedType;
            index->biasRangeMax_ = index->atrRangeMax_ = 7.0f;
            auto bars = c.bars();
            // The institutional rows, one for each bar, must be in place before View, because the
            // scales are read straight after it.
            index->institutional_ = c.institutional;
            View(index, std::move(bars));
            c.check(Read(index));
        } else {
            Overlays(futures, c.overlays);
            View(futures, c.bars());
            c.check(Read(futures));
        }
    }
}

TEST_F(MarketBigKUIScalesTest, TheWindowFollowsTheScrollBarAndAZeroVolumeWindowStillMovesTheMarks) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {});
    // The first bar is the only one traded and has the widest prices, 70 to 130. Once it is
    // scrolled out, anything left of it in the marks or price scale is stale.
    std::vector<IndicatorBar> bars = {PageBar(100, 130, 70, 100, 9), PageBar(100, 110, 98, 100, 0),
                                      PageBar(100, 104, 90, 100, 0), PageBar(100, 103, 99, 100, 0)};
    View(page, bars);
    ASSERT_EQ(page->volumeScaleMax_, 12);
    // The last three bars in view: none traded. The volume scale stays, but the marks are this window's own.
    page->stack_.SetWindow(3, page->stack_.BarWidth());
    kit::Find<VCScrollBar>(page, "ScrollBar")->position = 1;
    // Window and position are written directly, so the pass is called by hand to take them up.
    page->UpdateValueScale();
    EXPECT_EQ(page->volumeScaleMax_, 12);
    // Position 0 is the second bar of the series, with the high of 110. The low of 90 is one bar
    // further on.
    EXPECT_EQ(page->highestBarIndex_, 0);
    EXPECT_EQ(page->lowestBarIndex_, 1);
    EXPECT_FLOAT_EQ(page->valueMax_, 100.0f + NiceAxisStep(20.0f) / 2.0f);
    // A view state past the series end reads only the bars there are.
    page->stack_.SetWindow(10, page->stack_.BarWidth());
    kit::Find<VCScrollBar>(page, "ScrollBar")->position = 3;
    page->UpdateValueScale();
    // From position 3 only the last bar is left of the ten asked for. Its prices, 99 to 103, give
    // a range of 4 around 101.
    EXPECT_EQ(page->highestBarIndex_, 0);
    EXPECT_FLOAT_EQ(page->valueMax_, 101.0f + NiceAxisStep(4.0f) / 2.0f);
}

}  // namespace bigkscalestest
