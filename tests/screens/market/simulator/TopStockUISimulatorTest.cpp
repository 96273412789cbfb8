// The top-stock popup against the service simulator's stock feed: its rows subscribe, read their quotes and
// order themselves (the simulator's 3481 quotes without a reference and comes last; 1314, suspended, sends no
// trade and keeps waiting), a row without a quote subscribes again after 10 s, a dropped feed (43) resets the
// pool and every row subscribes again, and the daily reset (346) re-reads the quotes the feed still holds.
#include "screens/market/TopStockUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "foundation/AsyncTask.h"
#include "foundation/StockPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"
#include "ui/UIMessage.h"

namespace {

// The feed's keyed messages, handed from the feed thread to the test's frames.
std::mutex g_topFeedMutex;
std::vector<UIMessage> g_topFeedMessages;
std::string g_topFeedUrl;

std::string TopFeedUrlNow() {
    return g_topFeedUrl;
}
std::string TopFeedTokenNow() {
    return testsupport::Simulator::Token();
}

class TopStockUISimulatorTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\n"
                                    "1\t2\t2330\tTSMC\n"
                                    "2\t2\t2317\tHon Hai\n"
                                    "3\t2\t3481\tInnolux\n"
                                    "4\t2\t1314\tCPDC\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
        g_topFeedUrl = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope +
                       "nyrel2-realtime/portfolio/websocket";
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, &TopFeedUrlNow);
        FeedTokens::SetDataTokenSource(&TopFeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_topFeedMutex);
            g_topFeedMessages.push_back(UIMessage{id, p1, p2, nullptr, nullptr});
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_topFeedMutex);
            g_topFeedMessages.push_back(
                UIMessage{id, 0, p2, nullptr, std::make_shared<const std::string>(text)});
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriStockRegistry::Instance().Clear();
        LumeriStockStomp::CreatePool();
        {
            testsupport::ScopedFileSystem layouts(&uiFiles);
            popup = new TopStockUI();  // its manager deletes it once it closes
            ASSERT_TRUE(popup->Open(false));
        }
        popup->SetVisible(true);
    }
    void TearDown() override {
        if (popup)
            popup->Close();
        window.Update(0.0f);
        LumeriStockStomp::CloseAll();
        LumeriStockStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        {
            std::lock_guard<std::mutex> lock(g_topFeedMutex);
            g_topFeedMessages.clear();
        }
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    // Frames: the feed, the popup and its messages (the feed's own and the registry's through the window),
    // until `done`. The ids the popup heard are kept.
    bool RunPopup(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        auto last = std::chrono::steady_clock::now();
        return RunUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            LumeriStockStomp::UpdateAll(dt);
            popup->Update(dt);
            std::vector<UIMessage> feed;
            {
                std::lock_guard<std::mutex> lock(g_topFeedMutex);
                feed.swap(g_topFeedMessages);
            }
            for (; seen < window.messages.size(); ++seen)
                feed.push_back(window.messages[seen]);
            for (const UIMessage& message : feed) {
                bool handled = false;
                popup->OnMessage(message, &handled);
                heard.push_back(message.id);
            }
            return done();
        });
    }
    const TopStockRow* Row(const std::string& code) const {
        for (const TopStockRow& row : popup->GetRows())
            if (row.code == code)
                return &row;
        return nullptr;
    }
    bool Quoted(std::initializer_list<const char*> codes) const {
        for (const char* code : codes) {
            const TopStockRow* row = Row(code);
            if (!row || !row->hasQuote)
                return false;
        }
        return true;
    }
    // The rows' ids and quotes and the messages heard, for a failing wait.
    std::string State() const {
        std::string out;
        for (const TopStockRow& row : popup->GetRows())
            out += row.code + " [" + row.subscriptionId + "] " + (row.hasQuote ? "quoted; " : "waiting; ");
        for (int32_t id : heard)
            out += std::to_string(id) + " ";
        return out;
    }
    bool AllSubscribed() const {
        for (const TopStockRow& row : popup->GetRows())
            if (row.subscriptionId != "sub-" + row.code)
                return false;
        return true;
    }
    // The row's change against the registry's record as the feed filled it.
    void ExpectChangeOfRecord(const std::string& code) {
        SCOPED_TRACE(code);
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find(code);
        ASSERT_TRUE(record);
        double a = 0.0, b = 0.0, reference = 0.0, price = 0.0, value3 = 0.0, bid = 0.0, ask = 0.0;
        int32_t volume = 0, value2 = 0;
        std::string time;
        {
            RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
            record->GetBullBearRef(a, b, reference);
            record->ParseLastMatch(price, volume, value2, value3, time, bid, ask);
        }
        ASSERT_GT(reference, 0.0);
        ASSERT_GT(price, 0.0);
        const TopStockRow* row = Row(code);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->change, price - reference, 1e-3);
        EXPECT_NEAR(row->changePercent, (price - reference) / reference * 100.0, 1e-3);
        EXPECT_EQ(row->percentText.back(), '%');
        EXPECT_EQ(row->changeText.front() == '+', price > reference);
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir documents;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    AsyncTaskQueue queue;
    TopStockUI* popup = nullptr;
    std::vector<int32_t> heard;
};

