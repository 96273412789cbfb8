// The simulated trading screen and its order dialogs on their own layouts: the ticket's input rules, the
// refresh chain's kept steps and the orders asked again after the trade token, the account queue, stock changes
// and taps, and the edit dialog's modes.
#include "screens/watchlists/TransactionUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "net/LumeriStockRegistry.h"
#include "screens/QueuedConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/watchlists/TransactionDeleteUI.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionOrderUI.h"
#include "ui/ScrollController.h"

namespace {

// Feeds that take every subscription at once and remember what was given up.
struct FakeFeeds {
    // Quotes and depths share one list, so a test can check the order in which they were given up
    // as well as the symbols. Being static, it outlives a test and is cleared in SetUp.
    static inline std::vector<std::string> unsubscribed;
    // Account messages waiting to be taken. A test fills this, and the screen gets them on its
    // next frame.
    static inline std::vector<std::string> bodies;
    // Serves quotes and depths alike, so both ids for one stock are equal, "sub-2317" for 2317. An
    // empty symbol is refused and id is left as it was.
    static bool Subscribe(const std::string& symbol, std::string& id) {
        if (symbol.empty())
            return false;
        id = "sub-" + symbol;
        return true;
    }
    static void UnsubscribeQuote(const std::string& symbol) { unsubscribed.push_back("quote " + symbol); }
    static void UnsubscribeDepth(const std::string& symbol) { unsubscribed.push_back("depth " + symbol); }
    // No ladder is ever found, so the tests here depend on subscriptions and quotes alone.
    static RefPtr<SubscribedFivePrice> FindDepth(const std::string&) { return {}; }
    static bool SubscribeAccount(const std::string& topic, std::string& id) {
        id = "sub-7";
        return !topic.empty();
    }
    // The swap empties bodies, so each message is handed over once; a copy would deliver it again
    // on every frame. The topic is ignored.
    static std::vector<std::string> Take(const std::string&) {
        std::vector<std::string> taken;
        taken.swap(bodies);
        return taken;
    }
};

// Holds a screen on fake feeds and a connection that queues requests until the test answers them.
// connection must stay above center and documents above profile, since each later member is built
// from the earlier one.
class TransactionUITest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        ASSERT_TRUE(screenhost::LoadStockTable(
            stocks,
            {{"2330", "台積電", 1}, {"2317", "鴻海", 1}, {"2303", "聯電", 1}, {"6488", "環球晶", 2}}));
        host.WriteMediaLayouts({"transactionui.xml", "transactionorderui.xml", "transactiondeleteui.xml",
                                "transactioneditui.xml", "messageboxui.xml"});
        // Installed before a screen is opened, so that its subscriptions land in the fakes.
        TransactionUI::Feeds feeds;
        feeds.subscribeQuote = &FakeFeeds::Subscribe;
        feeds.unsubscribeQuote = &FakeFeeds::UnsubscribeQuote;
        feeds.subscribeDepth = &FakeFeeds::Subscribe;
        feeds.unsubscribeDepth = &FakeFeeds::UnsubscribeDepth;
        feeds.findDepth = &FakeFeeds::FindDepth;
        feeds.subscribeAccount = &FakeFeeds::SubscribeAccount;
        feeds.takeAccountBodies = &FakeFeeds::Take;
        TransactionUI::SetFeeds(feeds);
        // What an earlier test left in the static lists would otherwise show up in this one's
        // expectations.
        FakeFeeds::unsubscribed.clear();
        FakeFeeds::bodies.clear();
        // The account number ends up in the topic, "/topic/account.9A95-0012345", and in the
        // confirmation dialog.
        center.memberInfo.broker_account = "9A95-0012345";
        center.tessivoToken = "token";
        center.memberInfo.memberToken = "member";
    }
    // The feeds are set on the class and not on one screen, so they are reset to empty for
    // whatever runs next.
    void TearDown() override { TransactionUI::SetFeeds({}); }

    // Only fills the fixture's own pool; the data centre gets the records in FinishChain, as if
    // they had come with the replies. The cost is the total for all shares held.
    void AddPool(const std::string& code, const std::string& name, int32_t amt, double cost, double price) {
        RefPtr<GameCenter::InventoryData> record = MakeRef<GameCenter::InventoryData>();
        record->inPool = true;
        record->stock_code = code;
        record->stock_name = name;
        record->market_type = 1;
        record->amt = amt;
        record->amt_cost = cost;
        record->price = price;
        pool.push_back(record);
    }
    // A message as the windows get it.
    void Message(int32_t id, int64_t p1, const std::string& text = "") {
        UIMessage message;
        message.id = id;
        // p1 carries the reply's status, where 0 means success.
        message.p1 = static_cast<uint64_t>(p1);
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        bool handled = false;
        screen->OnMessage(message, &handled);
    }
    // Runs out a step's countdown: the step's request goes out.
    void RunOut(float& countdown) {
        // The countdown is taken by reference, so the caller picks the step. It must be shorter
        // than the update for the request to leave within this call.
        countdown = 0.01f;
        screen->Update(0.02f);
    }
    // The chain's last step asked and answered as the data centre answers it: the pool is in the list, and
    // the orders' request ends with the account state (316).
    void FinishChain() {
        // The lookup makes this helper repeatable: a second call in the same test adds no
        // duplicate records.
        for (const auto& record : pool) {
            if (!center.inventoryList.Find(record->stock_code))
                center.inventoryList.Add(record);
        }
        // Goes straight to the orders' step. Tests that care about the two steps before it run
        // them one by one.
        RunOut(screen->ordersCountdown);
        // A fatal check inside a helper ends only the helper, so the test body carries on after a
        // failure here.
        ASSERT_TRUE(connection.AnswerCode("TBO_O_10", GameCenter::kMsgTradeAccountState, 0));
    }
    void Open(const std::string& code, int32_t side, float price) {
        screen = new TransactionUI();  // the manager deletes it
        // The order input has to be in place before the screen opens; a price of 0 asks for a
        // market order and -1 means no preset.
        screen->SetOrderInput(code, side, price);
        ASSERT_TRUE(screen->Open(true));
        screen->SetVisible(true);
        // An update of zero seconds lets the manager take up the screen without moving the
        // countdowns; the chain test relies on finding the first one still full.
        host.manager->Update(0.0f);
    }
    // An empty string means that no message box is showing, which is how tests check that no error
    // came up.
    std::string ShownText() {
        UI* box = screen->GetBindings().messageBox;
        return box && box->IsVisible() ? box->ShownMessageBox().text : std::string();
    }
    // Does nothing to the box if none is shown. The update lets the manager finish with it before
    // the next case.
    void DismissBox() {
        if (UI* box = screen->GetBindings().messageBox; box && box->IsVisible())
            kit::Finish(box, kResultOk);
        host.manager->Update(0.0f);
    }
    static std::string Text(int32_t id) {
        std::string text;
        return GetText(text, id);
    }

    testsupport::ScopedTempDir stocks;
    screenhost::ScreenHostFixture host;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
    // Kept apart from the data centre's list, so a test can clear that list between cases and have
    // FinishChain fill it again.
    std::vector<RefPtr<GameCenter::InventoryData>> pool;
    // Not owned. After Close and a manager update it may point to a deleted screen, so it is not
    // to be used again until Open has set it.
    TransactionUI* screen = nullptr;
};

