// The intraday pane under the rules the small tiles and the index charts draw by: where the line splits, which side
// a minute counts on, minutes off the plot, the shading's strength and minutes without a trade; and one such pane
// painted off-screen.
#include "ui/charts/IntradayChart.h"

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using charts::CloseLineRules;
using charts::IntradayChart;
using charts::Minute;
using charts::MinuteSeries;

Minute CloseAt(int32_t seconds, float close) {
    Minute m;
    m.seconds = seconds;
    m.open = m.high = m.low = m.close = close;
    return m;
}

bool RulesRed(const ChartColoredVertex& v) {
    return v.r == 225 && v.g == 59 && v.b == 59;
}
bool RulesGreen(const ChartColoredVertex& v) {
    return v.r == 49 && v.g == 169 && v.b == 49;
}

// A pane at (10, 20), 1620 x `height`, over prices 110 to 90 with the reference at `reference`.
IntradayChart RulesPane(const CloseLineRules& rules, float height = 100.0f, double reference = 100.0) {
    IntradayChart pane;
    pane.SetRect(10.0f, 20.0f, 1620.0f, height);
    pane.SetWindow(110.0, 90.0, reference);
    pane.SetRules(rules);
    return pane;
}

TEST(IntradayChartRulesTest, TheMiddleLiesAtTheReferenceOrHalfTheHeight) {
    struct Case {
        const char* name;
        CloseLineRules::Middle middle;
        CloseLineRules::Mapping mapping;
        float expected;
    };
    // 101 px high, the reference 104 six tenths of the way up: its y is 20 + 6 * 101 / 20.
    const Case cases[] = {
        {"the reference", CloseLineRules::Middle::kReference, CloseLineRules::Mapping::kWindow, 50.3f},
        {"the reference from the corner", CloseLineRules::Middle::kReference, CloseLineRules::Mapping::kCorner, 50.3f},
        {"half the height", CloseLineRules::Middle::kHalfHeight, CloseLineRules::Mapping::kCorner, 70.5f},
        {"half the height in whole pixels", CloseLineRules::Middle::kWholeHalfHeight, CloseLineRules::Mapping::kCorner,
         70.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseLineRules rules;
        rules.middle = c.middle;
        rules.mapping = c.mapping;
        const IntradayChart pane = RulesPane(rules, 101.0f, 104.0);
        EXPECT_NEAR(pane.Middle(), c.expected, 1e-4);
        // A line from 108 down to 92 crosses there.
        const IntradayCloseLine line = pane.CloseLine(MinuteSeries({CloseAt(60, 108.0f), CloseAt(120, 92.0f)}));
        ASSERT_EQ(line.segments.size(), 4u);
        EXPECT_NEAR(line.segments[1].y, c.expected, 1e-4);
    }
}

TEST(IntradayChartRulesTest, TheSidesFollowTheYOrTheCloseAgainstTheReference) {
    // The reference 104 lies above the middle (100): 102 is above the middle but below the reference, and the
    // drop to 95 crosses the middle without crossing the reference.
    struct Case {
        const char* name;
        CloseLineRules::Sides sides;
        bool flatRed;      // 102 to 101, both between the middle and the reference
        bool crossingRed;  // the first part of 102 to 95
        int32_t shading;   // of 102: clear where its close and its y lie on different sides
    };
    const Case cases[] = {
        {"by y", CloseLineRules::Sides::kPosition, true, true, 25},
        {"by the close, crossings from the minute before", CloseLineRules::Sides::kClose, false, false, 0},
        {"by the close, crossings opposite their end", CloseLineRules::Sides::kCloseEnd, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseLineRules rules;
        rules.middle = CloseLineRules::Middle::kHalfHeight;
        rules.mapping = CloseLineRules::Mapping::kCorner;
        rules.sides = c.sides;
        const IntradayChart pane = RulesPane(rules, 100.0f, 104.0);
        const IntradayCloseLine flat = pane.CloseLine(MinuteSeries({CloseAt(60, 102.0f), CloseAt(120, 101.0f)}));
        ASSERT_EQ(flat.segments.size(), 2u);
        EXPECT_EQ(RulesRed(flat.segments[0]), c.flatRed);
        EXPECT_EQ(RulesGreen(flat.segments[0]), !c.flatRed);
        EXPECT_EQ(flat.area[0].a, c.shading);
        const IntradayCloseLine crossing = pane.CloseLine(MinuteSeries({CloseAt(60, 102.0f), CloseAt(120, 95.0f)}));
        ASSERT_EQ(crossing.segments.size(), 4u);
        EXPECT_EQ(RulesRed(crossing.segments[0]), c.crossingRed);
        EXPECT_TRUE(RulesGreen(crossing.segments[3]));
    }
}

TEST(IntradayChartRulesTest, MinutesOffThePlotStartNoSegmentAreDrawnOrAreLeftOut) {
    // Two minutes before the plot's start, two on it and one past its end (17000 s of a 16200 s plot).
    const MinuteSeries series(
        {CloseAt(-1200, 101.0f), CloseAt(-600, 102.0f), CloseAt(60, 103.0f), CloseAt(120, 104.0f), CloseAt(17000, 105.0f)});
    struct Case {
        const char* name;
        CloseLineRules::Outside outside;
        size_t segmentVertices;
        size_t areaVertices;
    };
    const Case cases[] = {
        {"no segment from the left", CloseLineRules::Outside::kNoSegmentFromLeft, 6, 10},
        {"drawn", CloseLineRules::Outside::kDrawn, 8, 10},
        {"left out", CloseLineRules::Outside::kDropped, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseLineRules rules;
        rules.outside = c.outside;
        const IntradayCloseLine line = RulesPane(rules).CloseLine(series);
        EXPECT_EQ(line.segments.size(), c.segmentVertices);
        EXPECT_EQ(line.area.size(), c.areaVertices);
    }
}

TEST(IntradayChartRulesTest, ShadingStrengthAndMinutesWithoutATrade) {
    // 105 lies 25 px above the middle of a 100 px pane.
    struct Case {
        const char* name;
        float shading;
        bool overHeight;
        int32_t alpha;
    };
    const Case cases[] = {
        {"127 over the side's 50 px", 127.0f, false, 63},
        {"511 over the whole 100 px", 511.0f, true, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseLineRules rules;
        rules.mapping = CloseLineRules::Mapping::kCorner;
        rules.shading = c.shading;
        rules.shadeOverHeight = c.overHeight;
        const IntradayCloseLine line = RulesPane(rules).CloseLine(MinuteSeries({CloseAt(60, 105.0f)}));
        ASSERT_EQ(line.area.size(), 2u);
        EXPECT_EQ(line.area[0].a, c.alpha);
        EXPECT_FLOAT_EQ(line.area[0].y, 20.0f + 25.0f);
        EXPECT_FLOAT_EQ(line.area[0].x, 10.0f + 60.5f / 10.0f);
    }
    // A close of 0 or below is no trade, unless the chart takes every close (an index value lies where it falls).
    const MinuteSeries gaps({CloseAt(60, 105.0f), CloseAt(120, 0.0f), CloseAt(180, -5.0f), CloseAt(240, 95.0f)});
    CloseLineRules rules;
    EXPECT_EQ(RulesPane(rules).CloseLine(gaps).area.size(), 6u);  // two points and a crossing
    rules.tradesOnly = false;
    EXPECT_EQ(RulesPane(rules).CloseLine(gaps).area.size(), 10u);  // four points and a crossing
}

// A tile-like pane spanning 08:45 to 13:45 drawn off-screen: the line over its shading reaches the right edge at
// 18000 s, red above the middle and green below.
TEST(IntradayChartRulesTest, ATilePaneSpansItsOwnDayAndDrawsItsLineBeforeTheShading) {
    constexpr int kWidth = 360, kHeight = 100;
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.SetSize(kWidth, kHeight);
    display.SetViewport(nullptr);
    ASSERT_TRUE(display.Init());
    SetCurrentDisplay(&display);
    display.Clear(0xff000000u);
    display.BeginDraw();
    CloseLineRules rules;
    rules.middle = CloseLineRules::Middle::kHalfHeight;
    rules.sides = CloseLineRules::Sides::kCloseEnd;
    rules.outside = CloseLineRules::Outside::kDrawn;
    rules.mapping = CloseLineRules::Mapping::kCorner;
    rules.lineFirst = true;
    rules.segmentsOneByOne = true;
    IntradayChart pane;
    pane.SetRect(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight));
    pane.SetSpan(18000.0f);
    pane.SetWindow(110.0, 90.0, 100.0);
    pane.SetRules(rules);
    // 105 (y 25) for the first half, 95 (y 75) for the second, ending at 18000 s: x 360 at 20 s a pixel.
    const IntradayCloseLine line =
        pane.PaintCloseLine(MinuteSeries({CloseAt(0, 105.0f), CloseAt(9000, 105.0f), CloseAt(9600, 95.0f),
                                          CloseAt(17999, 95.0f)}));
    const std::vector<uint32_t> frame = gl.ReadPixels();
    SetCurrentDisplay(nullptr);
    ASSERT_TRUE(line.drawn);
    EXPECT_NEAR(line.lastX, 360.0f, 0.05f);
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] & 0xffffffu; };
    auto near = [&](int x, int y, uint32_t colour) {
        for (int dy = -1; dy <= 1; ++dy)
            if (at(x, y + dy) == colour)
                return true;
        return false;
    };
    EXPECT_TRUE(near(100, 25, 0x3b3be1u));  // red, blended only with its own red shading
    EXPECT_TRUE(near(350, 75, 0x31a931u));
    // The shading fades towards the middle on each side.
    EXPECT_GT(at(100, 28) & 0xff, at(100, 48) & 0xff);
    EXPECT_GT((at(350, 72) >> 8) & 0xff, (at(350, 52) >> 8) & 0xff);
}

}  // namespace
