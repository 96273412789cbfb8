// GameCenter's rankings, groups and strategy lists against the simulator: what each builder sends, the Velquor
// lists and their messages, the TPEx lists that bring their Keltner lists, the futures ranking that waits for
// its token, the bull/bear types, the trade-side and stock lists read through the bounded rows, and the
// groups and concepts with their members.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

// Checks the rankings, strategy lists, groups and concepts that GameCenter loads. Most tests walk
// a table whose rows hold member pointers to a builder and to the list it should fill, so one loop
// sends the request, waits for its message and compares path and contents. A success replaces its
// list, a failed reply leaves it as it was, and Logout empties the lists that are checked after
// it. Two flows take more than one step: a TPEx ranking sends a Keltner request after its own
// reply, and the futures ranking is remembered until a token is there.
class GameCenterRankingsTest : public DataApiFixture {
protected:
    // Sends a request and waits for one more message than there was before it. If the builder
    // refuses, the result is false at once, without waiting for a message that would not come.
    bool Ask(const std::function<bool(GameCenter&)>& build, int32_t id) {
        const int before = window.Count(id);
        return build(center) && RunUntilMessage(id, before + 1);
    }
    // Busy-indicator messages switched on so far.
    int BusyOn() {
        // This is a running total over what Pump returns, not the indicator's present state, so
        // callers compare two readings. Messages 349 with another p1 are not counted.
        int on = 0;
        for (const UIMessage& message : window.Pump())
            on += message.id == 349 && message.p1 == 1 ? 1 : 0;
        return on;
    }
};

using Symbols = std::deque<std::string>;

// The member pointers let one loop cover nine rankings. The name is also the last part of the
// request path, so it cannot be changed freely.
struct VelquorCase {
    const char* name;
    bool (GameCenter::*build)(const std::string&, bool);
    std::deque<std::string> GameCenter::*list;
    int32_t message;
    Symbols symbols;  // the simulator's: three stocks from the ranking's own place on
};

TEST_F(GameCenterRankingsTest, VelquorRankingsFillTheirListsInReplyOrder) {
    // Neighbouring rows expect lists shifted by one stock, for example 2330, 2317, 2454 and then
    // 2317, 2454, 0050, so a reply stored in the neighbour's list shows up. Messages 262 and 263
    // are left to the TPEx test, where a second request follows.
    const VelquorCase cases[] = {
        {"sectorMoneyFlowLong", &GameCenter::RequestVelquorSectorMoneyFlowLong,
         &GameCenter::velquorSectorMoneyFlowLong, 255, {"2330", "2317", "2454"}},
        {"sectorMoneyFlowShort", &GameCenter::RequestVelquorSectorMoneyFlowShort,
         &GameCenter::velquorSectorMoneyFlowShort, 256, {"2317", "2454", "0050"}},
        {"strongStocks", &GameCenter::RequestVelquorStrongStocks, &GameCenter::velquorStrongStocks, 257,
         {"2454", "0050", "00632R"}},
        {"weakStocks", &GameCenter::RequestVelquorWeakStocks, &GameCenter::velquorWeakStocks, 258,
         {"0050", "00632R", "3711"}},
        {"taiexLong", &GameCenter::RequestVelquorTaiexLong, &GameCenter::velquorTaiexLong, 259,
         {"00632R", "3711", "2308"}},
        {"taiexShort", &GameCenter::RequestVelquorTaiexShort, &GameCenter::velquorTaiexShort, 260,
         {"3711", "2308", "2881"}},
        {"techLong", &GameCenter::RequestVelquorTechLong, &GameCenter::velquorTechLong, 261,
         {"2308", "2881", "6488"}},
        {"volumeKeltnerLong", &GameCenter::RequestVelquorVolumeKeltnerLong, &GameCenter::velquorVolumeKeltnerLong,
         264, {"3008", "2330", "2317"}},
        {"volumeKeltnerShort", &GameCenter::RequestVelquorVolumeKeltnerShort,
         &GameCenter::velquorVolumeKeltnerShort, 265, {"2330", "2317", "2454"}},
    };
    size_t sent = 0;
    for (const VelquorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Ask([&](GameCenter& g) { return (g.*c.build)("K", false); }, c.message));
        ++sent;
        std::vector<LoggedRequest> log = Logged();
        // One request per ranking: after the third row the log must hold exactly three.
        ASSERT_EQ(log.size(), sent);
        EXPECT_EQ(log.back().path, std::string("nyrel2-api/api/velquor/") + c.name);
        EXPECT_EQ(log.back().method, "GET");
        EXPECT_EQ(log.back().authorization, "Bearer " + center.dataToken);
        EXPECT_EQ(Status(Last(c.message)), 0);
        EXPECT_EQ(center.*c.list, c.symbols);
    }
    // A failure keeps the list; a bare array reads as "data" and so holds no symbols: the list empties.
    AddRule(R"("route":"velquor/strongStocks","status":404,"times":1)");
    ASSERT_TRUE(Ask([](GameCenter& g) { return g.RequestVelquorStrongStocks("K", false); }, 257));
    EXPECT_EQ(Status(Last(257)), 404);
    // The three stocks of the earlier success are still there after the 404.
    EXPECT_EQ(center.velquorStrongStocks.size(), 3u);
    // This body parses, so the status is 0 and the list is replaced, here by nothing. That differs
    // from the 404 above, which keeps it.
    AddRule(R"("route":"velquor/strongStocks","body":"[\"2330\",\"2317\"]","times":1)");
    ASSERT_TRUE(Ask([](GameCenter& g) { return g.RequestVelquorStrongStocks("K", false); }, 257));
    EXPECT_EQ(Status(Last(257)), 0);
    EXPECT_TRUE(center.velquorStrongStocks.empty());
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestVelquorTechLong("K", false));
}

