// The valuation band panel's request chain against the service simulator: the daily bars and the performance
// asked once each and the bands built; shown again it asks nothing; a stock whose statements miss three
// quarters in a row has no PER bands while those quarters are in its trailing window; a 401 renews the token
// and the step is asked again; a stock changed in mid-chain drops the late reply of the stock left.
#include "screens/analysis/AnalyseFluidUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class FluidChainProbe : public AnalyseFluidUI {
public:
    using AnalyseFluidUI::AnalyseFluidUI;
};

class AnalyseFluidChainTest
    : public chaintest::AnalysisPanelChainFixture<FluidChainProbe, klinetest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    bool Built() { return !panel->GetPerBands().empty(); }
};

TEST_F(AnalyseFluidChainTest, TheChainAsksOnceForEachListAndAHeldSetSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    const std::vector<replytest::LoggedRequest> logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].path.find("BU1-10001a/2330/999"), std::string::npos) << logged[0].path;
    EXPECT_NE(logged[1].path.find("BU25-15026a/2330/999"), std::string::npos) << logged[1].path;
    EXPECT_EQ(panel->GetPerBands().size(), panel->GetPbrBands().size());
    // The simulator's statements agree with its bars: every kept bar of 2330 has a trailing EPS and a net
    // value.
    for (const FluidRow& row : panel->GetBarRows()) {
        ASSERT_GT(row.value[1], 0.0f) << row.key;
        ASSERT_GT(row.value[4], 0.0f) << row.key;
    }

    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->GetPerBands().empty());
    panel->Update(0.016f);
    EXPECT_TRUE(Built());
    SettleFrames();
    EXPECT_EQ(Logged().size(), logged.size());
}

// 2882's statements miss the ninth to the eleventh quarter back: the bars whose trailing window holds one of
// them have no trailing EPS and no PER bands, never a sum with zeros; their PBR bands stay where the net
// value of the window's last quarter was reported.
TEST_F(AnalyseFluidChainTest, ThreeMissingQuartersLeaveTheirBarsWithoutPerBands) {
    owner.SetStock("2882");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    size_t without = 0, with = 0;
    std::map<std::string, bool> hasEps;
    for (const FluidRow& row : panel->GetBarRows()) {
        (row.value[1] > 0.0f ? with : without) += 1;
        hasEps[row.key] = row.value[1] > 0.0f;
    }
    EXPECT_GT(without, 100u) << "three missing quarters leave about a year and a half without a trailing EPS";
    // Shown over three years, the band rows of those bars show no PER band.
    panel->OnDateButton(panel->GetDateButtons()[2], {});
    size_t hidden = 0;
    for (const FluidRow& band : panel->GetPerBands()) {
        if (hasEps[band.key])
            continue;
        ++hidden;
        EXPECT_FALSE(band.visible[0]) << band.key;
    }
    EXPECT_GT(hidden, 0u);
    EXPECT_GT(with, 100u);
}

TEST_F(AnalyseFluidChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    AddRule(R"("route":"BU25-15026a","status":401,"times":1)");
    const std::string firstToken = center.dataToken;
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1) << "the step before is not asked again";
}

TEST_F(AnalyseFluidChainTest, AStockChangedInMidChainDropsTheReplyOfTheStockLeft) {
    AddRule(R"("route":"BU25-15026a/2330","delayMs":1500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU25-15026a/2330") == 1; }));
    // The frame selects another stock: it empties the stock's lists, then the model tells its panels.
    owner.SetStock("2317");
    center.candleChartList1.Clear();
    center.performanceList.Clear();
    const int replies = window.Count(GameCenter::kMsgPerformance);
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    ASSERT_EQ(window.Count(GameCenter::kMsgPerformance), replies + 1) << "2317's reply, before the late one";
    const std::vector<FluidRow> shown = panel->GetPerBands();
    // The late reply of 2330 leaves the list as 2317's, asked after it; the panel keeps what it built.
    ASSERT_TRUE(RunFrames([&] { return window.Count(GameCenter::kMsgPerformance) == replies + 2; }));
    SettleFrames();
    {
        GuardedListLock lock(center.performanceList);
        EXPECT_EQ(center.performanceList.name, "2317");
    }
    ASSERT_EQ(panel->GetPerBands().size(), shown.size());
    EXPECT_EQ(panel->GetPerBands().back().key, shown.back().key);
    EXPECT_FLOAT_EQ(panel->GetPerBands().back().value[2], shown.back().value[2]);
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU25-15026a/2317/999"), 1);
}

}  // namespace
