// GameCenter's series requests against the simulator: what each builder sends, how each reader fills its list
// from a fixture with a short row, what each failure reports, and the live registry's delivery.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "net/LumeriStockRegistry.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

constexpr int32_t kMsgBusyIndicator = 349;

class GameCenterKLineTest : public DataApiFixture {};

// --- What the builders send ---

struct SendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    const char* path;  // after the scope
};

TEST_F(GameCenterKLineTest, BuildersSendTheirPathsWithTheBearerToken) {
    const std::string longSymbol(70, 'A');
    const SendCase cases[] = {
        {"12181a", [](GameCenter& c) { return c.RequestCandleChart12181a("2330", 999, false, false, "K"); },
         "nyrel2-api/api/data/BU1-12181a/2330/999"},
        {"12179a", [](GameCenter& c) { return c.RequestCandleChart12179a("0050", 999, false, true, "K"); },
         "nyrel2-api/api/data/BU1-12179a/0050/999"},
        {"market10001a", [](GameCenter& c) { return c.RequestMarketChart10001a("TSE", 50, false, false, "K"); },
         "nyrel2-api/api/data/BU1-10001a/TSE/50"},
        {"market12181a",
         [](GameCenter& c) { return c.RequestMarketChart12181a("00632R", 999, false, false, "K"); },
         "nyrel2-api/api/data/BU1-12181a/00632R/999"},
        {"market12179a", [](GameCenter& c) { return c.RequestMarketChart12179a("OTC", 1, false, false, "K"); },
         "nyrel2-api/api/data/BU1-12179a/OTC/1"},
        {"bond", [](GameCenter& c) { return c.RequestBondCandleChart10001a("65331", 999, false, "K"); },
         "nyrel2-api/api/data/BU1-10001a/65331/999"},
        // Without a symbol the candle request still goes out, with nothing between the slashes.
        {"10021a empty", [](GameCenter& c) { return c.RequestCandleData10021a("", 999, false, "K"); },
         "nyrel2-api/api/data/BU1-10021a//999"},
        {"10023a", [](GameCenter& c) { return c.RequestCandleData10023a("2330", 20, false, "K"); },
         "nyrel2-api/api/data/BU1-10023a/2330/20"},
        {"10024a", [](GameCenter& c) { return c.RequestCandleData10024a("2330", 20, false); },
         "nyrel2-api/api/data/BU1-10024a/2330/20"},
        {"txf", [](GameCenter& c) { return c.RequestTxfCandle304988a(false, "K"); },
         "nyrel2-api/api/data/BU25-304988a/TXF/999"},
        {"ztxa2", [](GameCenter& c) { return c.RequestZtxaCandle304989a(false, "K"); },
         "nyrel2-api/api/data/BU25-304989a/ZTXA/999"},
        {"ztxa3", [](GameCenter& c) { return c.RequestZtxaCandle304990a(false, "K"); },
         "nyrel2-api/api/data/BU25-304990a/ZTXA/999"},
        {"10002a", [](GameCenter& c) { return c.RequestCorporateData10002a("2330", 60, false, "K"); },
         "nyrel2-api/api/data/BU1-10002a/2330/60"},
        {"10005b", [](GameCenter& c) { return c.RequestMarketCorporateData10005b(false, "K"); },
         "nyrel2-api/api/data/BU1-10005b"},
        // The strategy path begins with "/": two slashes after the base.
        {"strategy", [](GameCenter& c) { return c.RequestNyrelStrategyBuySell("BS-LONG-1", true, false, "K", 7); },
         "nyrel2-api//api/strategy/BS-LONG-1"},
        // A key cannot reach another resource: "/" and "?" are escaped in the path.
        {"escaped", [](GameCenter& c) { return c.RequestCandleChart12181a("a/b?c", 9, false, false, "K"); },
         "nyrel2-api/api/data/BU1-12181a/a%2Fb%3Fc/9"},
        // The formatted path is cut at 62 characters before the base is put in front.
        {"cut", [&](GameCenter& c) { return c.RequestCandleChart12181a(longSymbol, 999, false, false, "K"); },
         nullptr},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = Logged().size();
        int messagesBefore = window.Count(kMsgBusyIndicator);
        ASSERT_TRUE(c.build(center));
        ASSERT_TRUE(RunUntil([&] { return window.Count(kMsgBusyIndicator) > messagesBefore; }));
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), before + 1);
        const LoggedRequest& sent = log.back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.authorization, "Bearer " + center.dataToken);
        EXPECT_EQ(sent.query, "");
        EXPECT_EQ(sent.body, "");
        if (c.path) {
            EXPECT_EQ(sent.path, c.path);
        } else {
            std::string cut = ("api/data/BU1-12181a/" + longSymbol + "/999").substr(0, 62);
            EXPECT_EQ(sent.path, "nyrel2-api/" + cut);
        }
    }
}

