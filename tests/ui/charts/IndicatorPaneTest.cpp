// The indicator pane drawn into an off-screen context and read back: lines through the bars' values in both
// looks, over empty, one-bar, flat, gapped and negative series; the histogram on each side of its zero line;
// month separators; the cursor line at each edge.
#include "ui/charts/IndicatorPane.h"

#include "controls/VCPanel.h"
#include "ui/MarketPalette.h"
#include "ui/charts/PaneCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace indicatorpanetest {

using charts::BarReach;
using charts::IndicatorPane;
using charts::PaneFrame;
using charts::PaneLabels;
using charts::PaneLine;
using charts::PaneLook;
using charts::PaneScale;
using charts::PaneStyle;

using panecanvas::kHeight;
using panecanvas::kWidth;
using panecanvas::Rgb;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kSeparatorGrey{76, 76, 76};
const ColorValue kBlueLine{0.0f, 0.0f, 1.0f, 1.0f};
const ColorValue kYellowLine{1.0f, 1.0f, 0.0f, 1.0f};

// The panel at (20, 40), 240 x 100; twelve slots 20 wide, slot k centred on x = 30 + 20k. Values 10 at the
// top to 0 at the bottom: 10 pixels a unit, value v on row 40 + (10 - v) * 10.
class IndicatorPaneTest : public panecanvas::PaneCanvasTest {
protected:
    void SetUp() override {
        PaneCanvasTest::SetUp();
        panel_.left = 20;
        panel_.top = 40;
        panel_.width = 240;
        panel_.height = 100;
    }
    static PaneFrame Frame(double top = 10.0, double bottom = 0.0) {
        PaneFrame frame;
        frame.left = 20.0f;
        frame.top = 40.0f;
        frame.width = 240.0f;
        frame.height = 100.0f;
        frame.visibleCount = 12;
        frame.barWidth = 20.0f;
        frame.dateWidth = 40.0f;
        frame.chartWidth = 240.0f;
        frame.valueTop = top;
        frame.valueBottom = bottom;
        return frame;
    }
    static PaneLine LineOf(const std::vector<double>& values, PaneStyle style, const ColorValue& colour) {
        return {style, colour, [values](int64_t index) { return values[static_cast<size_t>(index)]; }};
    }
    void Paint(const IndicatorPane& pane) {
        pane.Paint(&panel_);
        ReadBack();
    }

    VCPanel panel_;
};

struct LineCase {
    const char* name;
    std::vector<double> values;
    double top, bottom;
    // Points (column, row) the line must cross; empty with `drawn` false: no pixel of the line at all.
    std::vector<std::pair<int, int>> crossings;
    bool drawn;
};

class IndicatorPaneLineTest : public IndicatorPaneTest,
                              public ::testing::WithParamInterface<std::tuple<PaneLook, PaneStyle, LineCase>> {};

TEST_P(IndicatorPaneLineTest, TheLinePassesThroughEachValueAndBridgesGaps) {
    const auto& [look, style, c] = GetParam();
    IndicatorPane pane(look, Frame(c.top, c.bottom), static_cast<int64_t>(c.values.size()));
    pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
    pane.AddLine(LineOf(c.values, style, kBlueLine));
    Paint(pane);
    if (!c.drawn) {
        EXPECT_EQ(CountOf(kBlue), 0);
        return;
    }
    EXPECT_GT(CountOf(kBlue), 0);
    for (const auto& [x, y] : c.crossings)
        EXPECT_TRUE(Touches(x, y, kBlue)) << "column " << x << " row " << y;
    // Nothing left of the first bar's centre: a line starts at its first value.
    for (int y = 0; y < kHeight; ++y)
        EXPECT_FALSE(Near(At(28, y), kBlue)) << y;
}

// Value v on row 40 + (10 - v) * 10; the crossings are midway between slot centres, where two values meet.
const LineCase kLineCases[] = {
    {"EmptySeries", {}, 10, 0, {}, false},
    {"OneBar", {5}, 10, 0, {}, false},
    {"FlatRange", {5, 5, 5}, 5, 5, {}, false},
    {"Rising", {2, 4, 8}, 10, 0, {{40, 110}, {60, 80}}, true},
    // The missing third value is bridged from the second to the fourth: (50, 90) to (90, 50) crosses (70, 70).
    {"GapIsBridged", {1, 5, kNone, 9}, 10, 0, {{40, 110}, {70, 70}}, true},
    // Values below zero on a range that holds them: -4 to 4 over 100 pixels, 12.5 pixels a unit.
    {"NegativeValues", {-4, -2, 0}, 4, -4, {{40, 127}, {60, 102}}, true},
};