TEST_F(TopStockUISimulatorTest, RowsFollowTheFeedAndSubscribeAgainAfterItsErrorAndTheDailyReset) {
    popup->SetStocks({"1314", "3481", "2317", "2330"});
    ASSERT_EQ(popup->GetRows().size(), 4u);
    ASSERT_TRUE(RunPopup([&] { return AllSubscribed() && Quoted({"2330", "2317", "3481"}); }));
    RunPopup([] { return true; });  // the sort of the last quote
    ExpectChangeOfRecord("2330");
    ExpectChangeOfRecord("2317");
    // Without a reference the change is unknown: shown as "- -" and ordered last.
    const TopStockRow* noReference = Row("3481");
    EXPECT_TRUE(noReference->noReference);
    EXPECT_EQ(noReference->percentText, "- -");
    EXPECT_EQ(popup->GetRows().back().code, "3481");
    for (size_t i = 0; i + 1 < popup->GetRows().size(); ++i) {
        const TopStockRow& row = popup->GetRows()[i];
        const TopStockRow& next = popup->GetRows()[i + 1];
        EXPECT_FALSE(row.noReference) << row.code;
        if (!next.noReference)
            EXPECT_GE(row.changePercent, next.changePercent) << row.code << " before " << next.code;
    }
    // The suspended stock sends no trade: its row keeps its empty texts and waits.
    const TopStockRow* suspended = Row("1314");
    EXPECT_FALSE(suspended->hasQuote);
    EXPECT_TRUE(suspended->percentText.empty());
    EXPECT_EQ(suspended->subscriptionId, "sub-1314");

    // Ten seconds without its quote: the row gives up its id and subscribes again in a later frame (the
    // client still holds the stock, so the feed answers at once).
    popup->Update(TopStockUI::kQuoteWaitSeconds + 0.5f);
    EXPECT_TRUE(Row("1314")->subscriptionId.empty());
    EXPECT_EQ(Row("2330")->subscriptionId, "sub-2330");
    ASSERT_TRUE(RunPopup([&] { return Row("1314")->subscriptionId == "sub-1314"; }));
    EXPECT_LT(Row("1314")->waitSeconds, TopStockUI::kQuoteWaitSeconds);

    // The feed's connections drop: 43 resets the pool and every row subscribes anew; the feed's next update
    // reaches the rows again (a snapshot the registry already holds is not announced twice).
    testsupport::Simulator::Control("POST", "/drop", R"({"mode":"reset","path":")" + scope + R"("})");
    ASSERT_TRUE(RunPopup(
        [&] { return std::find(heard.begin(), heard.end(), LumeriStockStomp::kMsgError) != heard.end(); }));
    ASSERT_TRUE(RunPopup([&] { return AllSubscribed(); })) << State();
    // Quotes reach the watches of their symbols only; three of the four rows' stocks hearing one will do.
    std::vector<QuoteWatch> watches(popup->GetRows().size());
    std::vector<bool> quoted(watches.size(), false);
    for (size_t i = 0; i < watches.size(); ++i)
        watches[i].Watch(popup->GetRows()[i].code);
    int frames = 0;
    ASSERT_TRUE(RunPopup([&] {
        if (frames++ % 50 == 0)
            testsupport::Simulator::Control("POST", "/feeds/tick", R"({"path":")" + scope + R"("})");
        for (size_t i = 0; i < watches.size(); ++i)
            quoted[i] = (watches[i].Take() & LumeriStockRegistry::kLiveQuoteChange) || quoted[i];
        return std::count(quoted.begin(), quoted.end(), true) >= 3;
    })) << State();
    RunPopup([] { return true; });
    ExpectChangeOfRecord("2330");
    ExpectChangeOfRecord("2317");

    // The daily reset: every id goes, and the feed, still holding the stocks, gives them back at once.
    bool handled = false;
    popup->OnMessage(UIMessage{kMsgDayReset, 0, 0, nullptr, nullptr}, &handled);
    for (const TopStockRow& row : popup->GetRows())
        EXPECT_TRUE(row.subscriptionId.empty()) << row.code;
    ASSERT_TRUE(RunPopup([&] { return AllSubscribed(); }));
    ExpectChangeOfRecord("2317");
}

}  // namespace
