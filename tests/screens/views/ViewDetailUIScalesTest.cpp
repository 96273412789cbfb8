// The detail page's scales over the bars in view: the price scale and its labels, the volume top, the
// sub-chart and net-flow ranges, and the volume-at-price levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreenHostFixture.h"
#include "screens/views/ViewDetailUIProbe.h"

using detailprobe::Bar;

namespace {

// Each test sets up its bars, calls ShowAll, runs ComputeScales and then reads the scales back
// from the page's members. The order matters: ShowAll takes its window from the bars already in
// the series, and ComputeScales looks at that window. Calling ComputeScales again on the same page
// shows which results a run replaces and which it leaves as they were.
class ViewDetailUIScalesTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Every bar of the series in view, from the first.
    void ShowAll() {
        page.stack_.SetWindow(static_cast<int32_t>(page.bars_.size()), page.stack_.BarWidth());
        // The second call keeps the count the stack holds after the first and shares the chart's
        // width among those bars, so three bars get a third of it each. The count is a divisor
        // here, so bars_ must be filled before ShowAll is called.
        page.stack_.SetWindow(page.stack_.VisibleCount(),
                              static_cast<float>(detailprobe::DetailProbe::kChartWidth) /
                                  static_cast<float>(page.stack_.VisibleCount()));
        page.scroll.max = 0;
        page.scroll.position = 0;
    }
    const ViewDetailUI::ValueRange& Range(ViewDetailUI::SubRange which) const {
        return page.subRanges_[static_cast<size_t>(which)];
    }

    detailprobe::DetailProbe page;
};

// Ten to 11 has its centre at 10.5 and gets a span of 2, so the scale runs from 9.5 to 11.5 in
// five steps of 0.4. In the second case 98.0 has one decimal like 110.0: the decimals follow the
// whole scale, not the single label.
TEST_F(ViewDetailUIScalesTest, PriceScaleCentresANiceSpanOnTheRangeInViewWithSixLabels) {
    const struct {
        float high, low;
        float top, bottom;
        std::vector<std::string> labels;
    } cases[] = {
        {11.0f, 10.0f, 11.5f, 9.5f, {"11.50", "11.10", "10.70", "10.30", "9.90", "9.50"}},
        {105.0f, 95.0f, 110.0f, 90.0f, {"110.0", "106.0", "102.0", "98.0", "94.0", "90.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high);
        // The middle bar holds the high and the first the low. In the first case the middle bar's
        // low is also 10, so lowIndex_ 0 shows that the earlier of two equal lows is taken.
        page.bars_ = {Bar(c.low, c.low + 0.5f, c.low, c.low + 0.2f),
                      Bar(c.high, c.high, c.high - 1.0f, c.high),
                      Bar(c.low + 0.5f, c.low + 0.8f, c.low + 0.3f, c.low + 0.5f)};
        ShowAll();
        page.ComputeScales();
        EXPECT_FLOAT_EQ(page.priceTop_, c.top);
        EXPECT_FLOAT_EQ(page.priceBottom_, c.bottom);
        EXPECT_EQ(page.highIndex_, 1);
        EXPECT_EQ(page.lowIndex_, 0);
        ASSERT_EQ(page.priceLabels_.size(), 6u);
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(page.priceLabels_[k].text, c.labels[k]);
            // Labels run from the top down. Multiplying before dividing puts the sixth exactly on
            // the chart's bottom edge, and the others are cut to whole pixels.
            EXPECT_EQ(page.priceLabels_[k].y,
                      static_cast<int32_t>(detailprobe::DetailProbe::kChartHeight * k / 5));
        }
    }
}

TEST_F(ViewDetailUIScalesTest, OnlyPlacedAndCheckedOverlaysAboveZeroWidenThePriceScale) {
    // Bars between 10 and 11; the 5-bar average at 14 and the 20-bar one still 0 (too few bars).
    page.bars_ = {Bar(10.0f, 11.0f, 10.0f, 10.5f), Bar(10.5f, 11.0f, 10.0f, 10.5f)};
    for (IndicatorBar& bar : page.bars_)
        bar.sma5 = 14.0f;
    ShowAll();

    page.boxes[ViewDetailUI::kShortCheck].checked = true;  // checked but not in the row
    page.ComputeScales();
    EXPECT_FLOAT_EQ(page.priceTop_, 11.5f);

    // Now the average counts and the range to show is 10 to 14. The span is widened on both sides,
    // so the top passes 14 and the bottom falls below 10.
    page.Place(ViewDetailUI::kShortCheck, true);
    page.ComputeScales();
    EXPECT_GT(page.priceTop_, 14.0f);
    EXPECT_GT(page.priceBottom_, 5.0f);  // the empty average never pulls the bottom to 0
    EXPECT_LT(page.priceBottom_, 10.0f);
}

// The step is strictly above: 1000 gives 2000, not 1000, so the tallest column stays short of the
// top. Without any volume the top is still 100, which keeps the scale from having no height.
TEST_F(ViewDetailUIScalesTest, VolumeTopIsTheNextStepAboveTheLargestVolume) {
    const struct {
        int32_t largest;
        int32_t top;
    } cases[] = {{999, 1000}, {1000, 2000}, {0, 100}, {99, 100}, {123456, 124000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largest);
        page.bars_ = {Bar(10, 11, 9, 10, c.largest / 2), Bar(10, 11, 9, 10, c.largest)};
        ShowAll();
        page.ComputeScales();
        EXPECT_EQ(page.volumeTop_, c.top);
    }
}

// The range mirrors the largest flow by size, whatever its sign: -37 gives 40 and -40. When every
// flow is 0, rounding up would give an empty range, so the full hundred is used.
TEST_F(ViewDetailUIScalesTest, NetFlowStripRangeRoundsUpToTensAndStopsAtAHundred) {
    const struct {
        std::vector<float> flows;
        float top;
    } cases[] = {{{12.0f, -37.0f}, 40.0f}, {{95.0f}, 100.0f}, {{-250.0f, 3.0f}, 100.0f}, {{0.0f, 0.0f}, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        page.bars_.clear();
        for (float flow : c.flows) {
            page.bars_.push_back(Bar(10, 11, 9, 10, 5));
            page.bars_.back().screenFigure2 = flow;
        }
        ShowAll();
        page.ComputeScales();
        EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRangeNetFlow).top, c.top);
        EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRangeNetFlow).bottom, -c.top);
    }
}

