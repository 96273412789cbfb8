// GameCenter's Drexo requests against the simulator: every body as the simulator deciphered and checked it,
// the pools and the shared pool list and text across families, JSON inside a text, Base64+gzip series under
// their inflate cap, the member's tactics saved and read back, and the failures that keep what was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"

namespace {

using replytest::LoggedTrans;
using replytest::Status;

// Ids of the messages GameCenter posts to the window when a request finishes, whether it succeeded
// or failed. Several requests share one: the plain, wrapped and 118 pools all answer with 245, and
// the 129 and 130 comparisons both with 248. A test that mixes them has to tell replies apart by
// p2.
constexpr int32_t kMsgPool = 245;
constexpr int32_t kMsgSymbolEnergySurge = 246;
constexpr int32_t kMsgEnergySurge = 247;
constexpr int32_t kMsgCompareData = 248;
constexpr int32_t kMsgTreasure120 = 249;
constexpr int32_t kMsgTreasure121 = 250;
constexpr int32_t kMsgSymbolTreasure = 251;
constexpr int32_t kMsgVolumeAverage = 252;
constexpr int32_t kMsgMyTactics = 253;
constexpr int32_t kMsgSaveMyTactics = 254;
constexpr int32_t kMsgMarrowinPool = 239;

// Gives each test a signed-in member and two helpers: one sends a request and waits for its reply,
// the other flattens a stock list so it can be compared in a single expectation.
class GameCenterDrexoTest : public replytest::StrategyFixture {
protected:
    // The base SetUp runs first because the lines below build on what the fixture holds. The two
    // member values differ on purpose: most requests send memberToken, while the tactics requests
    // 137 and 138 send memberId under the key memberUid.
    void SetUp() override {
        StrategyFixture::SetUp();
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M-" + scope;
    }
    // Sends one request and waits for its reply message. The ASSERTs leave only this helper, so
    // after a failure the calling test still goes on to its own checks.
    void Run(const std::function<bool(GameCenter&)>& build, int32_t message) {
        // Messages accumulate in the window, so the count is taken before sending and the wait is
        // for one more. With two pool messages already there it waits for the third; waiting for a
        // fixed 1 would return at once on an old reply.
        const int count = window.Count(message);
        ASSERT_TRUE(build(center));
        ASSERT_TRUE(RunUntilMessage(message, count + 1));
    }
    // Copies the stock numbers in list order, so comparing the result checks order as well as
    // content.
    std::vector<std::string> Symbols(const GuardedList<datacenter::StrategyStock>& list) {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.Size(); ++i)
            out.push_back(list.At(i)->stockNo);
        return out;
    }
};

// One row of the body test: how to send the request, which message ends it, the code expected as
// txid, and the keys expected in the body.
struct SendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    int32_t message;
    const char* code;
    std::vector<std::pair<std::string, std::string>> own;  // after the device keys
};