INSTANTIATE_TEST_SUITE_P(
    Series, IndicatorPaneLineTest,
    ::testing::Combine(::testing::Values(PaneLook::kPanel, PaneLook::kPage),
                       ::testing::Values(PaneStyle::kLine, PaneStyle::kSegments), ::testing::ValuesIn(kLineCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == PaneLook::kPanel ? "Panel" : "Page") +
               (std::get<1>(info.param) == PaneStyle::kLine ? "Strip" : "Segments") + std::get<2>(info.param).name;
    });

class IndicatorPaneLookTest : public IndicatorPaneTest, public ::testing::WithParamInterface<PaneLook> {};

// On a range of 5 to -5 the zero line is row 90: +3 rises to row 60 in the rise colour, -2 hangs to row 110 in
// the fall colour, 0 draws nothing; each bar is three quarters of its slot wide.
TEST_P(IndicatorPaneLookTest, SignedBarsRiseAndHangFromTheZeroLine) {
    IndicatorPane pane(GetParam(), Frame(5.0, -5.0), 3);
    pane.SetScale(PaneScale::kSigned, PaneLabels::kDecimals);
    pane.AddLine(LineOf({3, -2, 0}, PaneStyle::kSignedBars, {}));
    Paint(pane);
    const Rgb rise{palette::kRise.r, palette::kRise.g, palette::kRise.b};
    const Rgb fall{palette::kFall.r, palette::kFall.g, palette::kFall.b};
    EXPECT_TRUE(Near(At(30, 62), rise));
    EXPECT_TRUE(Near(At(30, 88), rise));
    EXPECT_FALSE(Near(At(30, 57), rise));
    EXPECT_TRUE(Near(At(23, 75), rise));  // 7.5 pixels either side of the centre
    EXPECT_FALSE(Near(At(18, 75), rise));
    EXPECT_TRUE(Near(At(50, 92), fall));
    EXPECT_TRUE(Near(At(50, 108), fall));
    EXPECT_FALSE(Near(At(50, 113), fall));
    EXPECT_FALSE(Near(At(50, 75), fall));
    EXPECT_EQ(CountOf(rise) + CountOf(fall), 15 * 30 + 15 * 20);
}

// The cursor's line runs the panel's whole height at its x, at the left and at the right edge alike, after the
// pane's lines; a flat range draws it too.
TEST_P(IndicatorPaneLookTest, TheCursorLineSpansThePanelAtEachEdge) {
    for (const float x : {20.5f, 259.5f}) {
        for (const double bottom : {0.0, 10.0}) {
            SCOPED_TRACE(std::to_string(x) + (bottom == 10.0 ? " flat" : ""));
            display_->Clear(0xff000000u);
            IndicatorPane pane(GetParam(), Frame(10.0, bottom), 12);
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            pane.AddLine(LineOf(std::vector<double>(12, 5.0), PaneStyle::kLine, kBlueLine));
            pane.SetCursor(x, kYellowLine);
            Paint(pane);
            const int column = static_cast<int>(x);
            for (int y = 41; y < 139; ++y)
                ASSERT_TRUE(Near(At(column, y), kYellow)) << y;
            EXPECT_FALSE(Near(At(column, 38), kYellow));
            EXPECT_FALSE(Near(At(column, 141), kYellow));
            EXPECT_TRUE(Near(At(column, 90), kYellow));  // over the line through row 90
        }
    }
}

