// K-line, minute, futures, surprise-index, comparison and fund-flow records from JSON rows and items.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/KLineRecords.h"
#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "foundation/RefCountable.h"

using namespace datacenter;
using recordtest::At;
using recordtest::ExpectColumns;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;
using recordtest::NumberedRow;

namespace {

// The plain and shifted forms hold the same fields, the shifted one s = 1 column further right:
// open is column 3 or 4. The highest column is 37 + s, which gives the widths 38 and 39. R may be
// a class derived from CandleChartData, so the same list serves the market bars.
template <class R>
std::vector<recordtest::Check<R>> PlainBarChecks(size_t s) {
    using C = CandleChartData;
    return {At<R>(0 + s, &C::date),      At<R>(3 + s, &C::open),      At<R>(4 + s, &C::high),
            At<R>(5 + s, &C::low),       At<R>(6 + s, &C::close),     At<R>(10 + s, &C::figure1),
            At<R>(11 + s, &C::figure3),  At<R>(12 + s, &C::figure4),  At<R>(7 + s, &C::volume),
            At<R>(8 + s, &C::figure5),   At<R>(9 + s, &C::figure6),   At<R>(31 + s, &C::price),
            At<R>(22 + s, &C::figure7),  At<R>(23 + s, &C::figure8),  At<R>(24 + s, &C::figure9),
            At<R>(25 + s, &C::figure10), At<R>(26 + s, &C::figure11), At<R>(13 + s, &C::figure12),
            At<R>(14 + s, &C::figure13), At<R>(15 + s, &C::figure14), At<R>(16 + s, &C::figure15),
            At<R>(17 + s, &C::figure16), At<R>(35 + s, &C::figure17), At<R>(36 + s, &C::figure18),
            At<R>(37 + s, &C::figure19)};
}

// The wide form is no shift of the plain one. Only the date, the four prices, volume, figure5 and
// figure6 keep their columns; figure1 moves from column 10 to 23 and price from 31 to 22. It also
// fills figure2 and figure20 to figure22, which the plain list lacks.
template <class R>
std::vector<recordtest::Check<R>> WideBarChecks() {
    using C = CandleChartData;
    return {
        At<R>(0, &C::date),      At<R>(3, &C::open),      At<R>(4, &C::high),      At<R>(5, &C::low),
        At<R>(6, &C::close),     At<R>(23, &C::figure1),  At<R>(24, &C::figure2),  At<R>(25, &C::figure3),
        At<R>(26, &C::figure4),  At<R>(7, &C::volume),    At<R>(8, &C::figure5),   At<R>(9, &C::figure6),
        At<R>(22, &C::price),    At<R>(10, &C::figure12), At<R>(11, &C::figure13), At<R>(12, &C::figure14),
        At<R>(13, &C::figure15), At<R>(14, &C::figure16), At<R>(19, &C::figure17), At<R>(20, &C::figure18),
        At<R>(21, &C::figure19), At<R>(42, &C::figure20), At<R>(43, &C::figure21), At<R>(49, &C::figure22)};
}

}  // namespace

TEST(KLineRecordsTest, StockBarsReadTheirThreeRowForms) {
    using R = CandleChartData;
    // Each form reads through the virtual slot, as the reply readers call it.
    ExpectColumns<R>(53, WideBarChecks<R>(), [](R& bar, const DataNode& row) { bar.ReadWideRow(row); });
    // The shift passed to PlainBarChecks and the row width must change together, since each added
    // leading column widens the row by one.
    ExpectColumns<R>(38, PlainBarChecks<R>(0), [](R& bar, const DataNode& row) { bar.ReadRow(row); });
    ExpectColumns<R>(39, PlainBarChecks<R>(1), [](R& bar, const DataNode& row) { bar.ReadShiftedRow(row); });
}

// The three extra figures fill the gap the plain list leaves between price and figure17: columns
// 32 to 34, or 33 to 35 when shifted.
TEST(KLineRecordsTest, MarketBarsAddThreeFiguresToThePlainAndShiftedForms) {
    using R = MarketChartData;
    auto plain = PlainBarChecks<R>(0);
    auto shifted = PlainBarChecks<R>(1);
    for (size_t k = 0; k < 3; ++k) {
        // Picks the field for this k, so that one loop extends both lists.
        int32_t R::*figure = k == 0 ? &R::figure23 : k == 1 ? &R::figure24 : &R::figure25;
        plain.push_back(At<R>(32 + k, figure));
        shifted.push_back(At<R>(33 + k, figure));
    }
    // Through the base class, as the reply readers call the slots.
    ExpectColumns<R>(38, plain,
                     [](R& bar, const DataNode& row) { static_cast<CandleChartData&>(bar).ReadRow(row); });
    // The cast makes the call depend on virtual dispatch. A reader that only hid the base one
    // would leave the three extra figures unread.
    ExpectColumns<R>(39, shifted, [](R& bar, const DataNode& row) {
        static_cast<CandleChartData&>(bar).ReadShiftedRow(row);
    });
    // The wide form is the base reader alone: the three figures stay 0.
    MarketChartData bar;
    // The date shows that the row really was read, so the zeros below aren't the result of a
    // refused row.
    static_cast<CandleChartData&>(bar).ReadWideRow(NumberedRow(53));
    EXPECT_EQ(bar.date, "1000.5");
    EXPECT_EQ(bar.figure23, 0);
    EXPECT_EQ(bar.figure25, 0);
}

