// GameCenter's Veldran and Hollin requests against the simulator: the Veldran bodies as the simulator
// deciphered and checked them, the pool and signal readers, history list 1 kept to one stock, the Hollin table
// and today's matches, and the failures of both envelopes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datacenter/StrategyFixture.h"

namespace {

using replytest::LoggedTrans;
using replytest::Status;

// Each test sends requests through GameCenter, runs until the window holds the matching message,
// then checks the status that message carries and the list the reply filled. Messages pile up in
// the window for the length of a test, so a later wait names the total expected so far or one more
// than a count taken beforehand. Failures are staged by simulator rules that serve one request
// each, so a rule has to be added just before the request it is meant for.
constexpr int32_t kMsgVeldranStocks = 308;
constexpr int32_t kMsgVeldranHistory = 309;
constexpr int32_t kMsgHollinOverall = 311;
constexpr int32_t kMsgHollinToday = 312;

class GameCenterVeldranTest : public replytest::StrategyFixture {
protected:
    // The base set-up comes first because obtaining the token already uses the fixture's center.
    // The Hollin requests are refused while hollinToken is empty, so every test starts with one;
    // the Veldran requests go out without it.
    void SetUp() override {
        StrategyFixture::SetUp();
        ObtainToken(&GameCenter::RequestHollinToken, &GameCenter::hollinToken);
    }
};

using Params = std::vector<std::pair<std::string, std::string>>;

TEST_F(GameCenterVeldranTest, VeldranBodiesCarryTheWebDeviceKeysInOrderWithTheirChecksum) {
    // The device token is set on the class rather than on this test's center, so it would outlast
    // the test; the last line puts it back to empty.
    GameCenter::SetDeviceToken("push-7");
    ASSERT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_03", "T", false));
    // Waiting here before sending the history request fixes the log order: entry 0 is the pool
    // request, entry 1 the history request.
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranStocks));
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2330", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranHistory));
    std::vector<LoggedTrans> log = LoggedTransRequests();
    ASSERT_EQ(log.size(), 2u);
    // Taken by reference because the checksum is removed from the logged entry itself, leaving
    // lists that can be compared whole with the expected ones below.
    for (LoggedTrans& sent : log) {
        ASSERT_FALSE(sent.params.empty());
        EXPECT_EQ(sent.params.back().first, "checksum");
        sent.params.pop_back();
    }
    // Params is a vector of pairs, so comparing it checks the order of the keys as well as their
    // values.
    const Params device = {{"deviceToken", "push-7"}, {"deviceUUID", GameCenter::DeviceUUID()}, {"deviceType", "W"}};
    Params history = device;
    history.emplace_back("stockNo", "2330");
    // The simulator checks key order and the checksum per code; "0" is its answer to a sound request.
    EXPECT_EQ(log[0].path, "VeldranApi/dataTransNoAes.do");
    EXPECT_EQ(log[0].txid, "Ostrel_O_03");
    EXPECT_EQ(log[0].params, device);
    EXPECT_EQ(log[0].result, "0");
    // The caller names the code of a pool request, while the history request supplies its own.
    EXPECT_EQ(log[1].txid, "Ostrel_O_10");
    EXPECT_EQ(log[1].params, history);
    EXPECT_EQ(log[1].result, "0");
    GameCenter::SetDeviceToken("");
}

TEST_F(GameCenterVeldranTest, PoolReplyRefillsTheStrategyStockList) {
    // A marker value: a reader that rebuilt this text from the pool would overwrite it.
    center.strategySymbols = "kept";
    ASSERT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_03", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranStocks));
    EXPECT_EQ(Status(Last(kMsgVeldranStocks)), 0);
    ASSERT_EQ(center.strategyStockList.Size(), 3u);
    EXPECT_EQ(center.strategyStockList.At(0)->stockNo, "2330");  // "symbol" wins over "stock_no"
    EXPECT_EQ(center.strategyStockList.At(1)->stockNo, "2317");
    EXPECT_EQ(center.strategyStockList.At(2)->sort, 3);
    EXPECT_EQ(center.strategySymbols, "kept");  // this pool does not rebuild the text

    // A second pool replaces the first rather than adding to it.
    ASSERT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_04", "T", false));
    // The first reply's message is still in the window, so the wait is for two in total; waiting
    // for one would end before the second pool had arrived.
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranStocks, 2));
    // Appending three stocks to the first three would give six.
    EXPECT_EQ(center.strategyStockList.Size(), 3u);
}

