// The financial report panel's value axes: whole grid steps around the shown values with one more step on
// top, the loss chart's top rounded down, the revenue amounts widened to zero, the contract chart's unit
// range, markers left out, the inventory chart on its newest rows, the dividend page's gap statistics, and
// ranges that are empty or not finite giving no axis.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include <cmath>
#include <limits>

namespace {

using reporttest::ReportFixture;
using reporttest::Text;

std::vector<std::string> Texts(const std::vector<ReportAxisLabel>& labels) {
    std::vector<std::string> texts;
    for (const ReportAxisLabel& label : labels)
        texts.push_back(label.text);
    return texts;
}

ReportRow Values(std::initializer_list<double> values) {
    ReportRow row;
    size_t k = 0;
    for (double v : values)
        row.value[k++] = v;
    return row;
}

TEST(AnalyseReportAxisTest, RangesBecomeWholeStepsWithOneMoreOnTop) {
    struct Case {
        const char* name;
        float min, max;
        bool lossTop;
        float top, bottom;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"12.3 to 87.6", 12.3f, 87.6f, false, 100, 0, {"0", "20", "40", "60", "80", "100"}},
        {"-7.5 to 3.2", -7.5f, 3.2f, false, 4, -8, {"-8", "-4", "0", "4"}},
        {"a maximum on a step", 0.0f, 40.0f, false, 50, 0, {"0", "10", "20", "30", "40", "50"}},
        {"loss chart below zero",
         -12.0f,
         -3.5f,
         true,
         -2,
         -14,
         {"-14", "-12", "-10", "-8", "-6", "-4", "-2"}},
        {"loss rule with a positive top", -3.0f, 6.0f, true, 8, -4, {"-4", "-2", "0", "2", "4", "6", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisScale scale = ScaleValueAxis(c.min, c.max, 200, "%d", std::string(), c.lossTop);
        EXPECT_EQ(scale.top, c.top);
        EXPECT_EQ(scale.bottom, c.bottom);
        EXPECT_EQ(Texts(scale.labels), c.labels);
        ASSERT_FALSE(scale.labels.empty());
        EXPECT_EQ(scale.labels.front().y, 200.0f) << "the bottom line first";
        EXPECT_EQ(scale.labels.back().y, 0.0f);
    }
    // 12.3 to 87.6: six labels a fifth of the height apart.
    const AxisScale scale = ScaleValueAxis(12.3f, 87.6f, 100, "%d%%", std::string());
    ASSERT_EQ(scale.labels.size(), 6u);
    EXPECT_FLOAT_EQ(scale.labels[1].y, 80.0f);
    EXPECT_EQ(scale.labels[5].text, "100%");
}

TEST(AnalyseReportAxisTest, EmptyOrNonFiniteRangesGiveNoAxis) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> ranges[] = {
        {5.0f, 5.0f}, {8.0f, 2.0f}, {nan, 3.0f}, {0.0f, inf}, {-inf, 1.0f}};
    for (const auto& [min, max] : ranges) {
        const AxisScale scale = ScaleValueAxis(min, max, 100, "%d", std::string());
        EXPECT_EQ(scale.top, 0.0f);
        EXPECT_EQ(scale.bottom, 0.0f);
        EXPECT_TRUE(scale.labels.empty());
    }
    // Huge values stay finite and inside 64-bit steps, and a range past what a grid step spans gets no labels
    // instead of one per capped step (millions).
    const AxisScale huge = ScaleValueAxis(-3e20f, 3e20f, 100, "%d", std::string());
    EXPECT_TRUE(std::isfinite(huge.top));
    EXPECT_TRUE(std::isfinite(huge.bottom));
    EXPECT_TRUE(huge.labels.empty());
}

TEST(AnalyseReportAxisTest, LatestReportedQuarterFollowsTheStatementDeadlines) {
    struct Case {
        int32_t date;
        int32_t year, quarter;
    };
    const Case cases[] = {
        {20240331, 2023, 3}, {20240401, 2023, 4}, {20240515, 2023, 4}, {20240516, 2024, 1},
        {20240814, 2024, 1}, {20240815, 2024, 2}, {20241114, 2024, 2}, {20241115, 2024, 3},
        {20240101, 2023, 3}, {20241231, 2024, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(LatestReportedQuarter(c.date), std::make_pair(c.year, c.quarter));
    }
}

class AnalyseReportAxesTest : public ReportFixture {
protected:
    // The panel on `page` with `rows` shown in pane `pane` as its layout would place them.
    void Show(int32_t page) {
        OpenPanel();
        panel->ShowPage(panel->GetFuncButtons()[static_cast<size_t>(page)]);
    }
};

TEST_F(AnalyseReportAxesTest, RevenueAmountsAreWidenedToZeroAndCarryTheUnit) {
    Show(0);
    AnalyseReportUITestPeer::RevenueRows(*panel) = {Values({80, 0, 0, 12.5, 0, 60}),
                                                    Values({50, 0, 0, -2.5, 0, 55})};
    panel->LayoutChartPane(panel->GetRevenueRows(), 0, panel->GetCharts()[AnalyseReportUI::kChartPanel0]);
    panel->ScaleRevenueChart();
    const std::string unit = Text(36);
    EXPECT_EQ(panel->GetAxisBottom()[0][1], 0.0f);
    EXPECT_EQ(panel->GetAxisTop()[0][1], 100.0f);
    EXPECT_EQ(Texts(panel->GetAxisLabels()[0][1]),
              (std::vector<std::string>{"0" + unit, "20" + unit, "40" + unit, "60" + unit, "80" + unit,
                                        "100" + unit}));
    EXPECT_EQ(panel->GetData0Labels()[3]->caption, "80.00" + unit);
    EXPECT_EQ(panel->GetData0Labels()[4]->caption, "12.50%");
    EXPECT_EQ(panel->GetData0Labels()[4]->font.textColor,
              (VCColor{225.0f / 255.0f, 59.0f / 255.0f, 59.0f / 255.0f, 1.0f}));

    // Equal amounts are no range, and a range of 0 is not widened.
    AnalyseReportUITestPeer::RevenueRows(*panel) = {Values({70, 0, 0, 1}), Values({70, 0, 0, 2})};
    panel->ScaleRevenueChart();
    EXPECT_TRUE(panel->GetAxisLabels()[0][1].empty());
    EXPECT_EQ(panel->GetAxisTop()[0][1], 0.0f);
}

TEST_F(AnalyseReportAxesTest, OneContractColumnSpansZeroToOneAndMarkersStayOutOfRanges) {
    Show(3);
    AnalyseReportUITestPeer::ContractRows(*panel) = {
        Values({3, AnalyseReportUI::kNoValue, 5, AnalyseReportUI::kNoValue})};
    panel->LayoutChartPane(panel->GetContractRows(), 1, panel->GetCharts()[AnalyseReportUI::kChartLPanel1]);
    panel->ScaleContractChart();
    EXPECT_EQ(Texts(panel->GetAxisLabels()[1][0]),
              (std::vector<std::string>{"0" + Text(36), "1" + Text(36)}));
    EXPECT_EQ(Texts(panel->GetAxisLabels()[1][1]), (std::vector<std::string>{"0%", "1%"}))
        << "5 alone, the markers out";

    // Without any contracts nothing is scaled.
    AnalyseReportUITestPeer::ContractRows(*panel) = {Values({0, 1, 2, 3}), Values({-1, 1, 2, 3})};
    AnalyseReportUITestPeer::AxisLabels(*panel)[1][0].clear();
    panel->ScaleContractChart();
    EXPECT_TRUE(panel->GetAxisLabels()[1][0].empty());

    // Expenditure growth markers are left out of the percent axis.
    AnalyseReportUITestPeer::ExpenditureRows(*panel) = {Values({4, AnalyseReportUI::kNoValue, 12}),
                                                        Values({2, 30, AnalyseReportUI::kNoValue})};
    panel->LayoutChartPane(panel->GetExpenditureRows(), 0,
                           panel->GetCharts()[AnalyseReportUI::kChartLPanel0]);
    panel->ScaleExpenditureChart();
    EXPECT_EQ(panel->GetAxisTop()[0][1], 32.0f) << "12 to 30 without the markers";
    EXPECT_EQ(panel->GetAxisBottom()[0][1], 12.0f);
}

TEST_F(AnalyseReportAxesTest, TheInventoryChartKeepsItsNewestRowsWhileOthersFollowTheScroll) {
    Show(4);
    std::vector<ReportRow> rows;
    std::vector<ReportRow> operating;
    for (int i = 0; i < 15; ++i) {  // newest first: 100, 110, ... older
        const double v = 100.0 + 10 * i;
        rows.push_back(Values({v, 0, 5, v, 0, 5}));
        operating.push_back(Values({v, 0, 0, 0, v}));
    }
    AnalyseReportUITestPeer::InventoryRows(*panel) = rows;
    AnalyseReportUITestPeer::OperatingRows(*panel) = operating;
    panel->LayoutChartPane(rows, 0, panel->GetCharts()[AnalyseReportUI::kChartLPanel0]);
    panel->LayoutChartPane(rows, 1, panel->GetCharts()[AnalyseReportUI::kChartLPanel1]);
    panel->GetScrollBars()[0]->position = 0;  // the oldest ten
    panel->GetScrollBars()[1]->position = 0;
    panel->ScaleModeAxes();
    EXPECT_EQ(panel->GetAxisTop()[0][0], 200.0f) << "rows 0 to 9: 100 to 190";
    EXPECT_EQ(panel->GetAxisBottom()[0][0], 100.0f);
    EXPECT_EQ(panel->GetAxisTop()[1][2], 260.0f) << "the operating chart shows rows 14 to 5: 150 to 240";
    EXPECT_EQ(panel->GetAxisBottom()[1][2], 140.0f);
}

TEST_F(AnalyseReportAxesTest, TheGapStatisticsCountDecidedAndClosedDistributions) {
    Show(1);
    for (double status : {12.0, 240.0, 8181.0, 8180.0}) {
        ReportRow row;
        row.value[4] = status;
        AnalyseReportUITestPeer::DistributionRows(*panel).push_back(row);
    }
    panel->ScaleDividendChart();
    std::string closedShare, days;
    GetText(closedShare, 70, static_cast<double>(100.0f * 1.0f / 3.0f));
    GetText(days, 8127, 12.0);
    EXPECT_EQ(panel->GetData2Labels()[0]->caption, closedShare);
    EXPECT_EQ(panel->GetData2Labels()[1]->caption, days);

    // Without a closed distribution the share shows a dash and the days keep their text.
    AnalyseReportUITestPeer::DistributionRows(*panel).resize(1);
    AnalyseReportUITestPeer::DistributionRows(*panel)[0].value[4] = 8181;
    panel->ScaleDividendChart();
    EXPECT_EQ(panel->GetData2Labels()[0]->caption, "-");
    EXPECT_EQ(panel->GetData2Labels()[1]->caption, days);
}

}  // namespace