TEST_F(GameCenterDrexoTest, BodiesCarryEachCodesKeysInOrderWithTheirChecksum) {
    const std::string member = center.memberInfo.memberId;
    // Each row passes false as the flag before the caller's name and lists only the keys that
    // follow the three device keys. The checksum is left out of the rows because every body ends
    // with it.
    const SendCase cases[] = {
        {"pool", [](GameCenter& c) { return c.RequestDrexoStrategyPool("DKF_O_50", false, "T", 1); }, kMsgPool,
         "DKF_O_50", {{"memberToken", "mt-test"}}},
        {"wrapped", [](GameCenter& c) { return c.RequestDrexoStrategyPoolWrapped("DKF_O_51", false, "T", 1); },
         kMsgPool, "DKF_O_51", {{"memberToken", "mt-test"}}},
        {"118", [](GameCenter& c) { return c.RequestDrexoStrategyPool118(false, "T", 1); }, kMsgPool, "DKF_O_118",
         {{"memberToken", "mt-test"}}},
        {"98", [](GameCenter& c) { return c.RequestDrexoEnergySurgeLogBySymbol("2330", false, "T"); },
         kMsgSymbolEnergySurge, "DKF_O_98", {{"memberToken", "mt-test"}, {"stockNo", "2330"}}},
        {"99", [](GameCenter& c) { return c.RequestDrexoEnergySurgeLog(false, "T"); }, kMsgEnergySurge, "DKF_O_99",
         {{"memberToken", "mt-test"}}},
        {"129", [](GameCenter& c) { return c.RequestDrexoCompareData129("2330", false, "T"); }, kMsgCompareData,
         "DKF_O_129", {{"memberToken", "mt-test"}, {"stockNo", "2330"}}},
        {"130", [](GameCenter& c) { return c.RequestDrexoCompareData130("2330", false, "T"); }, kMsgCompareData,
         "DKF_O_130", {{"memberToken", "mt-test"}, {"stockNo", "2330"}}},
        {"120", [](GameCenter& c) { return c.RequestDrexoTreasureStocks120(false, "T"); }, kMsgTreasure120,
         "DKF_O_120", {{"memberToken", "mt-test"}}},
        {"121", [](GameCenter& c) { return c.RequestDrexoTreasureStocks121(false, "T"); }, kMsgTreasure121,
         "DKF_O_121", {{"memberToken", "mt-test"}}},
        // The stock number of DKF_O_122 stays out of the checksum; the simulator sums without it.
        {"122", [](GameCenter& c) { return c.RequestDrexoTreasureStocksBySymbol("2330", false, "T"); },
         kMsgSymbolTreasure, "DKF_O_122", {{"memberToken", "mt-test"}, {"stockNo", "2330"}}},
        // An empty stock number still goes.
        {"126", [](GameCenter& c) { return c.RequestDrexoVolumeAverage("", false, "T"); }, kMsgVolumeAverage,
         "DKF_O_126", {{"memberToken", "mt-test"}, {"stockNo", ""}}},
        {"137", [](GameCenter& c) { return c.RequestDrexoMyTactics(false, "T"); }, kMsgMyTactics, "DKF_O_137",
         {{"memberUid", member}}},
        {"138", [](GameCenter& c) { return c.RequestDrexoSaveMyTactics("[]", false, "T"); }, kMsgSaveMyTactics,
         "DKF_O_138", {{"memberUid", member}, {"strategy", ""}}},  // an array: no text in the log
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.build, c.message);
        EXPECT_EQ(Status(Last(c.message)), 0);
        // Run has already waited for the reply, so the newest entry in the log is this row's
        // request. Sending two rows at once would break that.
        const LoggedTrans sent = LoggedTransRequests().back();
        EXPECT_EQ(sent.path, "FinancialDrexoApi/dataTransNoAes.do");
        EXPECT_EQ(sent.txid, c.code);
        // The expected body starts with the device keys and continues with the row's own keys, in
        // sending order.
        std::vector<std::pair<std::string, std::string>> wanted = {
            {"deviceToken", GameCenter::DeviceToken()}, {"deviceUUID", GameCenter::DeviceUUID()}, {"deviceType", "M"}};
        wanted.insert(wanted.end(), c.own.begin(), c.own.end());
        // The extra one is the checksum. Row 98 has three device keys and two of its own, so six
        // parameters are expected. This is an ASSERT because the loop below indexes sent.params by
        // the length of wanted.
        ASSERT_EQ(sent.params.size(), wanted.size() + 1);
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_EQ(sent.params[i], wanted[i]) << i;
        EXPECT_EQ(sent.params.back().first, "checksum");
        EXPECT_EQ(sent.result, "0");  // 1009 for a checksum or key order that is not the code's
    }
    // The tactics travel as a JSON array, not a quoted text.
    EXPECT_NE(LoggedTransRequests().back().json.find(R"("strategy":[])"), std::string::npos);
}