TEST_F(ViewDetailUIScalesTest, SubChartRangesFollowTheirOwnRules) {
    // The volumes are the divisors of the share: 1231 of 10000 is 12.31 % and 55 of 200 is 27.5 %,
    // which gives a top of 30. The third bar would divide by 0, so its 500 counts for the figure
    // only.
    page.bars_ = {Bar(10, 11, 9, 10, 10000), Bar(10, 11, 9, 10, 200), Bar(10, 11, 9, 10, 0)};
    IndicatorBar& a = page.bars_[0];
    IndicatorBar& b = page.bars_[1];
    IndicatorBar& zero = page.bars_[2];
    a.bias20 = 3.7f;
    b.bias20 = -5.2f;
    a.screenCount7 = 1231;  // 12.31 % of the volume
    b.screenCount7 = 55;    // 27.5 %
    zero.screenCount7 = 500;  // no trades: no share
    a.k9 = 80.0f;
    b.d9 = 20.0f;
    zero.k9 = zero.d9 = 50.0f;
    a.macd = 1.0f;
    a.osc = -3.0f;  // DIF -2
    b.macd = 1.5f;
    a.screenCount4 = -700;  // column 19
    b.screenCount4 = 300;
    ShowAll();
    page.ComputeScales();

    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange10).top, 6.0f);
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange10).bottom, -6.0f);
    // This range uses its pair differently: top belongs to the figure and bottom to the share, so
    // they are two separate scales that both start from 0.
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange13).top, 1232.0f);    // the figure, rounded up to even
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange13).bottom, 30.0f);   // the share's top
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange1).top, 80.0f);
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange1).bottom, 0.0f);     // a's D and b's K are 0
    // The range covers 1.5 and the DIF of 1 - 3 = -2, mirrored about 0. The -3 itself is not part
    // of it, or the top would be 3.
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange2).top, 2.0f);
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange2).bottom, -2.0f);
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange7).top, 700.0f);
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange7).bottom, -700.0f);
    // With no value to take in, the range stays inverted, its top below its bottom. Code that
    // reads it must not take top above bottom for granted.
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange4).top, -999999.0f);  // no directional value above 0
    EXPECT_FLOAT_EQ(Range(ViewDetailUI::kRange4).bottom, 999999.0f);
}

TEST_F(ViewDetailUIScalesTest, FlatSeriesGetRangesThatCanBeDrawn) {
    // A limit-locked stretch: every price, indicator and figure the same on every bar.
    page.bars_ = {Bar(50, 50, 50, 50, 10), Bar(50, 50, 50, 50, 10)};
    for (IndicatorBar& bar : page.bars_) {
        bar.k9 = bar.d9 = 50.0f;
        bar.rsi5 = bar.rsi10 = 100.0f;
        bar.atr14 = 0.0f;
    }
    ShowAll();
    page.ComputeScales();
    // A range of no height would put a zero under the division that turns a value into a position,
    // so equal values must still be spread apart.
    EXPECT_GT(page.priceTop_, page.priceBottom_);
    for (ViewDetailUI::SubRange which : {ViewDetailUI::kRange1, ViewDetailUI::kRange2, ViewDetailUI::kRange3,
                                         ViewDetailUI::kRange5, ViewDetailUI::kRange9, ViewDetailUI::kRange12}) {
        SCOPED_TRACE(which);
        EXPECT_GT(Range(which).top, Range(which).bottom);
    }
}