TEST_F(GameCenterKLineTest, GatesSendNothingWithoutTokenOrSymbol) {
    const std::function<bool(GameCenter&)> gatedBySymbol[] = {
        [](GameCenter& c) { return c.RequestCandleChart12181a("", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestCandleChart12179a("", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestMarketChart10001a("", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestMarketChart12181a("", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestMarketChart12179a("", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestCorporateData10002a("", 999, true, "K"); },
    };
    for (const auto& build : gatedBySymbol)
        EXPECT_FALSE(build(center));
    center.dataToken.clear();
    const std::function<bool(GameCenter&)> gatedByToken[] = {
        [](GameCenter& c) { return c.RequestCandleChart12181a("2330", 999, true, false, "K"); },
        [](GameCenter& c) { return c.RequestCandleData10021a("2330", 999, true, "K"); },
        [](GameCenter& c) { return c.RequestTxfCandle304988a(true, "K"); },
        [](GameCenter& c) { return c.RequestMarketCorporateData10005b(true, "K"); },
        [](GameCenter& c) { return c.RequestNyrelStrategyBuySell("X", false, true, "K", 1); },
    };
    for (const auto& build : gatedByToken)
        EXPECT_FALSE(build(center));
    EXPECT_EQ(connection.TransferCount(), 0);
    EXPECT_EQ(window.Count(kMsgBusyIndicator), 0);
    EXPECT_TRUE(Logged().empty());
}

// --- Readers: the fixture of three rows (exactly the minimum width, one cell short, wider) ---

// What a test reads back from any series record: its date and closing price, and the price column.
struct Bar {
    std::string date;
    double close = 0.0;
    double price = 0.0;
};

struct ReaderCase {
    const char* name;
    std::function<bool(GameCenter&)> build;  // asks for 3 rows
    std::function<std::vector<Bar>(GameCenter&)> bars;
    std::function<std::string(GameCenter&)> listName;
    int32_t message;
    uint64_t p2;
    bool hasPrice;  // the row form carries the close times 1000 in its price column
};

template <class T>
std::vector<Bar> ChartBars(GuardedList<T>& list) {
    std::vector<Bar> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        RefPtr<T> bar = list.At(i);
        out.push_back({bar->date, bar->close, bar->price});
    }
    return out;
}

template <class T>
std::vector<Bar> CandleBars(GuardedList<T>& list) {
    std::vector<Bar> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        RefPtr<T> bar = list.At(i);
        out.push_back({bar->date, bar->close, 0.0});
    }
    return out;
}

class GameCenterKLineReaderTest : public DataApiFixture, public ::testing::WithParamInterface<ReaderCase> {};

const ReaderCase kReaderCases[] = {
    {"CandleChart12181a", [](GameCenter& c) { return c.RequestCandleChart12181a("2330", 3, false, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.candleChartList2); },
     [](GameCenter& c) { return c.candleChartList2.name; }, 146, 2, true},
    {"CandleChart12179a", [](GameCenter& c) { return c.RequestCandleChart12179a("0050", 3, false, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.candleChartList3); },
     [](GameCenter& c) { return c.candleChartList3.name; }, 146, 3, true},
    {"MarketChart10001a", [](GameCenter& c) { return c.RequestMarketChart10001a("TSE", 3, false, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.marketChartList1); },
     [](GameCenter& c) { return c.marketChartList1.name; }, 165, 1, true},
    {"MarketChart12181a",
     [](GameCenter& c) { return c.RequestMarketChart12181a("00632R", 3, false, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.marketChartList2); },
     [](GameCenter& c) { return c.marketChartList2.name; }, 165, 2, true},
    {"MarketChart12179a", [](GameCenter& c) { return c.RequestMarketChart12179a("OTC", 3, false, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.marketChartList3); },
     [](GameCenter& c) { return c.marketChartList3.name; }, 165, 3, true},
    {"BondCandleChart10001a", [](GameCenter& c) { return c.RequestBondCandleChart10001a("65331", 3, false, "K"); },
     [](GameCenter& c) { return ChartBars(c.bondCandleChartList); },
     [](GameCenter& c) { return c.bondCandleChartList.name; }, 148, 1, true},
    {"CandleData10021a", [](GameCenter& c) { return c.RequestCandleData10021a("2330", 3, false, "K"); },
     [](GameCenter& c) { return CandleBars(c.candleDataList1); },
     [](GameCenter& c) { return c.candleDataList1.name; }, 147, 1, false},
    {"CandleData10023a", [](GameCenter& c) { return c.RequestCandleData10023a("0050", 3, false, "K"); },
     [](GameCenter& c) { return CandleBars(c.candleDataList2); },
     [](GameCenter& c) { return c.candleDataList2.name; }, 147, 2, false},
    {"CandleData10024a", [](GameCenter& c) { return c.RequestCandleData10024a("00632R", 3, false); },
     [](GameCenter& c) { return CandleBars(c.candleDataList3); },
     [](GameCenter& c) { return c.candleDataList3.name; }, 147, 3, false},
};

// The simulator's fixture dates: three trading days back from 2026-11-30, oldest first.
constexpr const char* kFixtureDates[] = {"20261126", "20261127", "20261130"};

TEST_P(GameCenterKLineReaderTest, FixtureRowsLandReversedWithTheShortRowAtDefaults) {
    const ReaderCase& c = GetParam();
    ASSERT_TRUE(c.build(center));
    ASSERT_TRUE(RunUntilMessage(c.message));
    UIMessage reply = Last(c.message);
    EXPECT_EQ(Status(reply), 0);
    EXPECT_EQ(reply.p2, c.p2);
    std::vector<Bar> bars = c.bars(center);
    ASSERT_EQ(bars.size(), 3u);
    // Reverse order: the wider newest row first, the short row kept at its defaults, the exact-width row last.
    EXPECT_EQ(bars[0].date, kFixtureDates[2]);
    EXPECT_EQ(bars[1].date, "");
    EXPECT_EQ(bars[1].close, 0.0);
    EXPECT_EQ(bars[2].date, kFixtureDates[0]);
    for (size_t i : {0u, 2u}) {
        EXPECT_GT(bars[i].close, 0.0);
        if (c.hasPrice)  // the price column of the row form the reader must use
            EXPECT_NEAR(bars[i].price, std::round(bars[i].close * 1000.0), 10.0) << i;
    }
    // Stock and bond K-line lists are named with the symbol, the others keep their (empty) name.
    std::string name = c.listName(center);
    const std::string kind = c.name;
    bool named = kind.rfind("CandleChart", 0) == 0 || kind.rfind("BondCandleChart", 0) == 0;
    EXPECT_EQ(name.empty(), !named) << name;
}

INSTANTIATE_TEST_SUITE_P(Readers, GameCenterKLineReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameCenterKLineTest, FuturesReadersUseTheirRowForms) {
    struct Case {
        std::function<bool(GameCenter&)> build;
        GuardedList<datacenter::TXFCandleData> GameCenter::*list;
        int32_t message;
        uint64_t p2;
    };
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestTxfCandle304988a(false, "K"); }, &GameCenter::txfCandleList1, 175, 1},
        {[](GameCenter& c) { return c.RequestZtxaCandle304989a(false, "K"); }, &GameCenter::txfCandleList2, 176,
         2},
        {[](GameCenter& c) { return c.RequestZtxaCandle304990a(false, "K"); }, &GameCenter::txfCandleList3, 177,
         3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.build(center));
        ASSERT_TRUE(RunUntilMessage(c.message));
        UIMessage reply = Last(c.message);
        EXPECT_EQ(Status(reply), 0);
        EXPECT_EQ(reply.p2, c.p2);
        GuardedList<datacenter::TXFCandleData>& list = center.*c.list;
        // 999 rows asked, every one full width: the newest first.
        ASSERT_EQ(list.Size(), 999u);
        EXPECT_EQ(list.At(0)->date, "20261130");
        EXPECT_EQ(list.At(1)->date, "20261127");
        EXPECT_GE(list.At(0)->figure1, 1.0f);  // a price, never a random cell below 1 after the text columns
    }
}

