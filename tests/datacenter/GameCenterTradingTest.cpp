// Simulated trading: the record readers, the account-state reader's matching and fill rules on hand-made
// replies, and the whole order round against the service simulator's back office and trade service.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "datacenter/MemberServiceFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"

using replytest::ChildText;
using replytest::MemberServiceFixture;
using replytest::Status;

namespace {

DataNode Parse(const std::string& json) {
    DataNode node;
    EXPECT_TRUE(JsonDoc(&node).Parse(json)) << json;
    return node;
}

TEST(TradingRecordsTest, PendingIsTrueForAnythingButFalse) {
    struct Case {
        const char* item;
        bool pending;
    };
    const Case cases[] = {
        {R"({"pending":"false"})", false}, {R"({"pending":"False"})", true}, {R"({"pending":"0"})", true},
        {R"({"pending":""})", true},       {R"({"pending":"true"})", true},  {R"({"req":"Q1"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        DataNode item = Parse(c.item);
        GameCenter::Requests request;
        request.Read(item);
        EXPECT_EQ(request.pending, c.pending);
    }
}

TEST(TradingRecordsTest, HoldingsReadSeparatedAmountsAndKeepTheirMarket) {
    DataNode pool = Parse(R"({"stock_code":"6488","stock_name":"環球晶","market_type":"2","amt":"9"})");
    GameCenter::InventoryData holding;
    holding.ReadPoolItem(pool);
    EXPECT_TRUE(holding.inPool);
    EXPECT_EQ(holding.market_type, 2);
    EXPECT_EQ(holding.amt, 0);  // not a pool key

    DataNode position =
        Parse(R"({"stock_code":"6488","market_type":"1","amt":"1,500","amt_cost":"1,234,567.25",
        "ur_profit":"-12,345","avg_cost":"445.5","chg":"-7.5","emptied":"1"})");
    holding.Read(position);
    EXPECT_EQ(holding.market_type, 2);  // the positions reply does not move a holding between markets
    EXPECT_EQ(holding.amt, 1500);
    EXPECT_DOUBLE_EQ(holding.amt_cost, 1234567.25);
    EXPECT_DOUBLE_EQ(holding.ur_profit, -12345.0);
    EXPECT_DOUBLE_EQ(holding.avg_cost, 445.5);
    EXPECT_FLOAT_EQ(holding.chg, -7.5f);
    EXPECT_EQ(holding.emptied, 1);
    EXPECT_TRUE(holding.inPool);
}

TEST(TradingRecordsTest, OrderReadAppendsAndReplaceDoesNot) {
    DataNode item = Parse(R"({"oid":"O1","requests":[{"req":"Q1","fn":"N"},{"req":"Q2","err":"refused"}],
        "orderFills":[{"qty":"2","px":"10"}]})");
    GameCenter::OrderData order;
    order.Read(item);
    order.Read(item);
    EXPECT_EQ(order.requests.Size(), 2u);  // the refused request is never kept
    EXPECT_EQ(order.orderFills.Size(), 2u);
    order.Replace(item);
    EXPECT_EQ(order.requests.Size(), 1u);
    EXPECT_EQ(order.orderFills.Size(), 1u);
    EXPECT_EQ(order.requests.At(0)->req, "Q1");
}

TEST(TradingRecordsTest, OrderPriceHasTwoDecimalsWhateverTheLocale) {
    testsupport::ScopedBuiltLocale german("de_DE", "UTF-8", LC_ALL);
    if (!german.Active())
        GTEST_SKIP() << "localedef could not build de_DE";
    struct Case {
        float px;
        const char* text;
    };
    for (Case c : {Case{1010.0f, "1010.00"}, Case{182.5f, "182.50"}, Case{0.05f, "0.05"},
                   Case{88.6f, "88.60"}, Case{123.456f, "123.46"}}) {
        EXPECT_EQ(GameCenter::FormatOrderPrice(c.px), c.text);
    }
}

