// The band panels' figures: the quarter series over gaps, the trailing table (a window over a missing quarter
// gives no EPS), the publication lag, the bar rows, the window means against numpy, the band rows with the
// three-times-price rule, the axis and the band fill that ends half a step after its last row.
#include "screens/analysis/AnalyseFluidUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/FluidTestData.h"
#include "support/TestSupport.h"

namespace {

class FluidBandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

std::vector<std::string> Keys(const std::vector<FluidRow>& rows) {
    std::vector<std::string> keys;
    for (const FluidRow& row : rows)
        keys.push_back(row.key);
    return keys;
}

TEST_F(FluidBandsTest, QuarterGapsBecomeEmptyRowsAcrossYears) {
    // Newest first, as the performance list holds them: 2Q23, 4Q21, 1Q21.
    const std::vector<FluidRow> rows = BuildFluidQuarterRows(
        {{202302, 3.0f, 40.0f, 0.0f}, {202104, 2.0f, 30.0f, 0.0f}, {202101, 1.0f, 20.0f, 0.0f}});
    const std::vector<std::string> expected = {"202101", "202102", "202103", "202104", "202201",
                                               "202202", "202203", "202204", "202301", "202302"};
    EXPECT_EQ(Keys(rows), expected);
    EXPECT_FLOAT_EQ(rows[0].value[0], 1.0f);
    EXPECT_FLOAT_EQ(rows[3].value[2], 30.0f);
    EXPECT_FALSE(rows[1].visible[0]);
    EXPECT_FLOAT_EQ(rows[1].value[0], 0.0f);
    EXPECT_TRUE(rows[9].visible[0]);
}

TEST_F(FluidBandsTest, ATrailingWindowOverAMissingQuarterHasNoEps) {
    // 1Q22 is missing: every window holding it has no trailing EPS, while the net value still comes from the
    // window's last quarter.
    const std::vector<FluidRow> rows = BuildFluidQuarterRows({{202204, 1.0f, 14.0f, 0.0f},
                                                              {202203, 1.0f, 13.0f, 0.0f},
                                                              {202202, 1.0f, 12.0f, 0.0f},
                                                              {202104, 1.0f, 10.0f, 0.0f},
                                                              {202103, 1.0f, 9.0f, 0.0f},
                                                              {202102, 1.0f, 8.0f, 0.0f},
                                                              {202101, 1.0f, 7.0f, 0.0f}});
    const std::vector<FluidTrailing> table = BuildFluidTrailing(rows);
    ASSERT_EQ(table.size(), 5u);
    const float eps[] = {4.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float net[] = {10.0f, 0.0f, 12.0f, 13.0f, 14.0f};
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_FLOAT_EQ(table[i].eps, eps[i]) << i;
        EXPECT_FLOAT_EQ(table[i].netValue, net[i]) << i;
    }
}

TEST_F(FluidBandsTest, ABarUsesTheQuarterPublishedByItsDate) {
    // First key 3Q23, three entries (3Q23, 4Q23, 1Q24).
    struct Case {
        int32_t date;
        int32_t year, quarter, index;
    };
    const Case cases[] = {
        {20240515, 2023, 4, 1},   // the annual report's deadline day
        {20240516, 2024, 1, 2},   // the first quarter counts the day after
        {20240331, 2023, 3, 0},   // up to 31 March the third quarter of the year before
        {20241115, 2024, 3, 2},   // after 14 November the third quarter, past the last entry: the last one
        {20230801, 2023, 1, -1},  // before the first trailing entry: left out
    };
    for (const Case& c : cases) {
        std::pair<int32_t, int32_t> quarter;
        EXPECT_EQ(FluidTrailingIndex(c.date, 202303, 3, quarter), c.index) << c.date;
        EXPECT_EQ(quarter, std::make_pair(c.year, c.quarter)) << c.date;
    }
}

TEST_F(FluidBandsTest, FourQuarterRowsGiveOneEntryThatEveryKeptBarUses) {
    const std::vector<FluidRow> quarters = BuildFluidQuarterRows({{202304, 2.0f, 50.0f, 0.0f},
                                                                  {202303, 1.0f, 0.0f, 0.0f},
                                                                  {202302, 1.0f, 0.0f, 0.0f},
                                                                  {202301, 1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(BuildFluidTrailing(quarters).size(), 1u);
    // 31 March 2024 still shows 3Q23 (before the first entry); 16 May and 1 December use 4Q23.
    const std::vector<FluidRow> rows = BuildFluidBarRows(
        {{"20240331", 90.0f}, {"20240516", 100.0f}, {"20241201", 0.0f}, {"20241202", 110.0f}}, quarters);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, "20240516");
    EXPECT_FLOAT_EQ(rows[0].value[0], 20.0f);  // 100 / 5
    EXPECT_FLOAT_EQ(rows[0].value[1], 5.0f);
    EXPECT_FLOAT_EQ(rows[0].value[3], 2.0f);  // 100 / 50
    EXPECT_FLOAT_EQ(rows[2].value[0], 22.0f);
    // A bar without a close has ratios of 0, which the averages pass over.
    EXPECT_FLOAT_EQ(rows[1].value[0], 0.0f);
    // The first bar of a published quarter carries its label; the quarter's number is the one published then.
    EXPECT_EQ(rows[0].label, "24Q1");
    EXPECT_EQ(rows[1].label, "24Q3");
    EXPECT_EQ(rows[2].label, "");
}

TEST_F(FluidBandsTest, FewerThanFourQuartersOrALossGiveNoRatio) {
    EXPECT_TRUE(BuildFluidBarRows({{"20240516", 100.0f}}, BuildFluidQuarterRows({{202304, 2.0f, 50.0f, 0.0f},
                                                                                 {202303, 1.0f, 0.0f, 0.0f}}))
                    .empty());
    const std::vector<FluidRow> rows =
        BuildFluidBarRows({{"20240516", 100.0f}}, BuildFluidQuarterRows({{202304, -9.0f, -1.0f, 0.0f},
                                                                         {202303, 1.0f, 0.0f, 0.0f},
                                                                         {202302, 1.0f, 0.0f, 0.0f},
                                                                         {202301, 1.0f, 0.0f, 0.0f}}));
    ASSERT_EQ(rows.size(), 1u);
    for (size_t k : {0u, 1u, 3u, 4u})
        EXPECT_FLOAT_EQ(rows[0].value[k], 0.0f) << k;
}

// The window means against numpy's over the same ratios: each mean of the positive ratios of the last w rows,
// none before the window is full.
TEST_F(FluidBandsTest, WindowMeansMatchNumpy) {
    std::vector<FluidRow> rows(300);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ratios that are sometimes 0 or negative, as a loss or a missing quarter gives them.
        rows[i].value[0] = i % 17 == 3 ? 0.0f : 8.0f + static_cast<float>((i * 37) % 23) * 0.75f;
        rows[i].value[3] = i % 29 == 5 ? -1.0f : 0.9f + static_cast<float>((i * 13) % 11) * 0.125f;
        rows[i].spare[1] = i < 40 ? 0.0f : 1.5f + static_cast<float>((i * 7) % 5) * 0.25f;
    }
    testsupport::ScopedTempDir folder;
    {
        std::ofstream out(folder.File("ratios.csv"));
        for (const FluidRow& row : rows)
            out << row.value[0] << "," << row.value[3] << "," << row.spare[1] << "\n";
    }
    for (int32_t window : {60, 120, 240}) {
        const std::string result = folder.File("means" + std::to_string(window) + ".csv");
        const std::string command =
            "/usr/bin/python3 -c \""
            "import numpy as np,sys\n"
            "a=np.loadtxt(sys.argv[1],delimiter=',',ndmin=2)\n"
            "w=int(sys.argv[2])\n"
            "out=np.zeros_like(a)\n"
            "for i in range(w-1,len(a)):\n"
            "  s=a[i-w+1:i+1]\n"
            "  for k in range(3):\n"
            "    p=s[:,k][s[:,k]>0]\n"
            "    out[i,k]=p.mean() if p.size else 0\n"
            "np.savetxt(sys.argv[3],out,delimiter=',',fmt='%.9g')\n\" '" +
            folder.File("ratios.csv") + "' " + std::to_string(window) + " '" + result + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ComputeFluidAverages(rows, window);
        std::ifstream in(result);
        std::string line;
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(std::getline(in, line)) << i;
            std::stringstream cells(line);
            double expected[3] = {};
            char comma = 0;
            cells >> expected[0] >> comma >> expected[1] >> comma >> expected[2];
            const float got[3] = {rows[i].average[0], rows[i].average[1], rows[i].spare[2]};
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(got[k], expected[k], 1e-4 * (1.0 + expected[k]))
                    << "window " << window << " row " << i << " ratio " << k;
        }
        // Before the window is full no mean is set, so those rows never give bands.
        EXPECT_FLOAT_EQ(rows[static_cast<size_t>(window) - 2].average[0], 0.0f);
        EXPECT_GT(rows[static_cast<size_t>(window) - 1].average[0], 0.0f);
    }
}

TEST_F(FluidBandsTest, TheFirst59RowsOfWindow60GiveNoBands) {
    const std::vector<std::string> dates = fluidtest::Weekdays(20240102, 100);
    std::vector<FluidRow> bars(dates.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].key = dates[i];
        bars[i].price = 100.0f;
        bars[i].value[0] = 20.0f;
        bars[i].value[1] = 5.0f;
        bars[i].value[3] = 2.0f;
        bars[i].value[4] = 50.0f;
    }
    ComputeFluidAverages(bars, 60);
    std::vector<FluidRow> per, pbr;
    BuildFluidBands(bars, 0, per, pbr);
    ASSERT_EQ(per.size(), 41u);
    ASSERT_EQ(pbr.size(), 41u);
    EXPECT_EQ(per[0].key, dates[59]);
    const float expected[5] = {61.8f, 80.0f, 100.0f, 120.0f, 138.2f};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(per[0].value[k], expected[k], 1e-3f) << k;
        EXPECT_NEAR(pbr[0].value[k], expected[k], 1e-3f) << k;
        EXPECT_NEAR(per[0].multiple[k], 20.0f * kFluidFactors[k], 1e-4f) << k;
    }
    // A cut-off one year before the last bar's date keeps only the rows after it.
    BuildFluidBands(bars, FluidCutOff(20240301, 0), per, pbr);
    EXPECT_EQ(per.size(), 41u);
    BuildFluidBands(bars, FluidCutOff(std::stoi(dates.back()), 3), per, pbr);
    EXPECT_TRUE(per.empty()) << "no range button down: the last date itself";
}

