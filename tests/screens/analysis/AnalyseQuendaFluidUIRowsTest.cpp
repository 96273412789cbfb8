// The larger band panel's rows: the revenue month a bar reads, the par ratio that scales a year's bands and
// close, sales per share (none without a published month or share capital), a fund's rows from its net
// profile, the PSR rows before the window is full, and the zone of the latest close.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <gtest/gtest.h>

#include "screens/analysis/AnalysisPanelFixture.h"

namespace {

class QuendaRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

// Quarters 1Q22 to 4Q23 with EPS 1, net value 20 and share capital 1000 (thousands of NT$, so 100 thousand
// shares of 10).
std::vector<FluidRow> QuendaQuarters() {
    std::vector<FluidQuarter> newestFirst;
    for (int32_t y = 2023; y >= 2022; --y)
        for (int32_t q = 4; q >= 1; --q)
            newestFirst.push_back({y * 100 + q, 1.0f, 20.0f, 1000.0f});
    return BuildFluidQuarterRows(newestFirst);
}

// Revenue of 100 a month from November 2022 to January 2024, newest first.
std::vector<QuendaMonth> QuendaMonths() {
    std::vector<QuendaMonth> months;
    for (int32_t index = 2024 * 12 + 0; index >= 2022 * 12 + 10; --index)
        months.push_back({std::to_string(index / 12 * 100 + index % 12 + 1), 100.0});
    return months;
}

TEST_F(QuendaRowsTest, TheRevenueMonthOfADay) {
    const std::pair<int32_t, int32_t> cases[] = {
        {20240105, 202311}, {20240110, 202311}, {20240111, 202312},
        {20240211, 202401}, {20240310, 202401}, {20241231, 202411},
    };
    for (const auto& [date, month] : cases)
        EXPECT_EQ(QuendaRevenueMonth(date), month) << date;
}

TEST_F(QuendaRowsTest, AYearOfParOneAgainstTenScalesItsRowsToATenth) {
    const std::vector<FluidBar> bars = {{"20240301", 50.0f}, {"20250301", 50.0f}};
    const std::vector<QuendaParYear> pars = {{"2025", 10.0f}, {"2024", 1.0f}};
    std::vector<FluidRow> rows = BuildQuendaBarRows(bars, QuendaQuarters(), pars, QuendaMonths());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].value[2], 0.1f);
    EXPECT_FLOAT_EQ(rows[1].value[2], 1.0f);
    for (FluidRow& row : rows) {
        row.average = {10.0f, 2.0f};
        row.spare[2] = 3.0f;
    }
    const QuendaCharts charts = BuildQuendaChartRows(rows, 0);
    ASSERT_EQ(charts.per.size(), 2u);
    // Middle PER band: average 10 x trailing EPS 4, then the par ratio.
    EXPECT_NEAR(charts.per[0].value[2], 4.0f, 1e-5f);
    EXPECT_NEAR(charts.per[1].value[2], 40.0f, 1e-5f);
    EXPECT_NEAR(charts.per[0].price, 5.0f, 1e-5f);
    EXPECT_NEAR(charts.pbr[0].value[2], 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(charts.per[0].multiple[2], 10.0f);
}