// The account-state reader on hand-made replies.
class TradeAccountStateTest : public ::testing::Test {
protected:
    void AddKnownRequest(const char* json) {
        DataNode item = Parse(json);
        RefPtr<GameCenter::Requests> request = MakeRef<GameCenter::Requests>();
        request->Read(item);
        center.requestList.Add(request);
    }
    void AddHolding(const char* code) {
        RefPtr<GameCenter::InventoryData> holding = MakeRef<GameCenter::InventoryData>();
        holding->stock_code = code;
        center.inventoryList.Add(holding);
    }
    void Deliver(const std::string& body) {
        RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("https://127.0.0.1/trade/api/state/account", 0, false, false));
        replytest::SetReply(request.Get(), HTTPRequest::kStateCompleted, 200, body);
        GameCenter::OnTradeAccountStateReply(request.Get());
    }

    GameCenter center{nullptr};
};

TEST_F(TradeAccountStateTest, MatchesRequestsAndCountsFillsOnce) {
    AddKnownRequest(R"({"req":"Q1","fn":"N","px":"101"})");
    AddKnownRequest(R"({"req":"Q2","fn":"R","act":"P","px":"99","qty":"7"})");
    AddKnownRequest(R"({"req":"Q3","fn":"N","px":"10"})");
    AddKnownRequest(R"({"req":"Q4","fn":"R","act":"Q","px":"55","qty":"3"})");
    AddKnownRequest(R"({"req":"Q6","fn":"N","px":"20"})");
    AddHolding("2330");
    AddHolding("2317");
    const std::string reply = R"({"data":[
        {"oid":"O1","requests":[{"req":"Q1","fn":"N","px":"100","qty":"5","sym":"2330","bs":"B"},
                                {"req":"Q2","fn":"R","px":"100","qty":"5","sym":"2330","bs":"B"}],
         "orderFills":[{"qty":"2","px":"10"},{"qty":"3","px":"10"}]},
        {"oid":"O2","requests":[{"req":"Q5","fn":"N","sym":"2317","bs":"S"},{"req":"Q6","fn":"N","sym":"2317"}],
         "orderFills":[{"qty":"1","px":"1"}]},
        {"oid":"O3","requests":[{"req":"Q3","fn":"N","px":"11","qty":"9","sym":"2317","bs":"S"},
                                {"req":"Q4","fn":"R","px":"11","qty":"9","sym":"2317","bs":"S"}],
         "orderFills":[{"qty":"2","px":"10"},{"qty":"3","px":"10"}]},
        {"oid":"O4","requests":[],"orderFills":[]}]})";
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        Deliver(reply);
        // O2's first request is unknown, so the order goes although its second is known; O4 has none.
        ASSERT_EQ(center.orderList.Size(), 2u);
        RefPtr<GameCenter::OrderData> buy = center.orderList.At(0);
        RefPtr<GameCenter::OrderData> sell = center.orderList.At(1);
        EXPECT_EQ(buy->oid, "O1");
        EXPECT_EQ(sell->oid, "O3");
        EXPECT_DOUBLE_EQ(buy->requests.At(0)->px, 101.0);  // a new order takes the listed price
        EXPECT_EQ(buy->requests.At(1)->act, "P");          // a price change takes the price, keeps the lots
        EXPECT_DOUBLE_EQ(buy->requests.At(1)->px, 99.0);
        EXPECT_EQ(buy->requests.At(1)->qty, 5);
        EXPECT_EQ(sell->requests.At(1)->act, "Q");  // a lot change takes the lots, keeps the price
        EXPECT_DOUBLE_EQ(sell->requests.At(1)->px, 11.0);
        EXPECT_EQ(sell->requests.At(1)->qty, 3);
        // Fills of 2 and 3 lots at 10, whatever the number of refreshes.
        RefPtr<GameCenter::InventoryData> bought = center.inventoryList.Find("2330");
        RefPtr<GameCenter::InventoryData> sold = center.inventoryList.Find("2317");
        EXPECT_EQ(bought->filledShares, 5000);
        EXPECT_DOUBLE_EQ(bought->filledAmount, 50000.0);
        EXPECT_EQ(sold->filledShares, -5000);
        EXPECT_DOUBLE_EQ(sold->filledAmount, -50000.0);
    }

    // A failed reply leaves the orders and the fills.
    RefPtr<HTTPRequest> failed = RefPtr<HTTPRequest>::Adopt(
        new HTTPRequest("https://127.0.0.1/trade/api/state/account", 0, false, false));
    replytest::SetReply(failed.Get(), HTTPRequest::kStateCompleted, 200, "<html>");
    GameCenter::OnTradeAccountStateReply(failed.Get());
    EXPECT_EQ(center.orderList.Size(), 2u);
    EXPECT_EQ(center.inventoryList.Find("2330")->filledShares, 5000);
}

