// The financial report panel's builders on small reply sets: the revenue table's restatement mark against the
// same month a year earlier by key, the EPS growth texts, the two estimates, the dividend statuses of stocks
// and ETFs, and zero divisors that never reach a cell as inf or NaN.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include <cmath>
#include <cstdio>

namespace {

using datacenter::MonthlyRevenue;
using datacenter::PerformanceData;
using datacenter::PerformanceSumData;
using reporttest::Basic;
using reporttest::Fill;
using reporttest::FillBars;
using reporttest::Month;
using reporttest::Quarter;
using reporttest::QuarterSum;
using reporttest::ReportFixture;
using reporttest::Text;

// The key is six digits, such as "202306". The tests also pass a quarter as the month, so the
// fourth quarter of 2024 is "202404".
std::string MonthKey(int year, int month) {
    char key[8];
    std::snprintf(key, sizeof key, "%04d%02d", year, month);
    return key;
}

// Cell `column` of row `row` of a list box with `cells` cells a row.
std::string Cell(const VCListBox* list, size_t row, size_t column, size_t cells) {
    const size_t index = row * cells + column;
    return index < list->items.size() ? list->items[index] : std::string("<none>");
}

class AnalyseReportBuildersTest : public ReportFixture {};

// Months 2022/01 to 2023/12 without 2023/06: each record reports the same month a year earlier in column 6,
// as it was first published; only 2023/12 differs from what 2022/12 says now.
TEST_F(AnalyseReportBuildersTest, TheRestatementMarkComparesTheSameMonthAYearEarlier) {
    // The bars cover all 24 months, 2023/06 included, while the revenue list lacks that month; the
    // 23 rows expected below follow the revenue records.
    std::vector<std::string> bars;
    std::vector<RefPtr<MonthlyRevenue>> months;
    for (int year = 2022; year <= 2023; ++year) {
        for (int month = 1; month <= 12; ++month)
            bars.push_back(MonthKey(year, month) + "01");
    }
    // Gives each month its own amount, 2023/05 being "2305000000", so a comparison with the wrong
    // month cannot match by chance.
    auto amount = [](int year, int month) {
        return std::to_string((year - 2000) * 1000 + month * 10) + "00000";
    };
    // Records go in newest first, which makes row 0 2023/12 and, because of the gap, row 11
    // 2022/12.
    for (int year = 2023; year >= 2022; --year) {
        for (int month = 12; month >= 1; --month) {
            if (year == 2023 && month == 6)
                continue;  // the missing month
            // Column 6 repeats what the record a year earlier holds in column 1, except in
            // 2023/12, where 99900000 stands against 2212000000. The 2022 records name 2021
            // amounts that have no record to be compared with.
            const std::string earlier = year == 2023 && month == 12 ? "99900000" : amount(year - 1, month);
            months.push_back(Month(MonthKey(year, month), {{1, amount(year, month)}, {6, earlier}}));
        }
    }
    FillBars(center.candleChartList3, bars, {});
    Fill(center.monthlyRevenueList, months);
    OpenPanel();
    panel->BuildRevenueTable();
    ASSERT_EQ(panel->GetRevenueRows().size(), 23u);
    const VCListBox* list = panel->GetListBoxes()[AnalyseReportUI::kIncomeTable];
    int marks = 0;
    for (size_t row = 0; row < panel->GetRevenueRows().size(); ++row) {
        const std::string cell = Cell(list, row, 1, 5);
        // The mark is a trailing asterisk on the cell's text.
        const bool marked = !cell.empty() && cell.back() == '*';
        marks += marked ? 1 : 0;
        EXPECT_EQ(marked, panel->GetRevenueRows()[row].label == "202312")
            << panel->GetRevenueRows()[row].label;
    }
    EXPECT_EQ(marks, 1) << "rows twelve places down would compare other months after the gap";
    // The note follows the same rule: only the restated month shows it.
    EXPECT_TRUE(panel->IsNoteCell(0, 1));
    EXPECT_FALSE(panel->IsNoteCell(0, 2));
    // Row 5 is 2023/07, the last row before the gap. Its month a year earlier is in row 16, eleven
    // places down, and agrees with it.
    EXPECT_FALSE(panel->IsNoteCell(5, 1));
    EXPECT_FALSE(panel->IsNoteCell(20, 1)) << "2022 has no month a year earlier";
}

TEST_F(AnalyseReportBuildersTest, EpsGrowthShowsTurnsAsTextsAndPercentagesOtherwise) {
    // Newest first, so each quarter is measured against the one four places on. Row 0 sets 2
    // against -1, a loss turned to a profit; row 1 sets -1 against 1, the reverse; row 2 sets -0.5
    // against -2, a smaller loss. Row 4 has a zero to divide by, and rows 6 to 9 have no quarter a
    // year earlier: all of these show a dash.
    const double eps[] = {2, -1, -0.5, 3, -1, 1, -2, 1.5, 0, 0.9};
    std::vector<RefPtr<PerformanceData>> quarters;
    for (size_t i = 0; i < std::size(eps); ++i) {
        // Quarters counted as year * 4 + quarter - 1, so stepping back crosses a year end without
        // a special case: 8099 is 2024Q4 and 8095 is 2023Q4.
        const int index = 2024 * 4 + 3 - static_cast<int>(i);  // 2024Q4 newest
        quarters.push_back(Quarter(MonthKey(index / 4, index % 4 + 1), {{10, std::to_string(eps[i])}}));
    }
    Fill(center.performanceList, quarters);
    Fill(center.monthlyRevenueList, {Month("202410", {{1, "100"}})});
    OpenPanel();
    panel->BuildEpsTable();
    const VCListBox* list = panel->GetListBoxes()[AnalyseReportUI::kEpsTable];
    ASSERT_EQ(panel->GetEpsRows().size(), std::size(eps));
    EXPECT_EQ(Cell(list, 0, 0, 7), "n4Q24");
    std::string hundred, eleven;
    GetText(hundred, 70, 100.0);
    // Row 5: an EPS of 1 against 0.9 a year earlier, about 11.1 percent.
    GetText(eleven, 70, (1 / 0.9 - 1) * 100);
    const std::string expected[] = {"n" + Text(2301),
                                    "n" + Text(2302),
                                    "n" + Text(2303),
                                    "n" + hundred,
                                    "n-",
                                    "n" + eleven,
                                    "n-",
                                    "n-",
                                    "n-",
                                    "n-"};
    for (size_t row = 0; row < std::size(expected); ++row)
        EXPECT_EQ(Cell(list, row, 3, 7), expected[row]) << row;
    EXPECT_EQ(Cell(list, 8, 1, 7), "n-") << "an EPS of 0 shows a dash";
    // Without four-quarter sums the sums' cells are dashes with their flags set.
    EXPECT_EQ(Cell(list, 0, 2, 7), "n-");
    EXPECT_TRUE(panel->GetEpsRows()[0].flag[1]);
}

// Four-quarter sums give the margin R = 500 / 5000 and the share count S = 1000; the newest twelve months
// sold 1200, the twelve before 960.
class AnalyseReportEstimateTest : public ReportFixture {
protected:
    // Fills one quarter, its four-quarter sums and `records` months running back from
    // `newestMonth` of 2024. A share count of "0" makes the estimates' divisor zero.
    void Load(int newestMonth, size_t records, const std::string& shares = "1000") {
        Fill(center.performanceList, {Quarter("202401")});
        Fill(center.performanceSumList, {QuarterSum("202401", {{2, "5000"}, {12, shares}, {14, "500"}})});
        std::vector<RefPtr<MonthlyRevenue>> months;
        int index = 2024 * 12 + newestMonth - 1;
        for (size_t i = 0; i < records; ++i, --index) {
            const int year = index / 12;
            const int month = index % 12 + 1;
            // The newest twelve months sell 100 each and older ones 80, which gives the sums 1200
            // and, with 24 records, 960.
            reporttest::Cells cells{{1, i < 12 ? "100" : "80"}};
            // The second estimate's inputs: column 2 is the amount to be grown and column 4 the
            // growth in percent. Last December has both, the December before only the amount, and
            // the newest month only the growth.
            if (year == 2023 && month == 12)
                cells = {{1, cells[1]}, {2, "1000"}, {4, "10"}};
            else if (year == 2022 && month == 12)
                cells = {{1, cells[1]}, {2, "900"}};
            else if (i == 0)
                cells[4] = "20";
            months.push_back(Month(MonthKey(year, month), cells));
        }
        Fill(center.monthlyRevenueList, months);
    }
};

TEST_F(AnalyseReportEstimateTest, TheEstimatesGrowTheMarginByRevenue) {
    struct Case {
        const char* name;
        int newestMonth;
        size_t records;
        double e2;
    };
    // The second estimate comes to 0.12 for April and 0.099 for March. Fifteen months from April
    // reach back to 2023/02, so last December is there and the estimate must still be 0.
    const Case cases[] = {
        {"newest month April: last December grown by this year", 4, 24, 1.2 * 1000 * 0.1 / 1000},
        {"newest month March: December two years back grown by last December", 3, 24, 1.1 * 900 * 0.1 / 1000},
        {"fifteen months are too few", 4, 15, 0.0},
    };
    // The panel stays open over all the cases, so each build must replace the estimates of the one
    // before: the last case expects 0 after 0.099.
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.newestMonth, c.records);
        panel->BuildEpsTable();
        ASSERT_FALSE(panel->GetEpsRows().empty());
        const double recent = 1200;
        // With fifteen records only three older months remain, 240 in all. The first estimate is
        // still made from them: (1 + 960 / 240) * 1200 * 0.1 / 1000 = 0.6, against 0.15 with 24
        // records.
        const double before = c.records >= 24 ? 960 : 80.0 * (c.records - 12);
        EXPECT_NEAR(panel->GetEpsRows()[0].value[6], (1 + (recent - before) / before) * recent * 0.1 / 1000,
                    1e-6);
        EXPECT_NEAR(panel->GetEpsRows()[0].value[7], c.e2, 1e-6);
    }
}

