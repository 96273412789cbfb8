// The big K-line pages fed by the service simulator's index and futures feeds: an index day across the
// session's edges becomes the trade list newest first (a row at 13:32 changing the newest, one at 14:05
// dropped), the minute buckets and the day panel; a day flat on its previous close has minutes but no scale;
// the futures minute bars leave the night and the bar after the session out of the real-time chart.
#include "screens/market/MarketBigKUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "../MarketBigKUIQuoteProbe.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/AsyncTask.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStompClient.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"

namespace marketbigklivesimulatortest {
namespace {

// The feeds' keyed messages, handed from the feed threads to the test's frames.
std::mutex g_liveMutex;
std::vector<UIMessage> g_liveMessages;
std::string g_liveUrl;

std::string LiveUrlNow() {
    return g_liveUrl;
}
std::string LiveTokenNow() {
    return testsupport::Simulator::Token();
}

template <class Page>
class FeedProbe : public bigklive::LiveProbe<Page> {
public:
    using BigKLinePage::liveBarSubscriptionId_;
    using BigKLinePage::liveBarSymbol_;
    using BigKLinePage::liveSubscriptionId_;
    using bigklive::LiveProbe<Page>::LiveProbe;
};
using IndexPage = FeedProbe<MarketBigKUI>;
using FuturesPage = FeedProbe<MarketFutureBigKUI>;

class MarketBigKUILiveSimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(screenhost::LoadDefaultStrings());
        ASSERT_TRUE(bigklive::LoadEstimateTable());
    }
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        center.isTradingDay = true;
        const std::string feedPath = scope + "nyrel2-realtime/portfolio/websocket";
        g_liveUrl = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + feedPath;
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kIndex, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, &LiveUrlNow);
        FeedTokens::SetDataTokenSource(&LiveTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            g_liveMessages.push_back(UIMessage{id, p1, p2, nullptr, nullptr});
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            g_liveMessages.push_back(
                UIMessage{id, 0, p2, nullptr, std::make_shared<const std::string>(text)});
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriFutureStomp::CreatePool();
    }
    void TearDown() override {
        if (screen)
            screen->Close();
        screen = nullptr;
        window.Update(0.0f);
        NyrelExponentStompClient::CloseInstance();
        LumeriFutureStomp::CloseAll();
        LumeriFutureStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kIndex, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            g_liveMessages.clear();
        }
        ScreenSimulatorFixture::TearDown();
    }

    // Frames of the feeds, the data centre and the page with every message, until `done`. `extra` sees each
    // feed message after the page.
    bool RunFeeds(const std::function<bool()>& done,
                  const std::function<void(const UIMessage&)>& extra = {}) {
        size_t seen = window.messages.size();
        auto last = std::chrono::steady_clock::now();
        return RunUntil([&] {
            // Frames as long as they really take: the feed clients time their heart-beats by them.
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            NyrelExponentStompClient::UpdateInstance(dt);
            LumeriFutureStomp::UpdateAll(dt);
            screen->Update(dt);
            center.UpdateKeptSets(dt);
            window.Pump();
            std::vector<UIMessage> feed;
            {
                std::lock_guard<std::mutex> lock(g_liveMutex);
                feed.swap(g_liveMessages);
            }
            for (; seen < window.messages.size(); ++seen)
                feed.push_back(window.messages[seen]);
            for (const UIMessage& message : feed) {
                bool handled = false;
                screen->OnMessage(message, &handled);
                if (extra)
                    extra(message);
            }
            return done();
        });
    }

    // The index page shown and following `topic` in place of its own index.
    IndexPage* ShowIndex(const std::string& topic) {
        auto* page = OpenScreen(new IndexPage(MarketBigKUI::kListedIndex), 1600, 760);
        if (!page)
            return nullptr;
        page->liveSymbol_ = topic;
        page->liveSubscriptionId_.clear();
        return page;
    }

    AsyncTaskQueue queue;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