// --- Failures: every switch gives its status and leaves the list as it was ---

struct KLineFailureCase {
    const char* name;
    std::string rule;  // rule fields; empty for "offline"
    int32_t status;
    size_t rows;  // rows left in the list afterwards (3 from the earlier good reply unless it succeeded)
};

TEST_F(GameCenterKLineTest, FailureSwitchesGiveTheirStatusAndKeepTheList) {
    connection.SetTimeouts(5, 1, 2);
    const KLineFailureCase cases[] = {
        {"401", R"("status":401,"times":1)", 401, 3},
        {"404", R"("status":404,"times":1)", 404, 3},
        {"500", R"("status":500,"times":1)", 500, 3},
        {"503", R"("status":503,"times":1)", 9050, 3},
        {"dropped", R"("truncate":0,"times":1)", 9050, 3},
        // The transfer gives up on its own and reports the request time-out.
        {"timeout", R"("delayMs":4000,"times":1)", 408, 3},
        {"notJson", R"("body":"{\"Data\":[[\"2026","times":1)", 9049, 3},
        // Offline, a failed transfer is "no connection" whatever the HTTP status.
        {"offline", R"("status":404,"times":1)", 9039, 3},
        // An empty body is an empty series; a bare array is read as {"data":[...]}, which has no "Data" rows.
        {"bareArray", R"("body":"[[\"x\"],[\"y\"]]","times":1)", 0, 0},
        {"empty", R"("body":"","times":1)", 0, 0},
    };
    for (const KLineFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        int count = window.Count(146);
        ASSERT_TRUE(center.RequestCandleChart12181a("2330", 3, false, false, "K"));
        ASSERT_TRUE(RunUntilMessage(146, count + 1));
        ASSERT_EQ(center.candleChartList2.Size(), 3u);
        AddRule(c.rule);
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        ASSERT_TRUE(center.RequestCandleChart12181a("2330", 3, false, false, "K"));
        ASSERT_TRUE(RunUntilMessage(146, count + 2));
        EXPECT_EQ(Status(Last(146)), c.status);
        EXPECT_EQ(Last(146).p2, 2u);
        EXPECT_EQ(center.candleChartList2.Size(), c.rows);
        EXPECT_EQ(center.candleChartList2.name, "2330");
    }
}

// --- Delivery to the live quote registry ---

TEST_F(GameCenterKLineTest, DeliveredSeriesGoesToTheRegistryAndLeavesTheList) {
    ASSERT_TRUE(center.RequestCandleChart12181a("2330", 3, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(146));
    ASSERT_EQ(center.candleChartList2.Size(), 3u);

    ASSERT_TRUE(center.RequestCandleChart12181a("0050", 3, false, true, "K"));
    ASSERT_TRUE(RunUntilMessage(146, 2));
    ASSERT_TRUE(RunUntilMessage(LumeriStockRegistry::kMsgKLine2));
    EXPECT_EQ(Status(Last(146)), 0);
    // The list still holds the first symbol's bars.
    EXPECT_EQ(center.candleChartList2.Size(), 3u);
    EXPECT_EQ(center.candleChartList2.name, "2330");

    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("0050");
    ASSERT_TRUE(record);
    DataNode tree;
    ASSERT_TRUE(JsonDoc(&tree).Parse(record->destText3203)) << record->destText3203;
    std::vector<DataNode*> bars = replytest::Children(tree, "kbars");
    ASSERT_EQ(bars.size(), 3u);
    // Newest first, as in the list the reader would have filled.
    EXPECT_EQ(replytest::ChildText(*bars[0], "date"), "20261130");
    EXPECT_EQ(replytest::ChildText(*bars[1], "date"), "");
    EXPECT_EQ(replytest::ChildText(*bars[2], "date"), "20261126");
}

// --- Institutional figures ---

TEST_F(GameCenterKLineTest, MarketSymbolsFillTheirOwnInstitutionalList) {
    ASSERT_TRUE(center.RequestCorporateData10002a("2330", 3, false, "K"));
    ASSERT_TRUE(RunUntilMessage(149));
    ASSERT_EQ(center.corporateList1.Size(), 3u);
    EXPECT_EQ(center.corporateList1.name, "2330");
    // Appended in reply order: oldest first, the short row second.
    EXPECT_EQ(center.corporateList1.At(0)->date, "20261126");
    EXPECT_EQ(center.corporateList1.At(1)->date, "");
    EXPECT_EQ(center.corporateList1.At(2)->date, "20261130");

    ASSERT_TRUE(center.RequestCorporateData10002a("TSE", 5, false, "K"));
    ASSERT_TRUE(RunUntilMessage(149, 2));
    EXPECT_EQ(Status(Last(149)), 0);
    EXPECT_EQ(center.corporateList2.Size(), 5u);
    EXPECT_EQ(center.corporateList1.Size(), 3u);
    EXPECT_EQ(center.corporateList1.name, "2330");

    ASSERT_TRUE(center.RequestMarketCorporateData10005b(false, "K"));
    ASSERT_TRUE(RunUntilMessage(150));
    ASSERT_EQ(center.marketCorporateList.Size(), 5u);
    // Foreign investors first, under the code the overview finds them by; net = bought - sold.
    EXPECT_EQ(center.marketCorporateList.At(0)->code, "Y9999");
    ASSERT_NE(center.marketCorporateList.Find("Z9999"), nullptr);
    for (size_t i = 0; i < 4; ++i) {
        RefPtr<datacenter::MarketCorporateData> row = center.marketCorporateList.At(i);
        EXPECT_NE(row->figure1, 0.0);
        EXPECT_NEAR(row->figure3, row->figure1 - row->figure2, 0.02) << row->code;
    }
    // The short last row stays at the defaults and is still kept.
    EXPECT_EQ(center.marketCorporateList.At(4)->code, "");
}

// --- A strategy's pool by side ---

TEST_F(GameCenterKLineTest, SideFilteredPoolKeepsOnlyThatSide) {
    ASSERT_TRUE(center.RequestNyrelStrategyBuySell("BS-LONG-1", false, false, "K", 7));
    ASSERT_TRUE(RunUntilMessage(228));
    EXPECT_EQ(Status(Last(228)), 0);
    EXPECT_EQ(Last(228).p2, 7u);
    // "0050" and "2881" are sells, "2317" is marked "BS", "2454" has no price column.
    EXPECT_EQ(center.strategySymbols, "2330,00632R");
    ASSERT_EQ(center.strategyStockList.Size(), 2u);
    EXPECT_EQ(center.strategyStockList.At(1)->stockNo, "00632R");

    ASSERT_TRUE(center.RequestNyrelStrategyBuySell("BS-SHORT-2", true, false, "K", 8));
    ASSERT_TRUE(RunUntilMessage(228, 2));
    EXPECT_EQ(center.strategySymbols, "0050,2881");

    // Another strategy keeps every row, in reply order.
    ASSERT_TRUE(center.RequestNyrelStrategyBuySell("MOMENTUM", true, false, "K", 9));
    ASSERT_TRUE(RunUntilMessage(228, 3));
    EXPECT_EQ(center.strategySymbols, "2330,0050,00632R,2317,2454,2881");

    // A failure keeps the pool and still answers with the caller's value.
    AddRule(R"("status":500,"times":1)");
    ASSERT_TRUE(center.RequestNyrelStrategyBuySell("BS-LONG-1", false, false, "K", 11));
    ASSERT_TRUE(RunUntilMessage(228, 4));
    EXPECT_EQ(Status(Last(228)), 500);
    EXPECT_EQ(Last(228).p2, 11u);
    EXPECT_EQ(center.strategySymbols, "2330,0050,00632R,2317,2454,2881");
    EXPECT_EQ(center.strategyStockList.Size(), 6u);
}

TEST_F(GameCenterKLineTest, LogoutClearsTheIndexAndMarketListsOnly) {
    ASSERT_TRUE(center.RequestMarketChart10001a("TSE", 3, false, false, "K"));
    ASSERT_TRUE(center.RequestCandleChart12181a("2330", 3, false, false, "K"));
    ASSERT_TRUE(center.RequestMarketCorporateData10005b(false, "K"));
    ASSERT_TRUE(RunUntil([&] { return window.Count(165) && window.Count(146) && window.Count(150); }));
    center.Logout();
    EXPECT_EQ(center.marketChartList1.Size(), 0u);
    EXPECT_EQ(center.marketCorporateList.Size(), 0u);
    EXPECT_EQ(center.candleChartList2.Size(), 3u);
}

}  // namespace
