// The simulated trading screen with the terminal's real feeds against the simulator: the chosen stock's quote
// and five-level ladder follow the stock and depth topics (and a stock change gives up the old depth while a
// holding keeps the old quote), and orders made through the ticket and the order dialogs come back on the
// account topic as rows of the orders table: placed, changed in price, reduced, cancelled and filled, the
// fill also moving the holding; shown again, the refresh chain reads the same orders and holdings back.
#include "screens/watchlists/TransactionUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/MemberServiceFixture.h"
#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStockStompClient.h"
#include "net/NyrelStompClient.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/watchlists/TransactionDeleteUI.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionOrderUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

std::string g_tradingMarketUrl;
std::string g_tradingAccountUrl;

std::string MarketUrlNow() {
    return g_tradingMarketUrl;
}
std::string AccountUrlNow() {
    return g_tradingAccountUrl;
}
std::string TokenNow() {
    return testsupport::Simulator::Token();
}

std::string FieldText(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? JsonUnescape(child->value) : std::string();
}

class TransactionUIFeedTest : public screenhost::ScreenSimulatorFixture<replytest::MemberServiceFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        // The feeds' destinations are written from the text table.
        ASSERT_TRUE(screenhost::LoadDefaultStrings());
        const std::string base =
            "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope;
        g_tradingMarketUrl = base + "nyrel2-realtime/portfolio/websocket";
        g_tradingAccountUrl = base + "FinancialDrexoWebSocket/chat/websocket";
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, &MarketUrlNow);
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kNyrelStock, &MarketUrlNow);
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, &AccountUrlNow);
        FeedTokens::SetDataTokenSource(&TokenNow);
        FeedTokens::SetRoleTokenSource(&TokenNow);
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
        // No connection record of an earlier run on this path; a snapshot on every subscribe, updates only
        // when a test asks for them.
        testsupport::Simulator::Control("POST", "/reset", R"({"path":")" + scope + R"("})");
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriStockRegistry::Instance().Clear();
        LumeriStockStomp::CreatePool();
        NyrelStockStompClient::CreatePool();
        FinancialDrexoStomp::CreatePool();
        TransactionUI::SetFeeds({});
    }
    void TearDown() override {
        if (screen)
            screen->Close();
        screen = nullptr;
        window.Update(0.0f);
        LumeriStockStomp::CloseAll();
        LumeriStockStomp::DestroyPool();
        NyrelStockStompClient::CloseAll();
        NyrelStockStompClient::ClearData();
        NyrelStockStompClient::DestroyPool();
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        for (auto feed : {FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kNyrelStock,
                          FeedEndpoints::Feed::kRole})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        LumeriStockRegistry::Instance().Clear();
        ScreenSimulatorFixture::TearDown();
    }

    TransactionUI* OpenTrading(const std::string& code, int32_t side, float price) {
        auto* made = new TransactionUI();
        made->SetOrderInput(code, side, price);
        return OpenScreen(made);
    }
    // Frames of the screen, the data centre and the three feed pools until `done`; the pools step over the
    // real time that passed, as their heart-beat watch reads it.
    bool Run(const std::function<bool()>& done) {
        auto last = std::chrono::steady_clock::now();
        return RunScreen([&] {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            LumeriStockStomp::UpdateAll(dt);
            NyrelStockStompClient::UpdateAll(dt);
            FinancialDrexoStomp::UpdateAll(dt);
            return done();
        });
    }
    // The frames of one command the simulator took from this test's connections, as (id, destination).
    std::vector<std::pair<std::string, std::string>> Frames(const std::string& command) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/clients?path=" + scope));
        std::vector<std::pair<std::string, std::string>> out;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                DataNode* headers = frame->FindChild("headers");
                if (FieldText(*frame, "command") == command && headers)
                    out.emplace_back(FieldText(*headers, "id"), FieldText(*headers, "destination"));
            }
        }
        return out;
    }
    // The destinations given up, each found by the id its own connection subscribed it with.
    std::vector<std::string> Unsubscribed() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/clients?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            std::map<std::string, std::string> subscribed;
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                DataNode* headers = frame->FindChild("headers");
                const std::string command = FieldText(*frame, "command");
                if (headers && command == "SUBSCRIBE")
                    subscribed[FieldText(*headers, "id")] = FieldText(*headers, "destination");
                else if (headers && command == "UNSUBSCRIBE")
                    out.push_back(subscribed[FieldText(*headers, "id")]);
            }
        }
        return out;
    }
    bool Took(const std::string& command, const std::string& destination) {
        for (const auto& frame : Frames(command))
            if (frame.second == destination)
                return true;
        return false;
    }
    void Publish(const std::string& destination, const std::string& content) {
        const std::string body = "{\"content\":\"" + JsonEscape(content) + "\"}";
        ASSERT_EQ(testsupport::Simulator::Control("POST", "/publish",
                                                  R"({"destination":")" + destination + R"(","path":")" +
                                                      scope + R"(","body":")" + JsonEscape(body) + "\"}"),
                  "{\"delivered\":1}");
    }
    // Confirms the ticket's order in its dialog and waits for the service's reply.
    void PlaceFromTicket(TransactionUI* trading, const std::string& price, const std::string& units) {
        trading->priceEdit->SetText(price);
        trading->numberEdit->SetText(units);
        {
            testsupport::ScopedFileSystem layouts(&uiFiles);
            trading->OnConfirm(nullptr);
        }
        TransactionOrderUI* dialog = trading->orderDialog.Peek();
        ASSERT_TRUE(dialog && dialog->IsVisible());
        Send(trading, dialog);
    }
    // Closes a dialog with OK and waits until the reply to the request it caused has come back.
    void Send(TransactionUI* trading, UI* dialog) {
        const int replies = window.Count(GameCenter::kMsgTboPlaceOrder);
        kit::Finish(dialog, kResultOk);
        ASSERT_TRUE(trading->orderPending);
        ASSERT_TRUE(Run([&] { return window.Count(GameCenter::kMsgTboPlaceOrder) > replies; }));
        ASSERT_EQ(static_cast<int64_t>(Message(GameCenter::kMsgTboPlaceOrder, replies).p1), 0);
    }
    // A tap on the cancel or the edit button of an order row, as the member's finger makes it.
    void TapOrderButton(TransactionUI* trading, const trading::OrderRow& row, bool edit) {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        const int32_t w0 = trading->requestListBox->columnWidths[0];
        const int32_t d = trading->delButton->width;
        const VisualComponent* background = kit::Find(trading, "BgPanel");
        const int32_t e0 = row.cancellable ? w0 + (trading->delButton->left - background->left) + d : w0;
        const int32_t x = (edit ? e0 : w0) + d / 2;
        const int32_t y = row.top - trading->scrollBar1->position + row.height / 2;
        trading->OrderPress(x, y);
        trading->OrderRelease(x, y);
    }
    const trading::OrderRow* OrderRow(TransactionUI* trading, const std::string& oid) {
        for (const auto& row : trading->orderRows)
            if (row->oid == oid)
                return row.get();
        return nullptr;
    }
    int32_t HeldShares(TransactionUI* trading, const std::string& code) {
        for (const auto& row : trading->holdingRows)
            if (row->code == code)
                return row->shares;
        return 0;
    }

    AsyncTaskQueue queue;
};

