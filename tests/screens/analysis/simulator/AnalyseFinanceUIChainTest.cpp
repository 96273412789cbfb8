// The financial data panel against the service simulator: the performance list, then the basic data, loaded
// into every row, the balance sheet's rows adding up to the rows they are indented under, the income rows
// leading from the operating to the pre-tax income and the cash rows agreeing; a 401 renews the token and the
// list is asked again; a stock changed while the panel was hidden shows that stock's figures; the zero
// fixture's ratios stay empty and a three-period stock has no four-quarter figures.
#include "screens/analysis/AnalyseFinanceUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datacenter/FinancialRecords.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseFinanceUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseFinanceUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        ASSERT_TRUE(screenhost::LoadDefaultStrings());
        ASSERT_TRUE(screenhost::LoadProgramStockTable());
        owner.SetStock("2330");
    }
    void TearDown() override {
        AnalysisPanelChainFixture::TearDown();
        StockPreset::Table().Clear();
    }
    // Loaded: the first row carries figures.
    bool Loaded() { return !panel->GetRows().empty() && !panel->GetRows().front().values.empty(); }
    const FinanceRow* RowOf(int32_t valueIndex) {
        for (const FinanceRow& row : panel->GetRows())
            if (row.valueIndex == valueIndex)
                return &row;
        return nullptr;
    }
    // The revenue row's newest figure against the list's newest record.
    void ExpectNewestRevenueOf(const std::string& stock) {
        GuardedListLock lock(center.performanceList);
        EXPECT_EQ(center.performanceList.name, stock);
        const RefPtr<datacenter::PerformanceData> newest = center.performanceList.At(0);
        ASSERT_TRUE(newest);
        const FinanceRow* revenue = RowOf(51);
        ASSERT_NE(revenue, nullptr);
        ASSERT_FALSE(revenue->values.empty());
        EXPECT_DOUBLE_EQ(revenue->values[0].first, newest->Figure(13).value / 100000.0);
        EXPECT_GT(revenue->values[0].first, 0.0);
    }
};

TEST_F(AnalyseFinanceUIChainTest, PerformanceThenBasicDataFillEveryRow) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 1);
    EXPECT_EQ(Sent("BU25-14681a/2330/1"), 1);
    ExpectNewestRevenueOf("2330");
    // The chart of the first function, newest period last, on an axis with marks.
    EXPECT_FALSE(panel->GetChartPoints().empty());
    EXPECT_GT(panel->GetAxisTop(), panel->GetAxisBottom());
    EXPECT_FALSE(panel->GetNoneLabel()->visible);

    // Shown again with both lists held: nothing is asked.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 1);
    EXPECT_EQ(Sent("BU25-14681a/2330/1"), 1);
}

// The balance sheet's rows one level under a row add up to it in every period: the total assets, the current
// assets, the receivables, the non-current assets, the current liabilities and the equity, each over its
// parts as the text table indents them; the liabilities and equity together are the total assets.
TEST_F(AnalyseFinanceUIChainTest, TheBalanceSheetRowsAddUpToTheRowTheyAreIndentedUnder) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    const std::vector<FinanceRow>& rows = panel->GetRows();
    for (int32_t total : {0, 1, 3, 12, 35, 40}) {
        SCOPED_TRACE(total);
        const auto parent = std::find_if(rows.begin(), rows.end(),
                                         [&](const FinanceRow& row) { return row.valueIndex == total; });
        ASSERT_NE(parent, rows.end());
        std::vector<const FinanceRow*> parts;
        for (auto row = parent + 1; row != rows.end() && row->x > parent->x; ++row)
            if (row->x == (parent + 1)->x)
                parts.push_back(&*row);
        ASSERT_GE(parts.size(), 2u);
        ASSERT_FALSE(parent->values.empty());
        for (size_t j = 0; j < parent->values.size(); ++j) {
            double sum = 0;
            for (const FinanceRow* part : parts) {
                ASSERT_GT(part->values.size(), j) << part->name;
                sum += part->values[j].first;
            }
            // Each part is sent in whole thousands: their sum may stray by a few from the total's.
            EXPECT_NEAR(sum, parent->values[j].first, 1e-4)
                << parent->name << " in period " << parent->periods[j];
        }
    }
    const FinanceRow* assets = RowOf(0);
    const FinanceRow* liabilities = RowOf(24);
    const FinanceRow* equity = RowOf(40);
    const FinanceRow* both = RowOf(46);
    ASSERT_TRUE(assets && liabilities && equity && both);
    ASSERT_EQ(both->values.size(), assets->values.size());
    for (size_t j = 0; j < both->values.size(); ++j) {
        SCOPED_TRACE(both->periods[j]);
        EXPECT_NEAR(both->values[j].first, liabilities->values[j].first + equity->values[j].first, 1e-9);
        EXPECT_NEAR(both->values[j].first, assets->values[j].first, 1e-4);
    }
}