TEST_F(GameCenterDrexoTest, ComparisonWithoutStockAndTacticsThatAreNoArraySendNothing) {
    // These calls pass true where the other tests pass false, so the zero count of message 349
    // below shows that a refused request doesn't even raise the busy indicator.
    EXPECT_FALSE(center.RequestDrexoCompareData129("", true, "T"));
    EXPECT_FALSE(center.RequestDrexoCompareData130("", true, "T"));
    // In order: empty, an object, an unclosed array, a valid array with text after it, no JSON at
    // all, and a JSON string whose content merely looks like an array. Only a complete top-level
    // array may be sent.
    const char* refused[] = {"", "{}", "[", "[{\"uid\":\"1\"}] x", "uid=1", "\"[]\""};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(center.RequestDrexoSaveMyTactics(text, true, "test"));
    }
    EXPECT_EQ(window.Count(349), 0);
    // Returning false isn't enough on its own; the log proves that nothing reached the simulator.
    EXPECT_TRUE(LoggedTransRequests().empty());
}

TEST_F(GameCenterDrexoTest, PoolsReplaceTheListAndTheTextTogether) {
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPool("DKF_O_50", false, "T", 7); }, kMsgPool);
    // p2 hands back the last argument of the request, here 7, so the caller can match a reply to
    // what it asked for.
    EXPECT_EQ(Last(kMsgPool).p2, 7u);
    EXPECT_EQ(Symbols(center.strategyStockList), (std::vector<std::string>{"2330", "2317"}));
    EXPECT_EQ(center.strategySymbols, "2330,2317");
    // sort comes from the reply's position data: the second stock, at index 1, carries 2.
    EXPECT_EQ(center.strategyStockList.At(1)->sort, 2);

    Run([](GameCenter& c) { return c.RequestDrexoStrategyPoolWrapped("DKF_O_51", false, "T", 8); }, kMsgPool);
    EXPECT_EQ(Last(kMsgPool).p2, 8u);
    // The new pool replaces the old one instead of adding to it: 2317 is gone, and 2330 appears
    // once although both pools hold it.
    EXPECT_EQ(center.strategySymbols, "2330,6488");
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPoolWrapped("DKF_O_52", false, "T", 9); }, kMsgPool);
    EXPECT_EQ(center.strategySymbols, "3008");  // an object text is read as it is

    // A pool text that does not read is a failure that keeps the pool and its text.
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPoolWrapped("DKF_O_53", false, "T", 9); }, kMsgPool);
    EXPECT_EQ(Status(Last(kMsgPool)), 9037);
    EXPECT_EQ(center.strategySymbols, "3008");
    // The one entry left is 3008 from DKF_O_52. List and text must both survive, since a list
    // cleared before parsing would leave the two disagreeing.
    EXPECT_EQ(center.strategyStockList.Size(), 1u);

    // An empty text and an empty list are the service's empty pool.
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPoolWrapped("DKF_O_54", false, "T", 9); }, kMsgPool);
    // Status 0 separates this from the failure above: an empty pool is a valid answer and clears
    // what was there, while an unreadable one doesn't.
    EXPECT_EQ(Status(Last(kMsgPool)), 0);
    EXPECT_EQ(center.strategySymbols, "");
    // Fills the pool again, so that the empty list of DKF_O_60 below has something to clear.
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPool118(false, "T", 3); }, kMsgPool);
    EXPECT_EQ(center.strategySymbols, "2454");
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPool("DKF_O_60", false, "T", 3); }, kMsgPool);
    EXPECT_EQ(center.strategySymbols, "");
    EXPECT_EQ(center.strategyStockList.Size(), 0u);
}

TEST_F(GameCenterDrexoTest, ReplyValuesFollowTheirOwnRequests) {
    // Both requests are in flight together and answer with the same message id. A p2 kept in one
    // shared member instead of with each request would come back as 2 twice.
    ASSERT_TRUE(center.RequestDrexoStrategyPool("DKF_O_50", false, "T", 1));
    ASSERT_TRUE(center.RequestDrexoStrategyPool("DKF_O_118", false, "T", 2));
    ASSERT_TRUE(RunUntilMessage(kMsgPool, 2));
    std::vector<uint64_t> values;
    for (const UIMessage& message : window.messages)
        if (message.id == kMsgPool)
            values.push_back(message.p2);
    // The replies may arrive in either order, so the values are sorted before they are compared.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<uint64_t>{1, 2}));
}