// Column 0 holds text that must not reach any field, and the date comes from column 1.
TEST(KLineRecordsTest, ShiftedBarsDoNotReadColumnZero) {
    DataNode row = NumberedRow(39);
    row.children[0].value = "garbage";
    CandleChartData bar;
    bar.ReadShiftedRow(row);
    EXPECT_EQ(bar.date, "1001.5");
}

// Each field becomes one child whose value is a list parted by spaces, so the n-th word of every
// series belongs to the n-th bar. Calling it again on the same node extends the lists.
TEST(KLineRecordsTest, WriteKbarsAppendsEachBarToItsSeries) {
    DataNode node;
    CandleChartData first;
    first.date = "20240304";
    first.open = 12.5f;
    first.high = 13.0f;
    first.low = 12.0f;
    first.close = 12.75f;
    first.volume = 0;
    first.WriteKbars(node);
    EXPECT_EQ(node.name, "kbars");
    EXPECT_EQ(node.FindChild("open")->value, "12.5");
    // A zero is written out like any other number. Leaving it out would move later bars out of
    // step with the other series.
    EXPECT_EQ(node.FindChild("volume")->value, "0");
    CandleChartData second;
    second.date = "20240305";
    second.open = 1234567.0f;
    second.volume = 1500;
    // The high, low and close of this bar were never set, and close still adds a 0 to keep its
    // place.
    second.WriteKbars(node);
    EXPECT_EQ(node.FindChild("date")->value, "20240305");
    // Numbers are written with six significant digits, so 1234567 becomes 1.23457e+06 and the last
    // digit is lost.
    EXPECT_EQ(node.FindChild("open")->value, "12.5 1.23457e+06");
    EXPECT_EQ(node.FindChild("close")->value, "12.75 0");
    EXPECT_EQ(node.FindChild("volume")->value, "0 1500");
    // The plain bar writes no price series; the market bar adds one.
    EXPECT_EQ(node.FindChild("price"), nullptr);

    DataNode market;
    MarketChartData index;
    index.price = 123456789.0;
    // Once through the base class and once directly: both calls must append a price, which holds
    // only if the method is virtual.
    static_cast<CandleChartData&>(index).WriteKbars(market);
    index.price = 2.5;
    index.WriteKbars(market);
    EXPECT_EQ(market.FindChild("price")->value, "1.23457e+08 2.5");
}

TEST(KLineRecordsTest, FuturesBarsReadThirteenAndFourteenColumnRows) {
    using R = TXFCandleData;
    // Both forms are four texts followed by nine figures, with the date always in column 0. The
    // 13-column form has its texts in columns 0 to 3 and figures in 4 to 12, the 14-column form in
    // 1 to 4 and 5 to 13.
    auto checks = [](size_t textStart, size_t figureStart) {
        std::vector<recordtest::Check<R>> list = {
            At<R>(0, &R::date), At<R>(textStart, &R::text1), At<R>(textStart + 1, &R::text2),
            At<R>(textStart + 2, &R::text3), At<R>(textStart + 3, &R::text4)};
        float R::*floats[] = {&R::figure1, &R::figure2, &R::figure3, &R::figure4, &R::figure5, &R::figure6};
        for (size_t k = 0; k < 6; ++k)
            list.push_back(At<R>(figureStart + k, floats[k]));
        list.push_back(At<R>(figureStart + 6, &R::figure7));
        list.push_back(At<R>(figureStart + 7, &R::figure8));
        list.push_back(At<R>(figureStart + 8, &R::figure9));
        return list;
    };
    // The 13-column form reads column 0 into both the date and text1.
    ExpectColumns<R>(13, checks(0, 4), [](R& bar, const DataNode& row) { bar.ReadRow(row); });
    ExpectColumns<R>(14, checks(1, 5), [](R& bar, const DataNode& row) { bar.ReadShiftedRow(row); });
}