TEST_F(TransactionUITest, ThePresetPriceSetsTheOrderTypeOnce) {
    struct Case {
        const char* what;
        float preset;
        const char* priceText;  // empty: the market button's hint
        const char* type;
    };
    // The three meanings of the preset: above 0 is a limit price, exactly 0 is a market order, and
    // -1 leaves both price and type empty.
    const Case cases[] = {{"a limit price", 612.0f, "612.00", "L"},
                          {"the market preset", 0.0f, "", "M"},
                          {"no preset", -1.0f, "", ""}};
    AddPool("2330", "台積電", 3000, 1800000.0, 600.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("2330", 0, c.preset);
        FinishChain();
        // The market text is read from the button, because it comes from the layout and not from
        // this test.
        const std::string expected = c.preset == 0.0f ? screen->marketButton->hint : c.priceText;
        EXPECT_EQ(screen->priceEdit->text, expected);
        EXPECT_EQ(screen->priceType, c.type);
        EXPECT_EQ(screen->numberEdit->text, "1");
        EXPECT_EQ(screen->stockEdit->text, "2330 台積電");
        // Back at -1 once applied, which is what keeps the second reply below from filling in the
        // price again.
        EXPECT_FLOAT_EQ(screen->presetPrice, -1.0f);
        // A second state reply chooses the stock again; the preset was used once.
        FinishChain();
        EXPECT_EQ(screen->priceEdit->text, "");
        // Close and then update, so the manager drops this screen before the next case opens its
        // own. The list is emptied to let each case start without records.
        screen->Close();
        host.manager->Update(0.0f);
        center.inventoryList.Clear();
    }
}