TEST_F(FluidBandsTest, AMiddleBandOfThreeTimesThePriceShowsNoBandsButItsPriceScales) {
    FluidRow bar;
    bar.key = "20240516";
    bar.price = 10.0f;
    bar.average[0] = 30.0f;
    bar.value[1] = 1.0f;  // middle band 30, three times the price
    bar.average[1] = 2.0f;
    bar.value[4] = 4.0f;  // middle band 8
    std::vector<FluidRow> per, pbr;
    BuildFluidBands({bar}, 0, per, pbr);
    ASSERT_EQ(per.size(), 1u);
    for (bool shown : per[0].visible)
        EXPECT_FALSE(shown);
    for (bool shown : pbr[0].visible)
        EXPECT_TRUE(shown);
    const FluidAxis axis = ScaleFluidAxis(per, 200);
    EXPECT_FLOAT_EQ(axis.top, 11.0f);
    EXPECT_FLOAT_EQ(axis.bottom, 10.0f) << "only the price spans the hidden chart's axis";
}

TEST_F(FluidBandsTest, TheAxisFrom0Point5To48Point3RunsFrom0To50) {
    FluidRow row;
    row.value = {0.5f, 10.0f, 20.0f, 30.0f, 48.3f};
    row.price = 25.0f;
    const FluidAxis axis = ScaleFluidAxis({row}, 250);
    EXPECT_FLOAT_EQ(axis.top, 50.0f);
    EXPECT_FLOAT_EQ(axis.bottom, 0.0f);
    ASSERT_EQ(axis.labels.size(), 6u);
    const char* texts[] = {"50", "40", "30", "20", "10", "0"};
    for (size_t r = 0; r < 6; ++r) {
        EXPECT_EQ(axis.labels[r].text, texts[r]);
        EXPECT_EQ(axis.labels[r].y, static_cast<int32_t>(50 * r));
    }
    EXPECT_FLOAT_EQ(FluidValueY(axis, 25.0, 250), 125.0f);
    EXPECT_TRUE(ScaleFluidAxis({}, 250).labels.empty());
    // An empty range puts every value at the bottom rather than dividing by 0.
    EXPECT_FLOAT_EQ(FluidValueY(FluidAxis{}, 10.0, 250), 250.0f);
}

