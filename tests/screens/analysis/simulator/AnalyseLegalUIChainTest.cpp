// The institutional investors panel's request chain against the service simulator: the K-line rows of the
// period, the corporate rows (day period), the fund holdings, then the rows, tables and summaries; lists held
// for the shown stock are not asked again; a short daily list is asked again in full; a 401 renews the token;
// a stock change in mid-chain drops the first stock's replies.
#include "screens/analysis/AnalyseLegalUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalyseLegalUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

// The simulator's stock held by 25 funds, two of them with names to escape.
constexpr const char* kLegalFundsStock = "2454";

class AnalyseLegalUIChainTest
    : public chaintest::AnalysisPanelChainFixture<legaltest::PanelProbe, legaltest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock(kLegalFundsStock);
    }
    bool RunPanel(const std::function<bool()>& done) { return RunFrames(done); }
    void Settle() { SettleFrames(); }
    std::string Summary() const {
        std::string out;
        for (const std::string& line : panel->GetDescriptionViewer()->source)
            out += line;
        return out;
    }
};

TEST_F(AnalyseLegalUIChainTest, TheDayChainBuildsRowsTablesAndFundsAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetRows().empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2454/999"), 1);
    EXPECT_EQ(Sent("BU1-10002a/2454/999"), 1);
    EXPECT_EQ(Sent("BU1-10032a/2454/1"), 1);
    EXPECT_EQ(Logged().size(), 3u);

    // Every bar has the service's nets, whose sum the service sends as well.
    ASSERT_EQ(panel->GetRows().size(), center.candleChartList1.Size());
    int32_t withNets = 0;
    for (const LegalRow& row : panel->GetRows()) {
        EXPECT_EQ(row.totalNet, row.firstNet + row.secondNet + row.thirdNet) << row.dateKey;
        withNets += row.firstNet != 0 ? 1 : 0;
    }
    EXPECT_GT(withNets, static_cast<int32_t>(panel->GetRows().size()) / 2);
    EXPECT_EQ(panel->detailListBox_->items.size(), panel->GetRows().size() * AnalyseLegalUI::kTableColumns);
    EXPECT_EQ(panel->scrollBar_->position + panel->visibleCount_,
              static_cast<int32_t>(panel->GetRows().size()));

    // 25 funds: the first 20 are listed; the names reach the summary escaped, never as markup.
    ASSERT_EQ(center.stockFundHoldingsList.Size(), 25u);
    ASSERT_EQ(panel->GetFundsListBox()->items.size(), 100u);
    const std::string summary = Summary();
    EXPECT_EQ(summary.find("<科技>"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("成長&價值"), std::string::npos) << summary;

    // Shown again: every list is held for the stock, so the chain goes straight to the rows.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetRows().empty());
    ASSERT_TRUE(RunPanel([&] { return !panel->GetRows().empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 3u);

    // The week button asks for the weekly bars only; their rows carry the service's weekly nets.
    panel->OnDateButton(panel->GetDateButtons()[1], VCEventArgs{});
    ASSERT_TRUE(RunPanel([&] { return !panel->GetRows().empty() && center.candleChartList2.Size() > 0; }));
    Settle();
    EXPECT_EQ(Sent("BU1-12181a/2454/999"), 1);
    EXPECT_EQ(Logged().size(), 4u);
    int32_t weeksWithNets = 0;
    for (const LegalRow& row : panel->GetRows())
        weeksWithNets += row.firstNet != 0 || row.thirdNet != 0 ? 1 : 0;
    EXPECT_GT(weeksWithNets, 0);
}

TEST_F(AnalyseLegalUIChainTest, AShortDailyListIsAskedAgainInFull) {
    ASSERT_TRUE(center.RequestCandleChart10001a(kLegalFundsStock, 30, false, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_EQ(center.candleChartList1.Size(), 30u);
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->GetRows().size() > 30; }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2454/999"), 1);
}

TEST_F(AnalyseLegalUIChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-10032a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetRows().empty(); }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-10002a/2454/999"), 1);
    EXPECT_EQ(Sent("BU1-10032a/2454/1"), 2);
    EXPECT_EQ(panel->GetFundsListBox()->items.size(), 100u);
}

TEST_F(AnalyseLegalUIChainTest, AStockChangeInMidChainDropsTheFirstStocksReply) {
    AddRule(R"("route":"BU1-10002a/2454","delayMs":400,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Sent("BU1-10002a/2454/999") == 1; }));
    owner.SetStock("2330");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunPanel([&] { return !panel->GetRows().empty() && center.corporateList1.name == "2330"; }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-10032a/2454/1"), 0);
    // The late reply for 2454 leaves the shared list as 2330's: the rows are 2330's, joined with 2330's
    // corporate rows as the service sends them.
    EXPECT_EQ(panel->GetRows().size(), center.candleChartList1.Size());
    const int32_t replies = window.Count(GameCenter::kMsgCorporateData);
    ASSERT_TRUE(center.RequestCorporateData10002a("2330", 999, false, "test"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCorporateData, replies + 1));
    const LegalRow& newest = panel->GetRows().back();
    std::string date = newest.dateKey;
    std::erase(date, '/');
    const RefPtr<datacenter::CorporateData> figures = center.corporateList1.Find(date);
    ASSERT_TRUE(figures) << date;
    EXPECT_EQ(newest.firstNet, figures->figure3);
    EXPECT_EQ(newest.thirdNet, figures->figure18);
}

}  // namespace
