// The pane frame: which bars a walk over the window takes, and where the value scale puts a value.
#include "ui/charts/PaneFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace paneframetest {

using charts::BarReach;
using charts::PaneFrame;

struct WalkCase {
    const char* name;
    int64_t firstBar;
    int32_t visibleCount;
    float barWidth;
    float chartWidth;
    BarReach reach;
    int64_t seriesSize;
    std::vector<int64_t> indices;  // the bars taken, in order
    std::vector<int32_t> slots;    // and their slots
};

class PaneFrameWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PaneFrameWalkTest, TakesTheBarsOfItsReachOldestFirst) {
    const WalkCase& c = GetParam();
    PaneFrame frame;
    frame.firstBar = c.firstBar;
    frame.visibleCount = c.visibleCount;
    frame.barWidth = c.barWidth;
    frame.chartWidth = c.chartWidth;
    std::vector<int64_t> indices;
    std::vector<int32_t> slots;
    frame.Walk(c.reach, c.seriesSize, [&](int64_t index, int32_t slot) {
        indices.push_back(index);
        slots.push_back(slot);
    });
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(slots, c.slots);
}

// Slots 10 wide: centres 5, 15, 25, 35, 45, 55 from the pane's left.
INSTANTIATE_TEST_SUITE_P(
    Windows, PaneFrameWalkTest,
    ::testing::Values(
        WalkCase{"WindowStartingBeforeTheSeries", -2, 5, 10.0f, 50.0f, BarReach::kWindow, 10, {0, 1, 2}, {2, 3, 4}},
        WalkCase{"WindowRunningPastTheSeries", 8, 5, 10.0f, 50.0f, BarReach::kWindow, 10, {8, 9}, {0, 1}},
        WalkCase{"EmptySeries", 0, 5, 10.0f, 50.0f, BarReach::kWindow, 0, {}, {}},
        WalkCase{"NoBarWidth", 0, 5, 0.0f, 50.0f, BarReach::kWindow, 10, {}, {}},
        WalkCase{"NaNBarWidth", 0, 5, std::numeric_limits<float>::quiet_NaN(), 50.0f, BarReach::kWindow, 10, {},
                 {}},
        // A slot whose left edge lies past the chart's width is not over the chart; the window takes it.
        WalkCase{"WindowTakesSlotsPastTheChart", 0, 6, 10.0f, 35.0f, BarReach::kWindow, 10, {0, 1, 2, 3, 4, 5},
                 {0, 1, 2, 3, 4, 5}},
        WalkCase{"OverChartStopsAtTheChartsWidth", 0, 6, 10.0f, 35.0f, BarReach::kOverChart, 10, {0, 1, 2, 3},
                 {0, 1, 2, 3}},
        // Half a pixel further: the slot whose left edge is 30 is taken over a chart 29.5 wide.
        WalkCase{"OverChartMissesTheSlotHalfAPixelOut", 0, 6, 10.0f, 29.5f, BarReach::kOverChart, 10, {0, 1, 2},
                 {0, 1, 2}},
        WalkCase{"PastFirstBarReachesHalfAPixelFurtherButSkipsTheSeriesStart", 0, 6, 10.0f, 29.5f,
                 BarReach::kPastFirstBar, 10, {1, 2, 3}, {1, 2, 3}},
        WalkCase{"PastFirstBarKeepsTheWindowsFirstBarInsideTheSeries", 4, 3, 10.0f, 50.0f, BarReach::kPastFirstBar,
                 10, {4, 5, 6}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Values 10 at the top and 0 at the bottom of a pane 200 high from y 100: 20 pixels a unit, values outside the
// range beyond the pane's edges, in both precisions.
TEST(PaneFrameTest, RowsMapTheRangeOntoThePane) {
    PaneFrame frame;
    frame.top = 100.0f;
    frame.height = 200.0f;
    frame.valueTop = 10.0;
    frame.valueBottom = 0.0;
    const struct {
        double value;
        double y;
    } cases[] = {{10.0, 100.0}, {0.0, 300.0}, {5.0, 200.0}, {2.5, 250.0}, {12.0, 60.0}, {-1.0, 320.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(frame.Y(c.value), c.y);
        EXPECT_FLOAT_EQ(frame.SingleY(static_cast<float>(c.value)), static_cast<float>(c.y));
    }
    EXPECT_TRUE(std::isnan(frame.Y(std::nan(""))));
}

TEST(PaneFrameTest, RangedOnlyWithAFiniteTopAboveAFiniteBottom) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double top, bottom;
        bool ranged;
    } cases[] = {{10, 0, true}, {0, -5, true}, {5, 5, false}, {0, 10, false}, {std::nan(""), 0, false},
                 {kInf, 0, false}, {0, -kInf, false}};
    for (const auto& c : cases) {
        PaneFrame frame;
        frame.valueTop = c.top;
        frame.valueBottom = c.bottom;
        EXPECT_EQ(frame.Ranged(), c.ranged) << c.top << " over " << c.bottom;
    }
}

}  // namespace paneframetest
