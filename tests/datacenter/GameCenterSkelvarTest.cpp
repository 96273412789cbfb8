// GameCenter's Skelvar screening requests against the simulator: every body as the simulator deciphered and
// checked it (key order and checksum per code), the keyed stock cache, the member's tactics saved and read
// back, JSON inside a reply text, report links, induction signals and the failures of both envelopes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"

namespace {

using replytest::LoggedTrans;
using replytest::Status;

constexpr int32_t kMsgFilterConditions = 126;
constexpr int32_t kMsgMemberTactics = 127;
constexpr int32_t kMsgSaveTactics = 128;
constexpr int32_t kMsgDeleteTactics = 129;
constexpr int32_t kMsgTacticsStocks = 130;
constexpr int32_t kMsgCompareData = 140;
constexpr int32_t kMsgReportUrl = 141;
constexpr int32_t kMsgSurpriseIndex = 289;
constexpr int32_t kMsgStocks = 290;
constexpr int32_t kMsgInductionHistory = 291;
constexpr int32_t kMsgStockScores = 292;
constexpr int32_t kMsgStockBySymbol = 293;
constexpr int32_t kMsgStocks89 = 294;
constexpr int32_t kMsgStocks99 = 295;
constexpr int32_t kMsgStocks100 = 296;

class GameCenterSkelvarTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M-" + scope;  // tactics are kept per member
    }
    // Sends and waits for the reply message.
    void Run(const std::function<bool(GameCenter&)>& build, int32_t message) {
        const int count = window.Count(message);
        ASSERT_TRUE(build(center));
        ASSERT_TRUE(RunUntilMessage(message, count + 1));
    }
};

struct SendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    int32_t message;
    const char* code;
    const char* endpoint;
    std::vector<std::string> keys;  // after the device keys
};

