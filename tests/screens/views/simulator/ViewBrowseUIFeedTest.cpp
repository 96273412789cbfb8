// The tick browser signed in against the service simulator with the real stock and futures feeds: the groups
// arrive from the warrant and match replies, the rows on screen get live quotes, and rows scrolled away give up
// only the symbols nobody else on the page holds, so the page's own quote and a twin row keep updating while a
// lone row stops and keeps its last texts; a futures row scrolled back gets quotes again. A warrant reply asked
// for the stock before a switch is not shown under the next. An expired token is renewed by the data centre
// and the page's request asked again.
#include "screens/views/ViewBrowseUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "foundation/AsyncTask.h"
#include "foundation/FuturePreset.h"
#include "foundation/GuardedList.h"
#include "foundation/StockPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/ViewBrowseUITestPeer.h"
#include "support/RecordingDisplay.h"

namespace {

// The feeds' keyed messages, handed from the feed threads to the test's frames.
std::mutex g_feedMutex;
std::vector<UIMessage> g_feedMessages;
std::string g_feedUrl;

std::string FeedUrlNow() {
    return g_feedUrl;
}
std::string FeedTokenNow() {
    return testsupport::Simulator::Token();
}

bool SubscribeFivePriceNever(const std::string&, std::string&) {
    return false;
}

using Row = ViewBrowseUI::MyStockInfo;

// The page with its groups in reach: the tests mark rows on screen as its painter would.
using FeedProbe = ViewBrowseUITestPeer;

class ViewBrowseUIFeedTest : public replytest::DataApiFixture {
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
                                    "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tGroupName\n"
                                    "1\t2\t2330\tTSMC\t24\tsemi\tTSMC group\n"
                                    "2\t2\t2303\tUMC\t24\tsemi\t\n"
                                    "3\t2\t2454\tMediaTek\t24\tsemi\tTSMC group\n"
                                    "4\t2\t2317\tHon Hai\t31\tparts\t\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
        FuturePreset::Table().RegisterPrototype(new FuturePreset());
        FuturePreset::Table().Clear();
        FuturePreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents.File("future.txt"), "id\ttype\tCode\tName\tStockNo\tStockName\n"
                                                                  "1\t4\tCDF\tTSMC futures\t2330\tTSMC\n");
        ASSERT_TRUE(FuturePreset::Table().Load(documents.File("future.txt").c_str(), true));

        g_feedUrl = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope +
                    "nyrel2-realtime/portfolio/websocket";
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, &FeedUrlNow);
        FeedTokens::SetDataTokenSource(&FeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.push_back(UIMessage{id, p1, p2, nullptr, nullptr});
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.push_back(UIMessage{id, 0, p2, nullptr, std::make_shared<const std::string>(text)});
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriStockRegistry::Instance().Clear();
        LumeriStockStomp::CreatePool();
        LumeriFutureStomp::CreatePool();
        SetFivePriceSubscriber(&SubscribeFivePriceNever);
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        LumeriStockStomp::CloseAll();
        LumeriStockStomp::DestroyPool();
        LumeriFutureStomp::CloseAll();
        LumeriFutureStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.clear();
        }
        SetFivePriceSubscriber(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        FuturePreset::Table().Clear();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    void OpenPage(const std::string& symbol) {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        page = new FeedProbe();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->SetSymbols({symbol});
        page->SetStock(symbol);
        page->SetVisible(true);
    }

    // Frames: the feeds, the transfers, the page and the data centre's kept sets (which renew the token
    // themselves), the page's messages, until `done`. The messages the page took are kept in `heard`.
    bool RunPage(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        auto last = std::chrono::steady_clock::now();
        return RunUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            LumeriStockStomp::UpdateAll(dt);
            LumeriFutureStomp::UpdateAll(dt);
            page->Update(dt);
            center.UpdateKeptSets(dt);
            window.Pump();
            std::vector<UIMessage> feed;
            {
                std::lock_guard<std::mutex> lock(g_feedMutex);
                feed.swap(g_feedMessages);
            }
            for (const UIMessage& message : feed) {
                bool handled = false;
                page->OnMessage(message, &handled);
                heard.push_back(message);
            }
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                page->OnMessage(window.messages[seen], &handled);
                heard.push_back(window.messages[seen]);
            }
            return done();
        });
    }
    // Frames for a while, whatever happens.
    void RunFor(float seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        RunPage([&] { return std::chrono::steady_clock::now() >= until; });
    }
    size_t Heard(int32_t id, const std::string& key) const {
        return static_cast<size_t>(std::count_if(heard.begin(), heard.end(), [&](const UIMessage& message) {
            return message.id == id && message.text && *message.text == key;
        }));
    }
    int Tick() {
        const std::string reply =
            testsupport::Simulator::Control("POST", "/feeds/tick", R"({"path":")" + scope + R"("})");
        return reply.find("\"delivered\":0") == std::string::npos ? 1 : 0;
    }
    Row* Find(size_t g, const std::string& key) {
        if (g >= page->groups_.size())
            return nullptr;
        for (Row& row : page->groups_[g]->items)
            if (row.rowKey == key)
                return &row;
        return nullptr;
    }
    void ShowAll(bool shown) {
        for (const auto& group : page->groups_)
            for (Row& row : group->items)
                row.visible = shown;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir documents;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    AsyncTaskQueue queue;
    FeedProbe* page = nullptr;
    std::vector<UIMessage> heard;
};