TEST_F(TransactionUIFeedTest, TheQuoteAndTheLadderFollowTheFeedsOfTheChosenStock) {
    SignIn();
    TransactionUI* trading = OpenTrading("2330", 0, -1.0f);
    ASSERT_NE(trading, nullptr);
    ASSERT_TRUE(Run([&] {
        return trading->quoteSubId == "sub-2330" && trading->lastPrice > 0.0f && !trading->depthBuy.empty() &&
               !trading->holdingRows.empty();
    }));

    // The ticket's prices are the record's.
    RefPtr<LumeriStock> quote = LumeriStockRegistry::Instance().Find("2330");
    ASSERT_TRUE(quote);
    double limitUp = 0, limitDown = 0, reference = 0;
    ASSERT_TRUE(quote->GetBullBearRef(limitUp, limitDown, reference));
    EXPECT_FLOAT_EQ(trading->limitUpPrice, static_cast<float>(limitUp));
    EXPECT_FLOAT_EQ(trading->limitDownPrice, static_cast<float>(limitDown));
    EXPECT_FLOAT_EQ(trading->refPrice, static_cast<float>(reference));
    EXPECT_LT(trading->limitDownPrice, trading->refPrice);
    EXPECT_LT(trading->refPrice, trading->limitUpPrice);
    EXPECT_FALSE(trading->exchange.empty());

    // A later trade moves the ticket's last price with the record.
    const auto lastOfRecord = [&] {
        double price = 0, open = 0, bid = 0, ask = 0;
        int32_t volume = 0, total = 0;
        std::string time;
        return quote->ParseLastMatch(price, volume, total, open, time, bid, ask) ? static_cast<float>(price)
                                                                                 : -1.0f;
    };
    QuoteWatch heard;
    heard.Watch("2330");
    bool quoted = false;
    ASSERT_NE(
        testsupport::Simulator::Control("POST", "/feeds/tick", R"({"path":")" + scope + R"(","rounds":3})"),
        "{\"delivered\":0}");
    ASSERT_TRUE(Run([&] {
        quoted = (heard.Take() & LumeriStockRegistry::kLiveQuoteChange) || quoted;
        return quoted && trading->lastPrice == lastOfRecord();
    }));

    // Known levels on the depth topic: the totals round each level, the longest bar is the largest level
    // (a bid truncated, an ask rounded).
    Publish("/topic/fivePrice.2330",
            R"({"depthBuy":"1005.00,11.6,1004.00,12,1003.00,13,1002.00,14,1001.00,15",)"
            R"("depthSell":"1006.00,21,1007.00,22,1008.00,23,1009.00,24,1010.00,25.5"})");
    ASSERT_TRUE(Run([&] { return !trading->depthBuy.empty() && trading->depthBuy[0].first == 1005.0f; }));
    ASSERT_EQ(trading->depthBuy.size(), 5u);
    ASSERT_EQ(trading->depthSell.size(), 5u);
    EXPECT_FLOAT_EQ(trading->depthBuy[0].first, 1005.0f);
    EXPECT_FLOAT_EQ(trading->depthSell[4].first, 1010.0f);
    EXPECT_EQ(trading->buyTotal, 12 + 12 + 13 + 14 + 15);
    EXPECT_EQ(trading->sellTotal, 21 + 22 + 23 + 24 + 26);
    EXPECT_EQ(trading->maxVolume, 26);

    // Another stock: its own feeds; the old depth is given up, the old quote stays for the 2330 holding.
    trading->SelectStock("2317");
    ASSERT_TRUE(Run([&] {
        return trading->quoteSubId == "sub-2317" && trading->depthSubId == "sub-2317" &&
               trading->lastPrice > 0.0f;
    }));
    ASSERT_TRUE(Run([&] { return !Unsubscribed().empty(); }));
    EXPECT_EQ(Unsubscribed(), std::vector<std::string>{"/topic/fivePrice.2330"});
    EXPECT_TRUE(Took("SUBSCRIBE", "/topic/fivePrice.2317"));
}