TEST_F(GameCenterSkelvarTest, BodiesCarryEachCodesKeysInOrderWithTheirChecksum) {
    const SendCase cases[] = {
        {"58", [](GameCenter& c) { return c.RequestSkelvarSurpriseIndex(false); }, kMsgSurpriseIndex, "KSV_O_58",
         "stringTransNoAes.do", {"memberToken"}},
        {"101", [](GameCenter& c) { return c.RequestSkelvarFilterConditions(); }, kMsgFilterConditions,
         "KSV_O_101", "dataTransNoAes.do", {"memberToken"}},
        {"102", [](GameCenter& c) { return c.RequestSkelvarMemberTactics(); }, kMsgMemberTactics, "KSV_O_102",
         "dataTransNoAes.do", {"memberToken", "memberId"}},
        {"61", [](GameCenter& c) { return c.RequestSkelvarSaveTactics("T1", "我的", R"([{"id":"C1"}])"); },
         kMsgSaveTactics, "KSV_O_61", "dataTransNoAes.do",
         {"memberToken", "memberId", "tacticsId", "tacticsName", "condition"}},
        {"62", [](GameCenter& c) { return c.RequestSkelvarDeleteTactics("T1"); }, kMsgDeleteTactics, "KSV_O_62",
         "dataTransNoAes.do", {"memberToken", "memberId", "tacticsId"}},
        {"63", [](GameCenter& c) { return c.RequestSkelvarTacticsStocks("T1"); }, kMsgTacticsStocks, "KSV_O_63",
         "dataTransNoAes.do", {"memberToken", "tacticsId"}},
        {"own code", [](GameCenter& c) { return c.RequestSkelvarStocks("KSV_O_70"); }, kMsgStocks, "KSV_O_70",
         "dataTransNoAes.do", {"memberToken"}},
        {"78", [](GameCenter& c) { return c.RequestSkelvarInductionHistory78(2, "2330", false); },
         kMsgInductionHistory, "KSV_O_78", "dataTransNoAes.do", {"type", "stockNo", "memberToken"}},
        {"86", [](GameCenter& c) { return c.RequestSkelvarStockScores86("2330", false); }, kMsgStockScores,
         "KSV_O_86", "dataTransNoAes.do", {"memberToken", "stockNo"}},
        {"89", [](GameCenter& c) { return c.RequestSkelvarStocks89(false); }, kMsgStocks89, "KSV_O_89",
         "dataTransNoAes.do", {"memberToken"}},
        {"91", [](GameCenter& c) { return c.RequestSkelvarCompareData("2330", false); }, kMsgCompareData,
         "KSV_O_91", "dataTransNoAes.do", {"memberToken", "stockNo"}},
        {"92", [](GameCenter& c) { return c.RequestSkelvarReportUrl92("2330", false); }, kMsgReportUrl,
         "KSV_O_92", "dataTransNoAes.do", {"memberToken", "stockNo"}},
        {"93", [](GameCenter& c) { return c.RequestSkelvarReportUrl93("2330", false); }, kMsgReportUrl,
         "KSV_O_93", "dataTransNoAes.do", {"memberToken", "stockNo"}},
        {"95", [](GameCenter& c) { return c.RequestSkelvarStockBySymbol95("2330", false); }, kMsgStockBySymbol,
         "KSV_O_95", "dataTransNoAes.do", {"memberToken", "stockNo"}},
        {"99", [](GameCenter& c) { return c.RequestSkelvarStocks99(false); }, kMsgStocks99, "KSV_O_99",
         "stringTransNoAes.do", {"memberToken"}},
        {"100", [](GameCenter& c) { return c.RequestSkelvarStocks100(false); }, kMsgStocks100, "KSV_O_100",
         "stringTransNoAes.do", {"memberToken"}},
        {"104", [](GameCenter& c) { return c.RequestSkelvarInductionHistory104("2330", false); },
         kMsgInductionHistory, "KSV_O_104", "dataTransNoAes.do", {"stockNo", "memberToken"}},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.build, c.message);
        EXPECT_EQ(Status(Last(c.message)), 0);
        std::vector<LoggedTrans> log = LoggedTransRequests();
        ASSERT_FALSE(log.empty());
        const LoggedTrans& sent = log.back();
        EXPECT_EQ(sent.path, std::string("SkelvarApi/") + c.endpoint);
        EXPECT_EQ(sent.txid, c.code);
        std::vector<std::string> keys;
        for (const auto& [key, value] : sent.params)
            keys.push_back(key);
        std::vector<std::string> wanted = {"deviceToken", "deviceUUID", "deviceType"};
        wanted.insert(wanted.end(), c.keys.begin(), c.keys.end());
        wanted.push_back("checksum");
        EXPECT_EQ(keys, wanted);
        EXPECT_EQ(sent.params[2].second, "M");
        // The simulator answers 1009 to a body whose checksum or key order is not the code's.
        EXPECT_EQ(sent.result, "0");
    }
    // The type goes as decimal text; the conditions as a JSON array, not a quoted text.
    std::vector<LoggedTrans> log = LoggedTransRequests();
    EXPECT_NE(log[3].json.find(R"("condition":[{"id":"C1"}])"), std::string::npos) << log[3].json;
    EXPECT_NE(log[7].json.find(R"("type":"2")"), std::string::npos) << log[7].json;
}

TEST_F(GameCenterSkelvarTest, ConditionThatIsNoJsonArrayIsRefused) {
    const char* refused[] = {"", "C1,C2", "{\"id\":\"C1\"}", "[{\"id\":\"C1\"}", "[1] trailing", "\"[1]\""};
    for (const char* condition : refused) {
        SCOPED_TRACE(condition);
        EXPECT_FALSE(center.RequestSkelvarSaveTactics("T1", "x", condition));
    }
    EXPECT_TRUE(LoggedTransRequests().empty());
}

