// Performance, dividend, expenditure, profit, holding, revenue and basic-data records from JSON rows.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/FinancialRecords.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::CellText;
using recordtest::ExpectColumns;
using recordtest::Json;
using recordtest::NumberedRow;
using recordtest::Value;

namespace {

// Wraps the reading of one value from a record, for places a plain member pointer cannot name,
// such as one element of an array or a field inside an OptionalFigure.
template <class R>
using Get = std::function<Value(const R&)>;

// Captures the member pointer by value, so the returned reader can outlive this call and be run on
// whichever record the column check passes in.
template <class R, class T>
Get<R> ValueOf(OptionalFigure<T> R::*member) {
    return [member](const R& record) { return Value((record.*member).value); };
}

// The partner of ValueOf for the flag. Listing both on one column checks the number and the flag
// that come from the same cell.
template <class R, class T>
Get<R> EmptyOf(OptionalFigure<T> R::*member) {
    return [member](const R& record) { return Value((record.*member).empty); };
}

}  // namespace

TEST(FinancialRecordsTest, PerformanceFiguresComeFromTheirOwnColumns) {
    PerformanceData record;
    // 94 cells are the date in column 0 and figures 1 to 93, so a figure's number is also its
    // column.
    record.Read(NumberedRow(94));
    EXPECT_EQ(record.date, CellText(0));
    for (int k = 1; k <= PerformanceData::kFigures; ++k) {
        SCOPED_TRACE(k);
        // The expected text is parsed at the width of its column. A float column is then widened
        // to double for the comparison, keeping the float's rounding.
        double expected = PerformanceData::IsFloatFigure(k) ? std::stof(CellText(k)) : std::stod(CellText(k));
        EXPECT_EQ(record.Figure(k).value, expected);
        EXPECT_FALSE(record.Figure(k).empty);
    }
    // A float column holds exactly the float's value, not the double's.
    DataNode row = NumberedRow(94);
    // Cells such as 1093.5 are exact in both widths and cannot tell float from double. 0.1 is
    // exact in neither, so columns 9 (float) and 8 (double) must give different values.
    row.children[9].value = "0.1";
    row.children[8].value = "0.1";
    PerformanceData precision;
    precision.Read(row);
    EXPECT_EQ(precision.Figure(9).value, static_cast<double>(0.1f));
    EXPECT_EQ(precision.Figure(8).value, 0.1);
    // 46 and 47 are two neighbours on either side of a change from float to double.
    EXPECT_TRUE(PerformanceData::IsFloatFigure(46));
    EXPECT_FALSE(PerformanceData::IsFloatFigure(47));
    EXPECT_TRUE(record.Figure(0).empty);  // outside 1 to 93
    EXPECT_TRUE(record.Figure(94).empty);
}