TEST_F(AnalyseReportEstimateTest, AZeroShareCountLeavesTheEstimatesWithoutAValue) {
    Load(4, 24, "0");
    OpenPanel();
    panel->BuildEpsTable();
    ASSERT_FALSE(panel->GetEpsRows().empty());
    for (const ReportRow& row : panel->GetEpsRows()) {
        for (double value : row.value)
            EXPECT_TRUE(std::isfinite(value));
    }
    // An estimate that cannot be made is stored as 0, which the chart's label further down shows
    // as a dash.
    EXPECT_EQ(panel->GetEpsRows()[0].value[6], 0.0);
    EXPECT_EQ(panel->GetEpsRows()[0].value[7], 0.0);
    panel->ShowPage(panel->GetFuncButtons()[0]);
    panel->ScaleEpsChart();
    EXPECT_EQ(panel->GetData1Labels()[1]->caption, "-");
}

// Today is 2024/04/20. The newest year's first ex-date (2024/06/10) lies ahead.
TEST_F(AnalyseReportBuildersTest, DistributionStatusesFollowTheDayCounts) {
    // Each quarter's cells start eight columns after the last one's: ex-dates in 2, 10, 18 and 26,
    // cash two columns further, stock three and the day count five. The 2024 quarter has a day
    // count of 5, yet its status must be 8180, as its ex-date is still to come.
    reporttest::Cells y2024{{2, "20240610"}, {4, "1"}, {6, "50"}, {7, "5"}};
    reporttest::Cells y2023{
        {26, "20240110"}, {27, "20240201"}, {28, "2"},  {30, "60"},   {31, "240"},  // Q4
        {18, "20231010"}, {20, "2"},        {22, "60"}, {23, "241"},                // Q3
        {10, "20230710"}, {12, "2"},        {14, "60"}, {15, "null"},               // Q2
        {2, "20230410"},  {4, "0"},         {5, "1"},   {6, "60"},    {7, "30"},    // Q1: stock only
    };
    Fill(center.seasonDividendList,
         {reporttest::Read<datacenter::SeasonDividendData>("2024", 33, y2024, ""),
          reporttest::Read<datacenter::SeasonDividendData>("2023", 33, y2023, "")});
    Fill(center.performanceList, {Quarter("202401"), Quarter("202304", {{9, "8"}}), Quarter("202303"),
                                  Quarter("202302"), Quarter("202301")});
    FillBars(center.candleChartList1, {"20240108", "20240109", "20240110", "20240111"}, {55, 56, 57, 58});
    OpenPanel();
    panel->BuildDividendTables();
    ASSERT_EQ(panel->GetDistributionRows().size(), 5u);
    // A count of 240 is kept as a number while 241 becomes 8181. A "null" count gives 8182, and a
    // quarter without cash gives 8179 whatever its count.
    const double statuses[] = {8180, 240, 8181, 8182, 8179};
    const char* labels[] = {"1Q24", "4Q23", "3Q23", "2Q23", "1Q23"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(panel->GetDistributionRows()[i].label, labels[i]);
        EXPECT_EQ(panel->GetDistributionRows()[i].value[4], statuses[i]) << labels[i];
    }
    const VCListBox* list = panel->GetListBoxes()[AnalyseReportUI::kSeasonDividTable];
    std::string days;
    GetText(days, 16, 240);
    EXPECT_EQ(Cell(list, 1, 4, 6), "n" + days);
    EXPECT_EQ(Cell(list, 2, 4, 6), "n" + Text(8181));
    EXPECT_EQ(Cell(list, 1, 1, 6), "n2024/01/10");
    EXPECT_EQ(Cell(list, 1, 5, 6), "n2024/02/01");
    EXPECT_EQ(panel->GetDistributionRows()[1].value[3], 56.0) << "the close of the day before the ex-date";
    // The stock side of the stock-only quarter carries its day count.
    EXPECT_EQ(panel->GetStockDistributionRows()[4].value[4], 30.0);
    // The stock amount 1 and its count of 30 go to the stock rows, while the same quarter's cash
    // row holds only the 8179 status.
    EXPECT_EQ(panel->GetStockDistributionRows()[4].value[1], 1.0);
    // One annual row: 2024 has no fourth quarter yet; payout 8 / 8.
    ASSERT_EQ(panel->GetAnnualRows().size(), 1u);
    EXPECT_EQ(panel->GetAnnualRows()[0].label, "2023");
    // The year's cash is 2 + 2 + 2 + 0 = 6, and the payout is 6 / 8 = 75 percent, the 8 coming
    // from column 9 of 2023's fourth quarter.
    EXPECT_FLOAT_EQ(panel->GetAnnualRows()[0].value[0], 6.0f);
    EXPECT_FLOAT_EQ(panel->GetAnnualRows()[0].value[4], 75.0f);
}