TEST_F(GameCenterSkelvarTest, SavedTacticsReadBackAndDelete) {
    Run([](GameCenter& c) { return c.RequestSkelvarSaveTactics("T1", "成長股", R"([{"id":"C1","title":"營收"},
        {"id":"C2","title":"本益比","sort":"3"}])"); }, kMsgSaveTactics);
    EXPECT_EQ(Status(Last(kMsgSaveTactics)), 0);
    EXPECT_EQ(center.memberTacticList.Size(), 0u);  // a save changes nothing until the next read
    Run([](GameCenter& c) { return c.RequestSkelvarSaveTactics("T2", "空", "[]"); }, kMsgSaveTactics);
    Run([](GameCenter& c) { return c.RequestSkelvarMemberTactics(); }, kMsgMemberTactics);
    EXPECT_EQ(Status(Last(kMsgMemberTactics)), 0);
    ASSERT_EQ(center.memberTacticList.Size(), 2u);
    RefPtr<datacenter::PlexaTactics> first = center.memberTacticList.At(0);
    EXPECT_EQ(first->id, "T1");
    EXPECT_EQ(first->title, "成長股");
    ASSERT_EQ(first->conditions.Size(), 2u);
    EXPECT_EQ(first->conditions.At(1)->title, "本益比");
    EXPECT_EQ(first->conditions.At(1)->sort, 3);
    EXPECT_EQ(center.memberTacticList.At(1)->conditions.Size(), 0u);

    Run([](GameCenter& c) { return c.RequestSkelvarDeleteTactics("T1"); }, kMsgDeleteTactics);
    Run([](GameCenter& c) { return c.RequestSkelvarMemberTactics(); }, kMsgMemberTactics);
    ASSERT_EQ(center.memberTacticList.Size(), 1u);
    EXPECT_EQ(center.memberTacticList.At(0)->id, "T2");

    // A tactics reply that fails leaves the list.
    AddRule(R"("result":"1005","times":1)");
    Run([](GameCenter& c) { return c.RequestSkelvarMemberTactics(); }, kMsgMemberTactics);
    EXPECT_EQ(Status(Last(kMsgMemberTactics)), 1005);
    EXPECT_EQ(center.memberTacticList.Size(), 1u);
}

TEST_F(GameCenterSkelvarTest, StockListsUpdateOneCacheAndNameTheLatestStocks) {
    Run([](GameCenter& c) { return c.RequestSkelvarStocks("KSV_O_70"); }, kMsgStocks);
    EXPECT_EQ(center.strategySymbols, "2330,2317");  // the item without a stock number adds no ","
    Run([](GameCenter& c) { return c.RequestSkelvarStocks("KSV_O_71"); }, kMsgStocks);
    EXPECT_EQ(center.strategySymbols, "2317,2454");
    ASSERT_EQ(center.screeningStockList.Size(), 3u);
    RefPtr<datacenter::PlexaStock> both = center.screeningStockList.Find("2317");
    ASSERT_TRUE(both);
    EXPECT_FLOAT_EQ(both->PER, 12.5f);  // updated by the second reply
    EXPECT_FLOAT_EQ(both->EPS, 5.5f);   // kept from the first, which the second does not carry
    EXPECT_TRUE(both->hasEPS);
    EXPECT_EQ(center.screeningStockList.At(0)->stockNo, "2330");
    EXPECT_EQ(center.screeningStockList.At(0)->listSort, -1);

    // By symbol: the cache only, the text stays.
    Run([](GameCenter& c) { return c.RequestSkelvarStockBySymbol95("6488", false); }, kMsgStockBySymbol);
    EXPECT_EQ(center.strategySymbols, "2317,2454");
    ASSERT_TRUE(center.screeningStockList.Find("6488"));
    EXPECT_FLOAT_EQ(center.screeningStockList.Find("6488")->PER, 14.5f);
    // The reply gives no EPS: the new record's 0 is none, which the stock list must not show.
    EXPECT_TRUE(center.screeningStockList.Find("6488")->hasPER);
    EXPECT_FALSE(center.screeningStockList.Find("6488")->hasEPS);

    // The stringTrans lists feed the same cache.
    Run([](GameCenter& c) { return c.RequestSkelvarStocks100(false); }, kMsgStocks100);
    EXPECT_EQ(center.strategySymbols, "2881,2330");
    EXPECT_EQ(center.screeningStockList.Size(), 5u);

    // Scores: the request's stock number is the key, whatever the reply names.
    Run([](GameCenter& c) { return c.RequestSkelvarStockScores86("2330", false); }, kMsgStockScores);
    EXPECT_EQ(center.screeningStockList.Size(), 5u);
    EXPECT_FALSE(center.screeningStockList.Find("elsewhere"));
    // The reply's price levels rise from the first to the fifth; EPS, which it does not carry, stays.
    const RefPtr<datacenter::PlexaStock> scored = center.screeningStockList.Find("2330");
    ASSERT_TRUE(scored);
    EXPECT_GT(scored->PER, 0.0f);
    EXPECT_GT(scored->PE[0], 0.0f);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(scored->PE[k], scored->PE[k - 1]) << k;
    EXPECT_FLOAT_EQ(scored->EPS, 9.5f);
    EXPECT_TRUE(scored->hasEPS);

    center.Logout();
    EXPECT_EQ(center.screeningStockList.Size(), 0u);
}

TEST_F(GameCenterSkelvarTest, StockBySymbolWithoutStockAnswersAtOnce) {
    ASSERT_TRUE(center.RequestSkelvarStockBySymbol95("", true));
    ASSERT_TRUE(RunUntilMessage(kMsgStockBySymbol));
    EXPECT_EQ(Status(Last(kMsgStockBySymbol)), 0);
    EXPECT_EQ(window.Count(349), 0);
    EXPECT_TRUE(LoggedTransRequests().empty());
}

TEST_F(GameCenterSkelvarTest, ReRead89TakesRowsFromJsonInsideTheText) {
    Run([](GameCenter& c) { return c.RequestSkelvarStocks89(false); }, kMsgStocks89);
    EXPECT_EQ(Status(Last(kMsgStocks89)), 0);
    EXPECT_EQ(center.strategySymbols, "2330,2317");  // the empty row adds nothing
    EXPECT_EQ(center.screeningStockList.Size(), 0u);

    // JSON that does not read is a failure that keeps the text.
    const char* broken[] = {R"("override":{"stocks":"[[\"2454\"]"},"times":1)",
                            R"("override":{"stocks":"[[\"2454\"]] x"},"times":1)"};
    for (const char* rule : broken) {
        SCOPED_TRACE(rule);
        AddRule(rule);
        Run([](GameCenter& c) { return c.RequestSkelvarStocks89(false); }, kMsgStocks89);
        EXPECT_EQ(Status(Last(kMsgStocks89)), 9037);
        EXPECT_EQ(center.strategySymbols, "2330,2317");
    }
}

TEST_F(GameCenterSkelvarTest, InductionSignalsTakeTheRequestsTypeAndStock) {
    Run([](GameCenter& c) { return c.RequestSkelvarInductionHistory78(2, "2330", false); }, kMsgInductionHistory);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->type, 2);
    EXPECT_EQ(center.strategyHistoryList1.At(1)->type, 2);
    EXPECT_EQ(center.strategyHistoryList1.At(1)->origin, datacenter::HistoryOrigin::kSkelvar);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "202612010905A2330");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->key, "202612021330B2330");

    // The same stock again replaces its signals; 104 carries no type, so the reply's stays.
    Run([](GameCenter& c) { return c.RequestSkelvarInductionHistory104("2330", false); }, kMsgInductionHistory);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->type, 5);
    EXPECT_EQ(center.strategyHistoryList1.At(1)->type, 0);

    // A late reply for another stock does not replace the signals on screen.
    Run([](GameCenter& c) { return c.RequestSkelvarInductionHistory104("2317", false); }, kMsgInductionHistory);
    EXPECT_EQ(center.strategyHistoryList1.name, "2330");
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "202612010905A2330");
}

