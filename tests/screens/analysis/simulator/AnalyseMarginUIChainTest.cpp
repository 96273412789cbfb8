// The margin trading panel's request chain against the service simulator: the daily K-line rows, the
// corporate rows, then the rows and the table; lists held for the shown stock are not asked again; a short
// daily list is asked again in full; a 401 renews the token; a stock change in mid-chain starts over for the
// new stock.
#include "screens/analysis/AnalyseMarginUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "screens/analysis/AnalyseMarginUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseMarginUIChainTest
    : public chaintest::AnalysisPanelChainFixture<margintest::PanelProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2454");
    }
    bool Built() const { return !panel->GetRows().empty(); }
};

// The service's margin figures hang together: each day's changes are the balances' differences from the day
// before, and what is left of a limit falls as its balance rises.
TEST_F(AnalyseMarginUIChainTest, TheChainBuildsTheDaysAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2454/999"), 1);
    EXPECT_EQ(Sent("BU1-10002a/2454/999"), 1);
    EXPECT_EQ(Logged().size(), 2u);
    const std::vector<MarginRow>& rows = panel->GetRows();
    ASSERT_EQ(rows.size(), center.candleChartList1.Size());
    ASSERT_GT(rows.size(), 60u);
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].dateKey);
        ASSERT_GT(rows[i].band1, 0);
        ASSERT_GT(rows[i].band2, 0);
        EXPECT_EQ(rows[i].detail1, rows[i].band1 - rows[i - 1].band1);
        EXPECT_EQ(rows[i].detail3, rows[i].band2 - rows[i - 1].band2);
        EXPECT_EQ(rows[i].detail4 + rows[i].band1, rows[i - 1].detail4 + rows[i - 1].band1);
        EXPECT_EQ(rows[i].band3 + rows[i].band2, rows[i - 1].band3 + rows[i - 1].band2);
        EXPECT_GT(rows[i].band3, 0);
    }
    EXPECT_EQ(panel->detailListBox_->items.size(), rows.size() * AnalyseMarginUI::kTableColumns);
    EXPECT_EQ(panel->visibleCount_, AnalyseMarginUI::kShownBars);
    EXPECT_EQ(panel->scrollBar_->position + panel->visibleCount_, static_cast<int32_t>(rows.size()));

    // Shown again: both lists are held for the stock, so the chain goes straight to the rows.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetRows().empty());
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(AnalyseMarginUIChainTest, AShortDailyListIsAskedAgainInFull) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2454", 30, false, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_EQ(center.candleChartList1.Size(), 30u);
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return panel->GetRows().size() > 30; }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2454/999"), 1);
}

TEST_F(AnalyseMarginUIChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-10002a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built() && panel->GetRows().back().band1 != 0; }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-10001a/2454/999"), 1);
    EXPECT_EQ(Sent("BU1-10002a/2454/999"), 2);
}

TEST_F(AnalyseMarginUIChainTest, AStockChangeInMidChainStartsOverForTheNewStock) {
    AddRule(R"("route":"BU1-10002a/2454","delayMs":400,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10002a/2454/999") == 1; }));
    owner.SetStock("2330");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Built() && center.corporateList1.name == "2330"; }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
    // The rows are 2330's, joined with 2330's corporate rows as the service sends them.
    const int32_t replies = window.Count(GameCenter::kMsgCorporateData);
    ASSERT_TRUE(center.RequestCorporateData10002a("2330", 999, false, "test"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCorporateData, replies + 1));
    const MarginRow& newest = panel->GetRows().back();
    std::string date = newest.dateKey;
    std::erase(date, '/');
    const RefPtr<datacenter::CorporateData> figures = center.corporateList1.Find(date);
    ASSERT_TRUE(figures) << date;
    EXPECT_EQ(newest.band1, figures->figure31);
    EXPECT_EQ(newest.detail1, figures->figure24);
}

}  // namespace
