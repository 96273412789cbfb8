// Every market record reader over replies of the wrong shape and extreme values: rows that are objects,
// items that are rows, nested arrays, huge and odd numbers. Under the sanitizers nothing may read out of
// bounds or overflow, and a row that is not a row leaves a positional record as constructed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/BondRecords.h"
#include "datacenter/EtfRecords.h"
#include "datacenter/FinancialRecords.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/RankingRecords.h"
#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "datacenter/StockRecords.h"
#include "datacenter/StrategyRecords.h"
#include "datacenter/WarrantRecords.h"

using namespace datacenter;
using recordtest::Json;

namespace {

// Sends one node through every reader, positional and keyed alike.
void ReadEverything(const DataNode& node) {
    // Nothing is asserted in this function: a reader passes by returning without a crash or a
    // sanitizer report. Each call starts with new records, so no document affects the next. A
    // reader that is not called here is not covered by this test.
    Stock stock;
    stock.Read(node);
    // Where a record has several readers they run on the same object, so the later ones also meet
    // fields that an earlier one has filled.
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

    PeriodRankTable table;
    ReadPeriodRankTable(table, node);
    NetSellBuyInShares net;
    net.ReadRow(node);
    NetSellBuyInShares::Side(node);
    MainforceOverBuyInShares mainforce;
    mainforce.Read(node);
    LargeTradingData large;
    // The loop runs from -1 up to and including kCategories, one step outside the valid categories
    // at both ends. Adding straight after setting also sums the extreme amounts.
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
    // One table goes through all three broker readers, so each works on what the previous one
    // stored.
    BrokerTopTable brokers;
    ReadBrokerTop15Table(brokers, 0, node);
    ReadBrokerIds(brokers, node);
    ReadBrokerDailyRows(brokers, node);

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

    MarketChartData bar;
    // Through the base reference, names are looked up in CandleChartData, so members of the same
    // name in MarketChartData cannot hide these readers.
    CandleChartData& base = bar;
    base.ReadWideRow(node);
    base.ReadRow(node);
    base.ReadShiftedRow(node);
    // Writing comes after the three reads, so the output is built from whatever extreme values
    // they stored.
    DataNode kbars;
    base.WriteKbars(kbars);
    TXFCandleData txf;
    txf.ReadRow(node);
    txf.ReadShiftedRow(node);
    MinK minute;
    minute.Read(node);
    CandleData candle;
    candle.Read(node);
    PlexaExponentSurpriseIndex surprise;
    surprise.Read(node);
    PlexaCompareData compare;
    compare.Read(node);
    CompareData point;
    point.Read(node);
    FundsNetFlowData fund;
    fund.Read(node);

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
    calendar.SetKindIndex(CalendarData::kMarketKinds);
    ConvertibleBond bond;
    bond.Read(node);
    bond.ReadDetail(node);
    ConvertibleBondStrategy strategyBond;
    strategyBond.Read(node);
    ConvertibleBond_Brannic brannic;
    brannic.Read(node);
}

// A row of `columns` copies of one cell text.
std::string Row(size_t columns, const std::string& cell) {
    // The comma goes before every cell but the first: two columns of 5 give ["5","5"], and no
    // columns give []. The cell text is not escaped.
    std::string text = "[";
    for (size_t k = 0; k < columns; ++k)
        text += (k ? ",\"" : "\"") + cell + "\"";
    return text + "]";
}

}  // namespace

TEST(RecordReadersRobustnessTest, OddShapesAndExtremeValuesAreReadSafely) {
    // The hhmm at the int32 maximum is aimed at the step to the following minute, and buy and sell
    // at opposite int32 limits give a difference that 32 bits cannot hold. The other documents put
    // arrays, objects and plain text where a reader expects something else.
    std::vector<std::string> documents = {
        "{\"a\":\"\"}",
        "[]",
        "[[]]",
        R"({"Data":[["1","2"],["3"]],"data":{"x":"1"}})",
        R"([["nested","row"],{"object":"cell"},"9"])",
        R"({"hhmm":"2147483647","date":"","buy":"-2147483648","sell":"2147483647","list":["a",{"stock_code":[]}]})",
        R"({"strategy_ids":[[1,2],{"x":3}],"condition":"not an object","buyTop15":"x","sellTop15":[[]]})",
    };
    // The cells cover a number too large for 64 bits, exponents beyond double, words that some
    // number parsers accept, hexadecimal, and a UTF-8 sequence cut short. Row puts every cell in
    // quotes, so null arrives as text and not as a JSON null.
    for (const char* cell :
         {"99999999999999999999", "-1e400", "1e400", "nan", "inf", "0x1F", "\xE8\x90", "null"}) {
        // Two widths let positional readers meet both a very long row and a shorter one.
        documents.push_back(Row(120, cell));
        documents.push_back(Row(33, cell));
    }
    // One object gives every service key an out-of-range number, so the keyed readers find their
    // fields filled instead of missing.
    std::string keyed = "{";
    for (int32_t id = 0; id <= 11000; ++id)
        if (*ServiceKey(id))
            keyed += std::string(keyed.size() > 1 ? "," : "") + "\"" + ServiceKey(id) + "\":\"-1e400\"";
    // The leading comma relies on the loop having added at least one key; otherwise the object
    // would not be valid JSON.
    documents.push_back(keyed + ",\"hhmm\":\"-2147483648\"}");
    for (const std::string& text : documents) {
        // The trace is cut to 80 characters because the generated documents are very long.
        SCOPED_TRACE(text.substr(0, 80));
        DataNode node = Json(text);
        ReadEverything(node);
    }
    // This node is built by hand and holds only a value, so the readers also meet a bare text in
    // place of an object or array.
    DataNode scalar;
    scalar.value = "2330";
    ReadEverything(scalar);
}

TEST(RecordReadersRobustnessTest, ExtremeCellsSaturateAtTheirTypesLimits) {
    CorporateData huge;
    // The same text fills every column, so the field's type decides the result: the int32 figure
    // stops at INT32_MAX, while the double can hold the value as 1e20.
    huge.Read(Json(Row(51, "99999999999999999999")));
    EXPECT_EQ(huge.figure1, INT32_MAX);
    EXPECT_DOUBLE_EQ(huge.figure30, 1e20);
    CorporateData tiny;
    tiny.Read(Json(Row(51, "-1e400")));
    // -1e400 is beyond both floating types. Each figure must end at the lowest finite value of its
    // own type and not at minus infinity.
    EXPECT_EQ(tiny.figure4, -FLT_MAX);
    EXPECT_EQ(tiny.figure30, -DBL_MAX);
    // Neither an object nor a nested array is a row of cells with numbers.
    CandleData nested;
    // substr(1) drops the row's own opening bracket, so the text is an array whose single cell is
    // a row of ten fives. If the reader stepped into the inner row, a 5 could show up in the
    // fields checked below.
    nested.Read(Json("[[" + Row(10, "5").substr(1) + "]"));
    EXPECT_EQ(nested.date, "");
    EXPECT_EQ(nested.volume, 0);
}