TEST_F(GameCenterRankingsTest, TpexListBringsItsKeltnerListWithTheBusyIndicator) {
    // Two messages per row: the one for the TPEx list itself and the one for the Keltner list that
    // follows it.
    struct Case {
        bool (GameCenter::*build)(const std::string&, bool);
        int32_t message;
        int32_t keltnerMessage;
        const char* keltnerPath;
    };
    const Case cases[] = {
        {&GameCenter::RequestVelquorTpexRankingFilterVolumeLong, 262, 264,
         "nyrel2-api/api/velquor/volumeKeltnerLong"},
        {&GameCenter::RequestVelquorTpexRankingFilterVolumeShort, 263, 265,
         "nyrel2-api/api/velquor/volumeKeltnerShort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keltnerPath);
        const size_t before = Logged().size();
        const int busy = BusyOn();
        // Waits for the Keltner message although the builder sends the TPEx request. The follow-up
        // goes out after the TPEx reply, so by then both messages are in.
        ASSERT_TRUE(Ask([&](GameCenter& g) { return (g.*c.build)("Page", false); }, c.keltnerMessage));
        EXPECT_EQ(Status(Last(c.message)), 0);
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), before + 2);
        EXPECT_EQ(log.back().path, c.keltnerPath);
        EXPECT_EQ(BusyOn(), busy + 1);  // the first asked without the indicator, the Keltner list with it

        // A failed TPEx reply sends nothing after it.
        AddRule(R"("route":"tpexRankingFilter","status":500,"times":1)");
        // Here the wait is for the TPEx message, because no Keltner message is expected after a
        // 500.
        ASSERT_TRUE(Ask([&](GameCenter& g) { return (g.*c.build)("Page", false); }, c.message));
        EXPECT_EQ(Status(Last(c.message)), 500);
        // A follow-up request would still be under way when the message arrives, so the log is
        // read only once no transfer is left. It then holds the two earlier requests and the
        // failed one, before + 3.
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
        EXPECT_EQ(Logged().size(), before + 3);
    }
    // Compared after the loop, so these lists have also come through the failed second request.
    EXPECT_EQ(center.velquorTpexFilterVolumeLong, (Symbols{"2881", "6488", "3008"}));
    EXPECT_EQ(center.velquorVolumeKeltnerShort, (Symbols{"2330", "2317", "2454"}));
}