class GameCenterTradingTest : public MemberServiceFixture {
protected:
    void Place(const std::string& fn, const std::string& bs, const std::string& code, float px, int32_t qty,
               const std::string& oid = "") {
        window.messages.clear();
        ASSERT_TRUE(center.RequestTboPlaceOrder(fn, bs, "tse", "L", code, px, qty, "R", 0, oid, false,
                                                "TransactionOrderUI"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTboPlaceOrder));
    }
    void RefreshOrders() {
        window.messages.clear();
        ASSERT_TRUE(center.RequestTboRequests(false, "TransactionUI"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTradeAccountState));
    }
    // A failure switch of the trade service alone. Its token call and the data token's are both "auth", and
    // the data centre's tick asks for the data token on its own schedule, so a rule on the route alone could
    // go to that call instead.
    void AddTradeServiceRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + "trade/\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    void Token() {
        window.messages.clear();
        ASSERT_TRUE(center.RequestTessivoToken(false, ""));
        EXPECT_FALSE(center.RequestTessivoToken(false, ""));  // one at a time
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTessivoToken));
        ASSERT_EQ(Status(Message(GameCenter::kMsgTessivoToken)), 0);
        ASSERT_FALSE(center.tessivoToken.empty());
        EXPECT_FALSE(center.roleTokenPending.tessivo);
    }
};

TEST_F(GameCenterTradingTest, AnOrderRoundEndToEnd) {
    EXPECT_FALSE(center.RequestTradeAccountState(false, ""));  // no trade token yet
    EXPECT_FALSE(center.RequestTboInventory(false, ""));       // nobody signed in
    SignIn();
    Token();

    ASSERT_TRUE(center.RequestTboInventory(false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTboInventory));
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboInventory)), 0);
    ASSERT_EQ(center.inventoryList.Size(), 6u);
    EXPECT_TRUE(center.inventoryList.Find("6488")->inPool);
    EXPECT_EQ(center.inventoryList.Find("6488")->market_type, 2);

    ASSERT_TRUE(center.RequestTboPositions(false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTboPositions));
    RefPtr<GameCenter::InventoryData> tsmc = center.inventoryList.Find("2330");
    EXPECT_EQ(tsmc->amt, 2000);  // the shares of 2 lots, sent as "2,000"
    EXPECT_DOUBLE_EQ(tsmc->avg_cost, 950.0);
    EXPECT_DOUBLE_EQ(tsmc->amt_cost, 1900000.0);
    EXPECT_EQ(tsmc->market_type, 1);

    Place("N", "B", "2330", 1010.0f, 1);  // crosses 1005: filled at once
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboPlaceOrder)), 0);
    Place("N", "S", "2317", 200.0f, 2);   // above 182.5: waits
    Place("N", "B", "2330", 1000.0f, 0);  // refused: no lots
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboPlaceOrder)), 1000);
    ASSERT_EQ(center.requestCheckList.Size(), 2u);
    EXPECT_DOUBLE_EQ(center.requestCheckList.At(0)->px, 1010.0);
    EXPECT_EQ(center.requestCheckList.At(0)->qty, 1);
    std::vector<DataNode> placed = Logged("TBO_O_09");
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(ParamNames(placed[0]),
              (std::vector<std::string>{"memberToken", "fn", "bs", "ex", "ot", "stock_code", "px", "qty",
                                        "tif", "tot", "oid", "checksum"}));
    EXPECT_EQ(ParamValue(placed[0], "px"), "1010.00");
    EXPECT_EQ(ChildText(placed[0], "checksumOk"), "true");

    RefreshOrders();
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeAccountState)), 0);
    EXPECT_EQ(center.requestList.Size(), 2u);  // the refused request is not kept
    ASSERT_EQ(center.orderList.Size(), 2u);
    RefPtr<GameCenter::OrderData> sell = center.orderList.At(1);
    ASSERT_EQ(sell->requests.Size(), 1u);
    EXPECT_TRUE(sell->requests.At(0)->pending);
    EXPECT_EQ(tsmc->filledShares, 1000);
    EXPECT_DOUBLE_EQ(tsmc->filledAmount, 1005000.0);

    // The waiting sell order's price comes down to 180, below 182.5: it fills.
    Place("R", "S", "2317", 180.0f, 2, sell->oid);
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboPlaceOrder)), 0);
    for (int refresh = 0; refresh < 2; ++refresh) {
        RefreshOrders();
        RefPtr<GameCenter::InventoryData> honhai = center.inventoryList.Find("2317");
        EXPECT_EQ(honhai->filledShares, -2000) << refresh;
        EXPECT_DOUBLE_EQ(honhai->filledAmount, -365000.0);
        EXPECT_EQ(tsmc->filledShares, 1000);
    }
    sell = center.orderList.At(1);
    ASSERT_EQ(sell->requests.Size(), 2u);
    EXPECT_EQ(sell->requests.At(1)->act, "P");
    EXPECT_DOUBLE_EQ(sell->requests.At(1)->px, 180.0);

    // The order's own state replaces its requests and fills instead of adding them again.
    window.messages.clear();
    ASSERT_TRUE(center.RequestTradeOrderState(sell->oid, false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTradeOrderState));
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeOrderState)), 0);
    EXPECT_EQ(sell->requests.Size(), 2u);
    EXPECT_EQ(sell->orderFills.Size(), 1u);
    EXPECT_EQ(center.inventoryList.Find("2317")->filledShares, -2000);

    ASSERT_TRUE(center.RequestTradeRequestState(sell->requests.At(1)->req, false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTradeRequestState));
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeRequestState)), 0);

    // Values are escaped into the bodies: the service reads the JSON and finds no such order (404, where a
    // broken body would be 400).
    window.messages.clear();
    ASSERT_TRUE(center.RequestTradeOrderState("O\"1\\", false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTradeOrderState));
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeOrderState)), 404);
}

