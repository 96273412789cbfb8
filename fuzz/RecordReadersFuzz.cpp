// Fuzz target: arbitrary JSON through the market record readers of one family (the first byte picks it:
// K-lines, stocks and strategies, rankings and warrants, holdings and financials, ETFs and bonds), at the
// document, each item and each item's children, as the reply readers hand them over; a positional record read
// from a row shorter than its minimum must stay as constructed, and a K-line bar written as "kbars" must give
// the texts it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "datacenter/BondRecords.h"
#include "datacenter/EtfRecords.h"
#include "datacenter/FinancialRecords.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/RankingRecords.h"
#include "datacenter/StockRecords.h"
#include "datacenter/StrategyRecords.h"
#include "datacenter/WarrantRecords.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

using namespace datacenter;

namespace {

// Aborting ends the process at the first broken rule, so the fuzzer keeps the input that caused
// it; unlike `fuzz::Check` it prints no reason, and the stack trace has to tell which check
// failed.
void Check(bool holds) {
    if (!holds)
        std::abort();
}

// The K-line forms, with what a short row must leave untouched.
void ReadKLines(const DataNode& node) {
    // The cell count decides which checks below apply: a row with enough cells may hold any
    // values, so only the shorter ones have a known result.
    const size_t cells = node.children.size();
    MarketChartData bar;
    // The base reference makes the call look up `ReadWideRow` in `CandleChartData`, while the
    // check can still look at the whole `MarketChartData`.
    CandleChartData& base = bar;
    base.ReadWideRow(node);
    if (cells < CandleChartData::kWideColumns)
        Check(bar.date.empty() && bar.open == 0.0f && bar.volume == 0 && bar.price == 0.0);
    // Each row form gets a fresh record, since a short row is judged by the fields still being
    // empty or zero, and values left by an earlier form would break that test.
    MarketChartData plain;
    static_cast<CandleChartData&>(plain).ReadRow(node);
    if (cells < CandleChartData::kPlainColumns)
        Check(plain.date.empty() && plain.close == 0.0f && plain.figure23 == 0);
    MarketChartData shifted;
    static_cast<CandleChartData&>(shifted).ReadShiftedRow(node);
    if (cells < CandleChartData::kShiftedColumns)
        Check(shifted.date.empty() && shifted.high == 0.0f && shifted.figure25 == 0);
    // Written from `bar` whether or not the wide row was accepted: after a short row the "date"
    // child must still exist, with an empty value.
    DataNode kbars;
    base.WriteKbars(kbars);
    Check(kbars.name == "kbars");
    const DataNode* date = kbars.FindChild("date");
    Check(date && date->value == bar.date);

    // One record takes both row forms in turn, so the second read starts from whatever the first
    // one left.
    TXFCandleData txf;
    txf.ReadRow(node);
    txf.ReadShiftedRow(node);
    MinK minute;
    minute.Read(node);
    CandleData candle;
    candle.Read(node);
    // Ten cells are the minimum here: a node with 9 must leave the date empty and the volume 0,
    // one with 10 is not checked.
    if (cells < 10)
        Check(candle.date.empty() && candle.volume == 0);
    PlexaExponentSurpriseIndex surprise;
    surprise.Read(node);
    PlexaCompareData compare;
    compare.Read(node);
    CompareData point;
    point.Read(node);
    FundsNetFlowData fund;
    fund.Read(node);
}

// Has no checks of its own: a reader fails here only by crashing or by tripping a sanitizer.
// Records with several readers are reused, so later forms run over fields that are already set.
void ReadStocksAndStrategies(const DataNode& node) {
    Stock stock;
    stock.Read(node);
    stock.ReadRow(node);
    StrategyStock strategy;
    strategy.Read(node);
    TreasureStock treasure;
    treasure.Read(node);
    EnergySurgeLog surge;
    surge.Read(node);
    IndustryDistrib distrib;
    distrib.Read(node);
    IndustryStock industryStock;
    industryStock.Read(node);
    Industry industry;
    industry.Read(node);
    StockSellBuy sellBuy;
    sellBuy.Read(node);
    StockEstimateVolume estimate;
    estimate.Read(node);
    StockBest5 best5;
    best5.Read(node);
    PlexaStock plexa;
    plexa.Read(node);
    plexa.ReadListItem(node);
    StrategyHistory history;
    history.Read(node);
    history.ReadBrief(node);
    history.ReadSignal(node);
    history.ReadRobotSignal(node);
    history.ReadBondSignal(node);
    PlexaFilterCondition condition;
    condition.Read(node);
    RefPtr<PlexaTactics> tactics = MakeRef<PlexaTactics>();
    tactics->Read(node);
    StrategyMatchEntry match;
    ReadStrategyMatch(match, node);
    MatchLongShort longShort;
    ReadStockStrategyIds(longShort, node);
}

void ReadRankingsAndWarrants(const DataNode& node) {
    PeriodRankTable table;
    ReadPeriodRankTable(table, node);
    NetSellBuyInShares net;
    net.ReadRow(node);
    NetSellBuyInShares::Side(node);
    MainforceOverBuyInShares mainforce;
    mainforce.Read(node);
    LargeTradingData large;
    // Runs from -1 up to and including `kCategories`, so both calls also meet a negative index and
    // one equal to `kCategories`. Each index is set before it is added to, on the same record.
    for (int category = -1; category <= LargeTradingData::kCategories; ++category) {
        large.SetMinute(node, category);
        large.AddMinute(node, category);
    }
    WarrantData warrant;
    warrant.Read(node);
    WarrantFundsFlowData flow;
    flow.Read(node);
    BrokerTopLists lists;
    ReadBrokerLatestTop10(lists, node);
    ReadBrokerTop15(lists, 5, node);
    // One table passes through all three readers, so the ids and daily rows are read against what
    // the top-15 step stored.
    BrokerTopTable brokers;
    ReadBrokerTop15Table(brokers, 0, node);
    ReadBrokerIds(brokers, node);
    ReadBrokerDailyRows(brokers, node);
}

void ReadHoldingsAndFinancials(const DataNode& node) {
    ShareHoldingDistribution distribution;
    distribution.Read(node);
    RefPtr<DayPriceVolume> day = MakeRef<DayPriceVolume>();
    day->Read(node);
    ShareHolder holder;
    holder.ReadRow(node);
    holder.ReadRowAlt(node);
    IndicatorData indicator;
    indicator.Read(node);
    StockFuture future;
    future.ReadRow(node);

    MarketCorporateData market;
    market.ReadRow(node);
    market.ReadRowAlt(node);
    TXFChipsData chips;
    chips.Read(node);
    CorporateData corporate;
    corporate.Read(node);
    MainForceData mainForce;
    mainForce.Read(node);
    VouchersData vouchers;
    vouchers.Read(node);
    PerformanceData performance;
    performance.Read(node);
    PerformanceSumData sums;
    sums.Read(node);
    SeasonDividendData dividend;
    dividend.Read(node);
    ETF_DividendData etfDividend;
    etfDividend.Read(node);
    CapitalExpenditure expenditure;
    expenditure.Read(node);
    NetProfileData profit;
    profit.Read(node);
    SupervisorData supervisor;
    supervisor.Read(node);
    MonthlyRevenue revenue;
    revenue.Read(node);
    BasicData basic;
    basic.Read(node);
}

void ReadEtfsAndBonds(const DataNode& node) {
    EtfStock etf;
    etf.Read(node);
    RefPtr<EtfEquity> equity = MakeRef<EtfEquity>();
    equity->Read(node);
    ETF_ShareHolding etfHolding;
    etfHolding.Read(node);
    StockFundHoldings funds;
    funds.Read(node);
    CalendarData calendar;
    calendar.ReadRow(node);
    calendar.ReadRowAlt(node);
    // Comes after both row forms, so the index is worked out from a kind that was read from the
    // input.
    calendar.SetKindIndex(CalendarData::kMarketKinds);
    ConvertibleBond bond;
    bond.Read(node);
    bond.ReadDetail(node);
    ConvertibleBondStrategy strategyBond;
    strategyBond.Read(node);
    ConvertibleBond_Brannic brannic;
    brannic.Read(node);
}

using Family = void (*)(const DataNode&);

// The position is what the first input byte selects, with 5 entries: byte 7 gives 7 % 5 = 2, the
// rankings and warrants. Reordering or adding entries makes saved inputs reach other families.
constexpr Family kFamilies[] = {
    ReadKLines, ReadStocksAndStrategies, ReadRankingsAndWarrants, ReadHoldingsAndFinancials, ReadEtfsAndBonds,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The family byte must exist before `data[0]` is read and `size - 1` is computed, which would
    // wrap around at 0.
    if (size == 0)
        return 0;
    const Family read = kFamilies[data[0] % std::size(kFamilies)];
    DataNode root;
    // A one-byte input passes an empty text to the parser. Text that does not parse ends the run
    // before any record reader sees the tree.
    if (!JsonDoc(&root).Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
        return 0;
    read(root);
    // The readers get the document's items and, for nested replies ("data" holding "stocks"), their items.
    size_t visited = 0;
    // The family stays the same at every depth, so its readers also meet nodes of a shape they do
    // not expect.
    for (const DataNode& item : root.children) {
        read(item);
        for (const DataNode& inner : item.children) {
            // The count spans all items, not each one: 64 inner nodes are read, and the 65th ends
            // the whole input, leaving later items unread. Items without children do not count
            // towards it.
            if (++visited > 64)
                return 0;
            read(inner);
        }
    }
    return 0;
}