TEST_F(GameCenterRankingsTest, FuturesVolumeRankingWaitsForItsToken) {
    // Kept aside so that the same token can be given back later, as if it had arrived late.
    const std::string token = center.dataToken;
    center.dataToken.clear();
    // False means that nothing was sent, not that the request is lost: the flag below records that
    // it waits for a token.
    EXPECT_FALSE(center.RequestStockFuturesVolumeRanking(false, "Market"));
    EXPECT_TRUE(center.futuresRankingWaiting);
    // The tick does nothing for it while there is no token, then sends it with the token.
    center.UpdateWaitingRankings();
    EXPECT_TRUE(Logged().empty());
    center.dataToken = token;
    center.UpdateWaitingRankings();
    // Cleared as soon as the request is sent, before its reply is in, so a tick in between would
    // not send it a second time.
    EXPECT_FALSE(center.futuresRankingWaiting);
    ASSERT_TRUE(RunUntilMessage(212));
    EXPECT_EQ(Status(Last(212)), 0);
    std::vector<LoggedRequest> log = Logged();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "nyrel2-api/api/velquor/stockFuturesVolumeRanking");
    EXPECT_EQ(log[0].authorization, "Bearer " + token);
    // In the reply's order, stock then future; the item without its future's symbol is left out.
    ASSERT_EQ(center.stockFuturesVolumeRanking.size(), 12u);
    EXPECT_EQ(center.stockFuturesVolumeRanking[0], "2330,CDFL6");
    EXPECT_EQ(center.stockFuturesVolumeRanking[1], "2317,DHFL6");
    for (const std::string& entry : center.stockFuturesVolumeRanking)
        EXPECT_NE(entry.find(','), std::string::npos) << entry;

    // Sent once only; logout forgets a waiting request.
    center.UpdateWaitingRankings();
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestStockFuturesVolumeRanking(false, "Market"));
    center.Logout();
    EXPECT_FALSE(center.futuresRankingWaiting);
    // Still the single request from before: neither the extra tick nor the request dropped by
    // Logout added one.
    EXPECT_EQ(Logged().size(), 1u);
}