// Fewer than 92 cells read nothing, 92 or 93 read the date and the figures up to 91, and 94 add
// figures 92 and 93. With 93 cells, column 92 is there but figure 92 still stays empty: the last
// two are read together or not at all.
TEST(FinancialRecordsTest, PerformanceRowLengthsDecideWhatIsRead) {
    struct Case {
        size_t columns;
        bool read;
        bool last;
    };
    const Case cases[] = {{91, false, false}, {92, true, false}, {93, true, false}, {94, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        PerformanceData record;
        record.Read(NumberedRow(c.columns));
        EXPECT_EQ(record.date.empty(), !c.read);
        // The figures of an unread record are flagged empty, so a row that is too short looks like
        // a row of blanks.
        EXPECT_EQ(record.Figure(91).empty, !c.read);
        EXPECT_EQ(record.Figure(92).empty, !c.last);
        EXPECT_EQ(record.Figure(93).value, c.last ? 1093.5 : 0.0);
    }
    DataNode row = NumberedRow(92);
    // A blank cell flags only its own figure and does not shift the ones after it: figure 6 still
    // has its value.
    row.children[5].value = "";
    PerformanceData gap;
    gap.Read(row);
    EXPECT_TRUE(gap.Figure(5).empty);
    EXPECT_EQ(gap.Figure(5).value, 0.0);
    EXPECT_FALSE(gap.Figure(6).empty);
}

// Figure returns a bare number here, so callers cannot tell a blank cell from a real zero. The row
// needs 32 cells: the date and figures 1 to 31.
TEST(FinancialRecordsTest, PerformanceSumsHaveNoEmptyFlags) {
    PerformanceSumData record;
    DataNode row = NumberedRow(32);
    row.children[7].value = "";
    record.Read(row);
    EXPECT_EQ(record.date, CellText(0));
    EXPECT_EQ(record.Figure(1), static_cast<double>(std::stof(CellText(1))));
    EXPECT_EQ(record.Figure(13), static_cast<double>(std::stof(CellText(13))));
    EXPECT_EQ(record.Figure(31), 1031.5);
    EXPECT_EQ(record.Figure(7), 0.0);  // an empty cell leaves its figure 0
    // An index past the last figure gives 0 rather than reading outside the record.
    EXPECT_EQ(record.Figure(32), 0.0);
    PerformanceSumData shortRow;
    // One cell short of 32 leaves the whole record at its defaults, the date included.
    shortRow.Read(NumberedRow(31));
    EXPECT_EQ(shortRow.date, "");
    EXPECT_EQ(shortRow.Figure(2), 0.0);
}

TEST(FinancialRecordsTest, DividendBlocksReadEightColumnsEach) {
    using R = SeasonDividendData;
    std::vector<recordtest::Check<R>> checks = {At<R>(0, &R::text1)};
    for (int q = 0; q < 4; ++q) {
        // Block q starts after the shared column 0, at column 1, 9, 17 or 25. The last block ends
        // at 25 + 7 = 32, hence the 33 columns required.
        size_t b = 1 + 8 * static_cast<size_t>(q);
        // q is captured by value because the checks run after this loop has ended; a reference
        // would dangle by then.
        checks.push_back(At<R>(b, Get<R>([q](const R& r) { return Value(r.text2[q]); })));
        checks.push_back(At<R>(b + 1, Get<R>([q](const R& r) { return Value(r.text3[q]); })));
        checks.push_back(At<R>(b + 2, Get<R>([q](const R& r) { return Value(r.text4[q]); })));
        checks.push_back(At<R>(b + 3, Get<R>([q](const R& r) { return Value(r.figure2[q]); })));
        checks.push_back(At<R>(b + 4, Get<R>([q](const R& r) { return Value(r.figure3[q]); })));
        checks.push_back(At<R>(b + 5, Get<R>([q](const R& r) { return Value(r.figure4[q]); })));
        // Members do not follow column order: figure1 comes from the seventh cell of the block,
        // after figure2, figure3 and figure4.
        checks.push_back(At<R>(b + 6, Get<R>([q](const R& r) { return Value(r.figure1[q]); })));
        checks.push_back(At<R>(b + 7, Get<R>([q](const R& r) { return Value(r.figure5[q]); })));
    }
    ExpectColumns<R>(33, checks, [](R& record, const DataNode& row) { record.Read(row); });
}

TEST(FinancialRecordsTest, DividendFlagsTellEmptyCellsFromTheTextNull) {
    // Block 1 (columns 9 to 16): float cell 13 empty, float cell 14 a JSON null, int cell 15 the text "null".
    DataNode row = Json(R"(["2023","a","b","c","1.5","2.5","3.5","4","5.5",
                                     "e","f","g","1","",null,"null","2",
                                     "","","","","","","","",
                                     "x","y","z","1","2","3","4","5"])");
    ASSERT_EQ(row.children.size(), 33u);
    SeasonDividendData record;
    record.Read(row);
    // Block 0 is the ordinary case: column 7 holds "4", so the number is read and neither flag is
    // set.
    EXPECT_EQ(record.figure1[0], 4);
    EXPECT_FALSE(record.figure1Empty[0]);
    EXPECT_FALSE(record.figure1Null[0]);
    // The text "null" sets the Null flag alone and leaves the number at 0, so Empty and Null are
    // never both set for this cell.
    EXPECT_TRUE(record.figure1Null[1]);
    EXPECT_FALSE(record.figure1Empty[1]);
    EXPECT_EQ(record.figure1[1], 0);
    EXPECT_TRUE(record.figure3Empty[1]);
    EXPECT_TRUE(record.figure4Empty[1]);  // a JSON null arrives empty
    EXPECT_FALSE(record.figure4Null[1]);
    // Flags belong to single cells: column 12 holds "1" and reads normally although the next three
    // cells of the block do not.
    EXPECT_FALSE(record.figure2Empty[1]);
    EXPECT_FLOAT_EQ(record.figure2[1], 1.0f);
    // Block 2 covers columns 17 to 24, all of them empty strings, so its integer and float figures
    // alike are flagged empty.
    EXPECT_TRUE(record.figure1Empty[2]);
    EXPECT_TRUE(record.figure5Empty[2]);
    EXPECT_FALSE(record.figure5Empty[3]);
    EXPECT_FLOAT_EQ(record.figure5[3], 5.0f);
}

