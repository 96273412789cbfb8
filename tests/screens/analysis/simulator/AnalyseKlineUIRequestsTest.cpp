// The K-line panel with the side column against the service simulator: it asks the day chain of the K-line
// panel once, and nothing of its own (the column reads the model's series and the live records); the model's
// large trades, built from the simulator's minute bars and large-trade reply, fill its four bands and their
// titles.
#include "screens/analysis/AnalyseKlineUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/html/HTMLDocument.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/simulator/KLineRequestsFixture.h"
#include "support/PinnedSimulator.h"

namespace {

using klinetest::kDayChain;
bool SubscribeSent(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return false;
}

class AnalyseKlineUIRequestsTest : public klinetest::RequestsFixture<AnalyseKlineUI> {
protected:
    // The scripted day as it stands at 11:00 on a trading Wednesday, whatever the hour the suite runs at: the
    // large trades need more than half an hour of minute bars.
    static void SetUpTestSuite() {
        RequestsFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        RequestsFixture::SetUp();
        testsupport::PinnedSimulator::Pin(2026, 12, 9, 11, 0);
        SetFivePriceSubscriber(&SubscribeSent);
    }
    void TearDown() override {
        RequestsFixture::TearDown();
        testsupport::PinnedSimulator::Unpin();
        SetFivePriceSubscriber(nullptr);
    }
    // The model's day of `symbol` as it builds it: the simulator's 1-minute bars as its minute rows, then its
    // large-trade series from the simulator's reply, which the model tells its panels of.
    void LoadOwnerLargeTrades(const std::string& symbol) {
        // Its own reply, not whichever message comes first (the panel's kept sets answer meanwhile).
        const int bars = window.Count(GameCenter::kMsgMinuteKLineHistory);
        ASSERT_TRUE(center.RequestMinuteKLineHistory(1, symbol, false, false, "test"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMinuteKLineHistory, bars + 1));
        GuardedList<datacenter::MinK>& list = *center.MinuteKLineList(1);
        ASSERT_GT(list.Size(), 30u);
        owner.SetStock(symbol);
        owner.minuteBars_.clear();
        for (size_t i = 0; i < list.Size(); ++i) {
            RefPtr<datacenter::MinK> bar = list.At(i);
            ASSERT_EQ(bar->time.size(), 12u);
            SelectedStock::MinuteBar row;
            row.rawTime = bar->time;
            row.time = bar->time.substr(0, 4) + "/" + bar->time.substr(4, 2) + "/" + bar->time.substr(6, 2) + " " +
                       bar->time.substr(8, 2) + ":" + bar->time.substr(10, 2);
            row.secondsFrom0900 =
                std::stoi(bar->time.substr(8, 2)) * 3600 + std::stoi(bar->time.substr(10, 2)) * 60 - 32400;
            row.close = bar->close;
            owner.minuteBars_.push_back(row);
        }
        const int replies = window.Count(GameCenter::kMsgLargeTradingPower);
        ASSERT_TRUE(center.RequestLargeTradingPower(symbol, false, "test"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgLargeTradingPower, replies + 1));
        owner.BuildLargeTradeSeries();
    }
};

}  // namespace

TEST_F(AnalyseKlineUIRequestsTest, TheFormAsksTheDayChainOnceAndNothingOfItsOwn) {
    klinetest::g_now = klinetest::MarketTime(2026, 1, 2, 10, 0);
    SetMarketClock(&klinetest::PinnedClock);
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->GetBars().size() > 300; }));
    Settle();
    for (const char* part : kDayChain)
        EXPECT_EQ(Sent(part), 1) << part;
    EXPECT_EQ(Logged().size(), std::size(kDayChain));
    EXPECT_EQ(panel->GetSubscription(), "sub-2330");
}

// The simulator's day of a seeded stock: a large-trade minute every quarter hour, the model filling the
// minutes between; every band has a scale and every title the last minute's figure.
TEST_F(AnalyseKlineUIRequestsTest, TheModelsLargeTradesFillTheFourBands) {
    OpenPanel();
    ASSERT_NO_FATAL_FAILURE(LoadOwnerLargeTrades("2317"));
    ASSERT_FALSE(owner.GetLargeTradeSeries().empty());
    EXPECT_EQ(panel->GetMinutes().size(), owner.GetLargeTradeSeries().size());
    for (int32_t band = 0; band < AnalyseKlineUI::kBandCount; ++band) {
        SCOPED_TRACE(band);
        EXPECT_GT(panel->GetBandScales()[static_cast<size_t>(band)], 0);
        std::vector<std::string> title;
        panel->GetTitleDocument(band)->CollectParagraphs(title);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_NE(title[0].find_last_of("0123456789"), std::string::npos) << title[0];
    }
}
