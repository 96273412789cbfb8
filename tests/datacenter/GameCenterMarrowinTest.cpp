// GameCenter's Marrowin requests against the simulator: paths, gates and the match body, the stock and signal
// lists, the high and low marks, the pool shared with the Drexo family, failures and the token renewal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"

namespace {

using replytest::LoggedRequest;
using replytest::Status;

// GameCenter reports the end of a request as a window message with one of these ids. The numbers
// are repeated here by hand, so they must equal the ones GameCenter posts; with a wrong one Run
// would wait for a message that does not come.
constexpr int32_t kMsgStrategyStocks = 239;
constexpr int32_t kMsgTodayStrategyStocks = 240;
constexpr int32_t kMsgHistory = 241;
constexpr int32_t kMsgStrategyHistory = 242;
constexpr int32_t kMsgHighLow = 243;
constexpr int32_t kMsgHighLowMatch = 244;
// The id of the token reply, which the last test counts to see how often the token was renewed.
constexpr int32_t kMsgMarrowinToken = 238;

// Each test starts with a Marrowin token in hand, because the request builders refuse to send
// without one. Requests go through the center, replies come back as messages in the window, and
// the tests then compare the center's lists with what the simulator served.
class GameCenterMarrowinTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        // The token method and the field it fills are passed as member pointers. GatesSendNothing
        // relies on this step leaving no message in the window and no entry in Logged().
        ObtainToken(&GameCenter::RequestMarrowinToken, &GameCenter::marrowinToken);
    }
    // Sends one request and runs frames until its reply message has arrived. An ASSERT that fails
    // in here leaves Run but not the calling test, which then goes on to its own checks.
    void Run(const std::function<bool(GameCenter&)>& build, int32_t message) {
        // The count is taken before sending and the wait is for one more, so a test can repeat a
        // request without clearing the earlier messages.
        const int count = window.Count(message);
        ASSERT_TRUE(build(center));
        ASSERT_TRUE(RunUntilMessage(message, count + 1));
    }
};

// One builder call and the request it must produce. The path is written without the test's scope,
// and an empty query or body means that the request must carry none.
struct MarrowinSendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    int32_t message;
    const char* path;
    const char* query;
    const char* body;
};

TEST_F(GameCenterMarrowinTest, BuildersPostTheirPathsWithTheBearerToken) {
    // The last argument group shows the optional parts: 0 days leaves the query out while 5 gives
    // "?days=5", and the match body lists its symbols in the caller's order.
    const MarrowinSendCase cases[] = {
        {"stocks", [](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T"); },
         kMsgStrategyStocks, "MarrowinApi/api/logic/strategy/S1", "", ""},
        {"today", [](GameCenter& c) { return c.RequestMarrowinTodayStrategyStocks("S1", false, "T"); },
         kMsgTodayStrategyStocks, "MarrowinApi/api/logic/today/strategy/S1", "", ""},
        {"history", [](GameCenter& c) { return c.RequestMarrowinHistory("2330", false, "T"); }, kMsgHistory,
         "MarrowinApi/api/logic/history/2330", "", ""},
        {"no days", [](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S1", 0, false, "T"); },
         kMsgStrategyHistory, "MarrowinApi/api/logic/history/strategy/S1", "", ""},
        {"days", [](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S1", 5, false, "T"); },
         kMsgStrategyHistory, "MarrowinApi/api/logic/history/strategy/S1", "?days=5", ""},
        {"highLow", [](GameCenter& c) { return c.RequestMarrowinHighLow("2330", false, "T"); }, kMsgHighLow,
         "MarrowinApi/api/logic/highLow/2330", "", ""},
        {"match", [](GameCenter& c) { return c.RequestMarrowinHighLowMatch({"2330", "2317"}, false); },
         kMsgHighLowMatch, "MarrowinApi/api/logic/highLow/match", "", R"({"symbols":["2330","2317"]})"},
        {"match one", [](GameCenter& c) { return c.RequestMarrowinHighLowMatch({"2330"}, false); },
         kMsgHighLowMatch, "MarrowinApi/api/logic/highLow/match", "", R"({"symbols":["2330"]})"},
        // A symbol cannot break the body.
        {"match escaped", [](GameCenter& c) { return c.RequestMarrowinHighLowMatch({"a\"]}"}, false); },
         kMsgHighLowMatch, "MarrowinApi/api/logic/highLow/match", "", R"({"symbols":["a\"]}"]})"},
    };
    for (const MarrowinSendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with the size before the call proves that exactly one request was sent and
        // that back() is the one this case built.
        const size_t before = Logged().size();
        Run(c.build, c.message);
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.back().method, "POST");
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().query, c.query);
        EXPECT_EQ(log.back().body, c.body);
        // The header is compared with the token held now, not the one held when sending, which
        // works as long as no renewal happens inside the loop.
        EXPECT_EQ(log.back().authorization, "Bearer " + center.marrowinToken);
        // Only the match cases have a body, so the content type is left open for the requests that
        // post nothing.
        if (*c.body)
            EXPECT_EQ(log.back().contentType, "application/json; charset=UTF-8");
    }
}