TEST_F(GameCenterSkelvarTest, SmallListsAndReportLinks) {
    Run([](GameCenter& c) { return c.RequestSkelvarSurpriseIndex(false); }, kMsgSurpriseIndex);
    // The market chart's series: 999 trading days of the market calendar, its holidays left out, oldest first,
    // ending on the simulator's last trading day.
    ASSERT_EQ(center.surpriseIndexList.Size(), 999u);
    EXPECT_EQ(center.surpriseIndexList.At(0)->trading_date, "20221026");
    EXPECT_EQ(center.surpriseIndexList.At(0)->longESI, 42);
    EXPECT_EQ(center.surpriseIndexList.At(0)->shortESI, -7);
    EXPECT_EQ(center.surpriseIndexList.At(998)->trading_date, "20261130");

    Run([](GameCenter& c) { return c.RequestSkelvarFilterConditions(); }, kMsgFilterConditions);
    ASSERT_EQ(center.filterConditionList.Size(), 10u);
    EXPECT_EQ(center.filterConditionList.At(0)->sort, 2);
    EXPECT_TRUE(center.filterConditionList.At(0)->show_data);
    EXPECT_FALSE(center.filterConditionList.At(1)->show_data);

    Run([](GameCenter& c) { return c.RequestSkelvarCompareData("2330", false); }, kMsgCompareData);
    ASSERT_EQ(center.plexaCompareList.Size(), 2u);
    EXPECT_FLOAT_EQ(center.plexaCompareList.At(0)->PEG, 1.25f);
    EXPECT_EQ(center.plexaCompareList.At(1)->stockName, "鴻海");

    Run([](GameCenter& c) { return c.RequestSkelvarReportUrl92("2330", false); }, kMsgReportUrl);
    EXPECT_EQ(Status(Last(kMsgReportUrl)), 0);
    EXPECT_EQ(center.serverMessage, "https://reports.example.com/KSV_O_92/2330.pdf");
    // Without "url" there is no link to open.
    Run([](GameCenter& c) { return c.RequestSkelvarReportUrl93("nourl", false); }, kMsgReportUrl);
    EXPECT_EQ(Status(Last(kMsgReportUrl)), 9037);
}