TEST_F(QuendaRowsTest, SalesPerShareNeedsAPublishedMonthAndShareCapital) {
    const std::vector<QuendaParYear> pars = {{"2024", 10.0f}};
    // 11 February 2024 reads January 2024 and the eleven months before: 1200 x 10 / 1000.
    std::vector<FluidRow> rows = BuildQuendaBarRows({{"20240211", 60.0f}, {"20240311", 60.0f}},
                                                    QuendaQuarters(), pars, QuendaMonths());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].spare[0], 12.0f);
    EXPECT_FLOAT_EQ(rows[0].spare[1], 5.0f);
    // 11 March reads February, which the list lacks: no sales per share and no PSR, never an infinite one.
    EXPECT_FLOAT_EQ(rows[1].spare[0], 0.0f);
    EXPECT_FLOAT_EQ(rows[1].spare[1], 0.0f);
    // A quarter without share capital the same.
    std::vector<FluidQuarter> newestFirst;
    for (int32_t y = 2023; y >= 2022; --y)
        for (int32_t q = 4; q >= 1; --q)
            newestFirst.push_back({y * 100 + q, 1.0f, 20.0f, 0.0f});
    rows =
        BuildQuendaBarRows({{"20240211", 60.0f}}, BuildFluidQuarterRows(newestFirst), pars, QuendaMonths());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FLOAT_EQ(rows[0].spare[1], 0.0f);
    // The PSR rows of such a bar show no bands; with sales per share they show them even before the window
    // is full, at 0.
    rows = BuildQuendaBarRows({{"20240211", 60.0f}, {"20240311", 60.0f}}, QuendaQuarters(), pars,
                              QuendaMonths());
    const QuendaCharts charts = BuildQuendaChartRows(rows, 0);
    ASSERT_EQ(charts.psr.size(), 2u);
    EXPECT_TRUE(charts.psr[0].visible[0]);
    EXPECT_FLOAT_EQ(charts.psr[0].value[4], 0.0f);
    EXPECT_FALSE(charts.psr[1].visible[0]);
    EXPECT_FALSE(charts.per[0].visible[0]) << "no average PER yet";
    // A net value of 0 (its quarter missing) shows no PBR bands, rather than bands at 0.
    rows[0].average[1] = 2.0f;
    rows[1].average[1] = 2.0f;
    rows[1].value[4] = 0.0f;
    const QuendaCharts netValue = BuildQuendaChartRows(rows, 0);
    EXPECT_TRUE(netValue.pbr[0].visible[0]);
    EXPECT_FALSE(netValue.pbr[1].visible[0]);
}

TEST_F(QuendaRowsTest, AFundReadsItsNetProfile) {
    const std::map<std::string, QuendaProfile> profiles = {
        {"20240102", {150.0, 10.0, 100.0}},
        {"20240104", {150.0, 0.0, -1.0}},
    };
    const std::vector<FluidRow> rows =
        BuildQuendaEtfBarRows({{"20240102", 150.0f}, {"20240103", 151.0f}, {"20240104", 152.0f}}, profiles);
    ASSERT_EQ(rows.size(), 2u) << "a day without a profile is left out";
    EXPECT_FLOAT_EQ(rows[0].value[0], 15.0f);
    EXPECT_FLOAT_EQ(rows[0].value[1], 10.0f);
    EXPECT_FLOAT_EQ(rows[0].value[2], 1.0f);
    EXPECT_FLOAT_EQ(rows[0].value[3], 1.5f);
    EXPECT_FLOAT_EQ(rows[0].value[4], 100.0f);
    EXPECT_EQ(rows[0].label, "23Q3");
    for (size_t k : {0u, 1u, 3u, 4u})
        EXPECT_FLOAT_EQ(rows[1].value[k], 0.0f) << k;
    EXPECT_FLOAT_EQ(rows[1].spare[0], 0.0f);
}

TEST_F(QuendaRowsTest, TheZoneOfTheLatestClose) {
    std::string one;
    GetText(one, 16, 1);
    struct Case {
        std::array<float, 5> bands;
        bool shown;
        std::string zone;
    };
    const Case cases[] = {
        {{40.0f, 45.0f, 52.0f, 60.0f, 70.0f}, true, one}, {{55.0f, 60.0f, 65.0f, 70.0f, 75.0f}, true, "0"},
        {{30.0f, 35.0f, 40.0f, 45.0f, 50.0f}, true, "3"}, {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, true, "3"},
        {{40.0f, 45.0f, 52.0f, 60.0f, 70.0f}, false, ""},
    };
    for (const Case& c : cases) {
        FluidRow row;
        row.value = c.bands;
        row.visible.fill(c.shown);
        EXPECT_EQ(QuendaZone({row}, 50.0f), c.zone) << c.bands[0];
    }
    EXPECT_EQ(QuendaZone({}, 50.0f), "");
}

}  // namespace