TEST_F(ViewBrowseUIFeedTest, RowsScrolledAwayGiveUpOnlySymbolsNobodyElseOnThePageHolds) {
    OpenPage("2330");
    // The quote, then the warrant list, the groups and their match quotes.
    ASSERT_TRUE(RunPage([&] {
        return page->GetQuote().quoteUpdated && !page->GetQuote().exchange.empty() && page->GetGroups().size() == 6 &&
               window.Count(GameCenter::kMsgStockMatch) > 0;
    }));
    ASSERT_NE(Find(0, "2303"), nullptr);
    EXPECT_FALSE(Find(0, "2303")->priceText.empty()) << "priced from the match reply";
    EXPECT_EQ(Find(4, "CDF")->priceText, "") << "futures are priced from their feed only";
    ShowAll(true);
    ASSERT_TRUE(RunPage([&] {
        const Row* futures = Find(4, "CDF");
        return Find(0, "2303")->quoteUpdated && Find(1, "2454")->quoteUpdated && futures &&
               !futures->futuresSubscriptionId.empty() && !futures->priceText.empty();
    }));
    EXPECT_GT(Find(4, "CDF")->lastPrice, 0.0);

    // Group 0 scrolled away: the shown stock's row, the lone 2303 and the twin of group 1's 2454.
    for (const char* key : {"2330", "2303", "2454"})
        Find(0, key)->visible = false;
    RunFor(0.5f);
    const std::string lastTexts = Find(0, "2303")->priceText;
    EXPECT_EQ(Find(0, "2303")->quoteSubscriptionId, "");
    // Quotes reach the watches of their symbols only: one each tells which symbols the feed still sends.
    QuoteWatch shown, twin, lone;
    shown.Watch("2330");
    twin.Watch("2454");
    lone.Watch("2303");
    const uint32_t quoted = LumeriStockRegistry::kLiveQuoteChange;
    bool shownQuoted = false, twinQuoted = false;
    ASSERT_TRUE(Tick());
    ASSERT_TRUE(RunPage([&] {
        shownQuoted = (shown.Take() & quoted) || shownQuoted;
        twinQuoted = (twin.Take() & quoted) || twinQuoted;
        return shownQuoted && twinQuoted;
    }));
    RunFor(0.3f);
    EXPECT_FALSE(lone.Take() & quoted) << "the lone row's symbol was dropped";
    EXPECT_EQ(Find(0, "2303")->priceText, lastTexts);

    // The page's own quote still follows the feed: its price is the record's newest.
    {
        double price = 0, open = 0, bid = 0, ask = 0;
        int32_t volume = 0, total = 0;
        std::string time;
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2330");
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->ParseLastMatch(price, volume, total, open, time, bid, ask));
        EXPECT_DOUBLE_EQ(page->GetQuote().lastPrice, price);
        EXPECT_EQ(page->GetQuote().quoteSubscriptionId, "sub-2330");
    }

    // Back on screen, the shown stock's row takes the page's subscription again.
    Find(0, "2330")->visible = true;
    ASSERT_TRUE(RunPage([&] { return Find(0, "2330")->quoteSubscriptionId == "sub-2330"; }));

    // The futures row scrolled away and back gets quotes again.
    Row* futures = Find(4, "CDF");
    futures->visible = false;
    RunFor(0.3f);
    EXPECT_EQ(futures->futuresSubscriptionId, "");
    futures->visible = true;
    futures->priceText.clear();
    ASSERT_TRUE(RunPage([&] { return !futures->futuresSubscriptionId.empty(); }));
    const std::string id = futures->futuresSubscriptionId;
    heard.clear();
    ASSERT_TRUE(Tick());
    ASSERT_TRUE(RunPage([&] { return Heard(LumeriFutureStomp::kMsgQuote, id) > 0 && !futures->priceText.empty(); }));
}

