// The main-force panel's request chain against the service simulator: the K-line rows, then the indicator rows,
// then the days, joined by date (a day without its indicator row has zero figures); lists held for the shown
// stock are not asked again, another stock's are; a 401 renews the token and the step is asked again; a failed
// step is asked again after the retry delay; another screen's reply to the same request moves nothing.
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
    bool RunPanel(const std::function<bool()>& done) { return RunFrames(done); }
    void Settle() { SettleFrames(); }
};

TEST_F(AnalyseMainforceUIChainTest, TheChainJoinsTheSimulatorsRowsAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(Logged().size(), 2u);

    // Every K-line row is a day; the simulator leaves the fourth newest without figures.
    const std::vector<MainforceDay>& days = panel->days_;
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
    EXPECT_EQ(panel->scrollBar_->position + panel->visibleCount_, static_cast<int32_t>(days.size()));
    EXPECT_EQ(panel->dataListBox_->items.size(), days.size() * AnalyseMainforceUI::kTableColumns);

    // Shown again: both lists are held for the stock, so the chain goes straight to the days.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->days_.empty());
    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(AnalyseMainforceUIChainTest, ListsHeldForAnotherStockAreAskedAgain) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2454", 999, false, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_TRUE(center.RequestIndicator12189a("2454", 999, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgIndicator));
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(panel->days_.size(), center.candleChartList1.Size());
}

TEST_F(AnalyseMainforceUIChainTest, A401RenewsTheTokenOnceAndTheStepIsAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-12189a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    // Only the step that met the 401 is asked again, with the renewed token.
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 2);
    EXPECT_EQ(Logged().back().authorization, "Bearer " + center.dataToken);
}

// The chain's step that met a server error stalled for good before; it is asked again after the retry delay.
TEST_F(AnalyseMainforceUIChainTest, AFailedStepIsAskedAgainAfterTheRetryDelay) {
    AddRule(R"("route":"BU1-12189a","status":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 2);
    EXPECT_EQ(panel->days_.size(), center.candleChartList1.Size());
}

// The same K-line request sent by another screen is answered while the panel's own is still on its way: the
// panel does not go on to the indicator rows until its own reply comes.
TEST_F(AnalyseMainforceUIChainTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    AddRule(R"("route":"BU1-10001a","delayMs":1000,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return center.Keeper().AwaitsReply(panel->candleSet_); }));
    ASSERT_TRUE(center.RequestCandleChart10001a("2317", 999, false, false, "OtherScreen"));
    ASSERT_TRUE(RunPanel([&] { return window.Count(GameCenter::kMsgCandleChart) >= 1; }));
    ASSERT_TRUE(center.Keeper().AwaitsReply(panel->candleSet_)) << "the panel's own reply came first";
    EXPECT_GT(center.candleChartList1.Size(), 0u);
    EXPECT_FALSE(center.Keeper().AwaitsReply(panel->indicatorSet_));
    EXPECT_TRUE(panel->days_.empty());

    ASSERT_TRUE(RunPanel([&] { return !panel->days_.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 2);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
}

}  // namespace
