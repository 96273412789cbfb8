// The index charts' builders: whole-percent ranges, the minute points of tick rows and futures bars, and the
// curve the painter draws, split at the reference line.
#include "screens/stock/IndexChartPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "net/SubscribedFuture.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

class IndexChartPanelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
};

TEST_F(IndexChartPanelsTest, RangeSpansOneWholePercentMoreThanTheLargerMove) {
    struct Case {
        const char* name;
        float high, low, reference;
        float max, min;
    };
    const Case cases[] = {
        {"1.3 % up, less down", 10130.0f, 9950.0f, 10000.0f, 10200.0f, 9800.0f},
        {"1.5 % down", 10010.0f, 9850.0f, 10000.0f, 10200.0f, 9800.0f},
        {"0.4 % up", 10040.0f, 9990.0f, 10000.0f, 10100.0f, 9900.0f},
        {"exactly 1 %", 10100.0f, 10000.0f, 10000.0f, 10200.0f, 9800.0f},
        {"equal moves keep the day's range", 10050.0f, 9950.0f, 10000.0f, 10050.0f, 9950.0f},
        // Without a previous close nothing is centred: the range stays as the day gave it.
        {"no previous close", 10050.0f, 9900.0f, 0.0f, 10050.0f, 9900.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float max = c.high, min = c.low;
        indexchart::CentreRange(max, min, c.reference);
        EXPECT_FLOAT_EQ(max, c.max);
        EXPECT_FLOAT_EQ(min, c.min);
    }
}

TEST_F(IndexChartPanelsTest, GridLabelsRunFromMaxToMinWithThePreviousCloseInTheMiddle) {
    std::vector<ChartGridLine> grid;
    indexchart::BuildGrid(grid, 10200.0f, 9800.0f, 201);
    ASSERT_EQ(grid.size(), 5u);
    EXPECT_EQ(grid[0].label, "10200.00");
    EXPECT_EQ(grid[2].label, "10000.00");
    EXPECT_EQ(grid[4].label, "9800.00");
    EXPECT_EQ(grid[4].offset, 201);
    // An unset range (after the daily reset) keeps the grid it had.
    indexchart::BuildGrid(grid, indexchart::kUnsetMax, indexchart::kUnsetMin, 100);
    EXPECT_EQ(grid[2].label, "10000.00");
    indexchart::SpreadGrid(grid, 100);
    EXPECT_EQ(grid[1].offset, 25);
    EXPECT_EQ(grid[4].offset, 100);
}

TEST_F(IndexChartPanelsTest, TickRowsBecomeOnePointPerMinuteFromNine) {
    std::string hourNine, hourTen;
    GetText(hourNine, 10, 9);
    GetText(hourTen, 10, 10);
    const std::vector<std::string> rows = {
        "20261130090000,10000.5,1,2,3,1",
        "20261130101507,10010,1,2,3,2",
        "20261130101559,10012,1,2,3,3",  // same minute: the later price
        "20261130101600,10013,1,2,3,4",  // 10:16:00 is that minute too
        "20261130095959,10001,1,2,3,5",  // rounds up onto 10:00
        "short,1,2",                      // fewer than six fields
        "20261130133300,10020,1,2,3,6",  // after the close: changes the last point
        "20261130140500,99999,1,2,3,7",  // after 13:59: ignored
    };
    std::vector<IndexChartPoint> points;
    indexchart::ReadIndexRows(points, rows);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].seconds, 0);
    EXPECT_EQ(points[0].label, hourNine);
    EXPECT_EQ(points[1].seconds, 76 * 60);
    EXPECT_FLOAT_EQ(points[1].value, 10013.0f);
    EXPECT_EQ(points[1].label, "");
    EXPECT_EQ(points[2].seconds, 3600);
    EXPECT_EQ(points[2].label, hourTen);
    EXPECT_FLOAT_EQ(points[2].value, 10020.0f);  // the 13:33 row changed the last point
}

TEST_F(IndexChartPanelsTest, FuturesBarsCountFromQuarterToNineAndSkipShortFields) {
    auto bar = [](const char* date, const char* hhmm, double close) {
        FutureKBar b;
        b.date = date;
        b.hhmm = hhmm;
        b.close = close;
        return b;
    };
    const std::vector<FutureKBar> bars = {bar("20261130", "0845", 17000), bar("20261130", "0900", 17010),
                                          bar("2026113", "0901", 1), bar("20261130", "091", 1),
                                          bar("20261130", "1320", 17050), bar("20261130", "1345", 17060)};
    std::vector<IndexChartPoint> points;
    indexchart::ReadFutureBars(points, bars);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].seconds, 0);
    EXPECT_EQ(points[1].seconds, 900);
    EXPECT_EQ(points[1].label, "09");
    EXPECT_EQ(points[3].seconds, 18000);
}

