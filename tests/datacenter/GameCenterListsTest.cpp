// GameCenter's ETF, warrant and convertible-bond lists against the simulator: what the builders send, the bond
// table in two steps (whole, failing in either step, the token expiring between them) and each list reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

constexpr int32_t kMsgBondList = 229;

class GameCenterListsTest : public DataApiFixture {
protected:
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const LoggedRequest& request : Logged())
            out.push_back(request.path);
        return out;
    }
    int BusyShown() {
        int shown = 0;
        for (const UIMessage& message : window.messages)
            shown += message.id == 349 && message.p1 == 1 ? 1 : 0;
        return shown;
    }
};

TEST_F(GameCenterListsTest, BuildersSendTheirPaths) {
    struct Case {
        std::function<bool(GameCenter&)> build;
        const char* path;
    };
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestBondList14399b("K", false); }, "nyrel2-api/api/data/BU1-14399b"},
        {[](GameCenter& c) { return c.RequestBondData10042a("23301", "K", false); },
         "nyrel2-api/api/data/BU1-10042a/23301/999"},
        {[](GameCenter& c) { return c.RequestEtfShareHolding10010a("0050", 1, "K", false); },
         "nyrel2-api/api/data/BU1-10010a/0050/1"},
        {[](GameCenter& c) { return c.RequestStockFundHoldings10032a("00632R", 1, "K", false); },
         "nyrel2-api/api/data/BU1-10032a/00632R/1"},
        {[](GameCenter& c) { return c.RequestWarrantIssues("2330", "K", false); },
         "nyrel2-api/api/warrant/iss/symbol/2330"},
        {[](GameCenter& c) { return c.RequestWarrantMoneyFlowAll("K", false); },
         "nyrel2-api/api/realtime/warrantMoneyFlowAll"},
        {[](GameCenter& c) { return c.RequestEtfList("K", false); }, "nyrel2-api/api/sc/etf"},
        // Without a code the equity request still goes out, ending in the slash.
        {[](GameCenter& c) { return c.RequestEtfEquity("", "K", false); }, "nyrel2-api/api/sc/etf/equity/"},
        {[](GameCenter& c) { return c.RequestEtfEquity("00 632R", "K", false); },
         "nyrel2-api/api/sc/etf/equity/00%20632R"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(c.build(center));
        ++sent;
        ASSERT_TRUE(RunUntil([&] { return window.Count(349) >= static_cast<int>(sent); }));
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), sent);
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().method, "GET");
        EXPECT_EQ(log.back().authorization, "Bearer " + center.dataToken);
    }
    // Keys that gate their builders.
    EXPECT_FALSE(center.RequestWarrantIssues("", "K", false));
    EXPECT_FALSE(center.RequestEtfShareHolding10010a("", 1, "K", false));
    EXPECT_FALSE(center.RequestStockFundHoldings10032a("", 1, "K", false));
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestEtfList("K", false));
    EXPECT_EQ(Logged().size(), sent);
}

// --- The bond table in two steps ---

TEST_F(GameCenterListsTest, BondTableIsCompletedBySecondStepAndAnnouncedOnce) {
    ASSERT_TRUE(center.RequestBondList10037b("ConvertibleUI", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondList));
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    EXPECT_EQ(window.Count(kMsgBondList), 1);
    EXPECT_EQ(Status(Last(kMsgBondList)), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"nyrel2-api/api/data/BU1-10037b", "nyrel2-api/api/data/BU1-14399b"}));
    EXPECT_EQ(BusyShown(), 1);  // the second step shows the busy indicator

    // Three bonds and the short row, kept at its defaults.
    ASSERT_EQ(center.bondList.Size(), 4u);
    EXPECT_EQ(center.bondList.At(3)->cbId, "");
    RefPtr<datacenter::ConvertibleBond> completed = center.bondList.Find("23301");
    RefPtr<datacenter::ConvertibleBond> shortDetail = center.bondList.Find("00501");
    RefPtr<datacenter::ConvertibleBond> last = center.bondList.Find("24541");
    ASSERT_TRUE(completed && shortDetail && last);
    EXPECT_EQ(completed->stockId, "2330");
    EXPECT_EQ(completed->stockName, "台積電");
    EXPECT_NE(completed->conversionShares, 0);
    EXPECT_NE(last->conversionShares, 0);
    // Its detail row is two cells long: the bond stays without details.
    EXPECT_EQ(shortDetail->conversionShares, 0);
    EXPECT_FALSE(center.bondList.Find("99999"));
}