struct SkelvarFailureCase {
    const char* name;
    std::string rule;
    int32_t dataStatus;    // a dataTrans list
    int32_t stringStatus;  // a stringTrans list
};

TEST_F(GameCenterSkelvarTest, FailuresKeepTheCacheAndTheText) {
    connection.SetTimeouts(5, 1, 2);
    Run([](GameCenter& c) { return c.RequestSkelvarStocks("KSV_O_70"); }, kMsgStocks);
    const SkelvarFailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404, 404},
        {"503", R"("status":503,"times":1)", 9038, 9038},
        {"dropped", R"("truncate":0,"times":1)", 9038, 9038},
        {"notJson", R"("body":"{\"stocks\":[","times":1)", 9037, 9037},
        {"noResult", R"("result":null,"times":1)", -1, 0},
        {"911", R"("result":"911","times":1)", 1911, 911},
        {"912", R"("result":"912","message":"停權","times":1)", 912, 912},
        {"offline", R"("status":503,"times":1)", 9039, 9039},
    };
    for (const SkelvarFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        Run([](GameCenter& g) { return g.RequestSkelvarStocks("KSV_O_70"); }, kMsgStocks);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        Run([](GameCenter& g) { return g.RequestSkelvarStocks("KSV_O_71"); }, kMsgStocks);
        EXPECT_EQ(Status(Last(kMsgStocks)), c.dataStatus);
        AddRule(c.rule);
        Run([](GameCenter& g) { return g.RequestSkelvarStocks99(false); }, kMsgStocks99);
        EXPECT_EQ(Status(Last(kMsgStocks99)), c.stringStatus);
        if (c.stringStatus == 0)
            continue;  // a stringTrans list without a result is a list: here an empty one
        EXPECT_EQ(center.strategySymbols, "2330,2317");
        EXPECT_EQ(center.screeningStockList.Size(), 2u);
    }
}

}  // namespace
