// The larger band panel's request chain against the service simulator: a stock's six lists asked once each in
// order and the charts and estimates built; a fund goes from its bars to its net profile; a stock whose par
// value was 1 in its older years scales those years' rows to a tenth; a stock missing a revenue month has no
// sales per share on the days that month is the latest; a 401 renews the token and the step is asked again.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class QuendaChainProbe : public AnalyseQuendaFluidUI {
public:
    using AnalyseQuendaFluidUI::AnalyseQuendaFluidUI;
};

const char* const kQuendaChain[] = {"BU1-10001a/2330/999", "BU1-10011a/2330/99",   "BU25-15026a/2330/999",
                                    "BU1-10038a/2330/99",  "BU25-15027a/2330/999", "BU25-14681a/2330/999"};

class AnalyseQuendaFluidChainTest
    : public chaintest::AnalysisPanelChainFixture<QuendaChainProbe, klinetest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    bool Built() { return panel->GetCharts().size() == 3; }
};

TEST_F(AnalyseQuendaFluidChainTest, AStocksSixListsAreAskedOnceInOrder) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    const std::vector<replytest::LoggedRequest> logged = Logged();
    ASSERT_EQ(logged.size(), std::size(kQuendaChain));
    for (size_t i = 0; i < std::size(kQuendaChain); ++i)
        EXPECT_NE(logged[i].path.find(kQuendaChain[i]), std::string::npos) << i << ": " << logged[i].path;
    // The simulator's company earns and sells: all four methods have an estimate, and every chart a zone.
    for (size_t m = 0; m < 4; ++m)
        EXPECT_NE(panel->GetEstimates().eps[m], 0.0f) << m;
    for (const auto& item : panel->GetCharts())
        EXPECT_FALSE(item->zone.empty()) << item->title;
}

TEST_F(AnalyseQuendaFluidChainTest, AFundGoesFromItsBarsToItsNetProfile) {
    owner.SetStock("0050");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    const std::vector<replytest::LoggedRequest> logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].path.find("BU1-10001a/0050/999"), std::string::npos) << logged[0].path;
    EXPECT_NE(logged[1].path.find("BU1-10017a/0050/999"), std::string::npos) << logged[1].path;
    EXPECT_TRUE(panel->GetCharts()[0]->rows.back().visible[0]) << "its net profile gives the fund a P/E";
    EXPECT_TRUE(panel->GetCharts()[1]->rows.back().visible[0]);
    EXPECT_TRUE(panel->GetCharts()[2]->zone.empty()) << "a fund has no sales per share";
}

// 1101's par value was 1 until two years before its newest basic-data year and 10 since.
TEST_F(AnalyseQuendaFluidChainTest, OlderYearsOfParOneScaleToATenth) {
    owner.SetStock("1101");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    size_t tenth = 0, whole = 0;
    for (const FluidRow& row : panel->GetBarRows()) {
        if (row.value[2] == 1.0f)
            ++whole;
        else if (std::abs(row.value[2] - 0.1f) < 1e-6f)
            ++tenth;
        else
            ADD_FAILURE() << row.key << " par ratio " << row.value[2];
    }
    EXPECT_GT(tenth, 0u);
    EXPECT_GT(whole, 0u);
}

// 2317 lacks its seventh revenue month back: the days on which that month is the latest published have no
// sales per share and no PSR, and no infinite ratio reaches the averages.
TEST_F(AnalyseQuendaFluidChainTest, AMissingRevenueMonthGivesNoSalesPerShare) {
    owner.SetStock("2317");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    size_t without = 0;
    for (const FluidRow& row : panel->GetBarRows()) {
        ASSERT_TRUE(std::isfinite(row.spare[1]) && std::isfinite(row.spare[2])) << row.key;
        if (row.spare[0] == 0.0f) {
            ++without;
            EXPECT_EQ(row.spare[1], 0.0f) << row.key;
        }
    }
    EXPECT_GT(without, 10u) << "about a month of trading days";
}

TEST_F(AnalyseQuendaFluidChainTest, A401RenewsTheTokenAndTheStepIsAskedAgain) {
    AddRule(R"("route":"BU1-10038a","status":401,"times":1)");
    const std::string firstToken = center.dataToken;
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-10038a/2330/99"), 2);
    EXPECT_EQ(Sent("BU25-15026a/2330/999"), 1) << "the steps before are not asked again";
}

}  // namespace