// The columns from 3 to 9 are read in order, and column 9 sets the width of ten. Columns 1 and 2
// have no check.
TEST(KLineRecordsTest, DailyCandlesNeedTenColumns) {
    using R = CandleData;
    ExpectColumns<R>(
        10,
        {At<R>(0, &R::date), At<R>(3, &R::open), At<R>(4, &R::high), At<R>(5, &R::low), At<R>(6, &R::close),
         At<R>(7, &R::volume), At<R>(8, &R::figure1), At<R>(9, &R::figure2)},
        [](R& candle, const DataNode& row) { candle.Read(row); });
}

TEST(KLineRecordsTest, MinuteBarTimeJoinsDateAndHhmm) {
    struct Case {
        const char* json;
        const char* time;
    };
    // The date leads: without hhmm it stands alone as the time, but hhmm without a date gives an
    // empty time.
    const Case cases[] = {
        {R"({"date":"20240305","hhmm":"0930"})", "202403050930"},
        {R"({"date":"20240305"})", "20240305"},
        {R"({"hhmm":"0930"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        MinK bar;
        bar.Read(Json(c.json));
        EXPECT_EQ(bar.time, c.time);
    }
    using R = MinK;
    ExpectKeys<R>({Key<R>("open", &R::open), Key<R>("high", &R::high), Key<R>("low", &R::low),
                   Key<R>("close", &R::close), Key<R>("volume", &R::volume), Key<R>("avgPrice", &R::avgPrice),
                   Key<R>("price", &R::price)},
                  [](R& bar, const DataNode& item) { bar.Read(item); });
}

TEST(KLineRecordsTest, KeyedComparisonRecordsReadEachKey) {
    using S = PlexaExponentSurpriseIndex;
    ExpectKeys<S>({Key<S>("trading_date", &S::trading_date), Key<S>("longESI", &S::longESI),
                   Key<S>("shortESI", &S::shortESI)},
                  [](S& record, const DataNode& item) { record.Read(item); });
    using C = CompareData;
    ExpectKeys<C>({Key<C>("trading_date", &C::trading_date), Key<C>("value4", &C::value4),
                   Key<C>("value5", &C::value5), Key<C>("value6", &C::value6), Key<C>("data", &C::data)},
                  [](C& record, const DataNode& item) { record.Read(item); });
    using P = PlexaCompareData;
    std::vector<recordtest::Check<P>> checks = {Key<P>("stockNo", &P::stockNo),
                                                Key<P>("stockName", &P::stockName)};
    // The keys come from the record's own table, so an entry added there is checked without a
    // change here.
    for (const P::FigureKey& figure : P::kFigures)
        checks.push_back(Key<P>(figure.key, figure.field));
    ExpectKeys<P>(checks, [](P& record, const DataNode& item) { record.Read(item); });
    // The comparison screen's own record reads the same keys.
    CompareStockData stock;
    // Two figures stand for the rest of this record's keys.
    stock.Read(Json(R"({"stockNo":"2330","PEG":"1.5","receivables_turnover_ratio":"7.25"})"));
    EXPECT_EQ(stock.stockNo, "2330");
    EXPECT_FLOAT_EQ(stock.PEG, 1.5f);
    EXPECT_FLOAT_EQ(stock.receivables_turnover_ratio, 7.25f);
}

// The time is one minute after hhmm, with the carry done in clock terms: 0959 gives 1000, not
// 0960.
TEST(KLineRecordsTest, FundFlowMinutesAreKeyedByTheFollowingMinute) {
    struct Case {
        const char* hhmm;
        const char* time;
    };
    const Case cases[] = {{"0959", "202403051000"}, {"0930", "202403050931"}, {"1359", "202403051400"}};
    // The tail of the JSON item. It opens with the quote that closes the hhmm value, so it must
    // follow that value directly.
    const std::string figures =
        std::string(R"(",")") + ServiceKey(69) + R"(":"123456789.25",")" + ServiceKey(68) + R"(":"-2.5"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hhmm);
        FundsNetFlowData flow;
        flow.Read(Json(std::string(R"({"date":"20240305","hhmm":")") + c.hhmm + figures));
        EXPECT_EQ(flow.time, c.time);
        EXPECT_DOUBLE_EQ(flow.figure1, 123456789.25);
        EXPECT_FLOAT_EQ(flow.figure2, -2.5f);
    }
    // Without a date the following minute still stands alone, unlike the minute bar, whose time
    // stays empty.
    FundsNetFlowData bare;
    bare.Read(Json(R"({"hhmm":"0930"})"));
    EXPECT_EQ(bare.time, "0931");
    EXPECT_DOUBLE_EQ(bare.figure1, 0.0);
}