TEST_F(ViewBrowseUIFeedTest, WarrantCodesWithQuoteCharactersReachTheMatchRequestAsJson) {
    OpenPage("2317");
    ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgStockMatch) > 0; }));
    ASSERT_EQ(page->GetGroups().size(), 6u);
    EXPECT_EQ(page->GetGroups()[2]->items.size(), 3u);
    EXPECT_EQ(page->GetGroups()[3]->items.size(), 2u);
    // The page asks for the matches of each group as its rows come: the first match reply may be another
    // group's, so the warrants' request is waited for in the log, read again after each match reply (a
    // request is logged before it is answered).
    std::string body;
    int readAt = -1;
    const auto warrantsAsked = [&] {
        const int replies = window.Count(GameCenter::kMsgStockMatch);
        if (replies == readAt)
            return false;
        readAt = replies;
        for (const replytest::LoggedRequest& request : Logged())
            if (request.path.find("api/stock/match") != std::string::npos &&
                request.body.find("C1") != std::string::npos)
                body = request.body;
        return !body.empty();
    };
    ASSERT_TRUE(RunPage(warrantsAsked));
    EXPECT_NE(body.find(R"("2317\"C1")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("2317\\C3")"), std::string::npos) << body;
    // The reply answered the quoted code: its row is priced.
    const Row* quoted = nullptr;
    for (const Row& row : page->GetGroups()[2]->items)
        if (row.rowKey == "2317\"C1")
            quoted = &row;
    ASSERT_NE(quoted, nullptr);
    EXPECT_TRUE(RunPage([&] { return !quoted->priceText.empty(); }));
}

// The warrant reply asked for 2317 arrives after the page moved on to 2330. It fills the data centre's list under
// 2317's name: the page draws none of 2317's warrants under 2330 and asks for 2330's own, which the list's earlier
// contents would otherwise have stopped.
TEST_F(ViewBrowseUIFeedTest, AWarrantReplyAskedForTheStockBeforeIsNotShownUnderTheNext) {
    auto nameOf = [](const GuardedListBase& list) {
        GuardedListLock lock(list);
        return list.name;
    };
    OpenPage("2317");
    // The warrant request of 2317 goes out once the live quote is there; the page moves on in the same frame,
    // so its reply can only land afterwards.
    ASSERT_TRUE(RunPage([&] { return center.Keeper().AwaitsReply(page->warrantsSet_); }));
    page->SetStock("2330");
    const size_t switched = window.messages.size();
    // Transfers only: the page takes no frame until the reply is in.
    ASSERT_TRUE(RunUntil([&] { return nameOf(center.warrantList) == "2317"; }));
    ASSERT_GT(center.warrantList.Size(), 0u);
    for (size_t i = switched; i < window.messages.size(); ++i) {
        bool handled = false;
        page->OnMessage(window.messages[i], &handled);
    }
    EXPECT_TRUE(page->GetGroups().empty()) << "2317's warrant reply built no groups under 2330";
    EXPECT_EQ(page->GetCurrentSymbol(), "2330");

    // 2330's own warrants are asked for and its groups built; no frame shows a warrant of 2317.
    bool shownBefore = false;
    ASSERT_TRUE(RunPage([&] {
        for (const auto& group : page->GetGroups())
            for (const Row& row : group->items)
                shownBefore = shownBefore || row.rowKey.rfind("2317", 0) == 0;
        return page->GetGroups().size() == 6;
    }));
    EXPECT_FALSE(shownBefore);
    EXPECT_EQ(nameOf(center.warrantList), "2330");
    ASSERT_EQ(page->GetGroups()[2]->items.size(), 1u);
    EXPECT_EQ(page->GetGroups()[2]->items[0].rowKey, "233001");
    ASSERT_EQ(page->GetGroups()[3]->items.size(), 1u);
    EXPECT_EQ(page->GetGroups()[3]->items[0].rowKey, "233002");
    EXPECT_EQ(page->GetGroups()[0]->subtitle, page->GetQuote().classification);
}

// The service refuses the page's first warrant request with a 401: the data centre renews the token once and
// the page's set asks again, whose reply builds the groups.
TEST_F(ViewBrowseUIFeedTest, AnExpiredTokenIsRenewedOnceAndTheWarrantsAskedAgain) {
    auto tokenRequests = [&] {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        int n = 0;
        for (DataNode* request : replytest::Children(root, "requests"))
            n += replytest::ChildText(*request, "path").ends_with("/auth") ? 1 : 0;
        return n;
    };
    const int tokensBefore = tokenRequests();
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"warrant/iss/symbol/2330","status":401,"times":1)");
    OpenPage("2330");
    ASSERT_TRUE(RunPage([&] { return page->GetGroups().size() == 6; }));
    int warrantAsks = 0;
    for (const replytest::LoggedRequest& request : Logged())
        warrantAsks += request.path.find("warrant/iss/symbol/2330") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warrantAsks, 2);
    EXPECT_EQ(tokenRequests() - tokensBefore, 1);
    EXPECT_NE(center.dataToken, firstToken);
    ASSERT_EQ(page->GetGroups()[2]->items.size(), 1u);
    EXPECT_EQ(page->GetGroups()[2]->items[0].rowKey, "233001");
}

}  // namespace