TEST_F(TransactionUITest, NoOrderLeavesWithoutTypeUnitsOrPriceAndTheConfirmationNamesTheOrdersStock) {
    // No shares held: the stock is tradable through the pool alone.
    AddPool("2330", "台積電", 0, 0.0, 600.0);
    Open("2330", 0, -1.0f);
    FinishChain();
    ASSERT_TRUE(screen->confirmButton->enabled);

    struct Case {
        const char* what;
        const char* price;
        const char* number;
        const char* type;
        int32_t text;  // the error shown, 0 for the confirmation
    };
    // The bad cases come first and each must leave the confirmation unshown. The one good order is
    // last, since it goes on to send a request.
    const Case cases[] = {
        {"no price", "", "1", "L", TransactionUI::kTextNoPrice},
        {"no number", "600", "", "L", TransactionUI::kTextNoNumber},
        {"no order type", "600", "1", "", TransactionUI::kTextNoPrice},
        {"a limit of 0", "0", "1", "L", TransactionUI::kTextNoPrice},
        {"no units", "600", "0", "L", TransactionUI::kTextNoNumber},
        {"a good limit order", "600", "3000", "L", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->priceEdit->SetText(c.price);
        screen->numberEdit->SetText(c.number);
        // Set directly, because the empty type is one of the cases. A missing type is reported
        // with the same text as a missing price.
        screen->priceType = c.type;
        // A search text the member typed and did not pick stays in the edit.
        screen->stockEdit->text = "23";
        screen->OnConfirm(nullptr);
        host.manager->Update(0.0f);
        // The dialog may not have been made yet, so the error cases accept a null pointer as well
        // as a hidden dialog.
        TransactionOrderUI* dialog = screen->orderDialog.Peek();
        if (c.text != 0) {
            EXPECT_EQ(ShownText(), Text(c.text));
            EXPECT_TRUE(dialog == nullptr || !dialog->IsVisible());
            DismissBox();
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsVisible());
        // Captions and values alternate, so the values sit at the odd indexes, and the last one
        // read, 9, needs at least ten entries.
        const std::vector<std::string>& items = dialog->contentList->items;
        ASSERT_GE(items.size(), 10u);
        EXPECT_EQ(items[1], "9A95-0012345");
        // The name comes from the order's stock, not from the "23" left in the search field.
        EXPECT_EQ(items[3], "2330 台積電");
        // Quantities are entered in units of 1000 shares: 3000 units are 3,000,000 shares, and at
        // 600.00 they come to 1,800,000,000.
        EXPECT_EQ(items[5], "3,000,000");
        EXPECT_EQ(items[7], "600.00");
        EXPECT_EQ(items[9], "1,800,000,000");
        EXPECT_TRUE(dialog->buyBadge->visible);
        EXPECT_FALSE(dialog->sellBadge->visible);
        // Confirmed: the order goes out and account events wait for its reply.
        const size_t sent = connection.requests.size();
        kit::Finish(dialog, kResultOk);
        host.manager->Update(0.0f);
        // While this is set, account events are held back, so an order's own event can't be
        // applied ahead of its reply.
        EXPECT_TRUE(screen->orderPending);
        EXPECT_EQ(connection.requests.size(), sent + 1);
        // The place-order reply ends the wait.
        Message(GameCenter::kMsgTboPlaceOrder, 0);
        EXPECT_FALSE(screen->orderPending);
    }
}

// An order, change or cancel that could not go out (the member's session is gone) waits for no reply: the
// account events go on being applied.
TEST_F(TransactionUITest, ARequestThatCouldNotGoOutHoldsNoAccountEventBack) {
    AddPool("2330", "台積電", 3000, 1800000.0, 600.0);
    Open("2330", 0, 600.0f);
    FinishChain();
    // Cleared only after the chain has finished, since the screen has to reach a state where an
    // order can be confirmed.
    center.memberInfo.memberToken.clear();
    screen->numberEdit->SetText("1");
    screen->OnConfirm(nullptr);
    TransactionOrderUI* dialog = screen->orderDialog.Peek();
    ASSERT_NE(dialog, nullptr);
    const size_t sent = connection.requests.size();
    kit::Finish(dialog, kResultOk);
    // Nothing left, so no reply will ever come to clear orderPending. If it were set here, the
    // account queue would stay blocked.
    EXPECT_EQ(connection.requests.size(), sent);
    EXPECT_FALSE(screen->orderPending);

    // The message below names this req, so its record has to be in the list before the frame that
    // applies it.
    RefPtr<GameCenter::RequestCheck> check = MakeRef<GameCenter::RequestCheck>();
    check->req = "q1";
    center.requestCheckList.Add(check);
    FakeFeeds::bodies = {
        R"({"fn":"RN","req":"q1","oid":"o1","sym":"2330","bs":"B","ot":"L","qty":"2","px":"600"})"};
    // One frame both takes the message from the feed and applies it, leaving a row and an empty
    // queue.
    host.manager->Update(0.016f);
    EXPECT_EQ(screen->orderRows.size(), 1u);
    EXPECT_TRUE(screen->accountMessages.empty());
}

TEST_F(TransactionUITest, TheCharacterFilterTakesOutWhatWasJustTyped) {
    struct Case {
        const char* what;
        // As the cases show, type 2 keeps digits only, type 5 also lets a point through, and type
        // 0 filters nothing.
        int32_t inputType;
        const char* before;  // the text with the typed text in it
        int32_t caret;       // just after the typed text
        const char* typed;
        const char* after;
    };
    // The typed text is what ends at the caret. In "1122" with caret 3 that is the middle "12"; it
    // is removed although it is all digits, because more than one character came at once, leaving
    // "12". In the last case the character before the caret is "3" and not "x", so nothing may be
    // taken out.
    const Case cases[] = {
        {"a letter at the end", 2, "12a", 3, "a", "12"},
        {"a letter in the middle", 2, "1a23", 2, "a", "123"},
        {"a paste of digits", 2, "1122", 3, "12", "12"},
        {"a digit", 2, "125", 3, "5", "125"},
        {"a point in a price", 5, "12.", 3, ".", "12."},
        {"a point in a quantity", 2, "1.2", 2, ".", "12"},
        {"a comma in a price", 5, "1,2", 2, ",", "12"},
        {"any text without a type", 0, "ab", 2, "b", "ab"},
        {"a refused insertion (text unchanged)", 2, "123", 3, "x", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A bare edit is enough: the filter is static and looks only at the edit's type, text and
        // caret.
        VCEdit edit;
        edit.inputType = c.inputType;
        edit.text = c.before;
        edit.caret = c.caret;
        TransactionUI::FilterTyped(edit, c.typed);
        EXPECT_EQ(edit.text, c.after);
    }
}

TEST_F(TransactionUITest, EachStepOfTheChainAsksTheNextOnItsSuccessAndAFailedStepEndsIt) {
    struct Case {
        const char* code;
        int32_t reply;
        int32_t status;
        float TransactionUI::*next;  // the countdown a success arms; null for the last step
    };
    // Success is listed for the first two steps and failure for all three, with different nonzero
    // statuses, as any of them must stop the chain.
    const Case cases[] = {{"TBO_O_07", GameCenter::kMsgTboInventory, 0, &TransactionUI::positionsCountdown},
                          {"TBO_O_08", GameCenter::kMsgTboPositions, 0, &TransactionUI::ordersCountdown},
                          {"TBO_O_07", GameCenter::kMsgTboInventory, 500, nullptr},
                          {"TBO_O_08", GameCenter::kMsgTboPositions, 912, nullptr},
                          {"TBO_O_10", GameCenter::kMsgTradeAccountState, 1000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.status));
        Open("2330", 0, -1.0f);
        // Opening arms only the pause before the first request; nothing has been asked yet.
        EXPECT_FLOAT_EQ(screen->inventoryCountdown, TransactionUI::kChainStep);
        // Finds the countdown that sends the request this case answers, which is the one before
        // the countdown in next.
        float TransactionUI::*step =
            c.reply == GameCenter::kMsgTboInventory   ? &TransactionUI::inventoryCountdown
            : c.reply == GameCenter::kMsgTboPositions ? &TransactionUI::positionsCountdown
                                                      : &TransactionUI::ordersCountdown;
        // Opening armed the first step. It is switched off so that the step under test is the only
        // one to send, and the request count below is exactly one.
        screen->inventoryCountdown = 0.0f;
        connection.Clear();
        RunOut(screen->*step);
        ASSERT_EQ(connection.urls.size(), 1u);
        ASSERT_TRUE(connection.AnswerCode(c.code, c.reply, c.status));
        if (c.next)
            EXPECT_FLOAT_EQ(screen->*(c.next), c.status == 0 ? TransactionUI::kChainStep : 0.0f);
        // The account topic is taken only after a good account state, which none of these cases
        // reaches.
        EXPECT_TRUE(screen->accountTopic.empty());
        // A failed step is not asked again by itself: the next show starts the chain again.
        center.UpdateKeptSets(600.0f);
        // Ten minutes on, the count is still one, so the data centre doesn't repeat the step
        // either.
        EXPECT_EQ(connection.urls.size(), 1u);
        EXPECT_EQ(ShownText(), "");
        screen->Close();
        host.manager->Update(0.0f);
    }
}

// Shown without a trade token, the orders' account state is refused: the data centre asks for the token and
// then for the orders again, and the pool and positions are not asked twice, so the opener's price stays.
TEST_F(TransactionUITest, ARefusedAccountStateAsksForTheOrdersAgainOnceTheTokenIsHeld) {
    AddPool("2330", "台積電", 3000, 1800000.0, 600.0);
    // Emptied before opening, so the whole chain runs without the trade token.
    center.tessivoToken.clear();
    Open("2330", 0, 612.0f);
    // Run step by step instead of through FinishChain, because the test counts below how often
    // each of these requests was sent.
    RunOut(screen->inventoryCountdown);
    ASSERT_TRUE(connection.AnswerCode("TBO_O_07", GameCenter::kMsgTboInventory, 0));
    RunOut(screen->positionsCountdown);
    ASSERT_TRUE(connection.AnswerCode("TBO_O_08", GameCenter::kMsgTboPositions, 0));
    RunOut(screen->ordersCountdown);
    // The refusal, 401, leads to one token request and leaves the account topic untaken.
    ASSERT_TRUE(connection.AnswerCode("TBO_O_10", GameCenter::kMsgTradeAccountState, 401));
    EXPECT_TRUE(screen->accountTopic.empty());
    EXPECT_EQ(connection.Count("trade/auth"), 1);
    EXPECT_TRUE(center.roleTokenPending.tessivo);

    // The token's reply.
    center.tessivoToken = "token";
    // The token reply is played by hand: the token is set, the pending mark is cleared, and the
    // next kept-set update sees both.
    center.roleTokenPending.tessivo = false;
    center.UpdateKeptSets(0.01f);
    // The connection was not cleared, so its bodies cover the whole test: one request each means
    // that the pool and positions were not asked again after the token.
    for (const char* code : {"TBO_O_07", "TBO_O_08"}) {
        int sent = 0;
        for (const std::string& body : connection.bodies)
            sent += body.find(code) != std::string::npos ? 1 : 0;
        EXPECT_EQ(sent, 1) << code;
    }
    // The first good account state of this test. The refused one did not use up the preset, so 612
    // is applied now.
    FinishChain();
    EXPECT_EQ(screen->accountTopic, "/topic/account.9A95-0012345");
    EXPECT_EQ(screen->priceEdit->text, "612.00");
    EXPECT_EQ(screen->priceType, "L");
    EXPECT_FALSE(screen->holdingRows.empty());
}

TEST_F(TransactionUITest, TwoAccountMessagesInOneFrameAreBothApplied) {
    AddPool("2330", "台積電", 0, 0.0, 600.0);
    Open("2330", 0, -1.0f);
    FinishChain();
    EXPECT_EQ(screen->accountTopic, "/topic/account.9A95-0012345");
    // A request record for each message, matched by req, so that both can be applied.
    for (const char* req : {"q1", "q2"}) {
        RefPtr<GameCenter::RequestCheck> check = MakeRef<GameCenter::RequestCheck>();
        check->req = req;
        center.requestCheckList.Add(check);
    }
    FakeFeeds::bodies = {
        R"({"fn":"RN","req":"q1","oid":"o1","sym":"2330","bs":"B","ot":"L","qty":"2","px":"600"})",
        R"({"fn":"RN","req":"q2","oid":"o2","sym":"2330","bs":"B","ot":"L","qty":"3","px":"601"})",
    };
    // While an order waits for its reply the events wait too.
    screen->orderPending = true;
    // The frame still takes the messages off the feed, but they stay in accountMessages and make
    // no row.
    host.manager->Update(0.016f);
    EXPECT_TRUE(screen->orderRows.empty());
    EXPECT_EQ(screen->accountMessages.size(), 2u);
    screen->orderPending = false;
    host.manager->Update(0.016f);
    ASSERT_EQ(screen->orderRows.size(), 2u);
    // Rows follow the order of arrival: o1 with 2 units, then o2 with 3.
    EXPECT_EQ(screen->orderRows[0]->quantity, 2);
    EXPECT_EQ(screen->orderRows[1]->quantity, 3);
    EXPECT_TRUE(screen->accountMessages.empty());
}

TEST_F(TransactionUITest, AStockChangeGivesUpTheOldStocksTicketFeeds) {
    // Only this stock has shares and therefore a holding row; the other two are in the pool to be
    // selected.
    AddPool("2330", "台積電", 1000, 600000.0, 600.0);
    AddPool("2317", "鴻海", 0, 0.0, 100.0);
    AddPool("2303", "聯電", 0, 0.0, 50.0);
    Open("2317", 0, -1.0f);
    FinishChain();
    // Subscriptions are made on a frame, not by the selection itself, which is why updates stand
    // between the steps of this test.
    host.manager->Update(0.016f);
    EXPECT_EQ(screen->quoteSubId, "sub-2317");
    EXPECT_EQ(screen->depthSubId, "sub-2317");
    screen->SelectStock("2303");
    // Checked before the next frame: the old stock is given up during the selection, depth first
    // and then quote.
    EXPECT_EQ(FakeFeeds::unsubscribed, (std::vector<std::string>{"depth 2317", "quote 2317"}));
    EXPECT_TRUE(screen->quoteSubId.empty());
    host.manager->Update(0.016f);
    EXPECT_EQ(screen->quoteSubId, "sub-2303");
    // A stock a holding row still shows keeps its quote.
    FakeFeeds::unsubscribed.clear();
    screen->SelectStock("2330");
    host.manager->Update(0.016f);
    screen->SelectStock("2317");
    // "quote 2330" is absent because the holding row still needs it. The depth belongs to the
    // ticket alone and goes.
    EXPECT_EQ(FakeFeeds::unsubscribed, (std::vector<std::string>{"depth 2303", "quote 2303", "depth 2330"}));
}

// A quote reaches, on the screen's next frame, the ticket and the table rows of its own stock and nothing
// else: the holding of 2330 moves with 2330's quotes, the 2317 ticket with 2317's, and the holdings' totals
// follow the holding.
TEST_F(TransactionUITest, AQuoteReachesOnlyTheTicketAndTheRowsOfItsStock) {
    // The registry is shared by the whole process, so it is cleared both before and after the
    // test.
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    registry.Clear();
    AddPool("2330", "台積電", 1000, 600000.0, 600.0);
    AddPool("2317", "鴻海", 0, 0.0, 100.0);
    Open("2317", 0, -1.0f);
    FinishChain();
    host.manager->Update(0.016f);
    ASSERT_EQ(screen->holdingRows.size(), 1u);
    const trading::HoldingRow& holding = *screen->holdingRows[0];
    // The row and the ticket must be subscribed to different stocks, or the cases below could not
    // tell them apart.
    ASSERT_EQ(holding.subId, "sub-2330");
    ASSERT_EQ(screen->quoteSubId, "sub-2317");
    // Changes the stored record under the registry's lock but announces nothing. The last price is
    // the first field of match.
    const auto setLast = [&](const char* symbol, const char* price) {
        RefPtr<LumeriStock> record = registry.GetOrCreate(symbol);
        RefMutexLock lock(registry.Mutex());
        record->match = std::string(price) + ",5,900,0,20261209095900,0,0";
        record->bullBearRefPx = "700,50,100";
    };
    setLast("2330", "650.00");
    setLast("2317", "101.50");
    const double holdingBefore = holding.price;
    const float ticketBefore = screen->lastPrice;
    // If the shown prices already equalled the new ones, the cases below would pass without a
    // quote being applied.
    ASSERT_NE(holdingBefore, 650.0);
    ASSERT_NE(ticketBefore, 101.5f);
    struct Case {
        const char* symbol;
        double holdingPrice;
        float ticketLast;
    };
    // The cases build on each other: the unknown 9999 changes nothing, 2330 moves the holding
    // alone, and its 650 must still stand when 2317 moves the ticket.
    const Case cases[] = {
        {"9999", holdingBefore, ticketBefore},
        {"2330", 650.0, ticketBefore},
        {"2317", 650.0, 101.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The empty body carries no values. It only announces the symbol, and the prices come from
        // the records written above.
        registry.HandleMessage(std::string("sub-") + c.symbol, std::string("/topic/quote.") + c.symbol, "{}");
        host.manager->Update(0.016f);
        EXPECT_DOUBLE_EQ(holding.price, c.holdingPrice);
        // 1000 shares at 650 give a total value of 650,000; the total must move with the row in
        // the same frame.
        EXPECT_DOUBLE_EQ(screen->totals.value, 1000.0 * c.holdingPrice);
        EXPECT_FLOAT_EQ(screen->lastPrice, c.ticketLast);
    }
    registry.Clear();
}

TEST_F(TransactionUITest, AHoldingTapPreparesASellButADragDoesNot) {
    AddPool("2330", "台積電", 2000, 1000000.0, 612.5);
    AddPool("2317", "鴻海", 0, 0.0, 100.0);
    Open("2317", 0, -1.0f);
    FinishChain();
    ASSERT_EQ(screen->holdingRows.size(), 1u);
    const trading::HoldingRow& row = *screen->holdingRows[0];
    // The middle of the row, kept as a plain number because the row itself may be replaced later
    // in the test.
    const int32_t y = row.top + row.height / 2;
    struct Case {
        const char* what;
        int32_t drag;
        bool sells;
    };
    // The drag must come first: the tap switches the ticket to 2330, and the drag expects it still
    // on 2317.
    const Case cases[] = {{"a drag", 60, false}, {"a tap", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table springs back from the previous drag first.
        for (int i = 0; i < 100; ++i)
            host.manager->Update(0.05f);
        // The press position is fixed, so the table must be back at the top for it to hit the same
        // row.
        ASSERT_EQ(screen->scrollBar0->position, 0);
        screen->HoldingPress(40, y);
        screen->GetHoldingScroll()->TouchMove(40, y + c.drag);
        // The drag is released where it was pressed. Comparing press and release alone would take
        // it for a tap, so the movement of 60 in between must count; a movement of 3 is still a
        // tap.
        screen->HoldingRelease(40, y + (c.sells ? c.drag : 0));
        EXPECT_EQ(screen->stockCode, c.sells ? "2330" : "2317");
        EXPECT_EQ(screen->side, c.sells ? 1 : 0);
        // A tap fills in the holding's price, 612.5 shown as "612.50", and turns the ticket to
        // sell.
        EXPECT_EQ(screen->priceEdit->text, c.sells ? "612.50" : "");
        EXPECT_EQ(screen->pressedHolding, nullptr);
    }
    // A rebuild between press and release leaves no pointer to an old row.
    screen->HoldingPress(40, y);
    // Rebuilding replaces the rows, so a kept pointer would refer to one that no longer belongs to
    // the table.
    screen->BuildHoldingRows();
    EXPECT_EQ(screen->pressedHolding, nullptr);
}

TEST_F(TransactionUITest, TheEditDialogsModesFollowTheOrder) {
    PopupSlot<TransactionEditUI> slot(nullptr);
    TransactionEditUI* dialog = slot.Get();
    ASSERT_NE(dialog, nullptr);
    // Hides the dialog, sets the order and shows it again, so each case starts from a fresh
    // showing although all share one dialog. Limits of 0 stand for an order without a quote.
    const auto open = [&](int32_t quantity, int32_t filled, double price, const char* ot, bool cancellable,
                          double limitUp = 0.0, double limitDown = 0.0) {
        trading::OrderRow row;
        row.oid = "o1";
        row.symbol = "2330";
        row.stockName = "台積電";
        row.ot = ot;
        row.quantity = quantity;
        row.filled = filled;
        row.price = price;
        row.cancellable = cancellable;
        row.limitUp = limitUp;
        row.limitDown = limitDown;
        dialog->SetVisible(false);
        dialog->SetOrder(row);
        dialog->SetVisible(true);
    };

    // Taking units off stops one short of the whole order, or at what is left open.
    struct QuantityCase {
        int32_t quantity, filled, most;
    };
    // An untouched order of 5 allows 4 to be taken off, since removing all of it is the delete
    // mode's work. With 2 filled, all 3 open units may go.
    for (const QuantityCase& c : {QuantityCase{5, 0, 4}, QuantityCase{5, 2, 3}}) {
        SCOPED_TRACE(c.filled);
        open(c.quantity, c.filled, 600.0, "L", c.filled == 0);
        EXPECT_EQ(dialog->GetMode(), 0);
        EXPECT_EQ(dialog->numEdit->text, "0");
        // A change of 0 is no change, so OK stays off until the first step.
        EXPECT_FALSE(dialog->okButton->enabled);
        // Eight steps go past both ceilings, so the result shows the stop and not merely the
        // number of steps.
        for (int i = 0; i < 8; ++i)
            dialog->StepUp(nullptr);
        EXPECT_EQ(dialog->changeQuantity, c.most);
        EXPECT_TRUE(dialog->okButton->enabled);
    }

    // A new price steps by the band's tick and comes back to the order price exactly.
    struct PriceCase {
        double price;
        const char* down;
        const char* up;
    };
    // Both prices lie on a band edge, where the tick differs by direction: from 50 it is 0.05 down
    // and 0.10 up, from 10 it is 0.01 down and 0.05 up.
    for (const PriceCase& c : {PriceCase{50.0, "49.95", "50.10"}, PriceCase{10.0, "9.99", "10.05"}}) {
        SCOPED_TRACE(c.price);
        open(5, 0, c.price, "L", true);
        dialog->SelectMode(dialog->modeButtons[1]);
        dialog->StepDown(nullptr);
        EXPECT_EQ(dialog->priceEdit->text, c.down);
        EXPECT_TRUE(dialog->okButton->enabled);
        dialog->StepUp(nullptr);
        // Stepping up from 49.95 must use the lower band's 0.05 and land on 50 exactly. A rounding
        // remainder would count as a new price and leave OK on.
        EXPECT_DOUBLE_EQ(dialog->NewPrice(), c.price);
        EXPECT_FALSE(dialog->okButton->enabled);
        dialog->StepUp(nullptr);
        EXPECT_EQ(dialog->priceEdit->text, c.up);
    }

    // Without a quote neither limit preset gives an order at price 0; with one the limit-up does.
    struct PresetCase {
        double limitUp;
        bool bullEnables;
    };
    // The lower limit is 0 in both cases, so the bear preset never enables OK; the bull preset
    // does so only with the limit of 660.
    for (const PresetCase& c : {PresetCase{0.0, false}, PresetCase{660.0, true}}) {
        SCOPED_TRACE(c.limitUp);
        open(5, 0, 600.0, "L", true, c.limitUp, 0.0);
        dialog->SelectMode(dialog->modeButtons[1]);
        dialog->OnPreset(dialog->bearButton);
        EXPECT_FALSE(dialog->okButton->enabled);
        dialog->OnPreset(dialog->bullButton);
        EXPECT_EQ(dialog->okButton->enabled, c.bullEnables);
    }

    // The modes a market order and a partly filled limit order offer.
    struct ModeCase {
        const char* ot;
        bool cancellable;
        // In the order of the mode buttons: quantity, price, delete. A market order has no price
        // to change, and an order that is not cancellable can't be deleted.
        bool shown[3];
    };
    for (const ModeCase& c :
         {ModeCase{"M", true, {true, false, true}}, ModeCase{"M", false, {true, false, false}},
          ModeCase{"L", false, {true, true, false}}, ModeCase{"L", true, {true, true, true}}}) {
        SCOPED_TRACE(std::string(c.ot) + (c.cancellable ? " open" : " partly filled"));
        open(5, c.cancellable ? 0 : 1, 600.0, c.ot, c.cancellable);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog->modeButtons[i]->visible, c.shown[i]) << i;
    }

    // Deleting is ready at once and carries the whole quantity; OK with no change sends nothing.
    open(5, 0, 600.0, "L", true);
    dialog->SelectMode(dialog->modeButtons[2]);
    EXPECT_TRUE(dialog->okButton->enabled);
    dialog->OnOk(nullptr);
    EXPECT_EQ(dialog->GetResult(), kResultOk);
    // Deleting needs no steps, as the whole quantity of 5 is filled in for the caller.
    EXPECT_EQ(dialog->changeQuantity, 5);
    open(5, 0, 600.0, "L", true);
    dialog->OnOk(nullptr);
    // The dialog opens in the quantity mode with 0 taken off, so OK ends as a cancel and the
    // caller has nothing to send.
    EXPECT_EQ(dialog->GetResult(), kResultCancel);
}

TEST_F(TransactionUITest, TheCancelDialogKeepsTheShownOrderAndEscapeCancelsOnlyWhileShown) {
    PopupSlot<TransactionDeleteUI> slot(nullptr);
    TransactionDeleteUI* dialog = slot.Get();
    ASSERT_NE(dialog, nullptr);
    trading::OrderRow row;
    row.oid = "o9";
    row.side = 1;
    row.symbol = "2330";
    row.stockName = "台積電";
    // A market order has price 0, so the dialog must show a text for the price and a dash for the
    // amount instead of zeros.
    row.ot = "M";
    row.quantity = 2;
    row.price = 0.0;
    dialog->SetOrder(row);
    const std::vector<std::string>& items = dialog->contentList->items;
    EXPECT_EQ(items[3], "2330 台積電");
    // 2 units of 1000 shares each.
    EXPECT_EQ(items[5], "2,000");
    EXPECT_EQ(items[7], Text(147));
    EXPECT_EQ(items[9], "-");
    EXPECT_EQ(items[0], "帳號");  // captions stay the layout's

    UIMessage escape;
    escape.id = kMsgBack;
    bool handled = false;
    // Sent while the dialog is still hidden: it must leave the key unhandled, so that whatever is
    // really on screen can take it.
    dialog->OnMessage(escape, &handled);
    EXPECT_FALSE(handled);
    dialog->SetVisible(true);
    dialog->OnMessage(escape, &handled);
    // Once shown, the same message is handled, gives the cancel result and hides the dialog.
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog->GetResult(), kResultCancel);
    EXPECT_FALSE(dialog->IsVisible());
}

}  // namespace