TEST_F(IndexChartPanelsTest, CurveChangesColourWhereItCrossesTheReference) {
    // 100 wide, 100 high, range 90-110: the reference 100 lies on the middle line.
    const std::vector<IndexChartPoint> points = {{"09", 0, 95.0f}, {"", 8100, 105.0f}};
    indexchart::ChartCurve curve;
    indexchart::BuildCurve(curve, points, 110.0f, 90.0f, 10, 20, 100, 100);
    ASSERT_EQ(curve.segments.size(), 4u);
    // Green from the first point to the crossing, red after it, both meeting on the middle line.
    EXPECT_EQ(curve.segments[0].g, 0xA9);
    EXPECT_EQ(curve.segments[2].r, 0xE1);
    EXPECT_FLOAT_EQ(curve.segments[1].y, 70.0f);
    EXPECT_FLOAT_EQ(curve.segments[1].x, curve.segments[2].x);
    EXPECT_NEAR(curve.segments[1].x, 10.0f + 4050.5f / 162.0f, 0.01f);
    // The shading: opaque at the extremes, transparent on the line, a pair of vertices at the crossing.
    ASSERT_EQ(curve.fill.size(), 6u);
    EXPECT_EQ(curve.fill[0].a, 127);
    EXPECT_EQ(curve.fill[1].a, 0);
    EXPECT_EQ(curve.fill[2].a, 0);
    EXPECT_EQ(curve.fill[3].a, 0);
    EXPECT_EQ(curve.fill[4].a, 127);
    ASSERT_EQ(curve.timeLabels.size(), 1u);
    EXPECT_EQ(curve.timeLabels[0].second, "09");
}

TEST_F(IndexChartPanelsTest, PointsPastTheSessionSpanAreNeitherDrawnNorLabelled) {
    // A futures bar at 13:20 is 16500 s after 08:45: past the 16200 s every chart spans.
    const std::vector<IndexChartPoint> points = {{"", 0, 100.0f}, {"13", 16500, 101.0f}};
    indexchart::ChartCurve curve;
    indexchart::BuildCurve(curve, points, 110.0f, 90.0f, 0, 0, 100, 100);
    EXPECT_TRUE(curve.segments.empty());
    EXPECT_TRUE(curve.timeLabels.empty());
    EXPECT_EQ(curve.fill.size(), 2u);
}

TEST_F(IndexChartPanelsTest, AnUnsetRangeDrawsNoCurve) {
    const std::vector<IndexChartPoint> points = {{"", 0, 100.0f}, {"", 60, 101.0f}};
    for (const auto& [max, min] : {std::pair{indexchart::kUnsetMax, indexchart::kUnsetMin}, std::pair{100.0f, 100.0f}}) {
        indexchart::ChartCurve curve;
        indexchart::BuildCurve(curve, points, max, min, 0, 0, 100, 100);
        EXPECT_TRUE(curve.segments.empty());
        EXPECT_TRUE(curve.fill.empty());
    }
}

// Every member of a contribution element; an absent key leaves its fields empty, an unsigned figure keeps its
// first digit.
TEST_F(IndexChartPanelsTest, ContributionItemsReadEveryMemberAndAbsentKeysLeaveTheirFields) {
    struct Case {
        const char* element;
        const char* pointText;
        float point;
        const char* changeText;
        float changePercent;
    };
    const Case cases[] = {
        {R"({"point":"+12.5","price":"100.00","upDown":"+1.00","upDownPercentage":"0.50%"})", "+12.5", 12.5f,
         "+1.00(0.50%)", 0.5f},
        {R"({"point":"7.5"})", "7.5", 7.5f, "", 0.0f},
        {R"({"point":"-3"})", "-3.0", -3.0f, "", 0.0f},
        {R"({"point":"x"})", "0.0", 0.0f, "", 0.0f},
        {R"({"upDown":"-1.00"})", "", 0.0f, "-1.00", 0.0f},
        {R"({"upDownPercentage":"-2.5%"})", "", 0.0f, "(-2.5%)", -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        std::vector<ContributionItem> up, down;
        ASSERT_TRUE(
            indexchart::ReadContributionLists(up, down, std::string(R"({"upList":[)") + c.element + "]}"));
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].pointText, c.pointText);
        EXPECT_FLOAT_EQ(up[0].point, c.point);
        EXPECT_EQ(up[0].changeText, c.changeText);
        EXPECT_FLOAT_EQ(up[0].changePercent, c.changePercent);
    }
}

TEST_F(IndexChartPanelsTest, ContributionListsKeepThePointSign) {
    std::vector<ContributionItem> up, down;
    ASSERT_TRUE(indexchart::ReadContributionLists(
        up, down,
        R"({"upList":[{"symbol":"2330","name":"TSMC","point":"+12.34"}],"downList":[{"symbol":"2317","point":"-3.2"},{"symbol":"2454"}]})"));
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 2u);
    std::string number;
    GetText(number, 9, 12.34f);
    EXPECT_EQ(up[0].pointText, "+" + number);
    EXPECT_EQ(up[0].name, "TSMC");
    EXPECT_EQ(down[1].pointText, "");
    EXPECT_FALSE(indexchart::ReadContributionLists(up, down, "not json"));
    EXPECT_TRUE(up.empty());
}

}  // namespace
