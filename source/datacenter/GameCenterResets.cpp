// GameCenter's resets: the table of the lists the day's reset and sign-out empty, and the table of the lists that
// hold the data of one stock at a time. Each list is named in one of them, once.
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"

namespace {

// Takes GuardedListBase by reference, so a list of any record type lands here through its base and
// one overload serves them all.
void EmptyResetHolder(GuardedListBase& list) {
    list.Clear();
}

// A plain vector of strings has no GuardedListBase to convert to, so it needs its own overload. No
// lock is taken here.
void EmptyResetHolder(std::vector<std::string>& texts) {
    texts.clear();
}

// Lets one table row empty a whole array member: the row for sectorSummaryLists reaches the list
// of each period. The overloads for the elements must stay declared above, since the call in the
// loop is looked up from this point.
template <class T, size_t N>
void EmptyResetHolder(T (&lists)[N]) {
    for (T& list : lists)
        EmptyResetHolder(list);
}

// The member is a template argument, so each instantiation is an ordinary function taking only the
// center. That gives members of different types the same function pointer type, and the type of
// center.*Member picks the overload.
template <auto Member>
void EmptyResetMember(GameCenter& center) {
    EmptyResetHolder(center.*Member);
}

// Yields the list itself, not a copy, so the caller acts on the center's own data. The member must
// derive from GuardedListBase; an array member goes through StockListAt, one element at a time.
template <auto Member>
GuardedListBase& StockListOf(GameCenter& center) {
    return center.*Member;
}

// Index is fixed at compile time and is not checked here against the array's length. An array that
// grows needs a further row in the table, or ClearStockLists passes its new element by.
template <auto Member, size_t Index>
GuardedListBase& StockListAt(GameCenter& center) {
    return (center.*Member)[Index];
}

constexpr uint32_t kResetAtDay = GameCenter::kAtDayReset;
constexpr uint32_t kResetAtSignOut = GameCenter::kAtSignOut;
// EmptyLists tests occasions with a bitwise and, so each occasion must be a bit of its own; a row
// holding both then matches either one.
constexpr uint32_t kResetAtBoth = kResetAtDay | kResetAtSignOut;

// The row's text and its function come from the same token, so a renamed member cannot keep a
// stale name.
#define MT_RESET_LIST(member, occasions) {#member, occasions, &EmptyResetMember<&GameCenter::member>}

// The day's figures (emptied so the screens ask again for the new trading day), the lists a member fills and
// the lists screens fetch only while empty (so the next member asks again).
constexpr GameCenter::ResetList kResetLists[] = {
    MT_RESET_LIST(groupList, kResetAtSignOut),
    MT_RESET_LIST(groupStockList, kResetAtSignOut),
    MT_RESET_LIST(informationCategoryList, kResetAtBoth),
    MT_RESET_LIST(etfHoldings0050, kResetAtBoth),
    MT_RESET_LIST(marketCorporateList, kResetAtBoth),
    MT_RESET_LIST(corporateList1, kResetAtDay),
    MT_RESET_LIST(corporateList2, kResetAtBoth),
    MT_RESET_LIST(conceptList, kResetAtBoth),
    MT_RESET_LIST(symbolTreasureList, kResetAtBoth),
    MT_RESET_LIST(sectorSummaryLists, kResetAtBoth),
    MT_RESET_LIST(marketCalendarList, kResetAtBoth),
    MT_RESET_LIST(stockCalendarList, kResetAtDay),
    MT_RESET_LIST(hollinBondList, kResetAtBoth),
    MT_RESET_LIST(marketChartList1, kResetAtBoth),
    MT_RESET_LIST(marketChartList2, kResetAtBoth),
    MT_RESET_LIST(marketChartList3, kResetAtBoth),
    MT_RESET_LIST(surpriseIndexList, kResetAtBoth),
    MT_RESET_LIST(netProfileList, kResetAtBoth),
    MT_RESET_LIST(treasurySharesList, kResetAtBoth),
    MT_RESET_LIST(strategy10024bBuyList, kResetAtBoth),
    MT_RESET_LIST(strategy10024bSellList, kResetAtBoth),
    MT_RESET_LIST(strategy10025bBuyList, kResetAtBoth),
    MT_RESET_LIST(strategy10025bSellList, kResetAtBoth),
    MT_RESET_LIST(strategy10030bList, kResetAtDay),
    MT_RESET_LIST(strategy10031bList, kResetAtDay),
    MT_RESET_LIST(brokerStrategyListD101, kResetAtBoth),
    MT_RESET_LIST(brokerStrategyListD102, kResetAtBoth),
    MT_RESET_LIST(screeningStockList, kResetAtBoth),
    MT_RESET_LIST(tacticsList, kResetAtSignOut),
};

#undef MT_RESET_LIST

#define MT_STOCK_LIST(member) {#member, &StockListOf<&GameCenter::member>}
// The adjacent literals join into one name, such as "minuteKLineLists[0]". The index is spelled as
// written, so pass a plain number.
#define MT_STOCK_LIST_AT(member, index) {#member "[" #index "]", &StockListAt<&GameCenter::member, index>}

// The lists a reader fills for the one stock (bond, ETF) it was asked for, most named after it.
constexpr GameCenter::StockList kStockLists[] = {
    // K-lines and candles
    MT_STOCK_LIST(candleChartList1),
    MT_STOCK_LIST(candleChartList2),
    MT_STOCK_LIST(candleChartList3),
    MT_STOCK_LIST(bondCandleChartList),
    MT_STOCK_LIST(candleDataList1),
    MT_STOCK_LIST(candleDataList2),
    MT_STOCK_LIST(candleDataList3),
    MT_STOCK_LIST_AT(minuteKLineLists, 0),
    MT_STOCK_LIST_AT(minuteKLineLists, 1),
    MT_STOCK_LIST_AT(minuteKLineLists, 2),
    MT_STOCK_LIST_AT(minuteKLineLists, 3),
    MT_STOCK_LIST_AT(minuteKLineLists, 4),
    MT_STOCK_LIST_AT(minuteKLineLists, 5),
    MT_STOCK_LIST(sellBuyMinuteList),
    MT_STOCK_LIST(largeTradingList),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 0),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 1),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 2),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 3),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 4),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 5),
    MT_STOCK_LIST_AT(priceVolumeSumLists, 6),
    MT_STOCK_LIST(dayPriceVolumeList),
    // Institutional figures, holdings, warrants
    MT_STOCK_LIST(corporateList1),
    MT_STOCK_LIST(etfShareHoldingList),
    MT_STOCK_LIST(stockFundHoldingsList),
    MT_STOCK_LIST(warrantList),
    MT_STOCK_LIST(etfEquityList),
    // Company datasets
    MT_STOCK_LIST(basicDataList),
    MT_STOCK_LIST(performanceList),
    MT_STOCK_LIST(performanceSumList),
    MT_STOCK_LIST(monthlyRevenueList),
    MT_STOCK_LIST(seasonDividendList),
    MT_STOCK_LIST(etfDividendList),
    MT_STOCK_LIST(supervisorList),
    MT_STOCK_LIST(capitalExpenditureList),
    MT_STOCK_LIST(shareHoldingDistributionList),
    MT_STOCK_LIST(shareHolderList),
    MT_STOCK_LIST(indicatorList),
    MT_STOCK_LIST(netProfileList),
    MT_STOCK_LIST(stockCalendarList),
    MT_STOCK_LIST(stockTreasurySharesList),
    // Strategy signals and marks of the stock on screen
    MT_STOCK_LIST(strategyHistoryList1),
    MT_STOCK_LIST(marrowinHighLowList),
    MT_STOCK_LIST(ema23List),
    MT_STOCK_LIST(ema5MinList),
    MT_STOCK_LIST(ema30MinList),
    MT_STOCK_LIST(longMatchList),
    MT_STOCK_LIST(shortMatchList),
    MT_STOCK_LIST(shortSellBuyLogList),
    MT_STOCK_LIST(cowbearKLineList),
    MT_STOCK_LIST(symbolEnergySurgeList),
    MT_STOCK_LIST(compareList129),
    MT_STOCK_LIST(compareList130),
    MT_STOCK_LIST(symbolTreasureList),
    MT_STOCK_LIST(plexaCompareList),
};

