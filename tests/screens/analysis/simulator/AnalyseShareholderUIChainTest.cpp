// The shareholder panel's request chain against the service simulator: the weekly bars, the insiders, the
// distribution and the largest holders with their changes, built into the weeks, the table and the holders
// list; held lists are not asked again; a 401 renews the token and the step is asked again; a stock change in
// mid-chain starts over for the new stock.
#include "screens/analysis/AnalyseShareholderUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalyseShareholderUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseShareholderUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseShareholderUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    bool Built() { return !panel->GetPeriods().empty() && !panel->GetHolderRows().empty(); }
    int32_t SentFor(const std::string& stock) {
        return Sent("BU1-12181a/" + stock + "/999") + Sent("BU25-15030a/" + stock + "/999") +
               Sent("BU1-10013a/" + stock + "/999") + Sent("BU1-10016a/" + stock + "/10") +
               Sent("BU1-10020a/" + stock + "/10");
    }
};

// The simulator leaves one week of its 52 out and gives another no holders: 51 weeks, none of them the
// missing one, and the week of no holders has no shares per holder.
TEST_F(AnalyseShareholderUIChainTest, TheChainBuildsTheWeeksAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(SentFor("2330"), 5);
    const std::vector<ShareholderPeriod>& periods = panel->GetPeriods();
    ASSERT_EQ(periods.size(), 51u);
    int32_t empty = 0;
    for (const ShareholderPeriod& period : periods) {
        if (period.holderCount == 0) {
            ++empty;
            EXPECT_EQ(period.sharesPerHolder, 0.0);
        } else {
            EXPECT_GT(period.insiderShares, 0) << period.dateText;
        }
    }
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(panel->GetTable()->items.size(), 50u * AnalyseShareholderUI::kTableColumns);
    EXPECT_EQ(panel->GetVisibleCount(), AnalyseShareholderUI::kShownWeeks);
    ASSERT_EQ(panel->GetHolderRows().size(), 10u);
    // The names are escaped into the summary; the second request's changes reached the rows.
    std::string summary;
    for (const std::string& text : panel->GetTop10Viewer()->source)
        summary += text;
    // The names of the biggest rise and fall are escaped into the summary.
    EXPECT_NE(summary.find("大同投資 A&amp;B"), std::string::npos) << summary;
    EXPECT_NE(summary.find("&lt;外資&gt; 帳戶"), std::string::npos) << summary;
    EXPECT_EQ(panel->GetHolderRows()[0]->secondChangeText, "1200");
    EXPECT_EQ(panel->GetHolderRows()[1]->secondChangeText, "-2400");
    // The holders the service marks new are named together, neither a rise nor a fall.
    std::string head, joint;
    const std::string newHolders = GetText(head, 1905, 11) + "中華郵政" + GetText(joint, 1807) + "富邦人壽";
    EXPECT_NE(summary.find(newHolders), std::string::npos) << summary;
    // The large cap's big holders sum past 2^31 exactly: the largest level alone is the issued shares less
    // the other levels.
    {
        GuardedListLock lock(center.shareHoldingDistributionList);
        const RefPtr<datacenter::ShareHoldingDistribution> newest = center.shareHoldingDistributionList.At(0);
        ASSERT_TRUE(newest);
        int64_t others = 0;
        for (int k = 0; k + 1 < datacenter::ShareHoldingDistribution::kLevels; ++k)
            others += static_cast<int64_t>(newest->levels[k][1]);
        EXPECT_EQ(periods.back().bigShares[kShareholderGroups - 1], int64_t{25930380458} - others);
    }

    // Shown again with every list held: nothing is asked, and the weeks are there again.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(SentFor("2330"), 5);
}

TEST_F(AnalyseShareholderUIChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-10013a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-12181a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-10013a/2330/999"), 2);
    EXPECT_EQ(panel->GetPeriods().size(), 51u);
}

// A stock change while the distribution is on its way: the chain starts over for the new stock, and the late
// reply for the old one builds nothing.
TEST_F(AnalyseShareholderUIChainTest, AStockChangeInMidChainStartsOverForTheNewStock) {
    AddRule(R"("route":"BU1-10013a","delayMs":500,"times":1)");
    const int replies = window.Count(GameCenter::kMsgShareHoldingDistribution);
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10013a/2330/999") == 1; }));
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    EXPECT_EQ(Sent("BU1-10013a/2317/999"), 1);
    const std::string newest = panel->GetPeriods().back().dateText;
    // The old stock's reply lands late: the list stays the new stock's and the panel leaves its weeks as they
    // are.
    ASSERT_TRUE(
        RunFrames([&] { return window.Count(GameCenter::kMsgShareHoldingDistribution) == replies + 2; }));
    SettleFrames();
    {
        GuardedListLock lock(center.shareHoldingDistributionList);
        EXPECT_EQ(center.shareHoldingDistributionList.name, "2317");
    }
    EXPECT_EQ(panel->GetPeriods().size(), 51u);
    EXPECT_EQ(panel->GetPeriods().back().dateText, newest);
}

}  // namespace