TEST_F(GameCenterDrexoTest, SharedPoolAcrossMarrowinAndDrexo) {
    // The Marrowin request needs its family's token, which is fetched before the pool is asked
    // for.
    ObtainToken(&GameCenter::RequestMarrowinToken, &GameCenter::marrowinToken);
    // A marker no reply would contain, so any write to the text by the Marrowin pool shows.
    center.strategySymbols = "before";
    Run([](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T"); }, kMsgMarrowinPool);
    // The Marrowin pool refills the list; the text is the Drexo, Orvath and Skelvar pools' only.
    EXPECT_EQ(Symbols(center.strategyStockList), (std::vector<std::string>{"2330", "2317"}));
    EXPECT_EQ(center.strategySymbols, "before");
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPool118(false, "T", 1); }, kMsgPool);
    EXPECT_EQ(Symbols(center.strategyStockList), (std::vector<std::string>{"2454"}));
    EXPECT_EQ(center.strategySymbols, "2454");
    // A failed Marrowin pool leaves the Drexo one.
    AddRule(R"("status":500,"times":1)");
    // The rule answers a single request with 500. The stock list is shared between the families,
    // so this failure must not clear a pool that the other family loaded.
    Run([](GameCenter& c) { return c.RequestMarrowinStrategyStocks("S1", false, "T"); }, kMsgMarrowinPool);
    EXPECT_EQ(Status(Last(kMsgMarrowinPool)), 500);
    EXPECT_EQ(Symbols(center.strategyStockList), (std::vector<std::string>{"2454"}));
}

TEST_F(GameCenterDrexoTest, CompressedSeriesInflateUnderTheirCap) {
    Run([](GameCenter& c) { return c.RequestDrexoCompareData129("2330", false, "T"); }, kMsgCompareData);
    // Both comparisons post the same message, and p2 says which series changed: 1 for
    // compareList129, 2 for compareList130.
    EXPECT_EQ(Last(kMsgCompareData).p2, 1u);
    ASSERT_EQ(center.compareList129.Size(), 3u);
    EXPECT_EQ(center.compareList129.At(2)->trading_date, "20261203");
    EXPECT_FLOAT_EQ(center.compareList129.At(1)->value4, 2.5f);
    // The first value echoes the stock asked for, 2330 here and 2317 below, which ties each series
    // to its own request.
    EXPECT_FLOAT_EQ(center.compareList129.At(0)->data, 2330.0f);
    // A zlib stream reads as well.
    Run([](GameCenter& c) { return c.RequestDrexoCompareData130("2317", false, "T"); }, kMsgCompareData);
    EXPECT_EQ(Last(kMsgCompareData).p2, 2u);
    ASSERT_EQ(center.compareList130.Size(), 3u);
    EXPECT_FLOAT_EQ(center.compareList130.At(0)->data, 2317.0f);

    // Undecodable, past the cap or not JSON: a failure that keeps the series.
    for (const char* stock : {"bad", "bomb", "notjson"}) {
        SCOPED_TRACE(stock);
        // The three stocks fail at different steps: "bad" doesn't decode, "bomb" inflates past the
        // cap and "notjson" inflates to something that isn't JSON. All report 9037, and the three
        // points loaded earlier must remain.
        Run([&](GameCenter& c) { return c.RequestDrexoCompareData129(stock, false, "T"); }, kMsgCompareData);
        EXPECT_EQ(Status(Last(kMsgCompareData)), 9037);
        EXPECT_EQ(center.compareList129.Size(), 3u);
    }
}