#undef MT_STOCK_LIST
#undef MT_STOCK_LIST_AT

}  // namespace

// The span views a constant table that lasts as long as the program, so callers may keep it.
std::span<const GameCenter::ResetList> GameCenter::ResetLists() {
    return kResetLists;
}

std::span<const GameCenter::StockList> GameCenter::StockLists() {
    return kStockLists;
}

// Empties the rows whose occasions include the given one, in table order. With kAtDayReset,
// corporateList1 is emptied while groupList, marked for sign-out only, keeps its items; with
// kAtSignOut it is the other way round.
void GameCenter::EmptyLists(ResetOccasion occasion) {
    for (const ResetList& list : kResetLists)
        if (list.occasions & occasion)
            list.empty(*this);
}

// Lists marked for sign-out only survive this. The keeper restarts after the lists are emptied,
// and only here: EmptyLists by itself leaves it alone.
void GameCenter::ResetDay() {
    EmptyLists(kAtDayReset);
    keeper_.Restart();
}

// Goes list by list with no lock held across the whole pass, so another thread may find some lists
// emptied and others not yet. corporateList1, netProfileList, stockCalendarList and
// symbolTreasureList also stand in the reset table, so both paths empty them.
void GameCenter::ClearStockLists() {
    for (const StockList& list : kStockLists)
        list.list(*this).Clear();
}
