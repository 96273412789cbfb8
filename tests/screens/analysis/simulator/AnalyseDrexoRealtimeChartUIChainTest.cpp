// The Drexo real-time chart panel against the service simulator: a show asks for the Drexo average volumes,
// the day bars, the 5- and 30-minute histories and the buy/sell minutes, and builds the minute averages (the
// service's one malformed time left out) and the CDP levels; a failed day-bar reply is shown and asked again
// after the retry delay.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseDrexoRealtimeChartUIChainTest
    : public chaintest::AnalysisPanelChainFixture<drexotest::DrexoProbe, drexotest::DrexoOwner> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
        // The Drexo service signs with the member's token.
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M-" + scope;
        owner.SetStock("2317");
        owner.SetMinutes(120, {40, 90, 10});
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = owner.lowPrice_ = owner.openPrice_ = owner.lastPrice_ = 50.0f;
        owner.lastMatchTime_ = "2026/11/30 11:00:00";
    }
    void TearDown() override {
        SetFivePriceSubscriber(nullptr);
        AnalysisPanelChainFixture::TearDown();
    }
};

TEST_F(AnalyseDrexoRealtimeChartUIChainTest, AShowBuildsTheMinuteAveragesAndTheDayBeforeLevels) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] {
        return panel->volumeAverages_.size() >= 270 &&
               panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpCdp] > 0.0f && Sent("sellBuyMinutes") > 0;
    }));
    SettleFrames();
    // One step per minute of the day, each at its minute's end; the service's malformed 10:30 text stands
    // as an empty minute and shifts none of the later ones.
    ASSERT_EQ(panel->volumeAverages_.size(), 270u);
    for (size_t i = 0; i < panel->volumeAverages_.size(); ++i) {
        const auto& step = panel->volumeAverages_[i];
        ASSERT_EQ(step.seconds, static_cast<int32_t>(60 * (i + 1))) << i;
        if (i == 90)
            EXPECT_EQ(step.volume, 0.0f);
        else
            EXPECT_GT(step.volume, 0.0f) << i;
    }
    // Every minute of the day so far has its ratio against the average day volume of its minute.
    ASSERT_EQ(panel->volumeRatios_.size(), panel->minuteRecords.size());
    for (size_t i = 0; i < panel->minuteRecords.size(); ++i) {
        const int32_t t = panel->minuteRecords[i].time;
        if (t < 60) {
            EXPECT_EQ(panel->volumeRatios_[i], 0.0f) << "a minute before 09:01 has no average";
            continue;
        }
        const float average = panel->volumeAverages_[static_cast<size_t>(t / 60 - 1)].cumulative;
        EXPECT_FLOAT_EQ(panel->volumeRatios_[i],
                        static_cast<float>(panel->minuteRecords[i].cumVolume) / average)
            << i;
    }
    EXPECT_GE(panel->minuteVolumeMax_, 90);
    EXPECT_EQ(panel->minuteVolumeMax_ % 4, 0);
    // The CDP of the day before from its high, low and close.
    const float ah = panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpAh];
    const float cdp = panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpCdp];
    const float al = panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpAl];
    EXPECT_GT(ah, cdp);
    EXPECT_LT(al, cdp);
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("mkHistory/5/2317"), 1);
    EXPECT_EQ(Sent("mkHistory/30/2317"), 1);
}

// The average volumes of a stock left behind, held back until the next stock's have arrived, land last: they
// are not taken for the next stock's at its next show, which asks for its own again.
TEST_F(AnalyseDrexoRealtimeChartUIChainTest, ALateAverageReplyForTheStockLeftBehindIsNotTheNextStocks) {
    // Held long enough to land after the next stock's chain, however loaded the machine.
    AddRule(R"("txid":"DKF_O_126","delayMs":3000,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return SentTx("DKF_O_126") == 1; }));
    // Another stock while that reply is held; the page's model empties the averages as it does.
    owner.SetStock("2330");
    center.volumeAverageTexts.clear();
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return SentTx("DKF_O_126") == 2 && panel->volumeAverages_.size() == 270; }));
    ASSERT_EQ(center.volumeAverageStock, "2330");
    // The held reply of 2317 lands now, over the next stock's.
    ASSERT_TRUE(RunFrames([&] { return center.volumeAverageStock == "2317"; }));
    ASSERT_FALSE(center.volumeAverageTexts.empty());
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return SentTx("DKF_O_126") == 3; }));
    SettleFrames();
    EXPECT_EQ(panel->volumeAverages_.size(), 270u);
    EXPECT_EQ(center.volumeAverageStock, "2330");
}

TEST_F(AnalyseDrexoRealtimeChartUIChainTest, AFailedDayBarReplyIsShownAndAskedAgainFiveSecondsLater) {
    AddRule(R"("route":"BU1-10001a","status":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] {
        UI* box = panel->GetBindings().messageBox;
        return box && box->IsVisible() && box->ShownMessageBox().text.find("500") != std::string::npos;
    }));
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpCdp], 0.0f);
    ASSERT_TRUE(RunFrames([&] { return panel->cdpLevels_[AnalyseDrexoRealtimeChartUI::kCdpCdp] > 0.0f; }));
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 2);
}

}  // namespace