TEST_F(GameCenterDrexoTest, ListsTreasuresAndVolumes) {
    Run([](GameCenter& c) { return c.RequestDrexoEnergySurgeLogBySymbol("2330", false, "T"); },
        kMsgSymbolEnergySurge);
    ASSERT_EQ(center.symbolEnergySurgeList.Size(), 1u);
    EXPECT_EQ(center.symbolEnergySurgeList.At(0)->stockNo, "2330");
    Run([](GameCenter& c) { return c.RequestDrexoEnergySurgeLog(false, "T"); }, kMsgEnergySurge);
    EXPECT_EQ(center.marketEnergySurgeList.Size(), 3u);
    // 99 always shows the busy indicator: its own p1 1 besides the two replies' p1 0.
    EXPECT_EQ(window.Count(349), 3);

    // Of the two treasure lists only 120 also writes the shared text. The marker shows that 121
    // leaves it alone.
    center.strategySymbols = "old";
    Run([](GameCenter& c) { return c.RequestDrexoTreasureStocks121(false, "T"); }, kMsgTreasure121);
    EXPECT_EQ(center.strategySymbols, "old");
    Run([](GameCenter& c) { return c.RequestDrexoTreasureStocks120(false, "T"); }, kMsgTreasure120);
    EXPECT_EQ(center.strategySymbols, "3008,2603");
    ASSERT_EQ(center.treasureList120.Size(), 2u);
    EXPECT_FLOAT_EQ(center.treasureList120.At(1)->close, 2.0f);  // "close_price" wins
    Run([](GameCenter& c) { return c.RequestDrexoTreasureStocksBySymbol("2330", false, "T"); }, kMsgSymbolTreasure);
    EXPECT_EQ(center.symbolTreasureList.Size(), 1u);
    // Logout clears the list fetched for a single symbol but keeps the general treasure list 121.
    center.Logout();
    EXPECT_EQ(center.symbolTreasureList.Size(), 0u);
    EXPECT_EQ(center.treasureList121.Size(), 1u);

    // A stock's averages are one "HHMM_lots" text a minute from 09:00 to 13:29; the reader keeps every piece.
    Run([](GameCenter& c) { return c.RequestDrexoVolumeAverage("2330", false, "T"); }, kMsgVolumeAverage);
    // 09:00 to 13:29 with both ends included is 4 × 60 + 30 = 270 minutes, one text each.
    ASSERT_EQ(center.volumeAverageTexts.size(), 270u);
    // Only the time and the underscore are compared, five characters; the lots after them are left
    // open.
    EXPECT_EQ(center.volumeAverageTexts.front().substr(0, 5), "0900_");
    EXPECT_EQ(center.volumeAverageTexts.back().substr(0, 5), "1329_");
    // Empty pieces between the commas are dropped.
    Run([](GameCenter& c) { return c.RequestDrexoVolumeAverage("", false, "T"); }, kMsgVolumeAverage);
    // The whole list is replaced: two pieces remain of the earlier 270.
    EXPECT_EQ(center.volumeAverageTexts, (std::vector<std::string>{"1200", "1350"}));
}

