// The Drexo induction panel's request chain against the service simulator: K-line rows, corporate rows,
// indicator rows, the two comparison series and the high/low marks, then the chart; a K-line list of 30
// records counts as asked short and is asked again, one of 31 is held; a 401 at any step renews the token and
// that step is asked again; a reply held back past a change of stock builds nothing of the old stock.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCScrollBar.h"
#include "screens/analysis/AnalyseDrexoInductionUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace analysedrexoinductionuichaintest {
namespace {

class AnalyseDrexoInductionUIChainTest
    : public chaintest::AnalysisPanelChainFixture<inductiontest::PanelProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("6902");
    }
    // Requests of the scope whose path or body names `part`.
    int Asked(const std::string& part) {
        int n = 0;
        for (const auto& request : Logged())
            n += request.path.find(part) != std::string::npos || request.body.find(part) != std::string::npos;
        return n;
    }
    bool Built() { return panel && !panel->bars_.empty(); }
};

const char* const kInductionChainSteps[] = {"BU1-10001a", "BU1-10002a", "BU1-12189a",
                                            "DKF_O_129",  "DKF_O_130",  "highLow/match"};

TEST_F(AnalyseDrexoInductionUIChainTest, TheChainAsksEachStepOnceAndBuildsTheBars) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    for (const char* step : kInductionChainSteps)
        EXPECT_EQ(Asked(step), 1) << step;
    ASSERT_EQ(panel->bars_.size(), 31u);
    EXPECT_EQ(panel->GetVisibleBarCount(), 31);
    // Every bar has its comparison records and its cells; the window ends at the newest bar.
    EXPECT_TRUE(panel->bars_.back().hasCompareValues || panel->bars_.back().hasCompareData);
    EXPECT_NE(panel->bars_.back().sma20, 0.0f);
    EXPECT_EQ(panel->scrollBar0_->position + panel->GetVisibleBarCount(), 31);
    // The dated high/low marks fall on their bars.
    EXPECT_FALSE(panel->markPoints_.empty());
    for (const MarkPoint& point : panel->markPoints_)
        EXPECT_NE(point.direction, 0.0f);
    // The energy-surge log: the stock's dated entries only, another stock's left in the reply dropped.
    ASSERT_TRUE(RunFrames([&] { return !panel->surgeItems_.empty(); }));
    for (const DrexoTriggerItem& item : panel->surgeItems_) {
        EXPECT_EQ(item.date.size(), 10u);
        EXPECT_NE(item.price, "101.00");
    }
    EXPECT_EQ(Asked("DKF_O_98"), 1);
}

TEST_F(AnalyseDrexoInductionUIChainTest, AListOfThirtyRecordsIsAskedAgainOneOfThirtyOneIsHeld) {
    const struct {
        const char* stock;
        int candlesAfterSecondShow;
    } cases[] = {
        {"6902", 1},
        {"6901", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        owner.SetStock(c.stock);
        if (!panel)
            OpenPanel();
        panel->SetVisible(false);
        panel->SetVisible(true);
        const int before = Asked(std::string("BU1-10001a/") + c.stock);
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        panel->SetVisible(false);
        panel->SetVisible(true);
        ASSERT_TRUE(panel->bars_.empty());
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        EXPECT_EQ(Asked(std::string("BU1-10001a/") + c.stock) - before, c.candlesAfterSecondShow);
    }
}

// The comparison series, the marks and the surge log carry no stock name: held for another stock, they would
// give this stock's bars that stock's values, so the chain asks for them again.
TEST_F(AnalyseDrexoInductionUIChainTest, UnnamedListsHeldForAnotherStockAreAskedAgain) {
    ASSERT_TRUE(center.RequestDrexoCompareData129("2330", false, "other"));
    ASSERT_TRUE(center.RequestDrexoCompareData130("2330", false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgDrexoCompareData, 2));
    ASSERT_EQ(center.compareList129.Size(), 3u);
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built() && panel->bars_.back().hasCompareValues; }));
    SettleFrames();
    EXPECT_EQ(Asked("DKF_O_129"), 2);
    EXPECT_EQ(Asked("DKF_O_130"), 2);
    // This stock's series, one value for each of its 31 K-line days.
    EXPECT_EQ(center.compareList129.Size(), 31u);
    EXPECT_TRUE(panel->bars_.back().hasCompareData);
}

TEST_F(AnalyseDrexoInductionUIChainTest, A401AtAnyStepRenewsTheTokenAndAsksThatStepAgain) {
    const struct {
        const char* route;
        const char* step;
    } cases[] = {
        {"BU1-10001a", "BU1-10001a"},
        {"BU1-10002a", "BU1-10002a"},
        {"BU1-12189a", "BU1-12189a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        if (panel) {
            panel->Close();
            window.Update(0.0f);
            panel = nullptr;
        }
        // A fresh stock for each case: nothing of it is held yet.
        center.candleChartList1.Clear();
        center.corporateList1.Clear();
        center.indicatorList.Clear();
        const int before = Asked(c.step);
        const std::string firstToken = center.dataToken;
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        OpenPanel();
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        EXPECT_NE(center.dataToken, firstToken);
        EXPECT_EQ(Asked(c.step) - before, 2);
    }
}

TEST_F(AnalyseDrexoInductionUIChainTest, AReplyHeldBackPastAStockChangeBuildsOnlyTheNewStock) {
    AddRule(R"("route":"BU1-10001a","delayMs":800,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Asked("BU1-10001a/6902") == 1; }));
    owner.SetStock("6903");
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Built() && panel->bars_.size() == 6u; }));
    SettleFrames();
    // Six bars of the new stock, the window no wider than its bars.
    EXPECT_EQ(panel->bars_.size(), 6u);
    EXPECT_EQ(panel->GetVisibleBarCount(), 6);
}

// Minute mode: after another stock or the day's reset the three panels show nothing of what they showed, at
// once and also when the requests for the new stock or day fail.
TEST_F(AnalyseDrexoInductionUIChainTest, MinutePanelsKeepNothingOfAStockOrDayLeftBehind) {
    // The default panels: 5, 15 and 60 minutes.
    const size_t kinds[] = {1, 2, 4};
    auto anyShown = [&] {
        for (size_t kind : kinds)
            if (!panel->multiBars_[kind].empty())
                return true;
        return false;
    };
    auto allShown = [&] {
        for (size_t kind : kinds)
            if (panel->multiBars_[kind].empty())
                return false;
        return true;
    };
    for (const bool dayReset : {false, true}) {
        SCOPED_TRACE(dayReset ? "the day's reset" : "another stock");
        if (!panel)
            OpenPanel();
        panel->SetVisible(false);  // shown afresh: every panel asks at once
        panel->SetVisible(true);
        panel->SelectFilter(panel->filterButtons_[1], {});
        ASSERT_TRUE(RunFrames(allShown));
        SettleFrames();
        const int before = Asked("mkHistory/");
        AddRule(R"("route":"mkHistory","status":500,"times":3)");
        if (dayReset) {
            bool handled = false;
            panel->OnMessage(UIMessage{kMsgDayReset}, &handled);
        } else {
            owner.SetStock("6903");
            owner.Notify(SelectedStock::Change::kStock);
        }
        EXPECT_FALSE(anyShown());
        ASSERT_TRUE(RunFrames([&] { return Asked("mkHistory/") >= before + 3; }));
        SettleFrames();
        EXPECT_FALSE(anyShown());
    }
}

}  // namespace
}  // namespace analysedrexoinductionuichaintest