TEST_F(GameCenterTradingTest, ARequestAnsweredTwiceIsOneAcknowledgement) {
    SignIn();
    AddRule(R"("txid":"TBO_O_09","times":2,"override":{"req":"Q-SAME"})");
    Place("N", "B", "2330", 1000.0f, 1);
    Place("N", "B", "2330", 990.0f, 3);
    ASSERT_EQ(center.requestCheckList.Size(), 1u);
    EXPECT_DOUBLE_EQ(center.requestCheckList.At(0)->px, 990.0);  // the latest answer's order
    EXPECT_EQ(center.requestCheckList.At(0)->qty, 3);
}

TEST_F(GameCenterTradingTest, FailuresAreReported) {
    SignIn();
    // A failed order: reported, and no acknowledgement.
    AddRule(R"("txid":"TBO_O_09","times":1,"status":503)");
    Place("N", "B", "2330", 1010.0f, 1);
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboPlaceOrder)), 9038);
    // A reply that names no request is no acknowledgement either.
    AddRule(R"("txid":"TBO_O_09","times":1,"result":"0")");
    Place("N", "B", "2330", 1010.0f, 1);
    EXPECT_EQ(Status(Message(GameCenter::kMsgTboPlaceOrder)), 9037);
    EXPECT_EQ(center.requestCheckList.Size(), 0u);

    // A failed transaction list reaches the screens waiting for the account state.
    AddRule(R"("txid":"TBO_O_10","times":1,"result":"1000","message":"busy")");
    RefreshOrders();
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeAccountState)), 1000);
    // Without a trade token the chain cannot go on, and says so.
    RefreshOrders();
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeAccountState)), 401);

    Token();
    AddRule(R"("route":"api/state/account","times":1,"status":500)");
    RefreshOrders();
    EXPECT_EQ(Status(Message(GameCenter::kMsgTradeAccountState)), 500);

    // A token reply without a token is a failure; the flag clears either way.
    window.messages.clear();
    const std::string token = center.tessivoToken;
    AddTradeServiceRule(R"("route":"auth","times":1,"override":{"token":null})");
    ASSERT_TRUE(center.RequestTessivoToken(false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTessivoToken));
    EXPECT_EQ(Status(Message(GameCenter::kMsgTessivoToken)), 9045);
    EXPECT_EQ(center.tessivoToken, token);
    EXPECT_FALSE(center.roleTokenPending.tessivo);
}