TEST_F(GameCenterMarrowinTest, GatesSendNothing) {
    // With a valid token in place, these four can only be refused for their empty symbol, strategy
    // or list.
    EXPECT_FALSE(center.RequestMarrowinStrategyStocks("", true, "T"));
    EXPECT_FALSE(center.RequestMarrowinHistory("", true, "T"));
    EXPECT_FALSE(center.RequestMarrowinHighLow("", true, "T"));
    EXPECT_FALSE(center.RequestMarrowinHighLowMatch({}, true));
    // From here the arguments are good and the token is gone, so a refusal must come from the
    // token gate.
    center.marrowinToken.clear();
    EXPECT_FALSE(center.RequestMarrowinStrategyStocks("S1", true, "T"));
    EXPECT_FALSE(center.RequestMarrowinTodayStrategyStocks("S1", true, "T"));
    EXPECT_FALSE(center.RequestMarrowinStrategyHistory("S1", 3, true, "T"));
    EXPECT_FALSE(center.RequestMarrowinHighLowMatch({"2330"}, true));
    // Delivers whatever may have been queued, so that the empty message list below means that a
    // refused call posts nothing either.
    window.Pump();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(GameCenterMarrowinTest, StockAndSignalLists) {
    Run([](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T"); }, kMsgStrategyStocks);
    EXPECT_EQ(Status(Last(kMsgStrategyStocks)), 0);
    // An ASSERT, since the next lines index into the list and must not run on a shorter one.
    ASSERT_EQ(center.strategyStockList.Size(), 2u);
    EXPECT_EQ(center.strategyStockList.At(1)->stockNo, "2317");
    EXPECT_FLOAT_EQ(center.strategyStockList.At(0)->price, 601.0f);
    // The two stock lists are separate: the first reply leaves today's list empty, and today's
    // reply further down leaves the first list at two.
    EXPECT_EQ(center.todayStrategyStockList.Size(), 0u);
    Run([](GameCenter& c) { return c.RequestMarrowinTodayStrategyStocks("S1", false, "T"); },
        kMsgTodayStrategyStocks);
    EXPECT_EQ(center.todayStrategyStockList.Size(), 1u);
    EXPECT_EQ(center.strategyStockList.Size(), 2u);

    // Signals of a symbol accumulate for that symbol only, without duplicates.
    Run([](GameCenter& c) { return c.RequestMarrowinHistory("2330", false, "T"); }, kMsgHistory);
    Run([](GameCenter& c) { return c.RequestMarrowinHistory("2330", false, "T"); }, kMsgHistory);
    Run([](GameCenter& c) { return c.RequestMarrowinHistory("2317", false, "T"); }, kMsgHistory);
    // Three replies leave two entries: asking for 2330 again brings no second copy, and asking for
    // 2317 adds nothing to them.
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "2026120109012330");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->id, "M2");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->origin, datacenter::HistoryOrigin::kMarrowin);

    Run([](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S9", 5, false, "T"); }, kMsgStrategyHistory);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 3u);
    EXPECT_EQ(center.strategyHistoryList2.At(2)->id, "S9");
    // Another strategy also gives three entries, where appending to the S9 reply would have made
    // six.
    Run([](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S8", 0, false, "T"); }, kMsgStrategyHistory);
    EXPECT_EQ(center.strategyHistoryList2.Size(), 3u);  // refilled, not extended
}

// The optional last argument comes back as the message's p2, so a screen can tell which of its
// requests a reply belongs to. Left out, it counts as 0.
TEST_F(GameCenterMarrowinTest, StrategyRepliesBringBackTheCallersValue) {
    struct Case {
        const char* what;
        std::function<bool(GameCenter&)> build;
        int32_t message;
        uint64_t value;
    };
    const Case cases[] = {
        {"stocks", [](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T", 17); },
         kMsgStrategyStocks, 17},
        {"history", [](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S9", 5, false, "T", 18); },
         kMsgStrategyHistory, 18},
        {"history without a value", [](GameCenter& c) { return c.RequestMarrowinStrategyHistory("S9", 0, false, "T"); },
         kMsgStrategyHistory, 0},
        // The key stays the first reply tag: today's stocks, which take no value, answer 0.
        {"today", [](GameCenter& c) { return c.RequestMarrowinTodayStrategyStocks("S1", false, "T"); },
         kMsgTodayStrategyStocks, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.build, c.message);
        EXPECT_EQ(Status(Last(c.message)), 0);
        EXPECT_EQ(Last(c.message).p2, c.value);
    }
    // The strategy id travels apart from the caller's value: the entries still carry S9 and not
    // 18.
    EXPECT_EQ(center.strategyHistoryList2.At(2)->id, "S9");
}

TEST_F(GameCenterMarrowinTest, HighLowMarks) {
    Run([](GameCenter& c) { return c.RequestMarrowinHighLow("2330", false, "T"); }, kMsgHighLow);
    // The first two items are skipped.
    ASSERT_EQ(center.marrowinHighLowList.Size(), 2u);
    EXPECT_EQ(center.marrowinHighLowList.At(0)->key, "H20261201");
    EXPECT_FLOAT_EQ(center.marrowinHighLowList.At(0)->high, 120.5f);
    EXPECT_FLOAT_EQ(center.marrowinHighLowList.At(1)->high, 0.0f);   // "n/a"
    EXPECT_FLOAT_EQ(center.marrowinHighLowList.At(1)->low, 99.5f);   // the leading number of "99.5abc"

    // A short item is skipped and the walk goes on; "H" exactly puts the high in the seventh member.
    Run([](GameCenter& c) { return c.RequestMarrowinHighLowMatch({"2330", "short", "2317", "0050"}, false); },
        kMsgHighLowMatch);
    // Four symbols went out and "short" was dropped, so 2317 moves up to index 1 and 0050 to index
    // 2.
    ASSERT_EQ(center.marrowinHighLowMatchList.Size(), 3u);
    RefPtr<datacenter::HighLow> first = center.marrowinHighLowMatchList.At(0);
    EXPECT_EQ(first->key, "2330");
    EXPECT_FLOAT_EQ(first->high, 100.5f);
    EXPECT_FLOAT_EQ(first->low, 80.25f);
    // The comparison is case-sensitive, so "h" takes its high from a different member than "H"
    // does; reading the wrong one would show in these two numbers.
    RefPtr<datacenter::HighLow> lower = center.marrowinHighLowMatchList.At(2);  // type "h"
    EXPECT_EQ(lower->key, "0050");
    EXPECT_FLOAT_EQ(lower->high, 203.0f);
    EXPECT_FLOAT_EQ(lower->low, 93.0f);
}

// The rule holds the JSON fields that make the simulator fail, and the status is the code the
// reply message must then carry.
struct MarrowinFailureCase {
    const char* name;
    std::string rule;
    int32_t status;
};

TEST_F(GameCenterMarrowinTest, FailuresKeepTheLists) {
    connection.SetTimeouts(5, 1, 2);
    // A good reply fills the list with two stocks first, so that every failure below has something
    // it could wrongly clear.
    Run([](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T"); }, kMsgStrategyStocks);
    // A 404 is passed on as it is, while 503 becomes 9046 and a body that does not parse 9045.
    // With "times":1 a rule is spent on one request and cannot reach the next case.
    const MarrowinFailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9046},
        {"notJson", R"("body":"{\"data\":[","times":1)", 9045},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    for (const MarrowinFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that the offline case does not depend on being last in the
        // table.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        Run([](GameCenter& g) { return g.RequestMarrowinStrategyStocks("S1", false, "T"); }, kMsgStrategyStocks);
        EXPECT_EQ(Status(Last(kMsgStrategyStocks)), c.status);
        EXPECT_EQ(center.strategyStockList.Size(), 2u);
    }
}

TEST_F(GameCenterMarrowinTest, BurstOf401RenewsTheTokenOnce) {
    // Expires the tokens of this family inside this scope; the center still holds its old one and
    // does not know yet.
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"MarrowinApi"})");
    // All five are sent before a frame runs, so they carry the same expired token and none can
    // profit from the renewal that the first 401 sets off.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(center.RequestMarrowinHighLow("2330", false, "T"));
    // Waits for the pending flags as well: with a second renewal still under way, the count below
    // would be taken too early.
    ASSERT_TRUE(RunUntil([&] {
        return window.Count(kMsgHighLow) == 5 && window.Count(kMsgMarrowinToken) == 1 && !center.roleTokenPending.Any();
    }));
    // The 401 is handed to the caller and the request is not sent again by itself.
    EXPECT_EQ(Status(Last(kMsgHighLow)), 401);
    EXPECT_FALSE(center.marrowinToken.empty());
    DataNode root;
    // Reads the raw log, since Logged() does not show the token request made in SetUp. Paths in it
    // include the scope.
    JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
    int renewals = 0;
    for (DataNode* request : replytest::Children(root, "requests"))
        renewals += replytest::ChildText(*request, "path") == scope + "MarrowinApi/auth" ? 1 : 0;
    EXPECT_EQ(renewals, 2);  // the fixture's token and one renewal
    // A request that succeeds proves that the renewed token is one the service accepts.
    Run([](GameCenter& c) { return c.RequestMarrowinHighLow("2330", false, "T"); }, kMsgHighLow);
    EXPECT_EQ(Status(Last(kMsgHighLow)), 0);
}

}  // namespace
