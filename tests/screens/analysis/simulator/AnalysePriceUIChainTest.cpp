// The price distribution panel's period request against the service simulator: one request fills all seven
// sums, so a later period asks nothing; the sums reach below the day low (the chart's range follows them),
// the 119-day sum holds a price off the tick grid (a row of its own), the 239-day sum is a lone price (no
// levels); a 401 renews the token and the sums are asked again.
#include "screens/analysis/AnalysePriceUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "net/LumeriStockRegistry.h"
#include "screens/analysis/AnalysePriceUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalysePriceUIChainTest
    : public chaintest::AnalysisPanelChainFixture<pricetest::PanelProbe, pricetest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2317");
        LumeriStockRegistry::Instance().Clear();
        LumeriStockRegistry::Instance().GetOrCreate("2317");
    }
    void TearDown() override {
        AnalysisPanelChainFixture::TearDown();
        LumeriStockRegistry::Instance().Clear();
    }
    void Click(int32_t period) {
        panel->OnPeriodButtonClick(panel->GetPeriodButtons()[static_cast<size_t>(period)], VCEventArgs{});
    }
    // Frames until the chart holds the selected period's levels.
    bool RunUntilPeriodShown() {
        return RunFrames([&] {
            return !panel->GetPeriodRows().empty() && !panel->GetRebuildPending() &&
                   !panel->GetLevelRows().empty();
        });
    }
    int64_t PeriodVolume() const {
        int64_t sum = 0;
        for (const PriceLevelRow& row : panel->GetLevelRows())
            sum += row.periodVolume;
        return sum;
    }
    // The selected period's volume as its list holds it.
    int64_t ListVolume() const {
        int64_t sum = 0;
        for (const PriceLevelRow& row : panel->GetPeriodRows())
            sum += row.todayVolume;
        return sum;
    }
};

TEST_F(AnalysePriceUIChainTest, OneRequestFillsEveryPeriodAndTheChartFollowsTheirPrices) {
    // The day's low lies above the sums' lowest prices.
    owner.SetDay(600.0f, 610.0f, {5});
    OpenPanel();
    Click(3);
    ASSERT_TRUE(RunUntilPeriodShown());
    SettleFrames();
    EXPECT_EQ(Sent("priceVolumeSum/2317"), 1);
    ASSERT_FALSE(panel->GetPeriodRows().empty());
    EXPECT_EQ(panel->GetPeriodRows().size(), center.priceVolumeSumLists[2].Size());
    float lowest = panel->GetPeriodRows()[0].price;
    for (const PriceLevelRow& row : panel->GetPeriodRows())
        lowest = std::min(lowest, row.price);
    EXPECT_NEAR(panel->GetBottomPrice(), lowest, 1e-3f);
    EXPECT_NEAR(panel->GetTopPrice(), 610.0f, 1e-3f);
    EXPECT_EQ(PeriodVolume(), ListVolume());

    // The 59-day sum came with the same reply.
    Click(5);
    ASSERT_TRUE(RunUntilPeriodShown());
    EXPECT_EQ(panel->GetPeriodRows().size(), center.priceVolumeSumLists[4].Size());
    EXPECT_EQ(PeriodVolume(), ListVolume());

    // The 119-day sum's price off the grid is a row of no height after the grid.
    Click(6);
    ASSERT_TRUE(RunUntilPeriodShown());
    const PriceLevelRow& last = panel->GetLevelRows().back();
    EXPECT_EQ(last.height, 0.0f);
    EXPECT_GT(last.periodVolume, 0);
    EXPECT_EQ(PeriodVolume(), ListVolume());

    // The 239-day sum is a lone price: no levels, and today's volume alone.
    Click(7);
    ASSERT_TRUE(RunFrames([&] { return !panel->GetRebuildPending(); }));
    EXPECT_TRUE(panel->GetPeriodRows().empty());
    EXPECT_EQ(PeriodVolume(), 0);
    SettleFrames();
    EXPECT_EQ(Sent("priceVolumeSum/2317"), 1);
}

TEST_F(AnalysePriceUIChainTest, A401RenewsTheTokenAndTheSumsAreAskedAgain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"priceVolumeSum","status":401,"times":1)");
    OpenPanel();
    Click(2);
    ASSERT_TRUE(RunUntilPeriodShown());
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("priceVolumeSum/2317"), 2);
    EXPECT_EQ(panel->GetPeriodRows().size(), center.priceVolumeSumLists[1].Size());
}

}  // namespace
