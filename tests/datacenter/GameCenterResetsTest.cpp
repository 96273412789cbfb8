// GameCenter's reset tables: the lists the day's reset and sign-out empty, and the lists of one stock at a time
// that ClearStockLists empties. Every record list the data centre declares is named here as of one stock or
// not, so a list added without a place in the tables fails this test.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "support/TestSupport.h"

namespace {

// --- Typed access to a member list (or every list of a member array, or the 0050 texts) ---

template <class T>
void AddResetRecord(GuardedList<T>& list) {
    // The record is a default one because the tests count records and never look inside them. The
    // name is set with it so that a clear has two things to undo, the rows and the stock they
    // belong to. A list filled without a name would stop the stock-list test at its check before
    // the clear.
    GuardedListLock lock(list);
    list.Add(MakeRef<T>());
    list.name = "2330";
}

// The texts are a plain vector, with no lock to take and no name to set. ResetNamed has no
// overload for this type, so such a member can stand among the reset cases, but as a stock-list
// case it would not compile.
void AddResetRecord(std::vector<std::string>& texts) {
    texts.push_back("2330");
}

// Taking the array by reference keeps its length N in the type, so the loop reaches each element.
// Every element gets one record, and a filled array therefore counts N records in ResetRecords.
template <class T, size_t N>
void AddResetRecord(GuardedList<T> (&lists)[N]) {
    for (GuardedList<T>& list : lists)
        AddResetRecord(list);
}

size_t ResetRecords(const GuardedListBase& list) {
    return list.Size();
}

size_t ResetRecords(const std::vector<std::string>& texts) {
    return texts.size();
}

// The sum is zero only when every element is empty, so a reset that misses one element is caught.
// With four filled lists the sum is 4, and clearing three of them leaves 1, which fails the check
// for 0.
template <class T, size_t N>
size_t ResetRecords(const GuardedList<T> (&lists)[N]) {
    size_t records = 0;
    for (const GuardedList<T>& list : lists)
        records += list.Size();
    return records;
}

// The name is read under the same lock that AddResetRecord holds while writing it.
bool ResetNamed(GuardedListBase& list) {
    GuardedListLock lock(list);
    return !list.name.empty();
}

// One named element is enough for true. A false answer after a clear therefore means that no
// element kept its name.
template <class T, size_t N>
bool ResetNamed(GuardedList<T> (&lists)[N]) {
    for (GuardedList<T>& list : lists)
        if (ResetNamed(list))
            return true;
    return false;
}

// The member pointer is a template argument, not a parameter, so every instantiation has the same
// plain signature. That lets one table hold members of different types, while the overload of
// AddResetRecord is still picked at compile time from the member's own type.
template <auto Member>
void ResetFill(GameCenter& center) {
    AddResetRecord(center.*Member);
}

template <auto Member>
size_t ResetRecordsOf(GameCenter& center) {
    return ResetRecords(center.*Member);
}

template <auto Member>
bool ResetNamedOf(GameCenter& center) {
    return ResetNamed(center.*Member);
}

// --- The day's reset and sign-out ---

struct ResetCase {
    const char* name;
    void (*fill)(GameCenter&);
    size_t (*records)(GameCenter&);
    // ExpectEmptied is given a pointer to this flag or to the next one, so a single check serves
    // both occasions. A false flag is tested too: the list must then still hold its records.
    bool atDayReset;
    bool atSignOut;
};

// The text and both function pointers come from the one macro argument, so a case cannot name one
// member and fill another. The text must equal the name in GameCenter's own table, which the first
// test compares.
#define MT_RESET_CASE(member, day, signOut) \
    {#member, &ResetFill<&GameCenter::member>, &ResetRecordsOf<&GameCenter::member>, day, signOut}

const ResetCase kResetCases[] = {
    // The day's figures that the next member would fetch again too.
    MT_RESET_CASE(informationCategoryList, true, true),
    MT_RESET_CASE(etfHoldings0050, true, true),
    MT_RESET_CASE(marketCorporateList, true, true),
    MT_RESET_CASE(corporateList2, true, true),
    MT_RESET_CASE(conceptList, true, true),
    MT_RESET_CASE(symbolTreasureList, true, true),
    MT_RESET_CASE(sectorSummaryLists, true, true),
    MT_RESET_CASE(marketCalendarList, true, true),
    MT_RESET_CASE(hollinBondList, true, true),
    MT_RESET_CASE(marketChartList1, true, true),
    MT_RESET_CASE(marketChartList2, true, true),
    MT_RESET_CASE(marketChartList3, true, true),
    MT_RESET_CASE(surpriseIndexList, true, true),
    MT_RESET_CASE(netProfileList, true, true),
    MT_RESET_CASE(treasurySharesList, true, true),
    MT_RESET_CASE(strategy10024bBuyList, true, true),
    MT_RESET_CASE(strategy10024bSellList, true, true),
    MT_RESET_CASE(strategy10025bBuyList, true, true),
    MT_RESET_CASE(strategy10025bSellList, true, true),
    MT_RESET_CASE(brokerStrategyListD101, true, true),
    MT_RESET_CASE(brokerStrategyListD102, true, true),
    MT_RESET_CASE(screeningStockList, true, true),
    // The day's figures sign-out leaves: a stock's or a strategy's, fetched again as they are shown.
    MT_RESET_CASE(corporateList1, true, false),
    MT_RESET_CASE(stockCalendarList, true, false),
    MT_RESET_CASE(strategy10030bList, true, false),
    MT_RESET_CASE(strategy10031bList, true, false),
    // The member's own.
    MT_RESET_CASE(groupList, false, true),
    MT_RESET_CASE(groupStockList, false, true),
    MT_RESET_CASE(tacticsList, false, true),
};

// Lists neither reset touches: they keep their last reply.
const ResetCase kResetKeptCases[] = {
    MT_RESET_CASE(etfList, false, false),
    MT_RESET_CASE(inventoryList, false, false),
    MT_RESET_CASE(candleChartList1, false, false),
};

#undef MT_RESET_CASE

// The framework builds a new fixture for each test, so the day's reset and the sign-out each start
// from their own center and see nothing the other emptied.
class GameCenterResetsTest : public ::testing::Test {
protected:
    // Call this before the reset under test. The kept lists are filled as well, since a list that
    // was empty from the start could not show that the reset left it alone.
    void FillAll() {
        for (const ResetCase& c : kResetCases)
            c.fill(center);
        for (const ResetCase& c : kResetKeptCases)
            c.fill(center);
    }
    // Both directions are checked. After ResetDay, groupList (false, true) must still hold its
    // record while corporateList1 (true, false) must be empty; after Logout the two change places.
    // The kept cases must hold records either way.
    void ExpectEmptied(bool ResetCase::*emptied) {
        auto expect = [this](const ResetCase& c, bool empty) {
            if (empty)
                EXPECT_EQ(c.records(center), 0u) << c.name;
            else
                EXPECT_GT(c.records(center), 0u) << c.name;
        };
        for (const ResetCase& c : kResetCases)
            expect(c, c.*emptied);
        for (const ResetCase& c : kResetKeptCases)
            expect(c, false);
    }

    GameCenter center{nullptr};
};

TEST_F(GameCenterResetsTest, TheResetTableNamesEachListOnceWithTheOccasionsOfTheCases) {
    std::map<std::string, uint32_t> table;
    // The map keeps the first entry of a name, and emplace reports false for a second one, which
    // is how a duplicate shows.
    for (const GameCenter::ResetList& list : GameCenter::ResetLists())
        EXPECT_TRUE(table.emplace(list.name, list.occasions).second) << list.name << " named twice";
    std::map<std::string, uint32_t> cases;
    // The two flags become a bit mask: (true, true) gives both bits, and groupList gives
    // kAtSignOut alone. The kept cases are left out on purpose, so a kept list that appears in
    // GameCenter's table makes the maps differ.
    for (const ResetCase& c : kResetCases)
        cases.emplace(c.name, (c.atDayReset ? GameCenter::kAtDayReset : 0u) |
                                  (c.atSignOut ? GameCenter::kAtSignOut : 0u));
    EXPECT_EQ(table, cases);
}

TEST_F(GameCenterResetsTest, TheDaysResetEmptiesTheDaysLists) {
    FillAll();
    center.ResetDay();
    ExpectEmptied(&ResetCase::atDayReset);
}

TEST_F(GameCenterResetsTest, SignOutEmptiesTheMembersAndTheFetchOnceLists) {
    FillAll();
    center.Logout();
    ExpectEmptied(&ResetCase::atSignOut);
}

// --- Lists of one stock ---

struct StockListCase {
    const char* name;  // the member; an array's elements are its table's "name[i]"
    void (*fill)(GameCenter&);
    size_t (*records)(GameCenter&);
    // Stock lists are checked for their name as well as their records, because the name tells
    // whose rows a list holds. An emptied list that kept the old name would still claim to be that
    // stock's.
    bool (*named)(GameCenter&);
};

#define MT_STOCK_LIST_CASE(member) \
    {#member, &ResetFill<&GameCenter::member>, &ResetRecordsOf<&GameCenter::member>, \
     &ResetNamedOf<&GameCenter::member>}

// An array stands here once, under its member name, though GameCenter's table has an entry for
// each element. A list may also be a reset case: corporateList1 and netProfileList are in both
// tables.
const StockListCase kStockListCases[] = {
    MT_STOCK_LIST_CASE(candleChartList1),
    MT_STOCK_LIST_CASE(candleChartList2),
    MT_STOCK_LIST_CASE(candleChartList3),
    MT_STOCK_LIST_CASE(bondCandleChartList),
    MT_STOCK_LIST_CASE(candleDataList1),
    MT_STOCK_LIST_CASE(candleDataList2),
    MT_STOCK_LIST_CASE(candleDataList3),
    MT_STOCK_LIST_CASE(minuteKLineLists),
    MT_STOCK_LIST_CASE(sellBuyMinuteList),
    MT_STOCK_LIST_CASE(largeTradingList),
    MT_STOCK_LIST_CASE(priceVolumeSumLists),
    MT_STOCK_LIST_CASE(dayPriceVolumeList),
    MT_STOCK_LIST_CASE(corporateList1),
    MT_STOCK_LIST_CASE(etfShareHoldingList),
    MT_STOCK_LIST_CASE(stockFundHoldingsList),
    MT_STOCK_LIST_CASE(warrantList),
    MT_STOCK_LIST_CASE(etfEquityList),
    MT_STOCK_LIST_CASE(basicDataList),
    MT_STOCK_LIST_CASE(performanceList),
    MT_STOCK_LIST_CASE(performanceSumList),
    MT_STOCK_LIST_CASE(monthlyRevenueList),
    MT_STOCK_LIST_CASE(seasonDividendList),
    MT_STOCK_LIST_CASE(etfDividendList),
    MT_STOCK_LIST_CASE(supervisorList),
    MT_STOCK_LIST_CASE(capitalExpenditureList),
    MT_STOCK_LIST_CASE(shareHoldingDistributionList),
    MT_STOCK_LIST_CASE(shareHolderList),
    MT_STOCK_LIST_CASE(indicatorList),
    MT_STOCK_LIST_CASE(netProfileList),
    MT_STOCK_LIST_CASE(stockCalendarList),
    MT_STOCK_LIST_CASE(stockTreasurySharesList),
    MT_STOCK_LIST_CASE(strategyHistoryList1),
    MT_STOCK_LIST_CASE(marrowinHighLowList),
    MT_STOCK_LIST_CASE(ema23List),
    MT_STOCK_LIST_CASE(ema5MinList),
    MT_STOCK_LIST_CASE(ema30MinList),
    MT_STOCK_LIST_CASE(longMatchList),
    MT_STOCK_LIST_CASE(shortMatchList),
    MT_STOCK_LIST_CASE(shortSellBuyLogList),
    MT_STOCK_LIST_CASE(cowbearKLineList),
    MT_STOCK_LIST_CASE(symbolEnergySurgeList),
    MT_STOCK_LIST_CASE(compareList129),
    MT_STOCK_LIST_CASE(compareList130),
    MT_STOCK_LIST_CASE(symbolTreasureList),
    MT_STOCK_LIST_CASE(plexaCompareList),
};

#undef MT_STOCK_LIST_CASE

// The record lists that never hold one stock's data: a market's, a strategy's, a member's, or many stocks'.
const std::set<std::string> kNotOfOneStock = {
    // the member's
    "tacticsList", "informationCategoryList", "researchList", "groupList", "groupStockList", "inventoryList",
    "orderList", "requestCheckList", "requestList", "filterConditionList", "memberTacticList",
    // markets and indexes
    "marketChartList1", "marketChartList2", "marketChartList3", "txfCandleList1", "txfCandleList2",
    "txfCandleList3", "corporateList2", "marketCorporateList", "marketInstitutionalLists", "txfChipsList",
    "treasurySharesList", "marketCalendarList", "upDownList", "warrantFlowList", "etfList", "bondList",
    "marketEnergySurgeList", "surpriseIndexList",
    // sectors, groups and concepts
    "sectorStockList", "sectorLongRankingList", "sectorShortRankingList", "sectorSummaryLists",
    "groupSharesList", "conceptList", "groupSharesStockList", "conceptStockList",
    // strategies' pools and signals
    "strategyStockList", "todayStrategyStockList", "strategyHistoryList2", "bondStrategyList",
    "brokerStrategyListD101", "brokerStrategyListD102", "hollinBondList", "treasureList120", "treasureList121",
    "strategy10024bBuyList", "strategy10024bSellList", "strategy10025bBuyList", "strategy10025bSellList",
    "strategy10030bList", "strategy10031bList", "screeningStockList",
    // lists of many stocks asked together
    "matchList", "matchList4", "matchSellBuyList", "stockFuturesMatchList", "sellBuyList", "estimateVolumeList",
    "best5List", "dataHighLowList", "marrowinHighLowMatchList",
};

// Every GuardedList member GameCenter.h declares, arrays by their name.
std::vector<std::string> DeclaredLists() {
    const std::string path = testsupport::SourcePath("source/datacenter/GameCenter.h");
    std::istringstream header(testsupport::ReadFileBytes(path));
    // A declaration is found only when it starts its line and ends there with a semicolon, one
    // member to a line. A line such as "GuardedList<Industry>
    // sectorSummaryLists[kSectorSummaryPeriods];" yields sectorSummaryLists. Commented-out lines
    // and functions do not match.
    const std::regex declaration(R"(^\s*GuardedList<[^;()]*>\s+(\w+)\s*(\[[^\]]*\])?\s*;)");
    std::vector<std::string> names;
    // The match points into the current line, so the name is copied out before the next line is
    // read.
    std::smatch match;
    for (std::string line; std::getline(header, line);)
        if (std::regex_search(line, match, declaration))
            names.push_back(match[1]);
    return names;
}

// The table's member names, an array's elements under the array's name.
std::map<std::string, int> StockTableMembers() {
    std::map<std::string, int> members;
    for (const GameCenter::StockList& list : GameCenter::StockLists()) {
        const std::string name = list.name;
        // Without a bracket, find returns npos and substr keeps the whole name.
        // "minuteKLineLists[0]" and "minuteKLineLists[1]" both count under minuteKLineLists,
        // making 2, while candleChartList1 counts 1.
        ++members[name.substr(0, name.find('['))];
    }
    return members;
}

TEST(GameCenterStockListsTest, EveryDeclaredListIsOfOneStockOrNamedAsNot) {
    const std::vector<std::string> declared = DeclaredLists();
    // With no names read, the loop below would check nothing and pass, so the test stops here
    // instead.
    ASSERT_GT(declared.size(), 90u) << "the header was not read";
    std::set<std::string> ofOneStock;
    for (const StockListCase& c : kStockListCases)
        ofOneStock.insert(c.name);
    for (const std::string& name : declared) {
        const bool stock = ofOneStock.count(name) > 0;
        const bool notStock = kNotOfOneStock.count(name) > 0;
        // The two flags must differ. When they are equal, the stock flag alone tells which message
        // fits: true means both sets name the list, false means neither does.
        EXPECT_TRUE(stock != notStock) << name << (stock ? " is named both ways" : " is named neither way");
    }
    const std::map<std::string, int> table = StockTableMembers();
    std::set<std::string> tableNames;
    for (const auto& [name, entries] : table)
        tableNames.insert(name);
    // Equal sets rule out both a stock list missing from GameCenter's table and an entry there
    // that has no case here.
    EXPECT_EQ(tableNames, ofOneStock);
    // An array enters the table with each of its lists.
    EXPECT_EQ(table.at("minuteKLineLists"), static_cast<int>(std::size(GameCenter::kMinutePeriods)));
    // A missing name makes at throw, which fails the test.
    EXPECT_EQ(table.at("priceVolumeSumLists"), GameCenter::kPriceVolumeSums);
}

TEST(GameCenterStockListsTest, ClearStockListsEmptiesAndUnnamesTheStocksListsOnly) {
    GameCenter center{nullptr};
    for (const StockListCase& c : kStockListCases)
        c.fill(center);
    // These two are a strategy's list and a market's, filled once each to show that the clear
    // stays within the stock lists.
    ResetFill<&GameCenter::strategyStockList>(center);
    ResetFill<&GameCenter::marketChartList1>(center);
    // Both conditions must hold before the clear, or finding the lists empty and unnamed
    // afterwards would prove nothing.
    for (const StockListCase& c : kStockListCases)
        ASSERT_TRUE(c.records(center) > 0 && c.named(center)) << c.name;

    center.ClearStockLists();
    for (const StockListCase& c : kStockListCases) {
        EXPECT_EQ(c.records(center), 0u) << c.name;
        EXPECT_FALSE(c.named(center)) << c.name;
    }
    // Exactly one record was added, so 1 means the list was neither emptied nor added to.
    EXPECT_EQ(center.strategyStockList.Size(), 1u);
    EXPECT_EQ(center.marketChartList1.Size(), 1u);
}

}  // namespace
