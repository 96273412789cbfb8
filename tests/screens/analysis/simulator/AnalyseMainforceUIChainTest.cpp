// The main-force panel's request chain against the service simulator: the K-line rows, then the indicator rows,
// then the days, joined by date (a day without its indicator row has zero figures); lists held for the shown
// stock are not asked again, another stock's are; a 401 renews the token once and the token's reply restarts
// the chain.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCListBox.h"
#include "screens/analysis/AnalyseMainforceUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseMainforceUIChainTest
    : public chaintest::AnalysisPanelChainFixture<mainforcetest::PanelProbe, mainforcetest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2317");
    }
    bool RunPanel(const std::function<bool()>& done) { return RunFrames(done, false); }
    void Settle() { SettleFrames(false); }
    int Sent(const std::string& part) { return SentOnPath(part); }
};

TEST_F(AnalyseMainforceUIChainTest, TheChainJoinsTheSimulatorsRowsAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(Logged().size(), 2u);

    // Every K-line row is a day; the simulator leaves the fourth newest without figures.
    const std::vector<MainforceDay>& days = panel->days;
    ASSERT_EQ(days.size(), center.candleChartList1.Size());
    ASSERT_EQ(center.indicatorList.Size(), days.size() - 1);
    const MainforceDay& bare = days[days.size() - 4];
    EXPECT_EQ(bare.creditFigure, 0);
    EXPECT_EQ(bare.selfFigure, 0);
    EXPECT_EQ(bare.foreignA, 0.0f);
    EXPECT_EQ(bare.foreignB, 0.0f);
    int withFigures = 0;
    for (const MainforceDay& day : days)
        withFigures += day.creditFigure != 0 || day.foreignB != 0.0f ? 1 : 0;
    EXPECT_GT(withFigures, static_cast<int>(days.size()) - 20);
    // The window ends at the newest day.
    EXPECT_EQ(panel->scrollBar->position + panel->visibleCount, static_cast<int32_t>(days.size()));
    EXPECT_EQ(panel->dataListBox->items.size(), days.size() * AnalyseMainforceUI::kTableColumns);

    // Shown again: both lists are held for the stock, so the chain goes straight to the days.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->days.empty());
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(AnalyseMainforceUIChainTest, ListsHeldForAnotherStockAreAskedAgain) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2454", 999, false, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_TRUE(center.RequestIndicator12189a("2454", 999, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgIndicator));
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(panel->days.size(), center.candleChartList1.Size());
}

TEST_F(AnalyseMainforceUIChainTest, A401RenewsTheTokenOnceAndItsReplyRestartsTheChain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-12189a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    // The restart skips the K-line rows it holds and asks for the indicator rows again.
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 2);
}

}  // namespace
