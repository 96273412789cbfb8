// The financial report panel's request chain against the service simulator: nine lists asked for once each
// and the tables built; shown again with every list held it asks for nothing and shows page 0 in its first
// frame; a daily list of 31 records starts the chain at the weekly bars; an empty weekly reply passes on to
// the monthly bars; an ETF asks for both dividend lists; a failed revenue reply is asked again after the
// retry delay; a 401 renews the token and the step is asked again; a stock changed in mid-chain drops the
// late replies of the stock left; another screen's reply to the same request moves nothing.
#include "screens/analysis/AnalyseReportUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class ChainProbe : public AnalyseReportUI {
public:
    using AnalyseReportUI::AnalyseReportUI;
};

const char* const kChain[] = {"BU1-10001a/2330/999",  "BU1-12181a/2330/999", "BU1-12179a/2330/999",
                              "BU25-15026a/2330/999", "BU1-10038a/2330/99",  "BU1-10011a/2330/99",
                              "BU25-15027a/2330/999", "BU25-15031a/2330/20", "BU25-14681a/2330/99"};

class AnalyseReportChainTest
    : public chaintest::AnalysisPanelChainFixture<ChainProbe, klinetest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    bool RunPanel(const std::function<bool()>& done) { return RunFrames(done); }
    void Settle() { SettleFrames(); }
    bool Built() { return !panel->GetRevenueRows().empty() && !panel->GetEpsRows().empty(); }
};

TEST_F(AnalyseReportChainTest, TheChainAsksOnceForEachListAndAHeldSetSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    const std::vector<replytest::LoggedRequest> logged = Logged();
    ASSERT_EQ(logged.size(), std::size(kChain));
    for (size_t i = 0; i < std::size(kChain); ++i)
        EXPECT_NE(logged[i].path.find(kChain[i]), std::string::npos) << i << ": " << logged[i].path;
    EXPECT_FALSE(panel->GetPerRows().empty());
    EXPECT_GT(panel->GetListBoxes()[AnalyseReportUI::kIncomeTable]->items.size(), 5u * 12u);
    EXPECT_TRUE(panel->GetCharts()[AnalyseReportUI::kChartPanel0]->visible);

    // Shown again on another page: every list is held, so the first frame refreshes and shows page 0.
    panel->ShowPage(nullptr);
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetRevenueRows().empty());
    panel->Update(0.016f);
    EXPECT_TRUE(Built());
    EXPECT_EQ(panel->GetCurrentPage(), 0);
    EXPECT_TRUE(panel->GetCharts()[AnalyseReportUI::kChartPanel0]->visible);
    Settle();
    EXPECT_EQ(Logged().size(), logged.size());
}

TEST_F(AnalyseReportChainTest, ADailyListOf31RecordsStartsWithTheWeeklyBars) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 31, false, false, "AnalyseRealtimeChartUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_EQ(center.candleChartList1.Size(), 31u);
    const size_t before = Logged().size();
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Logged().size() > before; }));
    EXPECT_NE(Logged()[before].path.find("BU1-12181a/2330/999"), std::string::npos) << Logged()[before].path;
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 0);
}

// An ETF asks for its own distributions beside the season dividends, and its distribution table comes from
// them.
TEST_F(AnalyseReportChainTest, AnEtfAsksForBothDividendLists) {
    owner.SetStock("0050");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Built() && !panel->GetDistributionRows().empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10011a/0050/99"), 1);
    EXPECT_EQ(Sent("BU1-10028a/0050/50"), 1);
    EXPECT_NE(panel->GetDistributionRows()[0].label.find('H'), std::string::npos) << "the ETF list's label";
    EXPECT_EQ(Sent("BU1-10028a/2330"), 0);
}

// The weekly list stays empty after its reply: the chain goes on to the monthly bars instead of asking again.
TEST_F(AnalyseReportChainTest, AnEmptyWeeklyReplyPassesOnToTheMonthlyBars) {
    AddRule(R"("route":"BU1-12181a","body":"{\"Data\":[]}")");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    EXPECT_EQ(center.candleChartList2.Size(), 0u);
    EXPECT_EQ(Sent("BU1-12181a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-12179a/2330/999"), 1);
}

// Before, a failed reply left the chain at its step until the panel was shown again or a token came.
TEST_F(AnalyseReportChainTest, AFailedRevenueReplyIsAskedAgainAfterTheRetryDelay) {
    AddRule(R"("route":"BU25-15027a","status":503,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Sent("BU25-15027a") == 1; }));
    EXPECT_EQ(Sent("BU25-15031a"), 0) << "the chain waits at the revenue step";
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    EXPECT_EQ(Sent("BU25-15027a"), 2);
    EXPECT_EQ(Sent("BU25-15026a"), 1);
    EXPECT_EQ(Sent("BU25-14681a"), 1);
}

TEST_F(AnalyseReportChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    AddRule(R"("route":"BU25-15026a","status":401,"times":1)");
    const std::string firstToken = center.dataToken;
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1) << "the steps before are not asked again";
    EXPECT_EQ(Sent("BU25-14681a/2330/99"), 1);
}

// The same performance request of another screen, answered while the panel's own is on its way, does not take
// the chain on to the performance sums.
TEST_F(AnalyseReportChainTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    AddRule(R"("route":"BU25-15026a/2330","delayMs":1000,"times":1)");
    OpenPanel();
    const KeepId performance = panel->GetStepSets()[AnalyseReportUI::kPerformanceStep];
    ASSERT_TRUE(RunPanel([&] { return center.Keeper().AwaitsReply(performance); }));
    const int before = window.Count(GameCenter::kMsgPerformance);
    ASSERT_TRUE(center.RequestPerformance15026a("2330", 999, false, "OtherScreen"));
    ASSERT_TRUE(RunPanel([&] { return window.Count(GameCenter::kMsgPerformance) > before; }));
    ASSERT_TRUE(center.Keeper().AwaitsReply(performance)) << "the panel's own reply came first";
    EXPECT_GT(center.performanceList.Size(), 0u);
    EXPECT_EQ(Sent("BU1-10038a"), 0);

    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10038a/2330/99"), 1);
}

TEST_F(AnalyseReportChainTest, AStockChangedInMidChainDropsTheRepliesOfTheStockLeft) {
    AddRule(R"("route":"BU25-15026a/2330","delayMs":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Sent("BU25-15026a/2330") == 1; }));
    // The frame selects another stock: it empties the stock's lists, then the model tells its panels.
    owner.SetStock("2317");
    for (GuardedListBase* list : std::initializer_list<GuardedListBase*>{
             &center.candleChartList1, &center.candleChartList2, &center.candleChartList3,
             &center.performanceList, &center.performanceSumList, &center.seasonDividendList,
             &center.monthlyRevenueList, &center.capitalExpenditureList, &center.basicDataList,
             &center.etfDividendList})
        list->Clear();
    size_t seen = window.messages.size();
    owner.Notify(SelectedStock::Change::kStock);
    // The late reply of 2330 reaches the panel before its next frame.
    const int performanceReplies = window.Count(GameCenter::kMsgPerformance);
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgPerformance, performanceReplies + 1));
    Deliver(seen);
    ASSERT_TRUE(RunPanel([&] { return Built(); }));
    Settle();
    EXPECT_EQ(Sent("BU25-15026a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-10038a/2330"), 0) << "the late performance reply of 2330 armed nothing";
    EXPECT_EQ(Sent("BU25-14681a/2317/99"), 1);
    GuardedListLock lock(center.monthlyRevenueList);
    EXPECT_EQ(center.monthlyRevenueList.name, "2317");
}

}  // namespace
