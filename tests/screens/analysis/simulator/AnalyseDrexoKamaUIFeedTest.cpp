// The Kama screen on the simulator's Drexo feed, its clock pinned to a trading morning: the series of a stock
// served under "kamas" and of one served as a bare array led by a short time both fill every minute's bar,
// the score bar and status follow their topics, and a stock changed while another tab shows gets its own
// series.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "foundation/AsyncTask.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/FinancialDrexoStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/analysis/AnalyseDrexoKamaUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "support/PinnedSimulator.h"

namespace analysedrexokamauifeedtest {
namespace {

std::string& KamaFeedUrl() {
    static std::string url;
    return url;
}
std::string KamaFeedUrlNow() {
    return KamaFeedUrl();
}
std::string KamaFeedTokenNow() {
    return testsupport::Simulator::Token();
}

class AnalyseDrexoKamaUIFeedTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseDrexoKamaUI, kamatest::OwnerProbe> {
protected:
    static void SetUpTestSuite() {
        DataApiFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        AnalysisPanelChainFixture::SetUp();
        // 10:00 of a trading Monday: the series covers 09:01 to 10:00 of 2026/11/30.
        testsupport::PinnedSimulator::Pin(2026, 11, 30, 10, 0);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(&kamatest::SubscribeFivePriceAlways);
        // The Drexo feed as the shell wires it, snapshots on every subscribe under the test's scope.
        KamaFeedUrl() = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope +
                        "FinancialDrexoWebSocket/chat/websocket";
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, &KamaFeedUrlNow);
        FeedTokens::SetRoleTokenSource(&KamaFeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            BroadcastMessage(id, p1, p2, -1, nullptr);
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            BroadcastKeyText(id, text, p2, -1, nullptr);
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        FinancialDrexoStomp::CreatePool();
    }
    void TearDown() override {
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(nullptr);
        AnalysisPanelChainFixture::TearDown();
        testsupport::PinnedSimulator::Unpin();
    }
    // Frames of the screen and of the feed pool, on the real time that passed, until `done`.
    bool RunFeed(const std::function<bool()>& done) {
        auto last = std::chrono::steady_clock::now();
        return RunFrames([&] {
            const auto now = std::chrono::steady_clock::now();
            FinancialDrexoStomp::UpdateAll(std::chrono::duration<float>(now - last).count());
            last = now;
            return done();
        });
    }
    // The stock selected on the page, then its sixty minutes of the morning.
    void ShowStock(const std::string& key) {
        owner.SetStock(key);
        owner.Notify(SelectedStock::Change::kStock);
        owner.SetMinutes(60);
        owner.Notify(SelectedStock::Change::kMinuteBars);
    }
    // What the screen holds, for a failure's message.
    std::string State() const {
        std::string state =
            "bars " + std::to_string(panel->GetBars().size()) + ", series id '" + panel->GetSeriesId() +
            "', body: " + FinancialDrexoStomp::GetLastBody(panel->GetSeriesTopic()).substr(0, 120);
        return state;
    }
    bool EveryBarScored() const {
        const std::vector<KamaBar>& bars = panel->GetBars();
        return bars.size() == 60 && std::all_of(bars.begin(), bars.end(), [](const KamaBar& bar) {
                   return !bar.kamaText.empty() && !bar.scoreText.empty();
               });
    }
    int32_t LitCells() const {
        int32_t lit = 0;
        for (double cell : panel->GetScoreCells())
            lit += cell > 0.0 ? 1 : 0;
        return lit;
    }
    // The series the feed holds for the stock, read into bars of its sixty minutes.
    std::vector<KamaBar> FeedSeries(const std::string& key) const {
        kamatest::OwnerProbe minutes;
        minutes.SetMinutes(60);
        std::vector<KamaBar> bars = kamascreen::BarsOf(minutes.GetMinuteBars());
        kamascreen::ApplyKamaSeries(FinancialDrexoStomp::GetLastBody("/topic/kamaSeries." + key), bars);
        return bars;
    }

    AsyncTaskQueue queue;
};

TEST_F(AnalyseDrexoKamaUIFeedTest, BothBodyFormsFillEveryMinuteAndTheScoreFollowsItsTopic) {
    // 2330's series comes under "kamas", 2317's as a bare array whose first item has a short time.
    for (const char* key : {"2330", "2317"}) {
        SCOPED_TRACE(key);
        if (!panel)
            OpenPanel();
        ShowStock(key);
        ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
        const std::vector<KamaBar> expected = FeedSeries(key);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(panel->GetBars()[i].scoreText, expected[i].scoreText) << i;
            EXPECT_FLOAT_EQ(panel->GetBars()[i].kama, expected[i].kama) << i;
        }
        ASSERT_TRUE(RunFeed([&] { return !panel->GetKamaLabel()->caption.empty(); }));
        EXPECT_EQ(panel->GetKamaLabel()->caption.rfind("Kama ", 0), 0u) << panel->GetKamaLabel()->caption;
        // The newest minute's score is the score topic's, which lights a cell per five points.
        const int32_t score = panel->GetBars().back().score;
        ASSERT_TRUE(RunFeed([&] { return LitCells() == score / 5; })) << score;
        panel->Close();
        window.Update(0.0f);
        panel = nullptr;
    }
}

TEST_F(AnalyseDrexoKamaUIFeedTest, AStockChangedOnAnotherTabGetsItsOwnSeries) {
    OpenPanel();
    ShowStock("2330");
    ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
    const std::vector<KamaBar> before = panel->GetBars();
    panel->SetVisible(false);
    ShowStock("2317");
    panel->SetVisible(true);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
    const std::vector<KamaBar> expected = FeedSeries("2317");
    int32_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(panel->GetBars()[i].kamaText, expected[i].kamaText) << i;
        differing += panel->GetBars()[i].kamaText != before[i].kamaText ? 1 : 0;
    }
    EXPECT_GT(differing, 30);
}

}  // namespace
}  // namespace analysedrexokamauifeedtest