// The rows indented under the operating income bridge it to the row that follows them, the pre-tax income.
TEST_F(AnalyseFinanceUIChainTest, TheRowsUnderTheOperatingIncomeLeadToThePreTaxIncome) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    const std::vector<FinanceRow>& rows = panel->GetRows();
    const auto operating =
        std::find_if(rows.begin(), rows.end(), [](const FinanceRow& row) { return row.valueIndex == 53; });
    ASSERT_NE(operating, rows.end());
    auto next = operating + 1;
    std::vector<const FinanceRow*> items;
    for (; next != rows.end() && next->x > operating->x; ++next)
        items.push_back(&*next);
    ASSERT_NE(next, rows.end());
    EXPECT_EQ(next->valueIndex, 57);
    ASSERT_FALSE(items.empty());
    for (size_t j = 0; j < operating->values.size(); ++j) {
        double sum = operating->values[j].first;
        for (const FinanceRow* item : items)
            sum += item->values.at(j).first;
        EXPECT_NEAR(sum, next->values.at(j).first, 1e-4) << "period " << operating->periods[j];
    }
}

// The cash rows agree: the net cash flow is the operating, investing and financing flows together and the
// change in the cash since the period before; the free cash flow stays within the operating flow.
TEST_F(AnalyseFinanceUIChainTest, TheNetCashFlowIsTheThreeFlowsAndTheChangeInCash) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    const FinanceRow* operating = RowOf(61);
    const FinanceRow* investing = RowOf(62);
    const FinanceRow* financing = RowOf(63);
    const FinanceRow* free = RowOf(64);
    const FinanceRow* net = RowOf(65);
    const FinanceRow* change = RowOf(66);
    for (const FinanceRow* row : {operating, investing, financing, free, net, change})
        ASSERT_TRUE(row && row->values.size() == operating->values.size() && !row->values.empty());
    for (size_t j = 0; j < net->values.size(); ++j) {
        SCOPED_TRACE(net->periods[j]);
        const double flows =
            operating->values[j].first + investing->values[j].first + financing->values[j].first;
        EXPECT_NEAR(net->values[j].first, flows, 1e-9);
        if (j + 1 < net->values.size())
            EXPECT_NEAR(net->values[j].first, change->values[j].first, 1e-9);
        EXPECT_LE(free->values[j].first, operating->values[j].first);
    }
}

TEST_F(AnalyseFinanceUIChainTest, A401RenewsTheTokenAndThePerformanceIsAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU25-15026a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 2);
    EXPECT_EQ(Sent("BU25-14681a/2330/1"), 1);
    ExpectNewestRevenueOf("2330");
}

TEST_F(AnalyseFinanceUIChainTest, AStockChangedOnAnotherTabShowsThatStock) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    // Hidden, the panel hears nothing of the change; shown again it starts from the new stock.
    panel->SetVisible(false);
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] {
        GuardedListLock lock(center.performanceList);
        return center.performanceList.name == "2317" && Loaded();
    }));
    SettleFrames();
    EXPECT_EQ(Sent("BU25-15026a/2317/999"), 1);
    ExpectNewestRevenueOf("2317");
}

TEST_F(AnalyseFinanceUIChainTest, ZeroDivisorsLeaveEmptyFiguresNeverInfinite) {
    owner.SetStock("6488");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    for (const FinanceRow& row : panel->GetRows()) {
        for (const FinanceValue& v : row.values) {
            EXPECT_TRUE(std::isfinite(v.first)) << row.name;
            EXPECT_TRUE(std::isfinite(v.second)) << row.name;
        }
        for (const FinanceYearValue& y : row.yearValues)
            EXPECT_TRUE(std::isfinite(y.value)) << row.name;
    }
    // Revenue, shares and the turnover base are 0: the ratios over them have no figure.
    for (int32_t index : {72, 73, 74, 79, 84}) {
        const FinanceRow* row = RowOf(index);
        ASSERT_NE(row, nullptr) << index;
        ASSERT_FALSE(row->values.empty()) << index;
        EXPECT_TRUE(index >= 79 ? row->values[0].firstEmpty : row->values[0].secondEmpty) << index;
    }
    for (const FinanceAxisMark& mark : panel->GetAxisMarks())
        EXPECT_TRUE(std::isfinite(mark.y));
}

TEST_F(AnalyseFinanceUIChainTest, ThreePeriodsHaveNoFourQuarterOrFullYearFigures) {
    owner.SetStock("1301");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Loaded(); }));
    SettleFrames();
    for (const FinanceRow& row : panel->GetRows()) {
        EXPECT_LE(row.values.size(), 3u);
        for (const FinanceValue& v : row.values)
            EXPECT_TRUE(v.secondEmpty) << row.name;
        EXPECT_TRUE(row.yearValues.empty()) << row.name;
    }
}

}  // namespace
