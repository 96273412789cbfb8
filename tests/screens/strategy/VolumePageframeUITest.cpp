// The volume frame against the simulator's alert feed: the topic subscribed from the update fills the rows at
// once and on each of its messages, other subscriptions' messages and a hidden frame leave the rows alone, and
// a feed error leads to a new subscription that rebuilds the rows; the show's header and alert marks.
#include "screens/strategy/VolumePageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "net/FeedTestSupport.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/Screens.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

class RecordingVolumeUI : public VolumePageframeUI {
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        ids.push_back(message.id);
        VolumePageframeUI::OnMessage(message, handled);
    }
    std::vector<int32_t> ids;
};

// The main frame with a count of the alert groups marked as seen.
class AlertHost : public screenhost::RecordingPageHost {
public:
    void MarkAlertShownA() override { marked += "A"; }
    void MarkAlertShownB() override { marked += "B"; }
    void MarkAlertShownC() override { marked += "C"; }
    void MarkAlertShownD() override { marked += "D"; }
    void MarkAlertShownE() override { marked += "E"; }
    std::string marked;
};

constexpr const char* kVolumeStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t6488\tGlobalWafers\tOTC\t2401\tFoundry\t100\t2\n";

std::set<std::string> Rows(ViewStockUI* panel) {
    std::set<std::string> rows;
    for (const MyStockInfo* row : panel->GetRows())
        rows.insert(row->stockNo);
    return rows;
}

UIMessage FeedData(const std::string& id) {
    return UIMessage{FinancialDrexoStomp::kMsgData, uint64_t(std::atoi(id.c_str() + 4)), 0, nullptr, nullptr};
}

class VolumePageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        SetPageHost(&alertHost);
        env = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("volume"));
        ASSERT_TRUE(env->Ready());
        // The environment reads the text table from the media folder; the layouts come from the test's own.
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&files);
        // The feed's messages reach the screens as the shell wires them: queued in every manager.
        StompClientHost stompHost = NyrelStompClient::Host();
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { BroadcastMessage(id, p1, p2, -1, nullptr); };
        NyrelStompClient::SetHost(stompHost);
        FinancialDrexoStomp::CreatePool();
        for (const char* layout :
             {"volumepageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kVolumeStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        center.serverRole = 0;
    }
    void TearDown() override {
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        StockPreset::Table().Clear();
        useLayouts.reset();
        env.reset();
        SetPageHost(&host);
    }

    RecordingVolumeUI* Open() {
        auto* frame = new RecordingVolumeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    bool RunUntil(const std::function<bool()>& done) {
        return feedtest::Pump(
            [&] {
                FinancialDrexoStomp::UpdateAll(0.02f);
                manager->Update(0.02f);
            },
            done);
    }
    // Sends the body to the topic's subscriber on the test's path once the feed's SUBSCRIBE has reached the
    // simulator (the feed writes it from its update, which runs meanwhile).
    bool Publish(const std::string& body) {
        const std::string request = std::string(R"({"destination":")") + VolumePageframeUI::kTopic +
                                    R"(","path":")" + env->Path() + R"(","body":")" + JsonEscape(body) + R"("})";
        return RunUntil([&] {
            return testsupport::Simulator::Control("POST", "/publish", request) == R"({"delivered":1})";
        });
    }
    // Opens the frame and waits until the topic's body has filled its rows.
    RecordingVolumeUI* OpenFilled() {
        RecordingVolumeUI* frame = Open();
        if (!frame || !RunUntil([&] { return !frame->GetSubscriptionId().empty(); }) || !Publish(kPowers) ||
            !RunUntil([&] { return Rows(frame->GetStockPanel()).size() == 3; }))
            return nullptr;
        return frame;
    }

    static constexpr const char* kPowers =
        R"({"stocks":[{"stockNo":"2330","power":"5"},{"stockNo":"2317","power":"2"},{"stockNo":"6488","power":"1"}]})";

    AlertHost alertHost;
    GameCenter center{nullptr};
    std::unique_ptr<feedtest::FeedEnvironment> env;
    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
};