// Columns from the pane's bottom (row 140) on a scale of 10 down to 0: white without a change, red for a
// rise, green for a fall. A value past the top rises past the pane in the panel's look; the page keeps it in.
TEST_P(IndicatorPaneLookTest, ColumnsStandOnTheBottomInTheColourOfTheirTone) {
    const std::vector<double> values = {4, 12, 6};
    const std::vector<double> tones = {0, 1, -1};
    IndicatorPane pane(GetParam(), Frame(10.0, 0.0), 3);
    pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
    PaneLine columns = LineOf(values, PaneStyle::kColumns, {});
    columns.tone = [tones](int64_t index, int32_t) { return tones[static_cast<size_t>(index)]; };
    pane.AddLine(std::move(columns));
    Paint(pane);
    const Rgb white{255, 255, 255};
    const Rgb rise{palette::kRise.r, palette::kRise.g, palette::kRise.b};
    const Rgb fall{palette::kFall.r, palette::kFall.g, palette::kFall.b};
    EXPECT_TRUE(Near(At(30, 102), white));
    EXPECT_TRUE(Near(At(30, 138), white));
    EXPECT_FALSE(Near(At(30, 97), white));
    EXPECT_TRUE(Near(At(50, 42), rise));
    EXPECT_EQ(Near(At(50, 30), rise), GetParam() == PaneLook::kPanel);
    EXPECT_TRUE(Near(At(70, 82), fall));
    EXPECT_FALSE(Near(At(70, 77), fall));
}

// Boxes between a value and its base, coloured by tone: 6 over 4 fills rows 80 to 100; ends that meet give a
// one-pixel box on row 90 only when the line asks for one; a box without its base is none.
TEST_P(IndicatorPaneLookTest, BoxesSpanTheirTwoValues) {
    for (const bool flatShows : {true, false}) {
        SCOPED_TRACE(flatShows);
        display_->Clear(0xff000000u);
        const std::vector<double> values = {6, 5, 3};
        const std::vector<double> bases = {4, 5, kNone};
        IndicatorPane pane(GetParam(), Frame(10.0, 0.0), 3);
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableDecimal);
        PaneLine boxes = LineOf(values, PaneStyle::kBoxes, {});
        boxes.base = [bases](int64_t index) { return bases[static_cast<size_t>(index)]; };
        boxes.tone = [](int64_t, int32_t) { return 1.0; };
        boxes.flatBoxShows = flatShows;
        pane.AddLine(std::move(boxes));
        Paint(pane);
        const Rgb rise{palette::kRise.r, palette::kRise.g, palette::kRise.b};
        EXPECT_TRUE(Near(At(30, 81), rise));
        EXPECT_TRUE(Near(At(30, 99), rise));
        EXPECT_FALSE(Near(At(30, 77), rise));
        EXPECT_FALSE(Near(At(30, 102), rise));
        EXPECT_EQ(Near(At(50, 90), rise), flatShows);
        EXPECT_FALSE(Near(At(50, 92), rise));
        for (int y = 0; y < kHeight; ++y)
            ASSERT_FALSE(Near(At(70, y), rise)) << y;
    }
}

// A line on a scale of its own (100 at the top to 0) beside columns on the pane's: 50 lies mid-pane.
TEST_P(IndicatorPaneLookTest, ALineOnItsOwnScale) {
    IndicatorPane pane(GetParam(), Frame(10.0, 0.0), 3);
    pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
    PaneLine share = LineOf({50, 50, 50}, PaneStyle::kLine, kBlueLine);
    share.ownTop = 100.0;
    pane.AddLine(std::move(share));
    Paint(pane);
    EXPECT_TRUE(Touches(40, 90, kBlue));
    EXPECT_TRUE(Touches(60, 90, kBlue));
}

// A pane that needs a range draws nothing on a flat one, not even its grid; the cursor still shows.
TEST_P(IndicatorPaneLookTest, APaneThatNeedsARangeDrawsNoGridWithoutOne) {
    for (const bool needs : {false, true}) {
        SCOPED_TRACE(needs);
        display_->Clear(0xff000000u);
        IndicatorPane pane(GetParam(), Frame(5.0, 5.0), 3);
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
        pane.SetNeedsRange(needs);
        pane.SetCursor(100.5f, kYellowLine);
        Paint(pane);
        int64_t lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += x != 100 && !Near(At(x, y), kBlack);
        EXPECT_EQ(lit > 0, !needs);
        EXPECT_TRUE(Near(At(100, 90), kYellow));
    }
}