TEST_F(ViewDetailUIScalesTest, PriceLevelsLieOnTheTickGridOfTheirBand) {
    page.Place(ViewDetailUI::kVolumeCheck, true);
    page.bars_ = {Bar(50, 51.0f, 48.95f, 50, 100), Bar(50, 50.5f, 49.5f, 50, 100)};
    page.bars_[0].points = {{51.0f, 7.0f}, {50.0f, 5.0f}, {49.95f, 3.0f}, {48.95f, 2.0f}};
    page.bars_[1].points = {{50.5f, 4.0f}, {50.0f, 6.0f}, {49.97f, 9.0f}};  // 49.97 is off the grid
    ShowAll();
    page.ComputeScales();

    std::vector<float> expected;
    // The grid is counted in hundredths, so no float error builds up. Below 50 the step is 0.05
    // and from 50 on it is 0.10, which gives 21 and 11 levels.
    for (int c = 4895; c < 5000; c += 5)
        expected.push_back(static_cast<float>(c) / 100.0f);
    for (int c = 5000; c <= 5100; c += 10)
        expected.push_back(static_cast<float>(c) / 100.0f);
    ASSERT_EQ(page.priceLevels_.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(page.priceLevels_[k].price, expected[k]) << k;
    auto volumeAt = [&](float price) {
        for (const PriceLevel& level : page.priceLevels_)
            if (std::abs(level.price - price) < 0.001f)
                return level.volume;
        // No level can hold a negative volume, so -1 marks a price without a level.
        return -1;
    };
    EXPECT_EQ(volumeAt(50.0f), 11);
    EXPECT_EQ(volumeAt(48.95f), 2);
    EXPECT_EQ(volumeAt(51.0f), 7);
    EXPECT_EQ(page.priceLevels_.front().tick, 5);
    EXPECT_EQ(page.priceLevels_.back().tick, 10);
    // The 11 is 5 + 6 at 50.0 from both bars. Had the 9 at 49.97 been moved to 49.95, that level
    // would hold 12 and be the largest, so the pair off the grid is dropped.
    EXPECT_EQ(page.maxLevelVolume_, 11);
}

TEST_F(ViewDetailUIScalesTest, PriceLevelsStayInsideThePricesInViewAndNeedTheVolumeBox) {
    page.bars_ = {Bar(50, 51, 49, 50, 100)};
    // A stray pair far outside the bar's prices would otherwise ask for thousands of levels.
    page.bars_[0].points = {{9000.0f, 1.0f}, {50.0f, 5.0f}, {0.01f, 1.0f}};
    ShowAll();
    // A mark no run would produce from these bars: finding it again shows that without the box the
    // levels' step does not touch the maximum.
    page.maxLevelVolume_ = 77;
    page.ComputeScales();
    EXPECT_TRUE(page.priceLevels_.empty());  // the box is not placed
    EXPECT_EQ(page.maxLevelVolume_, 77);

    page.Place(ViewDetailUI::kVolumeCheck, true);
    page.ComputeScales();
    ASSERT_FALSE(page.priceLevels_.empty());
    EXPECT_FLOAT_EQ(page.priceLevels_.front().price, 49.0f);
    EXPECT_FLOAT_EQ(page.priceLevels_.back().price, 51.0f);
    EXPECT_EQ(page.maxLevelVolume_, 5);
}

TEST_F(ViewDetailUIScalesTest, NothingInViewKeepsTheRangesAndStillGivesSixLabels) {
    page.bars_ = {Bar(10, 11, 10, 10, 500)};
    ShowAll();
    page.ComputeScales();
    const float top = page.priceTop_;
    const int32_t volumeTop = page.volumeTop_;
    // With no bars there is no high or low to start from, so the earlier scales must stay exactly
    // as they were. The six labels are still there for the scale that was kept.
    page.stack_.SetWindow(0, page.stack_.BarWidth());
    page.ComputeScales();
    EXPECT_EQ(page.priceTop_, top);
    EXPECT_EQ(page.volumeTop_, volumeTop);
    EXPECT_EQ(page.priceLabels_.size(), 6u);

    // A first visible bar past the series reads nothing.
    page.stack_.SetWindow(1, page.stack_.BarWidth());
    // The series holds one bar, so position 5 would read past the end of the vector if the first
    // visible index were not checked.
    page.scroll.position = 5;
    page.ComputeScales();
    EXPECT_EQ(page.priceTop_, top);
}

}  // namespace