TEST_F(VolumePageframeUITest, TheShowSetsTheThirdModeTabAndMarksTheAlertsOnlyForRoleOne) {
    const struct {
        int32_t role;
        const char* marked;
    } cases[] = {{0, ""}, {1, "ABCDE"}, {2, ""}};
    RecordingVolumeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        frame->SetVisible(false);
        manager->Update(0.0f);
        center.serverRole = c.role;
        alertHost.marked.clear();
        frame->GetStockPanel()->SetHeaderIndex(0);
        frame->SetVisible(true);
        manager->Update(0.0f);
        EXPECT_EQ(alertHost.marked, c.marked);
        EXPECT_EQ(frame->GetStockPanel()->GetFilterIndex(), VolumePageframeUI::kHeaderIndex);
        EXPECT_EQ(frame->GetTopic(), "/topic/volumeEnergyEarly");
        EXPECT_TRUE(kit::Find(frame, "AddButton")->visible);
    }
    // The page buttons run from 0 to 11 without a gap, each against the next; 12 keeps its place.
    for (int32_t i = 0; i < 11; ++i) {
        VCButton* button = frame->GetPageButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->visible);
        EXPECT_EQ(button->left + button->width, frame->GetPageButton(i + 1)->left) << i;
    }
    EXPECT_LE(frame->GetPageButton(12)->left + frame->GetPageButton(12)->width, frame->GetPageButton(0)->left);
}

TEST_F(VolumePageframeUITest, TheTopicsBodiesFillTheRowsAndABodyWithoutStocksEmptiesThem) {
    RecordingVolumeUI* frame = OpenFilled();
    ASSERT_NE(frame, nullptr);
    ViewStockUI* panel = frame->GetStockPanel();
    EXPECT_EQ(Rows(panel), (std::set<std::string>{"2317", "2330", "6488"}));
    ASSERT_TRUE(Publish(R"({"stocks":[{"stockNo":"2317","power":"4"}]})"));
    ASSERT_TRUE(RunUntil([&] { return Rows(panel) == std::set<std::string>{"2317"}; }));
    ASSERT_TRUE(Publish(R"({"data":[{"stockNo":"2330","power":"5"}]})"));
    EXPECT_TRUE(RunUntil([&] { return panel->GetRows().empty(); }));
}

TEST_F(VolumePageframeUITest, OnlyItsOwnSubscriptionsMessagesRebuildTheRows) {
    RecordingVolumeUI* frame = OpenFilled();
    ASSERT_NE(frame, nullptr);
    ViewStockUI* panel = frame->GetStockPanel();
    const std::string id = frame->GetSubscriptionId();
    panel->ClearRows();
    bool handled = false;
    frame->OnMessage(FeedData("sub-" + std::to_string(std::atoi(id.c_str() + 4) + 1000)), &handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(panel->GetRows().empty());
    frame->OnMessage(FeedData(id), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Rows(panel).size(), 3u);
}

TEST_F(VolumePageframeUITest, AfterAFeedErrorTheNextUpdateSubscribesAgainAndRebuildsTheRowsAtOnce) {
    RecordingVolumeUI* frame = OpenFilled();
    ASSERT_NE(frame, nullptr);
    ViewStockUI* panel = frame->GetStockPanel();
    bool handled = false;
    frame->OnMessage(UIMessage{FinancialDrexoStomp::kMsgError, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);  // the page frame and the other screens see it too
    EXPECT_TRUE(frame->GetSubscriptionId().empty());
    panel->ClearRows();
    // The topic is still held, so a subscription succeeds as soon as the feed takes one; nothing is published
    // meanwhile, so only the subscription itself can have brought the rows back.
    ASSERT_TRUE(RunUntil([&] { return !frame->GetSubscriptionId().empty(); }));
    EXPECT_EQ(Rows(panel), (std::set<std::string>{"2317", "2330", "6488"}));
}

TEST_F(VolumePageframeUITest, AHiddenFrameLeavesTheFeedsMessagesToTheOtherScreens) {
    RecordingVolumeUI* frame = OpenFilled();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(false);
    manager->Update(0.0f);
    frame->ids.clear();
    ASSERT_TRUE(Publish(R"({"stocks":[{"stockNo":"2317","power":"4"}]})"));
    ASSERT_TRUE(RunUntil([&] {
        return std::count(frame->ids.begin(), frame->ids.end(), FinancialDrexoStomp::kMsgData) > 0;
    }));
    bool handled = false;
    frame->OnMessage(FeedData(frame->GetSubscriptionId()), &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(Rows(frame->GetStockPanel()).size(), 3u);
}

}  // namespace