TEST_F(TransactionUIFeedTest, OrdersComeBackOnTheAccountTopicAsRows) {
    SignIn();
    TransactionUI* trading = OpenTrading("2317", 0, 180.0f);
    ASSERT_NE(trading, nullptr);
    const std::string topic = "/topic/account." + center.memberInfo.broker_account;
    ASSERT_TRUE(Run([&] { return trading->accountTopic == topic && Took("SUBSCRIBE", topic); }));
    // The holdings count the shares the service reports.
    EXPECT_EQ(HeldShares(trading, "2330"), 2000);
    EXPECT_EQ(HeldShares(trading, "2317"), 5000);
    ASSERT_TRUE(trading->orderRows.empty());

    // A buy below the quote waits: one row, open.
    ASSERT_NO_FATAL_FAILURE(PlaceFromTicket(trading, "180", "3"));
    ASSERT_TRUE(Run([&] { return trading->orderRows.size() == 1; }));
    const std::string oid = trading->orderRows[0]->oid;
    {
        const trading::OrderRow& row = *trading->orderRows[0];
        EXPECT_FALSE(oid.empty());
        EXPECT_EQ(row.symbol, "2317");
        EXPECT_EQ(row.side, 0);
        EXPECT_EQ(row.ot, "L");
        EXPECT_EQ(row.quantity, 3);
        EXPECT_DOUBLE_EQ(row.price, 180.0);
        EXPECT_EQ(row.filled, 0);
        EXPECT_TRUE(row.editable);
        EXPECT_TRUE(row.cancellable);
    }

    // Changes through the edit dialog: one tick up in price, then two units off, each coming back as RR.
    struct EditCase {
        int32_t mode;
        int32_t steps;
        double price;
        int32_t quantity;
        bool editable;
    };
    for (const EditCase& c : {EditCase{1, 1, 180.5, 3, true}, EditCase{0, 2, 180.5, 1, false}}) {
        SCOPED_TRACE(c.mode);
        TapOrderButton(trading, *OrderRow(trading, oid), true);
        TransactionEditUI* edit = trading->editDialog.Peek();
        ASSERT_TRUE(edit && edit->IsVisible());
        edit->SelectMode(edit->modeButtons[static_cast<size_t>(c.mode)]);
        for (int32_t i = 0; i < c.steps; ++i)
            edit->StepUp(nullptr);
        ASSERT_NO_FATAL_FAILURE(Send(trading, edit));
        ASSERT_TRUE(Run([&] {
            const trading::OrderRow* row = OrderRow(trading, oid);
            return row && row->fn == "RR" && row->price == c.price && row->quantity == c.quantity;
        }));
        EXPECT_EQ(OrderRow(trading, oid)->editable, c.editable);
    }

    // The cancel dialog: RC marks the row cancelled, with neither button.
    TapOrderButton(trading, *OrderRow(trading, oid), false);
    TransactionDeleteUI* cancel = trading->cancelDialog.Peek();
    ASSERT_TRUE(cancel && cancel->IsVisible());
    ASSERT_NO_FATAL_FAILURE(Send(trading, cancel));
    ASSERT_TRUE(Run([&] { return OrderRow(trading, oid)->cancelled; }));
    EXPECT_FALSE(OrderRow(trading, oid)->editable);
    EXPECT_FALSE(OrderRow(trading, oid)->cancellable);
    EXPECT_EQ(OrderRow(trading, oid)->quantity, 1);

    // A buy above the quote fills at once: RN and RF back to back give a filled row and a larger holding.
    ASSERT_NO_FATAL_FAILURE(PlaceFromTicket(trading, "183", "2"));
    ASSERT_TRUE(Run([&] { return trading->orderRows.size() == 2 && trading->orderRows[1]->filled == 2; }));
    const trading::OrderRow& filled = *trading->orderRows[1];
    EXPECT_DOUBLE_EQ(filled.filledAmount, 2 * 1000 * 182.5);
    EXPECT_FALSE(filled.cancellable);
    EXPECT_FALSE(filled.editable);
    EXPECT_EQ(HeldShares(trading, "2317"), 7000);
    EXPECT_EQ(center.requestCheckList.Size(), 5u);

    // Shown again, the refresh chain reads the same orders and holdings from the service's state.
    trading->SetVisible(false);
    trading->SetVisible(true);
    ASSERT_TRUE(Run([&] { return trading->accountTopic == topic && trading->orderRows.size() == 2; }));
    const trading::OrderRow* changed = OrderRow(trading, oid);
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->cancelled);
    EXPECT_EQ(changed->quantity, 1);
    EXPECT_DOUBLE_EQ(changed->price, 180.5);
    EXPECT_EQ(trading->orderRows[1]->filled, 2);
    EXPECT_EQ(HeldShares(trading, "2317"), 7000);
}

}  // namespace