TEST_F(FluidBandsTest, ABandFillEndsHalfAStepAfterItsLastRow) {
    FluidRow shown, hidden;
    shown.value = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f};
    hidden.value = shown.value;
    hidden.visible.fill(false);
    FluidAxis axis;
    axis.top = 100.0f;
    axis.bottom = 0.0f;
    std::vector<ChartColoredVertex> fill;
    // Rows 0 and 1 join; row 1 stops at 1.5 steps because row 2 shows no bands.
    AddFluidBandFill(fill, {shown, shown, hidden}, 0, 0.0f, 10.0f, axis, 0.0f, 100, {1, 2, 3});
    ASSERT_EQ(fill.size(), 12u);
    EXPECT_FLOAT_EQ(fill[2].x, 10.0f);
    EXPECT_FLOAT_EQ(fill[8].x, 15.0f);
    EXPECT_FLOAT_EQ(fill[6].y, 90.0f);  // A of row 1: value 10
    EXPECT_FLOAT_EQ(fill[7].y, 80.0f);  // B: value 20
    EXPECT_EQ(fill[0].r, 1);
    EXPECT_EQ(fill[0].a, 255);
}

TEST_F(FluidBandsTest, TheColourListReadsEveryEntry) {
    const std::vector<FluidColour> colours = ReadFluidColours(2386);
    ASSERT_GE(colours.size(), 6u);
    const std::vector<FluidColour> quenda = ReadFluidColours(2387);
    ASSERT_GE(quenda.size(), 6u);
}

}  // namespace
