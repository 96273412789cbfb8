// Shareholding distributions, price-volume profiles, shareholders and indicator rows from JSON rows and
// items.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/HoldingRecords.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::CellText;
using recordtest::ExpectColumns;
using recordtest::Json;
using recordtest::NumberedRow;
using recordtest::Value;

namespace {

// A check that reads its value through a function, for fields no member pointer can name, such as
// one half of a pair or one element of an array.
template <class R>
using Get = std::function<Value(const R&)>;

}  // namespace

// Fifty-one columns is the narrowest row in use here, so the last index is 50. Column 0 is the
// key, columns 3 and 4 the two totals, and the levels start at column 5.
TEST(HoldingRecordsTest, DistributionNeedsMoreThanFiftyColumns) {
    using R = ShareHoldingDistribution;
    std::vector<recordtest::Check<R>> checks = {
        At<R>(0, &R::keyText),
        // Whole counts (64 bits; the numbered row's fit in 32, DistributionOfALargeCapIsExact goes past).
        At<R>(3, Get<R>([](const R& r) { return Value(static_cast<int32_t>(r.totals.first)); })),
        At<R>(4, Get<R>([](const R& r) { return Value(static_cast<int32_t>(r.totals.second)); })),
    };
    // Each level takes three neighbouring columns, so level k, figure m sits in column 5 + 3k + m:
    // level 2, figure 1 is column 12. k and m are captured by value because the checks run after
    // both loops have ended.
    for (int k = 0; k < R::kLevels; ++k)
        for (int m = 0; m < 3; ++m)
            checks.push_back(At<R>(static_cast<size_t>(5 + 3 * k + m),
                                   Get<R>([k, m](const R& r) { return Value(r.levels[k][m]); })));
    ExpectColumns<R>(51, checks, [](R& record, const DataNode& row) { record.Read(row); });
}

TEST(HoldingRecordsTest, DistributionTotalsAndAnEmptyColumnDoNotShift) {
    DataNode row = NumberedRow(51);
    row.children[3].value = "1500";
    row.children[4].value = "2700";
    ShareHoldingDistribution distribution;
    distribution.Read(row);
    EXPECT_EQ(distribution.totals, (std::pair<int64_t, int64_t>(1500, 2700)));
    // An empty column leaves its own number; the next column's number stays in its place.
    row.children[3].value = "";
    // Column 5 is the first figure of level 0. Blanking it beside column 3 covers both the totals
    // and the levels.
    row.children[5].value = "";
    // A new record holds nothing from the first read, so the zeros expected below don't depend on
    // whether an empty cell clears an older figure.
    ShareHoldingDistribution gap;
    gap.Read(row);
    EXPECT_EQ(gap.totals, (std::pair<int64_t, int64_t>(0, 2700)));
    EXPECT_DOUBLE_EQ(gap.levels[0][0], 0.0);
    // Column 6 still holds the text NumberedRow gave it, 1000 plus the column index plus a half.
    EXPECT_DOUBLE_EQ(gap.levels[0][1], 1006.5);
}

// A large cap's counts pass 2^31 (totals) and a float's whole numbers (levels): each is read exactly.
TEST(HoldingRecordsTest, DistributionOfALargeCapIsExact) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // Each value catches a different narrowing. 2^31 overflows a signed 32-bit integer but fits a
    // float exactly, while 16777217 fits the integer and would become 16777216 in a float. The
    // first value fails both ways, since floats of that size lie 2048 apart.
    const Case cases[] = {
        {"25930380458", 25930380458},  // the issued shares of the large cap
        {"2147483648", 2147483648},    // 2^31
        {"16777217", 16777217},        // 2^24 + 1, the first whole number a float cannot hold
        {"-16777217", -16777217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataNode row = NumberedRow(51);
        row.children[4].value = c.text;
        // Column 48 is level 14, figure 1, by the same 5 + 3k + m rule.
        row.children[6 + 3 * 14].value = c.text;
        ShareHoldingDistribution distribution;
        distribution.Read(row);
        EXPECT_EQ(distribution.totals.second, c.value);
        // Comparing as integers allows no rounding tolerance, unlike EXPECT_DOUBLE_EQ. A double
        // holds every whole number up to 2^53, well above these cases.
        EXPECT_EQ(static_cast<int64_t>(distribution.levels[14][1]), c.value);
    }
}