TEST_F(GameCenterVeldranTest, HistoryListOneHoldsOneStockWithoutDuplicates) {
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2330", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranHistory));
    EXPECT_EQ(Status(Last(kMsgVeldranHistory)), 0);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    // The list's name is the stock it holds, here taken from the first reply to reach an empty
    // list.
    EXPECT_EQ(center.strategyHistoryList1.name, "2330");
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "202612012330");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->id, "2");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->origin, datacenter::HistoryOrigin::kVeldran);
    EXPECT_EQ(center.strategyHistoryList1.At(1)->name, "訊號2");

    // The same stock again adds nothing it holds already; another stock's late reply is dropped.
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2330", "T", false));
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2317", "T", false));
    // Three is the first reply plus the two just requested. The reply for 2317 still posts its
    // message although its signals are dropped, so the wait can't hang on it.
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranHistory, 3));
    EXPECT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.name, "2330");

    // Once the page clears the list for the next stock, that stock's signals go in.
    center.strategyHistoryList1.Clear();
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2317", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranHistory, 4));
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->symbol, "2317");
}

TEST_F(GameCenterVeldranTest, HollinOverallAndToday) {
    ASSERT_TRUE(center.RequestHollinOverall("T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgHollinOverall));
    EXPECT_EQ(Status(Last(kMsgHollinOverall)), 0);
    ASSERT_EQ(center.hollinBondList.Size(), 2u);
    EXPECT_EQ(center.hollinBondList.At(0)->text1, "65331");
    EXPECT_EQ(center.hollinBondList.At(0)->text9, "2026-12-01");

    ASSERT_TRUE(center.RequestHollinToday("S12", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgHollinToday));
    EXPECT_EQ(Status(Last(kMsgHollinToday)), 0);
    // Items without "historys" add nothing; of two signals the first counts; only "Y" is a match.
    ASSERT_EQ(center.strategyHistoryList2.Size(), 3u);
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "20261201090523301");
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);
    EXPECT_EQ(center.strategyHistoryList2.At(1)->symbol, "2317");
    EXPECT_FALSE(center.strategyHistoryList2.At(1)->current_match);
    EXPECT_FALSE(center.strategyHistoryList2.At(2)->current_match);
    // The entry carries the same id that was passed to the request.
    EXPECT_EQ(center.strategyHistoryList2.At(0)->id, "S12");
    EXPECT_FLOAT_EQ(center.strategyHistoryList2.At(0)->closePrice, 105.5f);

    ASSERT_TRUE(center.RequestHollinToday("none", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgHollinToday, 2));
    EXPECT_EQ(Status(Last(kMsgHollinToday)), 0);
    // A successful reply with no matches empties the list of the three entries from S12, so this
    // list is refilled by each reply, unlike history list 1, which keeps what it has.
    EXPECT_EQ(center.strategyHistoryList2.Size(), 0u);

    center.Logout();
    // Only the table is tested here, since the list of today's matches was already empty before
    // signing out.
    EXPECT_EQ(center.hollinBondList.Size(), 0u);
}

TEST_F(GameCenterVeldranTest, HollinGateAndVeldranAlwaysSends) {
    // Takes away the token obtained in SetUp, so both Hollin requests must return false before
    // anything reaches the simulator's log.
    center.hollinToken.clear();
    EXPECT_FALSE(center.RequestHollinOverall("T", true));
    EXPECT_FALSE(center.RequestHollinToday("S12", "T", true));
    EXPECT_TRUE(Logged().empty());
    EXPECT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_03", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgVeldranStocks));
}