TEST_F(GameCenterRankingsTest, CowbearTypesFillTheirOwnLists) {
    struct Case {
        const char* type;
        int32_t message;
        std::deque<std::string> GameCenter::*list;
        Symbols symbols;  // the item without "symbol" is skipped
    };
    // The type decides both the message and the list, 206 with 266 and 202 with 267. As 00632R is
    // in both lists, it is the first symbol that tells them apart.
    const Case cases[] = {
        {"206", 266, &GameCenter::cowbearType206List, {"2330", "00632R"}},
        {"202", 267, &GameCenter::cowbearType202List, {"2317", "00632R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Ask([&](GameCenter& g) { return g.RequestCowbearType(c.type, "K", false); }, c.message));
        EXPECT_EQ(Logged().back().path, std::string("nyrel2-api/api/strategy/cowbear/type/") + c.type);
        EXPECT_EQ(center.*c.list, c.symbols);
        // A 401 is reported like other failures and must not touch the list filled just before.
        AddRule(R"("route":"cowbear/type","status":401,"times":1)");
        ASSERT_TRUE(Ask([&](GameCenter& g) { return g.RequestCowbearType(c.type, "K", false); }, c.message));
        EXPECT_EQ(Status(Last(c.message)), 401);
        EXPECT_EQ(center.*c.list, c.symbols);
    }
    // A type without a list of its own is refused by the builder, and so is an empty one.
    EXPECT_FALSE(center.RequestCowbearType("999", "K", false));
    EXPECT_FALSE(center.RequestCowbearType("", "K", false));
}

TEST_F(GameCenterRankingsTest, TradeSideListsTakeOnlyExactSides) {
    // Sides "B", "S", "B " and "" and a short row of four cells that still names its side.
    AddRule(R"("route":"NYRELS-10024b","times":1,"body":"{\"Data\":[[\"2330\",\"d\",\"台積電\",\"B\",\"4\",)"
            R"(\"5.5\",\"6\",\"7\",\"8.25\"],[\"2317\",\"d\",\"鴻海\",\"S\",\"14\",\"15\",\"16\",\"17\",\"18\"],)"
            R"([\"2454\",\"d\",\"聯發科\",\"B \",\"1\"],[\"3711\",\"d\",\"日月光\",\"\",\"1\"],)"
            R"([\"2881\",\"d\",\"富邦金\",\"B\"]]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestNyrelStrategy10024b(false, "K"); }, 225));
    // Of the five rows 2330 and 2881 are bought and 2317 is sold. The side is compared exactly, so
    // "B " for 2454 and the empty side of 3711 put those rows in neither list.
    ASSERT_EQ(center.strategy10024bBuyList.Size(), 2u);
    ASSERT_EQ(center.strategy10024bSellList.Size(), 1u);
    RefPtr<GameCenter::NetSellBuyInShares> bought = center.strategy10024bBuyList.At(0);
    EXPECT_EQ(bought->name, "台積電");
    EXPECT_EQ(bought->code, "2330");
    // The digit in a field's name is its column in the row: for 2330 column 4 holds "4", column 5
    // "5.5" and column 8 "8.25".
    EXPECT_EQ(bought->count4, 4);
    EXPECT_FLOAT_EQ(bought->value5, 5.5f);
    EXPECT_EQ(bought->count6, 6);
    EXPECT_EQ(bought->count7, 7);
    EXPECT_FLOAT_EQ(bought->value8, 8.25f);
    RefPtr<GameCenter::NetSellBuyInShares> shortRow = center.strategy10024bBuyList.At(1);
    EXPECT_EQ(shortRow->code, "2881");
    // The row ends with its side in column 3, so the figures from column 4 on are missing and stay
    // 0, while the row itself is kept.
    EXPECT_EQ(shortRow->count4, 0);
    EXPECT_EQ(shortRow->value8, 0.0f);
    EXPECT_EQ(center.strategy10024bSellList.At(0)->code, "2317");

    // The simulator's 10025b: its own lists, 10024b's kept.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestNyrelStrategy10025b(false, "K"); }, 226));
    EXPECT_EQ(Logged().back().path, "nyrel2-api/api/strategy/NYRELS-10025b");
    ASSERT_EQ(center.strategy10025bBuyList.Size(), 2u);
    EXPECT_EQ(center.strategy10025bBuyList.At(0)->code, "2330");
    EXPECT_EQ(center.strategy10025bBuyList.At(1)->code, "2881");
    ASSERT_EQ(center.strategy10025bSellList.Size(), 2u);
    EXPECT_EQ(center.strategy10025bSellList.At(1)->name, "元大台灣50");
    // Loading 10025b leaves the rows of 10024b in place, as the two strategies share no list.
    EXPECT_EQ(center.strategy10024bBuyList.Size(), 2u);

    AddRule(R"("route":"NYRELS-10025b","status":503,"times":1)");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestNyrelStrategy10025b(false, "K"); }, 226));
    EXPECT_EQ(Status(Last(226)), 9050);
    EXPECT_EQ(center.strategy10025bSellList.Size(), 2u);
    center.Logout();
    // The sizes are unsigned counts, so a sum of 0 means that both lists are empty.
    EXPECT_EQ(center.strategy10024bBuyList.Size() + center.strategy10025bSellList.Size(), 0u);
}

TEST_F(GameCenterRankingsTest, StrategyStockListsReadColumnZeroOfEveryRow) {
    struct Case {
        bool (GameCenter::*build)(const std::string&, bool);
        int32_t message;
        GuardedList<GameCenter::Stock> GameCenter::*list;
        const char* path;
        // The expected size includes the empty row: two stocks and one blank make three records,
        // so a reader of these lists has to expect an empty stock number.
        std::vector<std::string> stocks;  // the empty last row gives an empty stock, read within the row
    };
    const Case cases[] = {
        {&GameCenter::RequestNyrelStrategy10030b, 235, &GameCenter::strategy10030bList,
         "nyrel2-api/api/strategy/NYRELS-10030b", {"2330", "2317", ""}},
        {&GameCenter::RequestNyrelStrategy10031b, 237, &GameCenter::strategy10031bList,
         "nyrel2-api/api/strategy/NYRELS-10031b", {"00632R", "3711", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Ask([&](GameCenter& g) { return (g.*c.build)("K", false); }, c.message));
        EXPECT_EQ(Logged().back().path, c.path);
        GuardedList<GameCenter::Stock>& list = center.*c.list;
        ASSERT_EQ(list.Size(), c.stocks.size());
        for (size_t i = 0; i < c.stocks.size(); ++i) {
            EXPECT_EQ(list.At(i)->stockNo, c.stocks[i]);
            // These lists leave sort at 0, unlike the members of a group or concept, where the
            // third has 3.
            EXPECT_EQ(list.At(i)->sort, 0);
        }
    }
}

TEST_F(GameCenterRankingsTest, GroupsAndConceptsWithTheirMembers) {
    // The group shares report nothing; the concepts tell every window.
    ASSERT_TRUE(center.RequestGroupShares("K", false));
    // With no message to count, the filled list itself is the sign that the reply has been read.
    ASSERT_TRUE(RunUntil([&] { return center.groupSharesList.Size() == 3u; }));
    EXPECT_EQ(center.groupSharesList.At(1)->name, "鴻海 集團");
    // The key is the same text as the name, space included, and such a name is what the request
    // for the members takes further down.
    EXPECT_EQ(center.groupSharesList.At(1)->key, "鴻海 集團");
    EXPECT_FLOAT_EQ(center.groupSharesList.At(1)->mvPercentage, 8.75f);
    EXPECT_EQ(center.groupSharesList.At(1)->kind, 4);
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestConcept("K", false); }, 227));
    ASSERT_EQ(center.conceptList.Size(), 2u);
    EXPECT_EQ(center.conceptList.At(0)->name, "AI伺服器");
    EXPECT_EQ(center.conceptList.At(0)->kind, 5);

    struct Case {
        std::function<bool(GameCenter&)> build;
        int32_t message;
        GuardedList<GameCenter::Stock> GameCenter::*list;
        const char* path;
        const char* name;  // the group or concept the list is named with
    };
    // The name goes into the path as percent-encoded UTF-8, a space as %20 and a slash as %2F, so
    // "AI/伺服器" stays one path segment. The list is named with the text as it was given, not the
    // encoded form.
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestGroupSharesSymbol("鴻海 集團", "K", false); }, 100,
         &GameCenter::groupSharesStockList,
         "nyrel2-api/api/sc/groupSharesSymbol/%E9%B4%BB%E6%B5%B7%20%E9%9B%86%E5%9C%98", "鴻海 集團"},
        {[](GameCenter& c) { return c.RequestConceptSymbol("AI/伺服器", "K", false); }, 101,
         &GameCenter::conceptStockList, "nyrel2-api/api/sc/conceptSymbol/AI%2F%E4%BC%BA%E6%9C%8D%E5%99%A8",
         "AI/伺服器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Ask(c.build, c.message));
        EXPECT_EQ(Logged().back().path, c.path);
        GuardedList<GameCenter::Stock>& list = center.*c.list;
        {
            // The name is read under the list's lock, and the inner block releases it before
            // Size() and At() are called.
            GuardedListLock lock(list);
            EXPECT_EQ(list.name, c.name);
        }
        ASSERT_EQ(list.Size(), 3u);
        EXPECT_EQ(list.At(0)->stockNo, "2330");
        EXPECT_EQ(list.At(1)->stockNo, "2317");
        EXPECT_EQ(list.At(2)->stockNo, "0050");  // "symbol" after "stock_no": the last present wins
        EXPECT_EQ(list.At(2)->sort, 3);
    }
    // Neither an empty name nor one of 600 characters is sent; the builder returns false for both.
    EXPECT_FALSE(center.RequestConceptSymbol("", "K", false));
    EXPECT_FALSE(center.RequestGroupSharesSymbol(std::string(600, 'x'), "K", false));

    AddRule(R"("route":"sc/concept","status":404,"times":1)");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestConcept("K", false); }, 227));
    EXPECT_EQ(Status(Last(227)), 404);
    // The failed reload keeps the two concepts, and it is the Logout after it that empties the
    // list.
    EXPECT_EQ(center.conceptList.Size(), 2u);
    center.Logout();
    EXPECT_EQ(center.conceptList.Size(), 0u);
}

}  // namespace