// Prices and volumes arrive as two parallel arrays joined by index. The second case adds an
// unknown key and the third puts the date last, and neither may change the result.
TEST(HoldingRecordsTest, DayPriceVolumePairsPricesWithTheirVolumes) {
    struct Case {
        const char* json;
        size_t levels;
    };
    const Case cases[] = {
        {R"({"date":"20240305","p":["101.5","102","102.5","103"],"v":["10","20","30","40"]})", 4},
        {R"({"date":"20240305","p":["101.5","102","102.5","103"],"v":["10","20","30","40"],"x":"9"})", 4},
        {R"({"p":["101.5","102","102.5","103"],"v":["10","20","30","40"],"date":"20240305"})", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        RefPtr<DayPriceVolume> day = MakeRef<DayPriceVolume>();
        day->Read(Json(c.json));
        EXPECT_EQ(day->date, "20240305");
        // This must stop the test on a wrong size, because the loop below reaches into the list by
        // index.
        ASSERT_EQ(day->priceVolumes.Size(), c.levels);
        const char* prices[] = {"101.5", "102", "102.5", "103"};
        for (size_t k = 0; k < c.levels; ++k) {
            RefPtr<PriceVolume> level = day->priceVolumes.At(k);
            EXPECT_EQ(level->priceText, prices[k]);
            EXPECT_FLOAT_EQ(level->price, std::stof(prices[k]));
            // The volumes rise in tens, so a pair joined at the wrong index shows: level 2 must
            // hold 30.
            EXPECT_EQ(level->volume, static_cast<int32_t>(10 * (k + 1)));
        }
        // The list also finds a level by its price text, exactly as the reply wrote it.
        EXPECT_TRUE(day->priceVolumes.Find("102.5"));
    }
    RefPtr<DayPriceVolume> empty = MakeRef<DayPriceVolume>();
    empty->Read(Json(R"({"date":"20240305"})"));
    EXPECT_EQ(empty->priceVolumes.Size(), 0u);
}

// The pairing goes by position: the first half of the children are prices and the second half
// volumes. With four children, level 1 joins child 1 (51) with child 3 (700).
TEST(HoldingRecordsTest, PriceVolumeSumsBuildLevelsFromAKeysChildren) {
    DataNode reply = Json(R"({"pre2Sum":{"a":"50","b":"51","c":"300","d":"700"}})");
    GuardedList<PriceVolume> list;
    ReadPriceVolumes(list, *reply.FindChild("pre2Sum"));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_FLOAT_EQ(list.At(1)->price, 51.0f);
    EXPECT_EQ(list.At(1)->volume, 700);
}

// Both layouts share columns 0 to 3 and 5, with column 2 read as a text and as a number. They
// differ in where columns 4 and 6 go.
TEST(HoldingRecordsTest, ShareHolderLayoutsNeedSevenColumns) {
    using R = ShareHolder;
    const std::vector<recordtest::Check<R>> common = {At<R>(2, &R::text2),   At<R>(1, &R::text1),
                                                      At<R>(0, &R::text0),   At<R>(2, &R::number2),
                                                      At<R>(3, &R::number3), At<R>(5, &R::value5)};
    auto first = common;
    first.push_back(At<R>(4, &R::text4));
    first.push_back(At<R>(6, &R::text6));
    ExpectColumns<R>(7, first, [](R& record, const DataNode& row) { record.ReadRow(row); });
    auto second = common;
    second.push_back(At<R>(4, &R::altText4));
    second.push_back(At<R>(6, &R::altText6));
    ExpectColumns<R>(7, second, [](R& record, const DataNode& row) { record.ReadRowAlt(row); });

    // The checks above look only at the fields each layout fills. These two records show that the
    // other layout's fields stay empty.
    ShareHolder holder;
    holder.ReadRow(NumberedRow(7));
    EXPECT_EQ(holder.altText4, "");
    EXPECT_EQ(holder.altText6, "");
    ShareHolder alt;
    alt.ReadRowAlt(NumberedRow(7));
    EXPECT_EQ(alt.text4, "");
    EXPECT_EQ(alt.text6, "");
}

// Thirty-two columns end at index 31, so column 32 exists only in a longer row.
TEST(HoldingRecordsTest, IndicatorRowsNeedThirtyTwoColumnsAndColumn32IsOptional) {
    using R = IndicatorData;
    std::vector<recordtest::Check<R>> checks = {
        At<R>(0, &R::keyText), At<R>(3, &R::text3),   At<R>(4, &R::text4),   At<R>(6, &R::num6),
        At<R>(30, &R::num30),  At<R>(7, &R::real7),   At<R>(11, &R::real11), At<R>(12, &R::real12),
        At<R>(13, &R::real13), At<R>(8, &R::real8),   At<R>(9, &R::real9),   At<R>(10, &R::real10),
        At<R>(14, &R::real14), At<R>(29, &R::real29), At<R>(5, &R::num5),    At<R>(31, &R::num31),
    };
    // Two runs of seven: k = 6 reads columns 21 and 28, the last of each.
    for (int k = 0; k < 7; ++k) {
        checks.push_back(
            At<R>(static_cast<size_t>(15 + k), Get<R>([k](const R& r) { return Value(r.num15to21[k]); })));
        checks.push_back(
            At<R>(static_cast<size_t>(22 + k), Get<R>([k](const R& r) { return Value(r.num22to28[k]); })));
    }
    ExpectColumns<R>(32, checks, [](R& record, const DataNode& row) { record.Read(row); });
    IndicatorData exact;
    exact.Read(NumberedRow(32));
    EXPECT_EQ(exact.num32, 0);
    IndicatorData longer;
    // The cell's text ends in .5, and the field keeps the whole part.
    longer.Read(NumberedRow(33));
    EXPECT_EQ(longer.num32, 1032);
}

// Column 0 goes to text9, so the field numbers don't follow the column order here.
TEST(HoldingRecordsTest, StockFutureNeedsThreeColumns) {
    using R = StockFuture;
    ExpectColumns<R>(3, {At<R>(0, &R::text9), At<R>(1, &R::text1), At<R>(2, &R::text2)},
                     [](R& record, const DataNode& row) { record.ReadRow(row); });
}
