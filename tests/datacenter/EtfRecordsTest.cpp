// ETF, ETF holding, fund holding and calendar records from JSON rows and items.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/EtfRecords.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::ExpectColumns;
using recordtest::Json;
using recordtest::NumberedRow;

// Both flags get the same text in each round, so the table pins an exact match: "11" starts with a
// one and "true" sounds right, yet both must read as false.
TEST(EtfRecordsTest, EtfFlagsAreTrueOnlyForTheTextOne) {
    struct Case {
        const char* value;
        bool flag;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"true", false}, {"11", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EtfStock etf;
        etf.Read(Json(std::string(R"({"etf_id":"0050","etf_name":"Top 50","is_hot":")") + c.value +
                      R"(","is_captain_choose":")" + c.value + "\"}"));
        EXPECT_EQ(etf.etf_id, "0050");
        EXPECT_EQ(etf.etf_name, "Top 50");
        EXPECT_EQ(etf.is_hot, c.flag);
        EXPECT_EQ(etf.is_captain_choose, c.flag);
    }
    // An item with no flag keys must leave a fresh record's flag false.
    EtfStock absent;
    absent.Read(Json(R"({"etf_id":"0056"})"));
    EXPECT_FALSE(absent.is_hot);
}

// Read replaces the stocks as a whole but touches sort only when the item carries that key, which
// is why the second item below leaves "2" standing.
TEST(EtfRecordsTest, EquityOwnsOneStockPerListElementAndARereadReplacesThem) {
    RefPtr<EtfEquity> equity = MakeRef<EtfEquity>();
    equity->Read(
        Json(R"({"sort":"2","list":[{"stock_code":"2330"},{"name":"no code"},{"stock_code":"2454"}]})"));
    EXPECT_EQ(equity->sort, "2");
    ASSERT_EQ(equity->stocks.Size(), 3u);
    EXPECT_EQ(equity->stocks.At(0)->stockNo, "2330");
    // An element without a stock_code still gets its own stock, so positions in stocks match
    // positions in the list.
    EXPECT_EQ(equity->stocks.At(1)->stockNo, "");
    EXPECT_EQ(equity->stocks.At(2)->stockNo, "2454");
    EXPECT_EQ(equity->stocks.At(2)->sort, 0);

    // Holding the first stock keeps it alive through the second Read, so its count can be seen
    // falling from 2 to 1 when the list lets go.
    RefPtr<Stock> held = equity->stocks.At(0);
    EXPECT_EQ(held->RefCount(), 2);  // the list's and ours: the list holds the only other reference
    equity->Read(Json(R"({"list":[{"stock_code":"1101"}]})"));
    EXPECT_EQ(equity->sort, "2");
    ASSERT_EQ(equity->stocks.Size(), 1u);
    EXPECT_EQ(equity->stocks.At(0)->stockNo, "1101");
    EXPECT_EQ(held->RefCount(), 1);

    // Releasing the last reference of the equity frees its stocks.
    RefPtr<Stock> last = equity->stocks.At(0);
    equity.Reset();
    EXPECT_EQ(last->RefCount(), 1);
}

TEST(EtfRecordsTest, HoldingRowsNeedTheirMinimums) {
    using H = ETF_ShareHolding;
    // Each table pairs a column with the member that must hold its cell. The leading number is the
    // row length the reader needs, 9 here and 6 for the fund rows.
    ExpectColumns<H>(9,
                     {At<H>(0, &H::text1), At<H>(1, &H::text2), At<H>(2, &H::text3), At<H>(3, &H::text4),
                      At<H>(4, &H::text5), At<H>(5, &H::text6), At<H>(6, &H::figure1), At<H>(7, &H::figure2),
                      At<H>(8, &H::figure3)},
                     [](H& record, const DataNode& row) { record.Read(row); });
    using F = StockFundHoldings;
    ExpectColumns<F>(6,
                     {At<F>(0, &F::text1), At<F>(1, &F::text2), At<F>(2, &F::figure1), At<F>(3, &F::figure2),
                      At<F>(4, &F::figure3), At<F>(5, &F::figure4)},
                     [](F& record, const DataNode& row) { record.Read(row); });
}

TEST(EtfRecordsTest, CalendarRowsReadTheirTwoLayouts) {
    using R = CalendarData;
    ExpectColumns<R>(6,
                     {At<R>(0, &R::text1), At<R>(1, &R::text2), At<R>(2, &R::text3), At<R>(3, &R::text4),
                      At<R>(4, &R::text5), At<R>(5, &R::text6)},
                     [](R& record, const DataNode& row) { record.ReadRow(row); });
    // ReadRowAlt fills the same six members, but the first three columns are rotated: text3 comes
    // from column 0, text1 from column 1 and text2 from column 2.
    ExpectColumns<R>(6,
                     {At<R>(1, &R::text1), At<R>(2, &R::text2), At<R>(0, &R::text3), At<R>(3, &R::text4),
                      At<R>(4, &R::text5), At<R>(5, &R::text6)},
                     [](R& record, const DataNode& row) { record.ReadRowAlt(row); });
    CalendarData event;
    // A new record starts at -1, the same value that SetKindIndex gives for an unknown kind.
    EXPECT_EQ(event.index, -1);
}

TEST(EtfRecordsTest, CalendarKindIndexIsThePositionInTheFixedList) {
    struct Case {
        const char* kind;
        const char* kinds;
        int32_t index;
    };
    const Case cases[] = {
        {"休市", CalendarData::kMarketKinds, 0},
        {"法說會", CalendarData::kMarketKinds, 4},
        {"除息", CalendarData::kStockKinds, 1},
        {"Holiday", CalendarData::kMarketKinds, -1},
        {"b", "a,,b", 1},  // empty pieces are skipped
        {"", "a,,b", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CalendarData event;
        event.text4 = c.kind;
        // Starting at 9 proves that SetKindIndex writes -1 when nothing matches, instead of
        // leaving the old index. It takes the kind from text4, so that is set first.
        event.index = 9;
        event.SetKindIndex(c.kinds);
        EXPECT_EQ(event.index, c.index);
    }
}