// One staged failure: the name labels the trace and also picks out the offline case, the rule
// holds the JSON fields given to the simulator, and the status is what the message must report.
struct FailureCase {
    const char* name;
    std::string rule;
    int32_t status;
};

TEST_F(GameCenterVeldranTest, VeldranFailuresKeepThePoolAndTheHistory) {
    connection.SetTimeouts(5, 1, 2);
    ASSERT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_03", "T", false));
    ASSERT_TRUE(center.RequestVeldranInductionHistory("2330", "T", false));
    // The two replies may finish in either order, so the wait is on the sum of both counts. The
    // three stocks loaded here are what the failures below must leave in place.
    ASSERT_TRUE(RunUntil([&] { return window.Count(kMsgVeldranStocks) + window.Count(kMsgVeldranHistory) == 2; }));
    // How a failure becomes a status: a 404 passes through, but a 503 or a cut connection becomes
    // 9038, and an unusable envelope becomes 9037. Inside a readable envelope a missing result
    // gives -1, and result 911 is reported as 1911 while 1005 stays 1005.
    const FailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9038},
        {"dropped", R"("truncate":0,"times":1)", 9038},
        {"noResponseData", R"("envelope":"missing","times":1)", 9037},
        {"notJson", R"("envelope":"notJson","times":1)", 9037},
        {"noResult", R"("result":null,"times":1)", -1},
        {"911", R"("result":"911","times":1)", 1911},
        {"1005", R"("result":"1005","times":1)", 1005},
        {"quotedNoResult", R"("result":null,"envelope":"quoted","times":1)", -1},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case so that a forced offline state can't carry over; left offline,
        // the 503 case would report 9039 instead of 9038.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        const int pools = window.Count(kMsgVeldranStocks);
        ASSERT_TRUE(center.RequestVeldranStrategyStocks("Ostrel_O_03", "T", false));
        ASSERT_TRUE(RunUntilMessage(kMsgVeldranStocks, pools + 1));
        EXPECT_EQ(Status(Last(kMsgVeldranStocks)), c.status);
        EXPECT_EQ(center.strategyStockList.Size(), 3u);
        // The pool request used up the first rule, so the history request needs its own copy.
        AddRule(c.rule);
        const int histories = window.Count(kMsgVeldranHistory);
        // The list must be empty for this check to mean anything: while it held 2330, a reply for
        // 2317 would be dropped even if it succeeded.
        center.strategyHistoryList1.Clear();
        ASSERT_TRUE(center.RequestVeldranInductionHistory("2317", "T", false));
        ASSERT_TRUE(RunUntilMessage(kMsgVeldranHistory, histories + 1));
        EXPECT_EQ(Status(Last(kMsgVeldranHistory)), c.status);
        EXPECT_EQ(center.strategyHistoryList1.Size(), 0u);
    }
}

TEST_F(GameCenterVeldranTest, HollinFailuresKeepTheTable) {
    connection.SetTimeouts(5, 1, 2);
    ASSERT_TRUE(center.RequestHollinOverall("T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgHollinOverall));
    // Hollin replies have their own codes for the same troubles: a 503 gives 9046 where Veldran
    // gives 9038, and a body that breaks off in mid-JSON gives 9045 where Veldran gives 9037. A
    // 404 and the offline case are reported alike by both.
    const FailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9046},
        {"notJson", R"("body":"{\"data\":[","times":1)", 9045},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        const int count = window.Count(kMsgHollinOverall);
        ASSERT_TRUE(center.RequestHollinOverall("T", false));
        ASSERT_TRUE(RunUntilMessage(kMsgHollinOverall, count + 1));
        EXPECT_EQ(Status(Last(kMsgHollinOverall)), c.status);
        // The two rows come from the successful load before the loop; no failed reply may clear or
        // add to them.
        EXPECT_EQ(center.hollinBondList.Size(), 2u);
    }
}

}  // namespace