TEST(FinancialRecordsTest, OptionalFiguresFlagEmptyCells) {
    using E = ETF_DividendData;
    // The middle figures are out of order: column 4 goes to figure1, column 5 to figure3 and
    // column 6 to figure2. Column 2 has no entry in this table.
    ExpectColumns<E>(
        8,
        {At<E>(0, &E::text1), At<E>(1, &E::text2), At<E>(3, &E::text3), At<E>(7, &E::text4),
         At<E>(4, ValueOf(&E::figure1)), At<E>(6, ValueOf(&E::figure2)), At<E>(5, ValueOf(&E::figure3))},
        [](E& record, const DataNode& row) { record.Read(row); });
    ETF_DividendData dividend;
    // Column 4 is an empty string and column 6 a JSON null; both flag their figure. Column 5 holds
    // "1.5", so figure3 is not flagged.
    dividend.Read(Json(R"(["0050","2024","x","d","","1.5",null,"e"])"));
    EXPECT_TRUE(dividend.figure1.empty);
    EXPECT_FALSE(dividend.figure3.empty);
    EXPECT_TRUE(dividend.figure2.empty);
    ETF_DividendData fresh;
    // The flag starts false, so a false flag does not prove that a cell was read. It turns true
    // only when a blank cell was met.
    EXPECT_FALSE(fresh.figure1.empty);

    using C = CapitalExpenditure;
    ExpectColumns<C>(2, {At<C>(0, &C::date), At<C>(1, ValueOf(&C::figure1)), At<C>(1, EmptyOf(&C::figure1))},
                     [](C& record, const DataNode& row) { record.Read(row); });
}

TEST(FinancialRecordsTest, MonthlyRevenueReadsItsSeventhColumnOnlyWhenThere) {
    using R = MonthlyRevenue;
    ExpectColumns<R>(
        6,
        {At<R>(0, &R::date), At<R>(1, ValueOf(&R::figure1)), At<R>(2, ValueOf(&R::figure2)),
         At<R>(3, ValueOf(&R::figure3)), At<R>(4, ValueOf(&R::figure4)), At<R>(5, ValueOf(&R::figure5))},
        [](R& record, const DataNode& row) { record.Read(row); });
    MonthlyRevenue six;
    six.Read(NumberedRow(6));
    // A six-cell row leaves figure6 at 0 and unflagged, while a blank seventh cell flags it.
    // Through the flag a caller can tell a missing column from a blank one.
    EXPECT_EQ(six.figure6.value, 0.0);
    EXPECT_FALSE(six.figure6.empty);
    MonthlyRevenue seven;
    seven.Read(NumberedRow(7));
    EXPECT_EQ(seven.figure6.value, 1006.5);
    DataNode row = NumberedRow(7);
    row.children[6].value = "";
    MonthlyRevenue emptySeventh;
    emptySeventh.Read(row);
    EXPECT_TRUE(emptySeventh.figure6.empty);
}