TEST_F(GameCenterDrexoTest, TacticsSaveAndReadBack) {
    Run([](GameCenter& c) { return c.RequestDrexoMyTactics(false, "test"); }, kMsgMyTactics);
    // Before anything is saved, the member reads back a single default entry.
    ASSERT_EQ(center.tacticsList.Size(), 1u);
    EXPECT_EQ(center.tacticsList.At(0)->name, "預設");

    const std::string saved = R"([{"uid":"u1","name":"突破","tactics":"A>1"},{"uid":"u2","name":"量增","tactics":"V>2"}])";
    Run([&](GameCenter& c) { return c.RequestDrexoSaveMyTactics(saved, false, "test"); }, kMsgSaveMyTactics);
    EXPECT_EQ(Status(Last(kMsgSaveMyTactics)), 0);
    ASSERT_EQ(center.tacticsList.Size(), 2u);  // follows the saved text without another read
    EXPECT_EQ(center.tacticsList.At(1)->tactics, "V>2");

    // Emptying the local list first means the two entries below can only have come from the
    // service's reply.
    center.tacticsList.Clear();
    Run([](GameCenter& c) { return c.RequestDrexoMyTactics(false, "test"); }, kMsgMyTactics);
    ASSERT_EQ(center.tacticsList.Size(), 2u);  // the service kept what was saved
    EXPECT_EQ(center.tacticsList.At(0)->uid, "u1");

    // A failed save and a reply whose tactics do not read leave the member's tactics.
    AddRule(R"("result":"1005","times":1)");
    // The refused save carries "[]", which would empty the list if it were applied. Two entries
    // afterwards show that the list follows a save only once the service accepts it.
    Run([](GameCenter& c) { return c.RequestDrexoSaveMyTactics("[]", false, "test"); }, kMsgSaveMyTactics);
    EXPECT_EQ(Status(Last(kMsgSaveMyTactics)), 1005);
    EXPECT_EQ(center.tacticsList.Size(), 2u);
    // An array cut short, a null in place of the text, and a text that holds an object instead of
    // an array. Each rule applies to one reply only.
    const char* broken[] = {R"("override":{"strategy":"[{\"uid\":"},"times":1)",
                            R"("override":{"strategy":null},"times":1)",
                            R"("override":{"strategy":"{\"uid\":\"x\"}"},"times":1)"};
    for (const char* rule : broken) {
        SCOPED_TRACE(rule);
        AddRule(rule);
        Run([](GameCenter& c) { return c.RequestDrexoMyTactics(false, "test"); }, kMsgMyTactics);
        EXPECT_EQ(Status(Last(kMsgMyTactics)), 9037);
        EXPECT_EQ(center.tacticsList.Size(), 2u);
    }
    // "[]" saved empties the list.
    Run([](GameCenter& c) { return c.RequestDrexoSaveMyTactics("[]", false, "test"); }, kMsgSaveMyTactics);
    // The same "[]" that was refused with 1005 above now takes effect, since that rule was used up
    // by its one reply.
    EXPECT_EQ(center.tacticsList.Size(), 0u);
}

// One way for a pool request to fail: the rule the simulator applies to the next reply, and the
// status GameCenter should then report.
struct FailureCase {
    const char* name;
    std::string rule;
    int32_t status;
};

TEST_F(GameCenterDrexoTest, FailuresKeepThePoolAndItsText) {
    connection.SetTimeouts(5, 1, 2);
    // Loads two stocks first, so that every failure below has a pool and a text to keep.
    Run([](GameCenter& c) { return c.RequestDrexoStrategyPool("DKF_O_50", false, "T", 1); }, kMsgPool);
    // The reported status isn't always the one received: 404 passes through, 503 becomes 9038,
    // result 911 becomes 1911, and a null result gives -1. The last row repeats the 503 rule, so
    // only the forced network state can turn it into 9039.
    const FailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9038},
        {"noResponseData", R"("envelope":"missing","times":1)", 9037},
        {"notJson", R"("envelope":"notJson","times":1)", 9037},
        {"noResult", R"("result":null,"times":1)", -1},
        {"911", R"("result":"911","times":1)", 1911},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is held by a shared instance and stays as forced, so each pass sets it again
        // before deciding whether to go offline.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        // DKF_O_60 normally answers with an empty pool, so a reply applied by mistake would clear
        // the list and the text and show up below.
        Run([](GameCenter& g) { return g.RequestDrexoStrategyPool("DKF_O_60", false, "T", 5); }, kMsgPool);
        EXPECT_EQ(Status(Last(kMsgPool)), c.status);
        // A failure still carries the caller's own value, so it can be matched to its request just
        // like a success.
        EXPECT_EQ(Last(kMsgPool).p2, 5u);
        EXPECT_EQ(center.strategySymbols, "2330,2317");
        EXPECT_EQ(center.strategyStockList.Size(), 2u);
    }
}

}  // namespace
