// Institutional, futures-position, main-force and warrant-figure records from JSON rows.
#include <gtest/gtest.h>

#include "datacenter/InstitutionalRecords.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::ExpectColumns;
using recordtest::Json;

// The two forms place the code and four figures alike. Only text1 differs: ReadRow takes it from
// column 2, ReadRowAlt from column 0.
TEST(InstitutionalRecordsTest, MarketRowsReadTheirTwoForms) {
    using R = MarketCorporateData;
    // Shared by both forms, which each add their own text1 check to a copy.
    const std::vector<recordtest::Check<R>> figures = {At<R>(0, &R::code), At<R>(3, &R::figure1),
                                                       At<R>(4, &R::figure2), At<R>(5, &R::figure3),
                                                       At<R>(6, &R::figure4)};
    auto formA = figures;
    formA.push_back(At<R>(2, &R::text1));
    ExpectColumns<R>(7, formA, [](R& record, const DataNode& row) { record.ReadRow(row); });
    auto formB = figures;
    formB.push_back(At<R>(0, &R::text1));  // the code again
    ExpectColumns<R>(7, formB, [](R& record, const DataNode& row) { record.ReadRowAlt(row); });

    MarketCorporateData market;
    // The third figure is exact in a double, whereas floats of that size lie 8192 apart. Key()
    // gives the text of column 0.
    market.ReadRow(Json(R"(["Y9999","","Foreign","1.5","2.5","-123456789012.5","4"])"));
    EXPECT_EQ(market.Key(), "Y9999");
    EXPECT_DOUBLE_EQ(market.figure3, -123456789012.5);  // doubles keep amounts beyond float precision
}

// Column 14 is passed over: figure9 comes from column 13 and figure10 from column 15. The last
// figure, in column 16, sets the width of 17.
TEST(InstitutionalRecordsTest, FuturesPositionsNeedSeventeenColumns) {
    using R = TXFChipsData;
    ExpectColumns<R>(
        17,
        {At<R>(0, &R::text1), At<R>(5, &R::figure1), At<R>(6, &R::figure2), At<R>(7, &R::figure3),
         At<R>(8, &R::figure4), At<R>(9, &R::figure5), At<R>(10, &R::figure6), At<R>(11, &R::figure7),
         At<R>(12, &R::figure8), At<R>(13, &R::figure9), At<R>(15, &R::figure10), At<R>(16, &R::figure11)},
        [](R& record, const DataNode& row) { record.Read(row); });
}

// Field numbers and columns part ways in several places, so a change must follow this table and
// not count upwards. Figure14 reads column 23 while figure15 returns to column 16, figure32 and
// figure33 read 40 and then 39, and figure44 to figure47 go back to 34, 35, 36 and 38. Columns 1,
// 2 and 24 have no check.
TEST(InstitutionalRecordsTest, StockInstitutionalRowsNeedFiftyOneColumns) {
    using R = CorporateData;
    ExpectColumns<R>(
        51,
        {At<R>(0, &R::date),      At<R>(3, &R::figure1),   At<R>(4, &R::figure2),   At<R>(5, &R::figure3),
         At<R>(6, &R::figure4),   At<R>(7, &R::figure5),   At<R>(8, &R::figure6),   At<R>(9, &R::figure7),
         At<R>(10, &R::figure8),  At<R>(11, &R::figure9),  At<R>(12, &R::figure10), At<R>(13, &R::figure11),
         At<R>(14, &R::figure12), At<R>(15, &R::figure13), At<R>(23, &R::figure14), At<R>(16, &R::figure15),
         At<R>(17, &R::figure16), At<R>(18, &R::figure17), At<R>(19, &R::figure18), At<R>(20, &R::figure19),
         At<R>(21, &R::figure20), At<R>(22, &R::figure21), At<R>(25, &R::figure22), At<R>(26, &R::figure23),
         At<R>(27, &R::figure24), At<R>(28, &R::figure25), At<R>(29, &R::figure26), At<R>(30, &R::figure27),
         At<R>(31, &R::figure28), At<R>(32, &R::figure29), At<R>(33, &R::figure30), At<R>(37, &R::figure31),
         At<R>(40, &R::figure32), At<R>(39, &R::figure33), At<R>(41, &R::figure34), At<R>(42, &R::figure35),
         At<R>(43, &R::figure36), At<R>(44, &R::figure37), At<R>(45, &R::figure38), At<R>(46, &R::figure39),
         At<R>(47, &R::figure40), At<R>(48, &R::figure41), At<R>(49, &R::figure42), At<R>(50, &R::figure43),
         At<R>(34, &R::figure44), At<R>(35, &R::figure45), At<R>(36, &R::figure46), At<R>(38, &R::figure47)},
        [](R& record, const DataNode& row) { record.Read(row); });
}

// In both records the figures start at column 3 and the last one read fixes the width: column 8
// for nine columns, column 9 for ten.
TEST(InstitutionalRecordsTest, MainForceAndWarrantFiguresNeedTheirMinimums) {
    using M = MainForceData;
    // Here the order is plain, figure n coming from column n + 2.
    ExpectColumns<M>(9,
                     {At<M>(0, &M::date), At<M>(3, &M::figure1), At<M>(4, &M::figure2), At<M>(5, &M::figure3),
                      At<M>(6, &M::figure4), At<M>(7, &M::figure5), At<M>(8, &M::figure6)},
                     [](M& record, const DataNode& row) { record.Read(row); });
    using V = VouchersData;
    // Column 0 fills both text1 and text2. Figure3 reads column 7, ahead of figure4 and figure5,
    // which read columns 5 and 6.
    ExpectColumns<V>(10,
                     {At<V>(0, &V::text1), At<V>(0, &V::text2), At<V>(3, &V::figure1), At<V>(4, &V::figure2),
                      At<V>(7, &V::figure3), At<V>(5, &V::figure4), At<V>(6, &V::figure5),
                      At<V>(8, &V::figure6), At<V>(9, &V::figure7)},
                     [](V& record, const DataNode& row) { record.Read(row); });
}