TEST_F(AnalyseReportBuildersTest, AnEtfTakesItsDistributionsFromTheEtfList) {
    owner.SetStock("0050");
    auto etf = [](const std::string& label, const std::string& ex, const std::string& amount,
                  const std::string& count) {
        // Here column 1 is the ex-date, column 4 the amount and column 7 the day count.
        return reporttest::Read<datacenter::ETF_DividendData>(
            label, 8, {{1, ex}, {3, "20240801"}, {4, amount}, {6, "150"}, {7, count}});
    };
    Fill(center.etfDividendList,
         {etf("a", "20240718", "1", ""), etf("b", "20240118", "1", "45"), etf("c", "20231018", "0", "3"),
          etf("d", "20230718", "1", "null")},
         "0050");
    Fill(center.seasonDividendList,
         {reporttest::Read<datacenter::SeasonDividendData>("2023", 33, {{4, "1.5"}})}, "0050");
    FillBars(center.candleChartList1, {"20240117", "20240118"}, {149, 150}, "0050");
    OpenPanel();
    panel->BuildDividendTables();
    ASSERT_EQ(panel->GetDistributionRows().size(), 4u);
    // An empty count and "null" both give 8182. The zero amount of "c" gives 8179 although it has
    // a count of 3.
    const double statuses[] = {8182, 45, 8179, 8182};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(panel->GetDistributionRows()[i].value[4], statuses[i]) << i;
    EXPECT_EQ(panel->GetDistributionRows()[1].value[3], 149.0);
    // Every year has an annual row for an ETF, without a payout.
    ASSERT_EQ(panel->GetAnnualRows().size(), 1u);
    // No performance quarters were filled, so there are no earnings to divide by and the payout
    // stays 0.
    EXPECT_EQ(panel->GetAnnualRows()[0].value[4], 0.0);
}

}  // namespace
