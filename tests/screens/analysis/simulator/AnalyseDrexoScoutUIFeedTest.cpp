// The Drexo scout panel on the simulator's Drexo feed, its clock pinned to a trading morning: shown, it
// subscribes its stock's two pool topics once each and lists their snapshots newest first with letters,
// periods and ranks; hidden, it leaves the feed's messages to the others, even those of its own topics, and
// showing it again lists what the feed kept meanwhile.
#include "screens/analysis/AnalyseDrexoScoutUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/FinancialDrexoStomp.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/DrexoFeedSeams.h"

namespace analysedrexoscoutuifeedtest {
namespace {

class ScoutFeedProbe : public AnalyseDrexoScoutUI {
public:
    using AnalyseDrexoScoutUI::AnalyseDrexoScoutUI;
};

class AnalyseDrexoScoutUIFeedTest
    : public drexofeedtest::DrexoFeedFixture<ScoutFeedProbe, paneltest::StockProbe> {
protected:
    static void SetUpTestSuite() {
        DrexoFeedFixture::SetUpTestSuite();
        paneltest::LoadTexts();
    }
    void SetUp() override {
        DrexoFeedFixture::SetUp();
        owner.SetStock("2330");
    }
    bool Subscribed() const {
        return !panel->GetPoolSubscriptionId().empty() && !panel->GetEmptyPoolSubscriptionId().empty();
    }
    bool Lists(const std::string& price) const {
        const std::vector<ScoutRow>& rows = panel->GetScoutRows();
        return std::any_of(rows.begin(), rows.end(), [&](const ScoutRow& row) { return row.price == price; });
    }
    // Publishes one signal on a topic of the test's feed.
    void Publish(const std::string& destination, const std::string& body) {
        std::string escaped;
        for (char c : body)
            escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        ASSERT_EQ(testsupport::Simulator::Control("POST", "/publish",
                                                  R"({"destination":")" + destination + R"(","path":")" +
                                                      scope + R"(","body":")" + escaped + "\"}"),
                  "{\"delivered\":1}");
    }
};

}  // namespace

TEST_F(AnalyseDrexoScoutUIFeedTest, ShownItSubscribesBothPoolTopicsAndListsTheirSignalsNewestFirst) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return Subscribed() && !panel->GetScoutRows().empty(); }));
    EXPECT_EQ(panel->GetPoolTopic(), "/topic/poolHistoryDaily.2330");
    EXPECT_EQ(panel->GetEmptyPoolTopic(), "/topic/poolEmptyHistoryDaily.2330");
    // Both snapshots are in: let the second one land too.
    ASSERT_TRUE(RunFeed([&] {
        const std::vector<ScoutRow>& rows = panel->GetScoutRows();
        return std::any_of(rows.begin(), rows.end(),
                           [](const ScoutRow& r) { return r.type.rfind("long", 0) == 0; }) &&
               std::any_of(rows.begin(), rows.end(),
                           [](const ScoutRow& r) { return r.type.rfind("short", 0) == 0; });
    }));
    const std::vector<ScoutRow>& rows = panel->GetScoutRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rows[i].typeLabel.empty()) << rows[i].type;
        ASSERT_FALSE(rows[i].label.empty());
        EXPECT_EQ(rows[i].label.back(), rows[i].type.front());
        EXPECT_GE(rows[i].rank, 1);
        if (i > 0) {
            EXPECT_GE(rows[i - 1].date + rows[i - 1].time, rows[i].date + rows[i].time);
            // The rank counts down through a date, newest first.
            if (rows[i - 1].date == rows[i].date)
                EXPECT_EQ(rows[i - 1].rank, rows[i].rank + 1);
        }
    }
    // Each topic is subscribed once, however many frames run.
    const std::string first = panel->GetPoolSubscriptionId();
    ASSERT_TRUE(RunFeed([] { return true; }));
    EXPECT_EQ(panel->GetPoolSubscriptionId(), first);
}

TEST_F(AnalyseDrexoScoutUIFeedTest,
       HiddenItLeavesEvenItsOwnTopicsMessagesAndShowingAgainListsWhatTheFeedKept) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return Subscribed() && !panel->GetScoutRows().empty(); }));
    const std::string topic = panel->GetPoolTopic();
    const int64_t subscription = std::stoll(panel->GetPoolSubscriptionId().substr(4));
    panel->SetVisible(false);
    Publish(topic, R"({"stocks":[{"stockNo":"2330","time":"2026/11/30 09:59:30","price":"777.00",)"
                   R"("pxSpread":"12.00","pxSpreadRate":"1.57","type":"long30"}]})");
    ASSERT_TRUE(
        RunFeed([&] { return FinancialDrexoStomp::GetLastBody(topic).find("777.00") != std::string::npos; }));
    // The feed's message names the panel's own subscription, yet a hidden panel takes nothing.
    UIMessage message;
    message.id = FinancialDrexoStomp::kMsgData;
    message.p1 = static_cast<uint64_t>(subscription);
    bool handled = false;
    panel->OnMessage(message, &handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(Lists("777.00"));

    panel->SetVisible(true);
    ASSERT_TRUE(RunFeed([&] { return Subscribed() && Lists("777.00"); }));
    const ScoutRow& newest = panel->GetScoutRows().front();
    EXPECT_EQ(newest.date, "2026/11/30");
    EXPECT_EQ(newest.label, "l");
    EXPECT_EQ(newest.colour, 0x3B3BE1u);
}

}  // namespace analysedrexoscoutuifeedtest