TEST_F(GameCenterListsTest, BondTableFailingInEitherStep) {
    // A failed first step: 229 with its status, no second step, the old table kept.
    ASSERT_TRUE(center.RequestBondList10037b("", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondList));
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    ASSERT_EQ(center.bondList.Size(), 4u);
    AddRule(R"("route":"BU1-10037b","status":500,"times":1)");
    ASSERT_TRUE(center.RequestBondList10037b("", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondList, 2));
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    EXPECT_EQ(Status(Last(kMsgBondList)), 500);
    EXPECT_EQ(Paths().size(), 3u);
    EXPECT_EQ(center.bondList.Size(), 4u);

    // A failed second step: the new records stay without their details, 229 carries the failure.
    AddRule(R"("route":"BU1-14399b","body":"{\"Data\":[[","times":1)");
    ASSERT_TRUE(center.RequestBondList10037b("", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondList, 3));
    EXPECT_EQ(Status(Last(kMsgBondList)), 9045);
    ASSERT_EQ(center.bondList.Size(), 4u);
    EXPECT_EQ(center.bondList.Find("23301")->conversionShares, 0);
}

TEST_F(GameCenterListsTest, TokenExpiringBetweenTheBondStepsIsReported) {
    // The first step waits; meanwhile the service forgets the token, so the second is refused.
    AddRule(R"("route":"BU1-10037b","delayMs":400,"times":1)");
    ASSERT_TRUE(center.RequestBondList10037b("", false));
    ASSERT_TRUE(RunUntil([&] { return Paths().size() == 1; }));
    ExpireTokens();
    ASSERT_TRUE(RunUntilMessage(kMsgBondList));
    EXPECT_EQ(Status(Last(kMsgBondList)), 401);
    EXPECT_EQ(window.Count(kMsgBondList), 1);
    EXPECT_EQ(center.bondList.Size(), 4u);
}

// --- The list readers ---

TEST_F(GameCenterListsTest, FundHoldingsKeepTheFirstRowsGroup) {
    ASSERT_TRUE(center.RequestStockFundHoldings10032a("1102", 1, "K", false));
    ASSERT_TRUE(RunUntilMessage(231));
    EXPECT_EQ(Status(Last(231)), 0);
    EXPECT_EQ(center.stockFundHoldingsList.name, "1102");
    // Rows D1, D1, D2, D1: the first, second and fourth.
    ASSERT_EQ(center.stockFundHoldingsList.Size(), 3u);
    EXPECT_EQ(center.stockFundHoldingsList.At(0)->text2, "基金1");
    EXPECT_EQ(center.stockFundHoldingsList.At(1)->text2, "基金2");
    EXPECT_EQ(center.stockFundHoldingsList.At(2)->text2, "基金4");
    EXPECT_EQ(center.stockFundHoldingsList.At(2)->figure1, 1003);
}

TEST_F(GameCenterListsTest, EtfAndWarrantListsFillFromTheirReplies) {
    ASSERT_TRUE(center.RequestEtfShareHolding10010a("0050", 2, "K", false));
    ASSERT_TRUE(center.RequestWarrantIssues("2330", "K", false));
    ASSERT_TRUE(center.RequestWarrantMoneyFlowAll("K", false));
    ASSERT_TRUE(center.RequestEtfList("K", false));
    ASSERT_TRUE(center.RequestEtfEquity("0050", "K", false));
    ASSERT_TRUE(RunUntil([&] {
        return window.Count(230) && window.Count(232) && window.Count(233) && window.Count(234) && window.Count(236);
    }));
    EXPECT_EQ(center.etfShareHoldingList.name, "0050");
    // One date's holdings (a count of dates), the ETF in column 1 and each constituent with its name after
    // it; the weights make up the whole fund.
    ASSERT_GT(center.etfShareHoldingList.Size(), 10u);
    EXPECT_EQ(center.etfShareHoldingList.At(1)->text2, "0050");
    EXPECT_EQ(center.etfShareHoldingList.At(1)->text3, "2317");
    EXPECT_EQ(center.etfShareHoldingList.At(1)->text4, "鴻海");
    double weights = 0.0;
    for (size_t i = 0; i < center.etfShareHoldingList.Size(); ++i)
        weights += center.etfShareHoldingList.At(i)->figure2;
    EXPECT_NEAR(weights, 100.0, 0.5);

    EXPECT_EQ(center.warrantList.name, "2330");
    ASSERT_EQ(center.warrantList.Size(), 3u);
    EXPECT_EQ(center.warrantList.At(0)->type, 1);  // a call
    EXPECT_EQ(center.warrantList.At(1)->type, 2);
    EXPECT_EQ(center.warrantList.At(2)->type, 0);  // no type given

    ASSERT_EQ(center.warrantFlowList.Size(), 3u);
    EXPECT_EQ(center.warrantFlowList.At(2)->symbol, "00632R");
    EXPECT_GT(center.warrantFlowList.At(0)->flow1, 0.0);

    ASSERT_EQ(center.etfList.Size(), 9u);
    EXPECT_EQ(center.etfList.At(0)->etf_id, "0050");
    EXPECT_TRUE(center.etfList.At(0)->is_hot);
    EXPECT_TRUE(center.etfList.At(1)->is_captain_choose);

    ASSERT_EQ(center.etfEquityList.Size(), 2u);
    EXPECT_EQ(center.etfEquityList.name, "0050");  // named by the ETF asked for
    EXPECT_EQ(center.etfEquityList.At(0)->stocks.Size(), 2u);
    EXPECT_EQ(center.etfEquityList.At(1)->stocks.At(0)->stockNo, "2454");
}

TEST_F(GameCenterListsTest, FailureSwitchesOfTheRestReader) {
    connection.SetTimeouts(5, 1, 2);
    struct Case {
        const char* name;
        std::string rule;
        int32_t status;
        size_t warrants;  // afterwards; 3 kept from the good reply unless it succeeded
    };
    const Case cases[] = {
        {"401", R"("status":401,"times":1)", 401, 3},
        {"404", R"("status":404,"times":1)", 404, 3},
        {"500", R"("status":500,"times":1)", 500, 3},
        {"503", R"("status":503,"times":1)", 9046, 3},
        {"dropped", R"("truncate":0,"times":1)", 9046, 3},
        // The transfer gives up on its own and reports the request time-out.
        {"timeout", R"("delayMs":4000,"times":1)", 408, 3},
        {"notJson", R"("body":"{\"data\":[{","times":1)", 9045, 3},
        // Offline, a failed transfer is "no connection" whatever the HTTP status.
        {"offline", R"("status":404,"times":1)", 9039, 3},
        // A bare array is the list itself; an empty body an empty list.
        {"bareArray", R"("body":"[{\"coid\":\"X1\"}]","times":1)", 0, 1},
        {"empty", R"("body":"","times":1)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        int count = window.Count(232);
        ASSERT_TRUE(center.RequestWarrantIssues("2330", "K", false));
        ASSERT_TRUE(RunUntilMessage(232, count + 1));
        ASSERT_EQ(center.warrantList.Size(), 3u);
        AddRule(c.rule);
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        ASSERT_TRUE(center.RequestWarrantIssues("2317", "K", false));
        ASSERT_TRUE(RunUntilMessage(232, count + 2));
        EXPECT_EQ(Status(Last(232)), c.status);
        EXPECT_EQ(center.warrantList.Size(), c.warrants);
        EXPECT_EQ(center.warrantList.name, c.status == 0 ? "2317" : "2330");
    }
}

}  // namespace
