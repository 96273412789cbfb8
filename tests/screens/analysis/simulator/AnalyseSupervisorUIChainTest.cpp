// The director holdings panel against the service simulator: the holdings and the basic data asked together
// and built into the pie list and the entries, with the related stocks as links (one number the stock table
// lacks); holdings above the total leave no remainder; a 401 renews the token and the set is asked again;
// held lists are not asked again; a reply for a stock no longer shown builds nothing.
#include "screens/analysis/AnalyseSupervisorUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseSupervisorUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseSupervisorUI, paneltest::StockProbe> {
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
    bool Built() { return !panel->GetSlices().empty() && !panel->GetContentItems().empty(); }
    static std::string Text(const ContentItem& item) {
        std::vector<std::string> paragraphs;
        item.document->CollectParagraphs(paragraphs);
        std::string out;
        for (const std::string& text : paragraphs)
            out += text;
        return out;
    }
};

TEST_F(AnalyseSupervisorUIChainTest, BothListsBuildThePieAndTheEntries) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU25-15030a/2330/999"), 1);
    EXPECT_EQ(Sent("BU25-14681a/2330/999"), 1);
    // The newest week: 20,000,000 directors' shares and 40,000,000 + 10,000,000 + 5,000,000 listed of 2e9.
    const auto& slices = panel->GetSlices();
    ASSERT_EQ(slices.size(), 5u);
    EXPECT_EQ(slices[1]->shares, 40000000);
    EXPECT_EQ(slices[4]->shares, 2000000000 - 55000000);
    EXPECT_EQ(panel->GetDistribList()->items.size(), 15u);

    const auto& entries = panel->GetContentItems();
    ASSERT_EQ(entries.size(), 16u);
    // Markup in the company's texts is shown as text.
    EXPECT_EQ(Text(*entries[1]), "台積電 <晶圓> & 封測股份有限公司");
    EXPECT_EQ(Text(*entries[5]), "魏&董事長");
    // The peers: a known number, the one the table lacks (only its separator stays), another known one.
    const std::string peers = Text(*entries[13]);
    EXPECT_NE(peers.find(" ,  , "), std::string::npos) << peers;
    EXPECT_EQ(peers.find("9999"), std::string::npos) << peers;

    // Shown again with both lists held: nothing is asked.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU25-15030a/2330/999"), 1);
    EXPECT_EQ(Sent("BU25-14681a/2330/999"), 1);
}

TEST_F(AnalyseSupervisorUIChainTest, HoldingsAboveTheTotalLeaveNoRemainder) {
    owner.SetStock("3008");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    const auto& slices = panel->GetSlices();
    ASSERT_EQ(slices.size(), 5u);
    EXPECT_EQ(slices[4]->shares, 0);
    EXPECT_TRUE(slices[4]->fan.empty());
    EXPECT_EQ(panel->GetDistribList()->items[14], "0.0");
}

TEST_F(AnalyseSupervisorUIChainTest, A401RenewsTheTokenAndTheHoldingsAreAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU25-15030a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU25-15030a/2330/999"), 2);
    EXPECT_EQ(Sent("BU25-14681a/2330/999"), 1);
}

// A stock change while the holdings are on their way: the new stock's holdings are asked and built, and the
// old stock's reply, landing later, changes neither the list nor the slices.
TEST_F(AnalyseSupervisorUIChainTest, AReplyForAStockNoLongerShownBuildsNothing) {
    AddRule(R"("route":"BU25-15030a","delayMs":500,"times":1)");
    const int replies = window.Count(GameCenter::kMsgSupervisor);
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU25-15030a/2330/999") == 1; }));
    owner.SetStock("3008");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Sent("BU25-15030a/3008/999") == 1 && Built(); }));
    ASSERT_TRUE(RunFrames([&] { return window.Count(GameCenter::kMsgSupervisor) == replies + 2; }));
    SettleFrames();
    {
        GuardedListLock lock(center.supervisorList);
        EXPECT_EQ(center.supervisorList.name, "3008");
    }
    ASSERT_EQ(panel->GetSlices().size(), 5u);
    EXPECT_EQ(panel->GetSlices()[4]->shares, 0);  // 3008's holdings beyond its total, not 2330's remainder
}

}  // namespace
