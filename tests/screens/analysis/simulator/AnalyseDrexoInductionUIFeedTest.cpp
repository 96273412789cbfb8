// The Drexo induction panel on the simulator's Drexo feed, its clock pinned to a trading morning: the eight
// per-stock topics are subscribed once each and their snapshots fill the trigger list; a body published on
// one topic reaches the list through its message; a message of a subscription that is not the panel's is left
// to the main frame; hiding keeps the subscriptions and showing again subscribes nothing twice; the main
// frame's alert topics on the same feed fill its queues, which the list shows while the panel's own topics
// are silent; a page switch ends the eight subscriptions and the next show takes them again.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/mainframe/MainFrameUI.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/analysis/AnalyseDrexoInductionUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "screens/analysis/simulator/DrexoFeedSeams.h"
#include "support/PinnedSimulator.h"

namespace analysedrexoinductionuifeedtest {
namespace {

class AnalyseDrexoInductionUIFeedTest
    : public drexofeedtest::DrexoFeedFixture<inductiontest::PanelProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        DrexoFeedFixture::SetUp();
        owner.SetStock("2454");
    }
    bool AllSubscribed() const {
        return std::all_of(
            panel->topics_.begin(), panel->topics_.end(),
            [](const AnalyseDrexoInductionUI::TopicSlot& slot) { return !slot.subId.empty(); });
    }
    // The destinations subscribed on the test's open feed connections, as the simulator's broker saw them.
    std::vector<std::string> OpenSubscriptions() const {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/clients?path=" + scope));
        std::vector<std::string> destinations;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            const DataNode* open = client->FindChild("open");
            if (!open || open->value != "true")
                continue;
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                const DataNode* command = frame->FindChild("command");
                DataNode* headers = frame->FindChild("headers");
                const DataNode* destination = headers ? headers->FindChild("destination") : nullptr;
                if (command && command->value == "SUBSCRIBE" && destination)
                    destinations.push_back(JsonUnescape(destination->value));
            }
        }
        std::sort(destinations.begin(), destinations.end());
        return destinations;
    }
    std::vector<std::string> PanelTopics() const {
        std::vector<std::string> names;
        for (const char* prefix : AnalyseDrexoInductionUI::kTopicPrefixes)
            names.push_back(prefix + std::string("2454"));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AnalyseDrexoInductionUIFeedTest, SnapshotsFillTheListAndAPublishedBodyReachesIt) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return AllSubscribed() && !panel->triggerItems_.empty(); }));
    for (size_t i = 0; i < panel->topics_.size(); ++i) {
        EXPECT_EQ(panel->topics_[i].topic, std::string(AnalyseDrexoInductionUI::kTopicPrefixes[i]) + "2454");
        EXPECT_EQ(panel->topics_[i].subId.rfind("sub-", 0), 0u);
    }
    // Newest first, each item dated and timed.
    for (size_t i = 1; i < panel->triggerItems_.size(); ++i)
        EXPECT_GE(panel->triggerItems_[i - 1].date + panel->triggerItems_[i - 1].time,
                  panel->triggerItems_[i].date + panel->triggerItems_[i].time);

    // A new signal on the Kama topic: its message makes the panel read the body again.
    const std::string body =
        R"({"stocks":[{"stockNo":"2454","time":"2026/11/30 09:59:30","price":"1010.00","pxSpread":"12.00","pxSpreadRate":"1.20"}]})";
    std::string escaped;
    for (char c : body)
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    ASSERT_EQ(testsupport::Simulator::Control("POST", "/publish",
                                              R"({"destination":"/topic/turnoverKamaDaily.2454","path":")" +
                                                  scope + R"(","body":")" + escaped + "\"}"),
              "{\"delivered\":1}");
    ASSERT_TRUE(RunFeed([&] {
        return std::any_of(panel->triggerItems_.begin(), panel->triggerItems_.end(),
                           [](const DrexoTriggerItem& item) { return item.price == "1010.00"; });
    }));
    const DrexoTriggerItem& first = panel->triggerItems_.front();
    EXPECT_EQ(first.date, "2026/11/30");
    EXPECT_EQ(first.type, "l");
    EXPECT_EQ(first.colour, 0x3B3BE1u);
    EXPECT_TRUE(first.startsDate);
}

TEST_F(AnalyseDrexoInductionUIFeedTest, AnotherSubscriptionsMessageIsLeftToTheMainFrame) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return AllSubscribed(); }));
    // The panel's own subscription is taken; one that is not the panel's goes on, for the alert queues.
    const std::string own = panel->topics_[AnalyseDrexoInductionUI::kVe1Topic].subId;
    const struct {
        int64_t subscription;
        bool handled;
    } cases[] = {
        {std::stoll(own.substr(4)), true},
        {std::stoll(own.substr(4)) + 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subscription);
        UIMessage message;
        message.id = FinancialDrexoStomp::kMsgData;
        message.p1 = static_cast<uint64_t>(c.subscription);
        bool handled = false;
        panel->OnMessage(message, &handled);
        EXPECT_EQ(handled, c.handled);
    }
}