TEST_F(MarketBigKUILiveSimulatorTest, AnIndexDayBecomesTheTradeListTheMinutesAndTheDayPanel) {
    IndexPage* page = ShowIndex("/topic/securitiesIndex.7101");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunFeeds([&] { return page->intradayBars_.size() >= 3; }));

    // 09:00:00 to 13:30:40 are rows; 13:32 changed the newest; 14:05 is not there.
    ASSERT_EQ(page->tradeRows_.size(), 6u);
    EXPECT_EQ(page->tradeRows_.back().note, "13:30:40");
    EXPECT_FLOAT_EQ(page->tradeRows_.back().close, 104.0f);
    EXPECT_DOUBLE_EQ(page->tradeRows_.back().baseAmount, 12e8);
    auto* list = kit::Find<VCListBox>(page, "MatchListBox");
    ASSERT_EQ(list->items.size(), 24u);
    const char* times[] = {"13:30:40", "13:29:30", "10:00:00", "09:00:59", "09:00:10", "09:00:00"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(list->items[i * 4], times[i]) << i;
    EXPECT_EQ(kit::Find<VCListBox>(page, "FullListBox")->items, list->items);

    // The minutes: 09:01 of two rows, 10:01, and 13:30 of two rows.
    ASSERT_EQ(page->intradayBars_.size(), 3u);
    const char* labels[] = {"09:01", "10:01", "13:30"};
    const int32_t counts[] = {2, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page->intradayBars_[i].shortDate, labels[i]) << i;
        EXPECT_EQ(page->intradayBars_[i].screenCount1, counts[i]) << i;
    }

    // The day panel: the open on the previous close, the high above it, the low below it.
    EXPECT_FLOAT_EQ(page->quoteReference_, 100.0f);
    const std::string day = Joined(kit::Find<VCHTMLViewer>(page, "RDescription1")->source);
    EXPECT_NE(day.find("<font color=\"#ffffff\">100.00</font>"), std::string::npos) << day;
    EXPECT_NE(day.find("<font color=\"#e13b3b\">104.00</font>"), std::string::npos) << day;
    EXPECT_NE(day.find("<font color=\"#31a931\">90.00</font>"), std::string::npos) << day;
    // The real-time scale: the next whole percent above the larger move (+4 %), five levels.
    EXPECT_FLOAT_EQ(page->realtime_.priceTop, 105.0f);
    EXPECT_FLOAT_EQ(page->realtime_.priceBottom, 95.0f);
    EXPECT_EQ(page->priceAxisLabels_[2].text, "100.00");
}

TEST_F(MarketBigKUILiveSimulatorTest, ADayFlatOnThePreviousCloseHasMinutesButNoScale) {
    IndexPage* page = ShowIndex("/topic/securitiesIndex.7102");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunFeeds([&] { return page->intradayBars_.size() >= 2; }));
    EXPECT_FLOAT_EQ(page->referencePrice_, 100.0f);
    ASSERT_EQ(page->priceAxisLabels_.size(), 5u);
    for (const AxisLabel& label : page->priceAxisLabels_)
        EXPECT_EQ(label.text, "");
    page->realtime_.pointerX = 0;
    page->PickRealtimeBar();
    EXPECT_EQ(page->realtime_.crosshairY, -1);
}

TEST_F(MarketBigKUILiveSimulatorTest, FuturesMinuteBarsLeaveTheNightAndTheAfternoonOutOfTheChart) {
    auto* page = OpenScreen(new FuturesPage(), 1600, 760);
    ASSERT_NE(page, nullptr);
    page->liveBarSymbol_ = "/topic/futures.EDGEBARS";
    page->liveBarSubscriptionId_.clear();
    // The fixture's bars come as an ordinary futures topic's messages: the page's bar step runs on them.
    auto bars = [&](const UIMessage& message) {
        if (message.id == LumeriFutureStomp::kMsgQuote && message.text &&
            *message.text == page->liveBarSubscriptionId_)
            page->OnLiveBarUpdate();
    };
    ASSERT_TRUE(RunFeeds([&] { return !page->tradeRows_.empty(); }, bars));
    ASSERT_EQ(page->tradeRows_.size(), 5u);
    auto* list = kit::Find<VCListBox>(page, "MatchListBox");
    ASSERT_EQ(list->items.size(), 20u);
    EXPECT_EQ(list->items[0], "14:00:00");
    EXPECT_EQ(list->items[3], "115");
    EXPECT_EQ(page->tradeRows_[2].note, "09:00");
    ASSERT_EQ(page->intradayBars_.size(), 3u);
    const int32_t seconds[] = {0, 900, 960};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(page->intradayBars_[i].seconds, seconds[i]) << i;
}

}  // namespace
}  // namespace marketbigklivesimulatortest