TEST(FinancialRecordsTest, SmallTablesNeedTheirMinimums) {
    using N = NetProfileData;
    // Column 2 must exist to reach the minimum of 6, but no member is checked against it.
    ExpectColumns<N>(6,
                     {At<N>(0, &N::text1), At<N>(1, &N::text2), At<N>(3, &N::figure1), At<N>(4, &N::figure2),
                      At<N>(5, &N::figure3)},
                     [](N& record, const DataNode& row) { record.Read(row); });
    using S = SupervisorData;
    ExpectColumns<S>(6,
                     {At<S>(0, &S::date), At<S>(1, &S::figure1), At<S>(2, &S::figure2), At<S>(3, &S::figure3),
                      At<S>(4, &S::figure4), At<S>(5, &S::figure5)},
                     [](S& record, const DataNode& row) { record.Read(row); });
}

// Directors' holdings keep every share of a large cap: counts past 2^31 (and past a float's whole numbers)
// read exactly, a negative count stays negative.
TEST(FinancialRecordsTest, SupervisorCountsPastTheIntRangeReadWhole) {
    SupervisorData record;
    // 2147483648 is one more than the largest 32-bit int. 12965190229 is odd and far above 2^24,
    // so a float would round it; an exact match rules out both types on the way.
    record.Read(Json(R"(["20261204","2147483648","12965190229","-3000000000","1","25930380458"])"));
    EXPECT_EQ(record.date, "20261204");
    EXPECT_EQ(record.figure1, int64_t{2147483648});
    EXPECT_EQ(record.figure2, int64_t{12965190229});
    EXPECT_EQ(record.figure3, int64_t{-3000000000});
    EXPECT_EQ(record.figure4, 1);
    EXPECT_EQ(record.figure5, int64_t{25930380458});
}

TEST(FinancialRecordsTest, BasicDataKeepsItsDefaultWhenTooShort) {
    using R = BasicData;
    // Member numbers do not follow the columns: text10 comes from column 10, between text6 and
    // text7, and figure1 from column 6. Columns 1 to 3, 14 to 16, 18 and 25 to 27 have no entry.
    ExpectColumns<R>(
        30, {At<R>(0, &R::text1),   At<R>(4, &R::text2),    At<R>(5, &R::text3),    At<R>(6, &R::figure1),
             At<R>(7, &R::text4),   At<R>(8, &R::text5),    At<R>(9, &R::text6),    At<R>(11, &R::text7),
             At<R>(12, &R::text8),  At<R>(13, &R::text9),   At<R>(10, &R::text10),  At<R>(17, &R::text11),
             At<R>(19, &R::text12), At<R>(20, &R::text13),  At<R>(21, &R::text14),  At<R>(22, &R::text15),
             At<R>(23, &R::text16), At<R>(24, &R::figure2), At<R>(28, &R::figure3), At<R>(29, &R::text17)},
        [](R& record, const DataNode& row) { record.Read(row); });
    BasicData shortRow;
    // With 29 cells, one short of the minimum, figure2 keeps its starting value of 10.
    shortRow.Read(NumberedRow(29));
    EXPECT_FLOAT_EQ(shortRow.figure2, 10.0f);
    DataNode row = NumberedRow(30);
    // A blank cell in a row of full length keeps the 10 as well, where the figures of other
    // records fall to 0.
    row.children[24].value = "";
    BasicData emptyCell;
    emptyCell.Read(row);
    EXPECT_FLOAT_EQ(emptyCell.figure2, 10.0f);
}
