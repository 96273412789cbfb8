// The broker panel's request chain against the service simulator: the K-line rows, then the broker's daily
// rows, then the days with the broker's lots, asked by the branch's code or by the broker page's key of code
// and name; rows held for the stock and broker are not asked again, another broker's are; without a broker
// the candles show alone; a broker that never traded in the window leaves the net axis without extent; a 401
// on the broker rows renews the token and they are asked again; a failed step is asked again after the retry
// delay; another screen's reply to the same request moves nothing.
#include "screens/analysis/AnalyseBrokerUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "screens/analysis/AnalyseBrokerUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseBrokerUIChainTest
    : public chaintest::AnalysisPanelChainFixture<brokertest::PanelProbe, brokertest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        brokertest::g_now = brokertest::MarketTime(2026, 1, 2, 8, 0);  // before the session: no live bar
        SetMarketClock(&brokertest::PinnedClock);
        owner.SetStock("2317");
    }
    void TearDown() override {
        AnalysisPanelChainFixture::TearDown();
        SetMarketClock(nullptr);
    }
    bool RunPanel(const std::function<bool()>& done) { return RunFrames(done); }
    void Settle() { SettleFrames(); }
    int Sent(const std::string& part) {
        int n = 0;
        for (const replytest::LoggedRequest& request : Logged())
            n += (request.path + request.query).find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(AnalyseBrokerUIChainTest, TheChainGivesEachDayTheBrokersLotsAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9809"), 1);

    std::map<std::string, std::pair<int32_t, int32_t>> lots;
    for (const datacenter::BrokerTradeRow& row : center.brokerTopTable.dailyRows)
        lots.emplace(row.date, std::pair{static_cast<int32_t>(row.buy_volume / 1000),
                                         static_cast<int32_t>(row.sell_volume / 1000)});
    ASSERT_GT(lots.size(), 100u);
    int traded = 0, missing = 0;
    for (const BrokerDay& day : panel->GetDays()) {
        const auto found = lots.find(day.date);
        const std::pair<int32_t, int32_t> expected = found == lots.end() ? std::pair{0, 0} : found->second;
        EXPECT_EQ(day.boughtLots, expected.first) << day.date;
        EXPECT_EQ(day.soldLots, expected.second) << day.date;
        (found == lots.end() ? missing : traded) += 1;
    }
    EXPECT_GT(traded, 100);
    EXPECT_GT(missing, 100);  // days the branch did not trade, and days before its rows begin
    EXPECT_EQ(panel->GetVisibleCount(), 60);
    EXPECT_GT(panel->GetNetTop(), 0);
    // The simulator's averages come with the rows: the newest 20-day average is that of the last 20 closes.
    double sum = 0.0;
    for (size_t k = panel->GetDays().size() - 20; k < panel->GetDays().size(); ++k)
        sum += panel->GetDays()[k].close;
    EXPECT_NEAR(panel->GetDays().back().sma20, sum / 20.0, 0.01);

    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 2u);
}

// The broker page's key is the branch's code, a blank and its name; the rows name the branch by its code.
TEST_F(AnalyseBrokerUIChainTest, TheBrokerPagesKeyGivesTheDaysTheBranchsLotsAndAHeldChainSendsNothing) {
    owner.broker = "9809 元大-南京";
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9809%20"), 1);
    ASSERT_FALSE(center.brokerTopTable.dailyRows.empty());
    int traded = 0;
    for (const BrokerDay& day : panel->GetDays())
        traded += day.boughtLots + day.soldLots > 0 ? 1 : 0;
    EXPECT_GT(traded, 100);
    EXPECT_GT(panel->GetNetTop(), 0);

    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(AnalyseBrokerUIChainTest, RowsOfAnotherBrokerAreAskedAgainAndABrokerWithoutTradesHasNoNetAxis) {
    ASSERT_TRUE(center.RequestDailyByBroker("9809", "2317", false, "AnalyseChipsUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgDailyByBroker));
    owner.broker = "9804";  // traded only before the newest 150 days
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9804"), 1);
    ASSERT_FALSE(center.brokerTopTable.dailyRows.empty());
    EXPECT_EQ(center.brokerTopTable.dailyRows[0].broker_id, "9804");
    for (int32_t i = 0; i < panel->GetVisibleCount(); ++i) {
        const BrokerDay& day = panel->GetDays()[static_cast<size_t>(panel->GetScrollBar0()->position + i)];
        EXPECT_EQ(day.boughtLots + day.soldLots, 0) << day.date;
    }
    EXPECT_EQ(panel->GetNetTop(), 0);
    EXPECT_EQ(panel->GetNetBottom(), 0);
}

TEST_F(AnalyseBrokerUIChainTest, WithoutABrokerTheCandlesShowAlone) {
    owner.broker.clear();
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(Sent("dailyByBroker"), 0);
    EXPECT_EQ(panel->GetDays().size(), center.candleChartList1.Size());
}

TEST_F(AnalyseBrokerUIChainTest, A401OnTheBrokerRowsRenewsTheTokenAndTheChainGoesOn) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"api/broker/dailyByBroker","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty() && panel->GetNetTop() > 0; }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9809"), 2);
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1) << "the held K-line rows are not asked again";
}

// Before, a failed step left the chain where it stopped; the keeper asks again after its retry delay.
TEST_F(AnalyseBrokerUIChainTest, AFailedStepIsAskedAgainAfterTheRetryDelay) {
    AddRule(R"("route":"BU1-10001a","status":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty() && panel->GetNetTop() > 0; }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 2);
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9809"), 1);
}

// The broker rows of the same stock and broker, asked by another screen and answered while the panel's own
// request is on its way, do not make the panel's days.
TEST_F(AnalyseBrokerUIChainTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    AddRule(R"("route":"api/broker/dailyByBroker","delayMs":1000,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return center.Keeper().AwaitsReply(panel->GetBrokerSet()); }));
    ASSERT_TRUE(center.RequestDailyByBroker("9809", "2317", false, "AnalyseChipsUI"));
    ASSERT_TRUE(RunPanel([&] { return window.Count(GameCenter::kMsgDailyByBroker) >= 1; }));
    ASSERT_TRUE(center.Keeper().AwaitsReply(panel->GetBrokerSet())) << "the panel's own reply came first";
    EXPECT_FALSE(center.brokerTopTable.dailyRows.empty());
    EXPECT_TRUE(panel->GetDays().empty());
    EXPECT_TRUE(panel->GetRowsStock().empty());

    ASSERT_TRUE(RunPanel([&] { return !panel->GetDays().empty(); }));
    Settle();
    EXPECT_EQ(panel->GetRowsStock(), "2317");
    EXPECT_GT(panel->GetNetTop(), 0);
    EXPECT_EQ(Sent("dailyByBroker/2317?brokerId=9809"), 2);
}

}  // namespace
