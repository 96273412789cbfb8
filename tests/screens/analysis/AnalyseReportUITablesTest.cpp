// The financial report panel's pane geometry and period tables: at most ten columns with the newest at the
// right, the four-quarter and yearly series with the year-to-date row, the finance table's price day, the
// period buttons choosing the shown series, and statements full of zeros leaving every value and axis finite.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include <cmath>

namespace {

using datacenter::PerformanceData;
using reporttest::Basic;
using reporttest::Fill;
using reporttest::FillBars;
using reporttest::Month;
using reporttest::Quarter;
using reporttest::QuarterSum;
using reporttest::ReportFixture;
using reporttest::Text;

// Feeds small hand-made statement lists to the panel and compares the rows, labels and flags it
// builds from them. A test fills the data centre's lists, opens the panel, then either calls one
// table's build directly or refreshes all tables and switches pages. Statement lists go in newest
// first and bar lists oldest first. Labels reduces a series to its row labels, so one comparison
// covers the number of rows, their order and their periods.
std::vector<std::string> Labels(const std::vector<ReportRow>& rows) {
    std::vector<std::string> labels;
    for (const ReportRow& row : rows)
        labels.push_back(row.label);
    return labels;
}

// Quarters newest first from `newest` (YYYYQ as year * 10 + quarter), each with the given cells.
std::vector<RefPtr<PerformanceData>> Quarters(int year, int quarter, size_t count,
                                              const reporttest::Cells& cells) {
    std::vector<RefPtr<PerformanceData>> quarters;
    // Taking one off makes the quarter zero-based, so a fourth quarter stays in its own year: 2023
    // * 4 + 4 - 1 is 8095, which gives 2023 and remainder 3, key "202304". Starting at 2Q24, five
    // steps end at "202302".
    int index = year * 4 + quarter - 1;
    for (size_t i = 0; i < count; ++i, --index)
        quarters.push_back(Quarter(std::to_string(index / 4) + "0" + std::to_string(index % 4 + 1), cells));
    return quarters;
}

class AnalyseReportTablesTest : public ReportFixture {};

TEST_F(AnalyseReportTablesTest, APaneShowsAtMostTenColumnsWithTheNewestAtTheRight) {
    OpenPanel();
    VisualComponent* chart = panel->GetCharts()[AnalyseReportUI::kChartLPanel0];
    struct Case {
        size_t rows;
        int32_t columns;
        int32_t position;
    };
    // Three rows get three wide columns and nothing to scroll. With 25 rows the pane stops at ten
    // columns, leaving 25 - 10 = 15 scroll positions, and the bar starts at the last one.
    for (const Case& c : {Case{3, 3, 0}, Case{25, 10, 15}}) {
        SCOPED_TRACE(c.rows);
        // The rows are default-made, as only their number decides the geometry checked here.
        panel->LayoutChartPane(std::vector<ReportRow>(c.rows), 0, chart);
        EXPECT_EQ(panel->GetShownColumns()[0], c.columns);
        EXPECT_FLOAT_EQ(panel->GetColumnWidth()[0],
                        static_cast<float>(chart->width) / static_cast<float>(c.columns));
        EXPECT_EQ(panel->GetScrollBars()[0]->max, c.position);
        EXPECT_EQ(panel->GetScrollBars()[0]->position, c.position);
    }
    // An empty series keeps the former geometry.
    panel->LayoutChartPane({}, 0, chart);
    // The 10 is left over from the 25-row case, so this check depends on that case running last.
    EXPECT_EQ(panel->GetShownColumns()[0], 10);
}

TEST_F(AnalyseReportTablesTest, FiveQuartersFromTheSecondGiveTwoSumsAndAYearToDateRow) {
    // Cells are divided by 100000, so these quarters count as 1.0 and 2.0 in the table.
    Fill(center.performanceList, Quarters(2024, 2, 5, {{13, "100000"}, {14, "200000"}}));
    OpenPanel();
    panel->BuildLossTable();
    EXPECT_EQ(Labels(panel->GetLossTable().quarterly),
              (std::vector<std::string>{"2Q24", "1Q24", "4Q23", "3Q23", "2Q23"}));
    // Five quarters hold two runs of four, one starting at 2Q24 and one at 1Q24. Each sum is
    // labelled with its newest quarter.
    EXPECT_EQ(Labels(panel->GetLossTable().fourQuarter), (std::vector<std::string>{"2Q24", "1Q24"}));
    // 2023 has only its last three quarters here and gets no row. The unfinished 2024 gets one,
    // marked by the text added to its label.
    ASSERT_EQ(Labels(panel->GetLossTable().yearly), (std::vector<std::string>{"2024" + Text(8100)}));
    EXPECT_DOUBLE_EQ(panel->GetLossTable().yearly[0].value[0], 2.0) << "2Q24 and 1Q24";
    // Four quarters of 2.0 each.
    EXPECT_DOUBLE_EQ(panel->GetLossTable().fourQuarter[0].value[1], 8.0);
}

// The loss table's five figures stand under its headers: revenue, gross profit, operating profit, pre-tax profit
// and the profit after tax to the parent, in 100 millions (a quarter of 2317's statements).
TEST_F(AnalyseReportTablesTest, TheLossTableHoldsRevenueAndTheProfitsUnderTheirHeaders) {
    // The after-tax column must come from cell 47, giving 44.5. Cell 17 holds a close but
    // different amount, 45.0 after scaling, so reading the wrong cell fails the test.
    Fill(center.performanceList, {Quarter("202603", {{13, "18570000"},
                                                     {14, "7570000"},
                                                     {15, "5310000"},
                                                     {16, "5420000"},
                                                     {17, "4500000"},
                                                     {47, "4450000"},
                                                     {48, "11000000"}})});
    OpenPanel();
    panel->BuildLossTable();
    ASSERT_EQ(Labels(panel->GetLossTable().quarterly), (std::vector<std::string>{"3Q26"}));
    const ReportRow& row = panel->GetLossTable().quarterly[0];
    const double wanted[5] = {185.7, 75.7, 53.1, 54.2, 44.5};
    for (size_t k = 0; k < 5; ++k) {
        // The scaling is a division in floating point, so the figures are compared with a small
        // tolerance: 18570000 / 100000 gives 185.7.
        EXPECT_NEAR(row.value[k], wanted[k], 1e-9) << k;
        EXPECT_FALSE(row.flag[k]) << k;
    }
}

TEST_F(AnalyseReportTablesTest, EightQuartersEndingInAFourthGiveTwoYearsWithoutAYearToDateRow) {
    // The quarters run from 4Q23 back to 1Q22. That makes 8 - 4 + 1 = 5 four-quarter sums, the
    // oldest ending in 4Q22, and two complete years whose labels carry no year-to-date text.
    Fill(center.performanceList, Quarters(2023, 4, 8, {{21, "100000"}}));
    OpenPanel();
    panel->BuildCashTable();
    EXPECT_EQ(Labels(panel->GetCashTable().fourQuarter),
              (std::vector<std::string>{"4Q23", "3Q23", "2Q23", "1Q23", "4Q22"}));
    EXPECT_EQ(Labels(panel->GetCashTable().yearly), (std::vector<std::string>{"2023", "2022"}));
    // The year 2022 adds four quarters of 1.0, taken from cell 21.
    EXPECT_DOUBLE_EQ(panel->GetCashTable().yearly[1].value[0], 4.0);
}

TEST_F(AnalyseReportTablesTest, AnEmptyCashFigureInAnyQuarterMarksItsFourQuarterSum) {
    std::vector<RefPtr<PerformanceData>> quarters = Quarters(2023, 4, 5, {{18, "100000"}});
    // Index 2 is 2Q23, so the replacement keeps the key and changes only the cell. The two sums
    // cover indexes 0 to 3 and 1 to 4, and both contain the empty quarter, so both must be marked.
    quarters[2] = Quarter("202302", {{18, ""}});
    Fill(center.performanceList, quarters);
    OpenPanel();
    panel->BuildCashTable();
    panel->BuildLossTable();
    ASSERT_EQ(panel->GetCashTable().fourQuarter.size(), 2u);
    EXPECT_TRUE(panel->GetCashTable().fourQuarter[0].flag[1]);
    EXPECT_TRUE(panel->GetCashTable().fourQuarter[1].flag[1]);
    EXPECT_FALSE(panel->GetLossTable().fourQuarter[0].flag[0]) << "the loss table adds what is stored";
}

// Four quarters of 2023: net income 250 each over 1000 shares (capital 10000, par 10), growth 5 each.
class AnalyseReportFinanceTest : public ReportFixture {
protected:
    // Can be called again within one test. Without basic data it leaves that list as it was, so
    // the caller has to clear it first.
    void Load(const std::vector<std::string>& days, bool basicData = true) {
        Fill(center.performanceList,
             Quarters(2023, 4, 4, {{47, "250"}, {22, "5"}, {23, "12"}, {33, "10000"}}));
        if (basicData)
            Fill(center.basicDataList, {Basic("2023", "10")});
        std::vector<float> closes(days.size(), 20.0f);
        for (size_t i = 0; i < days.size(); ++i)
            closes[i] = days[i] == "20240401" ? 30.0f : 20.0f;
        FillBars(center.candleChartList1, days, closes);
    }
};

TEST_F(AnalyseReportFinanceTest, TheFourthQuarterIsPricedOnTheFirstOfAprilOrTheNextTradingDay) {
    struct Case {
        const char* name;
        std::vector<std::string> days;
        bool basicData;
        bool missing;
        double ratio;
    };
    // Net income of 4 * 250 over 1000 shares earns 1 per share, and the growth adds up to 4 * 5 =
    // 20. A price of 30 therefore gives 30 / 1 / 20 = 1.5, and a price of 20 gives 1.0. In the
    // third case no bar falls on or after 1 April; in the fourth the bar exists but the par value
    // does not. Both are marked missing, with a value of 0.
    const Case cases[] = {
        {"on 1 April", {"20240328", "20240329", "20240401", "20240402"}, true, false, 30.0 / 1.0 / 20.0},
        {"1 April without trading", {"20240328", "20240329", "20240402"}, true, false, 20.0 / 1.0 / 20.0},
        {"the newest bar on 31 March", {"20240328", "20240329", "20240331"}, true, true, 0.0},
        {"no basic data for the par value", {"20240329", "20240401"}, false, true, 0.0},
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the par value left by the case before, which would otherwise hide the fourth
        // case.
        center.basicDataList.Clear();
        Load(c.days, c.basicData);
        panel->BuildFinanceTable();
        // The same panel is rebuilt for each case, so a single row also shows that a build
        // replaces the old rows instead of adding to them.
        ASSERT_EQ(panel->GetFinanceTable().quarterly.size(), 1u);
        const ReportRow& row = panel->GetFinanceTable().quarterly[0];
        EXPECT_EQ(row.label, "4Q23");
        EXPECT_EQ(row.flag[2] != 0, c.missing);
        EXPECT_NEAR(row.value[2], c.ratio, 1e-5);
        EXPECT_EQ(panel->GetFinanceTable().fourQuarter.size(), 1u);
        // No period button has been pressed, so the shown series is the quarterly one.
        EXPECT_EQ(Labels(panel->GetFinanceTable().shown), Labels(panel->GetFinanceTable().quarterly));
    }
}

TEST_F(AnalyseReportTablesTest, ThePeriodButtonsChooseTheShownSeriesAndAPageStartsQuarterly) {
    Fill(center.performanceList, Quarters(2023, 4, 8, {{14, "100000"}}));
    Fill(center.performanceSumList, {QuarterSum("202304", {{2, "10"}, {12, "5"}})});
    Fill(center.monthlyRevenueList, {Month("202312")});
    OpenPanel();
    // The tables are built first, because the page shows rows that already exist.
    panel->RefreshTables();
    panel->ShowPage(panel->GetFuncButtons()[2]);
    EXPECT_EQ(panel->GetLossTable().shown.size(), 8u) << "quarterly";
    // A list box holds its cells in one flat list, six to a row: the label and five figures. Eight
    // quarters make 48 items, and the two years below make 12.
    EXPECT_EQ(panel->GetListBoxes()[AnalyseReportUI::kLossTable]->items.size(), 8u * 6u);
    // The handlers are called directly with the button as sender. The left trio drives the loss
    // table and the right trio the profit table, with index 0 for quarters, 1 for four-quarter
    // sums and 2 for years.
    panel->OnSeasonLButton(panel->GetSeasonLButtons()[2], VCEventArgs{});
    EXPECT_EQ(Labels(panel->GetLossTable().shown), (std::vector<std::string>{"2023", "2022"}));
    EXPECT_TRUE(panel->GetSeasonLButtons()[2]->down);
    EXPECT_FALSE(panel->GetSeasonLButtons()[0]->down);
    EXPECT_EQ(panel->GetListBoxes()[AnalyseReportUI::kLossTable]->items.size(), 2u * 6u);
    panel->OnSeasonRButton(panel->GetSeasonRButtons()[1], VCEventArgs{});
    EXPECT_EQ(Labels(panel->GetProfitTable().shown), (std::vector<std::string>{"4Q23"}));
    // Switching pages starts both trios at their quarterly series again.
    panel->ShowPage(panel->GetFuncButtons()[0]);
    // The yearly choice made on this page must not survive leaving it and coming back.
    panel->ShowPage(panel->GetFuncButtons()[2]);
    EXPECT_TRUE(panel->GetSeasonLButtons()[0]->down);
    EXPECT_EQ(panel->GetLossTable().shown.size(), 8u);
}

// Statements full of zeros, a revenue list with a gap and nothing of the basic data: every row value and
// every axis of every page stays finite.
TEST_F(AnalyseReportTablesTest, ZeroDivisorsNeverReachACellOrAnAxis) {
    // Only cell 33 is given, so the revenue and profit figures that serve as divisors have no
    // amount behind them.
    Fill(center.performanceList, Quarters(2024, 1, 9, {{33, "1000"}}));
    Fill(center.performanceSumList, {QuarterSum("202401"), QuarterSum("202304"), QuarterSum("202303")});
    std::vector<RefPtr<datacenter::MonthlyRevenue>> months;
    std::vector<std::string> monthBars;
    for (int m = 24; m >= 1; --m) {
        const std::string key = std::to_string(2022 + (m - 1) / 12) + (((m - 1) % 12 + 1) < 10 ? "0" : "") +
                                std::to_string((m - 1) % 12 + 1);
        // Month 10 is 202210. Leaving it out means that a comparison with the month or the year
        // before can find no partner.
        if (m != 10)
            months.push_back(Month(key));
    }
    // The bars run oldest first and do include 202210, so the gap is in the revenues alone. Their
    // closes are all 0, which makes the price a zero divisor too.
    for (int m = 1; m <= 24; ++m)
        monthBars.push_back(std::to_string(2022 + (m - 1) / 12) + (((m - 1) % 12 + 1) < 10 ? "0" : "") +
                            std::to_string((m - 1) % 12 + 1) + "28");
    Fill(center.monthlyRevenueList, months);
    FillBars(center.candleChartList3, monthBars, std::vector<float>(monthBars.size(), 0.0f));
    FillBars(center.candleChartList1, {"20240102", "20240401", "20240520"}, {0, 0, 0});
    Fill(center.capitalExpenditureList,
         {reporttest::Read<datacenter::CapitalExpenditure>("2023", 2, {{1, "0"}}),
          reporttest::Read<datacenter::CapitalExpenditure>("2022", 2, {{1, "0"}})});
    Fill(center.seasonDividendList, {reporttest::Read<datacenter::SeasonDividendData>("2023", 33, {}, "")});
    OpenPanel();
    panel->RefreshTables();
    // Checks the stored numbers, while the loop over the pages checks the text made from them. A
    // bad number that never reaches a list box is still caught here.
    auto finite = [](const std::vector<ReportRow>& rows, const char* name) {
        for (const ReportRow& row : rows) {
            for (double value : row.value)
                EXPECT_TRUE(std::isfinite(value)) << name << " " << row.label;
        }
    };
    for (int32_t page = 0; page < AnalyseReportUI::kPageCount; ++page) {
        SCOPED_TRACE(page);
        // The axes belong to the two panes and not to a page, so they have to be read after each
        // switch.
        panel->ShowPage(panel->GetFuncButtons()[static_cast<size_t>(page)]);
        for (size_t pane = 0; pane < 2; ++pane) {
            for (size_t axis = 0; axis < 3; ++axis) {
                EXPECT_TRUE(std::isfinite(panel->GetAxisTop()[pane][axis]));
                EXPECT_TRUE(std::isfinite(panel->GetAxisBottom()[pane][axis]));
            }
        }
        for (VCListBox* list : panel->GetListBoxes()) {
            for (const std::string& item : list->items) {
                // Formatting an infinite or undefined number prints "inf" or "nan", so the search
                // finds values that went wrong only while the text was made.
                EXPECT_EQ(item.find("inf"), std::string::npos) << item;
                EXPECT_EQ(item.find("nan"), std::string::npos) << item;
            }
        }
    }
    finite(panel->GetRevenueRows(), "revenue");
    finite(panel->GetEpsRows(), "eps");
    finite(panel->GetContractRows(), "contract");
    finite(panel->GetInventoryRows(), "inventory");
    finite(panel->GetOperatingRows(), "operating");
    finite(panel->GetNetValueRows(), "net value");
    finite(panel->GetPerRows(), "per");
    finite(panel->GetPbrRows(), "pbr");
    finite(panel->GetExpenditureRows(), "expenditure");
    finite(panel->GetProfitTable().fourQuarter, "profit");
    finite(panel->GetProfitTable().yearly, "profit years");
    finite(panel->GetFinanceTable().quarterly, "finance");
    // Without basic data the tangible net value shows no value.
    ASSERT_FALSE(panel->GetNetValueRows().empty());
    // The list is flat with three cells to a row, so row * 3 + column picks the third cell of the
    // first row.
    EXPECT_EQ(panel->GetListBoxes()[AnalyseReportUI::kNetvalueTable]->items[0 * 3 + 2], "n- -");
}

}  // namespace