// The breakout steps: each bar's box from the close before it in its state's colour; where the state flips
// past the close two bars back, also the step it reversed, in the previous state's colour, over the first.
// Closes 5, 6, 4, 7 with states 0, 1, -1, 1: the oldest bar has no step.
TEST_P(IndicatorPaneLookTest, BreakoutStepsShowReversalsInThePreviousColour) {
    const std::vector<double> closes = {5, 6, 4, 7};
    const std::vector<int32_t> states = {0, 1, -1, 1};
    IndicatorPane pane(GetParam(), Frame(10.0, 0.0), 4);
    pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
    charts::AddBreakoutSteps(
        pane, [closes](int64_t index) { return closes[static_cast<size_t>(index)]; },
        [states](int64_t index) { return states[static_cast<size_t>(index)]; });
    Paint(pane);
    const Rgb rise{palette::kRise.r, palette::kRise.g, palette::kRise.b};
    const Rgb fall{palette::kFall.r, palette::kFall.g, palette::kFall.b};
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_FALSE(Near(At(30, y), rise)) << y;
        ASSERT_FALSE(Near(At(30, y), fall)) << y;
    }
    EXPECT_TRUE(Near(At(50, 85), rise));  // 6 over 5, rising state
    EXPECT_TRUE(Near(At(70, 85), rise));  // the reversed step 6 to 5, in the rising colour it had
    EXPECT_TRUE(Near(At(70, 95), fall));  // 4 under 6, falling state
    EXPECT_TRUE(Near(At(90, 75), rise));  // 7 over 4, rising state
    EXPECT_TRUE(Near(At(90, 95), fall));  // the reversed step 4 to 6, in the falling colour it had
}

INSTANTIATE_TEST_SUITE_P(Looks, IndicatorPaneLookTest, ::testing::Values(PaneLook::kPanel, PaneLook::kPage),
                         [](const auto& info) { return info.param == PaneLook::kPanel ? "Panel" : "Page"; });

struct SeparatorCase {
    const char* name;
    std::vector<int64_t> monthStarts;
    std::vector<int64_t> skipped;
    std::vector<int> columns;  // where separators stand
    std::vector<int> bare;     // slot centres without one
};

class IndicatorPaneSeparatorTest : public IndicatorPaneTest,
                                   public ::testing::WithParamInterface<SeparatorCase> {};

// The date label is 40 wide, two slots: a month start is marked when at least two bars (the first included)
// came since the last mark; a bar left out counts for nothing.
TEST_P(IndicatorPaneSeparatorTest, MonthStartsAtLeastADateWidthApart) {
    const SeparatorCase& c = GetParam();
    IndicatorPane pane(PaneLook::kPanel, Frame(), 12);
    pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
    pane.SetMonthStarts([&](int64_t index) {
        return std::find(c.monthStarts.begin(), c.monthStarts.end(), index) != c.monthStarts.end();
    });
    pane.SetSkipped(
        [&](int64_t index) { return std::find(c.skipped.begin(), c.skipped.end(), index) != c.skipped.end(); });
    Paint(pane);
    for (const int x : c.columns) {
        EXPECT_TRUE(Beside(x, 60, kSeparatorGrey)) << x;
        EXPECT_TRUE(Beside(x, 120, kSeparatorGrey)) << x;
    }
    for (const int x : c.bare)
        EXPECT_TRUE(Near(At(x, 60), kBlack) && Near(At(x - 1, 60), kBlack)) << x;
}

INSTANTIATE_TEST_SUITE_P(Months, IndicatorPaneSeparatorTest,
                         ::testing::Values(SeparatorCase{"FirstBarMarks", {0, 1, 3}, {}, {30, 90}, {50}},
                                           SeparatorCase{"TooCloseIsLeftOut", {1, 2, 5}, {}, {50, 130}, {70}},
                                           SeparatorCase{"LeftOutBarsCountForNothing", {1, 3}, {2}, {50}, {90}},
                                           SeparatorCase{"LeftOutMonthStartHasNone", {1}, {1}, {}, {50}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A flat ATR-like range: the panel's halves scale still marks its months; the page stops at its grid.
TEST_F(IndicatorPaneTest, AFlatHalvesScaleKeepsItsSeparatorsOnlyInThePanelLook) {
    for (const PaneLook look : {PaneLook::kPanel, PaneLook::kPage}) {
        display_->Clear(0xff000000u);
        IndicatorPane pane(look, Frame(5.0, 5.0), 12);
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableDecimal);
        pane.SetReach(BarReach::kPastFirstBar);
        pane.SetMonthStarts([](int64_t index) { return index == 3; });
        pane.AddLine(LineOf(std::vector<double>(12, 5.0), PaneStyle::kLine, kBlueLine));
        Paint(pane);
        EXPECT_EQ(Beside(90, 60, kSeparatorGrey), look == PaneLook::kPanel);
        EXPECT_EQ(CountOf(kBlue), 0);
    }
}

}  // namespace indicatorpanetest