TEST_F(AnalyseDrexoInductionUIFeedTest, HidingKeepsTheSubscriptionsAndShowingAgainSubscribesNothingTwice) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return AllSubscribed(); }));
    std::vector<std::string> ids;
    for (const AnalyseDrexoInductionUI::TopicSlot& slot : panel->topics_)
        ids.push_back(slot.subId);
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFeed([&] { return AllSubscribed() && !panel->triggerItems_.empty(); }));
    // The pool still holds every topic: the same subscriptions answer, none is made twice.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(panel->topics_[i].subId, ids[i]) << i;
}

TEST_F(AnalyseDrexoInductionUIFeedTest, APageSwitchEndsTheEightSubscriptionsAndTheNextShowTakesThemAgain) {
    OpenPanel();
    ASSERT_TRUE(RunFeed([&] { return AllSubscribed() && OpenSubscriptions() == PanelTopics(); }));
    // A menu switch hides the stock page and closes every Drexo feed connection (the main frame's
    // ResetAlerts).
    panel->SetVisible(false);
    FinancialDrexoStomp::CloseAll();
    ASSERT_TRUE(RunFeed([&] { return OpenSubscriptions().empty(); })) << "a subscription still runs";
    // Shown again, each topic is subscribed once more on a new connection, and its snapshot fills the list.
    panel->SetVisible(true);
    ASSERT_TRUE(RunFeed([&] {
        return AllSubscribed() && OpenSubscriptions() == PanelTopics() && !panel->triggerItems_.empty();
    }));
}

TEST_F(AnalyseDrexoInductionUIFeedTest, TheMainFramesAlertTopicsGiveTheListItsQueuedAlerts) {
    // Not opened: its alert readers and queues, which the panel reaches through the page host.
    MainFrameUI frame;
    SetPageHost(&frame);
    const struct {
        const char* topic;
        std::function<void(const std::string&)> read;
    } alertTopics[] = {
        {"/topic/volumeEnergy", [&](const std::string& body) { frame.OnVolumeEnergyAlerts(body); }},
        {"/topic/infantry", [&](const std::string& body) { frame.OnInfantryAlerts(body, true); }},
        {"/topic/infantryShort", [&](const std::string& body) { frame.OnInfantryAlerts(body, false); }},
        {"/topic/turnoverKama", [&](const std::string& body) { frame.OnTurnoverKamaAlerts(body, true); }},
        {"/topic/turnoverKamaShort",
         [&](const std::string& body) { frame.OnTurnoverKamaAlerts(body, false); }},
        {"/topic/dailyVE1", [&](const std::string& body) { frame.OnDailyVE1Alerts(body); }},
        {"/topic/dailyVE2", [&](const std::string& body) { frame.OnDailyVE2Alerts(body); }},
    };
    // Each topic subscribed as the frame does it, asking again each frame until its snapshot is in.
    auto last = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        FinancialDrexoStomp::UpdateAll(std::chrono::duration<float>(now - last).count());
        last = now;
        bool all = true;
        for (const auto& alert : alertTopics) {
            std::string id;
            FinancialDrexoStomp::SubscribeTopic(alert.topic, id);
            all = all && !FinancialDrexoStomp::GetLastBody(alert.topic).empty();
        }
        return all;
    }));
    for (const auto& alert : alertTopics)
        alert.read(FinancialDrexoStomp::GetLastBody(alert.topic));

    // The simulator names the stock in every alert topic; the panel's own topics have sent nothing.
    inductiontest::PanelProbe probe(&owner);
    probe.ReadKamaTopics();
    probe.ReadInfantryTopics();
    probe.ReadVeTopics();
    probe.ReadEnergySurgeLog();
    const struct {
        std::optional<AlertRecord> record;
        const std::vector<DrexoTriggerItem>& items;
        size_t index;
        const char* label;
    } cases[] = {
        {frame.FindQueuedAlertA("2454"), probe.surgeItems_, 0, "能量爆發"},
        {frame.FindQueuedAlertB("2454"), probe.infantryItems_, 0, "步兵多"},
        {frame.FindQueuedAlertC("2454"), probe.infantryItems_, 1, "步兵空"},
        {frame.FindQueuedAlertD("2454"), probe.kamaItems_, 0, "周轉考瑪多"},
        {frame.FindQueuedAlertE("2454"), probe.kamaItems_, 1, "周轉考瑪空"},
        {frame.FindQueuedAlertF("2454"), probe.ve1Items_, 0, "量能一"},
        {frame.FindQueuedAlertG("2454"), probe.ve2Items_, 0, "量能二"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.record.has_value());
        ASSERT_GT(c.items.size(), c.index);
        const DrexoTriggerItem& item = c.items[c.index];
        EXPECT_EQ(item.label, c.label);
        // The pinned trading morning's signal, at its time of day.
        EXPECT_EQ(item.date, "2026/11/30");
        EXPECT_EQ(item.date + " " + item.time.substr(0, 8), c.record->time);  // the time before its suffix
        EXPECT_NEAR(std::stof(item.price), c.record->price, 0.051f);          // shown to one decimal
    }
    EXPECT_EQ(probe.triggerItems_.size(), std::size(cases));
    SetPageHost(&host);
}

}  // namespace
}  // namespace analysedrexoinductionuifeedtest