// The trading window's orders as a kept set: the account state at their end goes under the trade token, which
// the data centre asks for when there is none, renews when it has expired and drops when the back office says
// the trading session has ended. Sign-out releases the set.
TEST_F(GameCenterTradingTest, KeptOrdersRenewTheTradeTokenAndAskAgain) {
    SignIn();
    int sends = 0;
    int changes = 0;
    std::vector<int32_t> failures;
    KeptData orders;
    orders.name = "orders";
    orders.owner = this;
    orders.message = GameCenter::kMsgTradeAccountState;
    orders.token = KeptToken::kTessivo;
    orders.send = [&](GameCenter& c, const std::string& tag) {
        const bool sent = c.RequestTboRequests(false, tag);
        sends += sent ? 1 : 0;
        return sent;
    };
    orders.firstDelay = KeptSets::kOnDemand;
    orders.retryDelay = KeptSets::kOnDemand;
    orders.changed = [&] { ++changes; };
    orders.failed = [&](int32_t status) { failures.push_back(status); };
    const KeepId id = center.Keep(orders);

    // No trade token yet: the first account state cannot go; the token comes and the orders are asked again.
    ASSERT_TRUE(center.tessivoToken.empty());
    ASSERT_TRUE(center.AskNow(id));
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }));
    EXPECT_EQ(sends, 2);
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(center.tessivoToken.empty());

    // An expired token: renewed once, then the orders again.
    const std::string expired = center.tessivoToken;
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"trade"})");
    ASSERT_TRUE(center.AskNow(id));
    ASSERT_TRUE(RunUntil([&] { return changes == 2; }));
    EXPECT_EQ(sends, 4);
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(center.tessivoToken.empty());
    EXPECT_NE(center.tessivoToken, expired);

    // The back office's "session ended": the trade token is renewed, the failure reported, and the set waits.
    const std::string ended = center.tessivoToken;
    AddRule(R"("txid":"TBO_O_10","times":1,"result":"912","message":"session ended")");
    ASSERT_TRUE(center.AskNow(id));
    ASSERT_TRUE(RunUntil([&] {
        return !failures.empty() && !center.roleTokenPending.tessivo && !center.tessivoToken.empty();
    }));
    EXPECT_EQ(failures, std::vector<int32_t>{912});
    EXPECT_NE(center.tessivoToken, ended);
    for (int frame = 0; frame < 40; ++frame)
        center.Update(0.5f);
    EXPECT_EQ(sends, 5);

    center.Logout();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

// Each back-office reply that says the trading session has ended drops the trade token and asks for another.
TEST_F(GameCenterTradingTest, AnEndedTradingSessionRenewsTheTradeToken) {
    SignIn();
    Token();
    const struct {
        const char* code;
        int32_t message;
        std::function<bool(GameCenter&)> send;
    } cases[] = {
        {"TBO_O_07", GameCenter::kMsgTboInventory,
         [](GameCenter& c) { return c.RequestTboInventory(false, ""); }},
        {"TBO_O_08", GameCenter::kMsgTboPositions,
         [](GameCenter& c) { return c.RequestTboPositions(false, ""); }},
        {"TBO_O_09", GameCenter::kMsgTboPlaceOrder,
         [](GameCenter& c) {
             return c.RequestTboPlaceOrder("N", "B", "tse", "L", "2330", 1010.0f, 1, "R", 0, "", false, "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string ended = center.tessivoToken;
        AddRule(std::string(R"("txid":")") + c.code +
                R"(","times":1,"result":"912","message":"session ended")");
        window.messages.clear();
        ASSERT_TRUE(c.send(center));
        ASSERT_TRUE(RunUntilMessage(c.message));
        EXPECT_EQ(Status(Message(c.message)), 912);
        ASSERT_TRUE(
            RunUntil([&] { return !center.roleTokenPending.tessivo && !center.tessivoToken.empty(); }));
        EXPECT_NE(center.tessivoToken, ended);
    }
}

}  // namespace
