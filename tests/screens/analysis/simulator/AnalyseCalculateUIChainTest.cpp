// The savings calculator against the service simulator: the daily bars, then the quarterly dividends, then
// the calculation with the layout's inputs, without a press; a 401 on the dividends renews the token and the
// chain goes on to the calculation; a stock change starts over for the new stock.
#include "screens/analysis/AnalyseCalculateUI.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/VCListBox.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseCalculateUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseCalculateUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        ASSERT_TRUE(screenhost::LoadDefaultStrings());
        owner.SetStock("2330");
    }
    bool Calculated() { return !panel->GetFigures().months.empty(); }
};

TEST_F(AnalyseCalculateUIChainTest, BarsThenDividendsThenTheCalculation) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Calculated(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-10011a/2330/99"), 1);
    // Three years of monthly purchases from the layout's inputs, newest first in the table.
    const PlanFigures& plan = panel->GetFigures();
    ASSERT_EQ(plan.months.size(), 36u);
    EXPECT_EQ(panel->GetExcelList()->items.size(), 4u * 36u);
    EXPECT_EQ(panel->GetExcelList()->items[0], std::to_string(plan.months.back().date));
    EXPECT_GT(plan.cashDividends, 0.0f);
    EXPECT_EQ(plan.invested, 36 * 5000);
    EXPECT_EQ(panel->GetRetryList()->items.size(), 6u);
}

TEST_F(AnalyseCalculateUIChainTest, A401OnTheDividendsRenewsTheTokenAndTheCalculationFollows) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-10011a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Calculated(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-10011a/2330/99"), 2);
}

// A stock change while the bars are on their way: the chain starts over for the new stock, whose bars the
// calculation then reads.
TEST_F(AnalyseCalculateUIChainTest, AStockChangeStartsOverForTheNewStock) {
    AddRule(R"("route":"BU1-10001a","delayMs":400,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10001a/2330/999") == 1; }));
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10011a/2317/99") == 1 && Calculated(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10011a/2330/99"), 0);
    EXPECT_EQ(center.seasonDividendList.name, "2317");
}

// The new stock's dividends slower still: the old stock's bars arrive after the new stock's and leave the
// daily list as it is, so the calculation reads the new stock's bars, asked once, rather than stalling or
// reading the old ones.
TEST_F(AnalyseCalculateUIChainTest, OldBarsArrivingLastLeaveTheNewStocksBars) {
    AddRule(R"("route":"BU1-10001a","delayMs":400,"times":1)");
    AddRule(R"("route":"BU1-10011a","delayMs":900,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10001a/2330/999") == 1; }));
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Calculated() && center.candleChartList1.name == "2317"; }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(center.candleChartList1.name, "2317");
    EXPECT_EQ(center.seasonDividendList.name, "2317");
}

}  // namespace
