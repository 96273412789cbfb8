// Readers of the stock, sector and snapshot records from JSON items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "datacenter/StockRecords.h"
#include "foundation/GuardedList.h"

using namespace datacenter;
using recordtest::Check;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;

namespace {

// Checks that the stock, sector and snapshot records fill their fields from the right members of a
// JSON item. Plain one-key-per-field records go through ExpectKeys, which builds the items itself
// and calls the reader that ReadWith returns. Records with competing keys, unit words or a code
// found by position get hand-written items instead. The last test puts records into a GuardedList
// and looks them up by key.
template <class R>
auto ReadWith() {
    return [](R& record, const DataNode& item) { record.Read(item); };
}

}  // namespace

// In each list, the position of a check decides its value: "price" is entry 2 of the first list,
// so its item carries "2002.5", and a field filled from a neighbour's key shows up as a wrong
// number. A list may name only one key per field, because the pass that leaves a key out expects
// the field's default, which a second key would overwrite.
TEST(StockRecordsTest, KeyedRecordsReadEachFieldFromItsOwnKey) {
    ExpectKeys<StrategyStock>({Key<StrategyStock>("symbol", &StrategyStock::stockNo),
                               Key<StrategyStock>("datetime", &StrategyStock::datetime),
                               Key<StrategyStock>("price", &StrategyStock::price),
                               Key<StrategyStock>("change", &StrategyStock::change),
                               Key<StrategyStock>("change_range", &StrategyStock::change_range)},
                              ReadWith<StrategyStock>());
    ExpectKeys<EnergySurgeLog>({Key<EnergySurgeLog>("stockNo", &EnergySurgeLog::stockNo),
                                Key<EnergySurgeLog>("triggerTime", &EnergySurgeLog::triggerTime),
                                Key<EnergySurgeLog>("triggerPrice", &EnergySurgeLog::triggerPrice),
                                Key<EnergySurgeLog>("pxSpread", &EnergySurgeLog::pxSpread),
                                Key<EnergySurgeLog>("pxSpreadRate", &EnergySurgeLog::pxSpreadRate)},
                               ReadWith<EnergySurgeLog>());
    ExpectKeys<IndustryStock>({Key<IndustryStock>("symbol", &IndustryStock::symbol),
                               Key<IndustryStock>("name", &IndustryStock::name),
                               Key<IndustryStock>("sector", &IndustryStock::sector)},
                              ReadWith<IndustryStock>());
    ExpectKeys<StockSellBuy>(
        {Key<StockSellBuy>("symbol", &StockSellBuy::symbol), Key<StockSellBuy>("sell", &StockSellBuy::sell),
         Key<StockSellBuy>("buy", &StockSellBuy::buy)},
        ReadWith<StockSellBuy>());
    ExpectKeys<StockEstimateVolume>({Key<StockEstimateVolume>("symbol", &StockEstimateVolume::symbol),
                                     Key<StockEstimateVolume>("datetime", &StockEstimateVolume::datetime),
                                     Key<StockEstimateVolume>("volume", &StockEstimateVolume::volume)},
                                    ReadWith<StockEstimateVolume>());
    ExpectKeys<StockBest5>(
        {Key<StockBest5>("symbol", &StockBest5::symbol), Key<StockBest5>("depthBuy", &StockBest5::depthBuy),
         Key<StockBest5>("depthSell", &StockBest5::depthSell)},
        ReadWith<StockBest5>());
    // The record also takes its close from "close_price"; that key is left out here because it
    // would fill the same field as "close".
    ExpectKeys<TreasureStock>({Key<TreasureStock>("stockNo", &TreasureStock::stockNo),
                               Key<TreasureStock>("time", &TreasureStock::time),
                               Key<TreasureStock>("pxSpread", &TreasureStock::pxSpread),
                               Key<TreasureStock>("pxSpreadRate", &TreasureStock::pxSpreadRate),
                               Key<TreasureStock>("close", &TreasureStock::close),
                               Key<TreasureStock>("value3", &TreasureStock::value3),
                               Key<TreasureStock>("value4", &TreasureStock::value4)},
                              ReadWith<TreasureStock>());
}

TEST(StockRecordsTest, StockNumberTakesTheLastOfItsThreeKeys) {
    struct Case {
        const char* json;
        const char* stockNo;
        int sort;
    };
    // The precedence is "stock_no", then "stockNo", then "symbol", each present key overwriting
    // the one before. The fourth case lists them in the opposite order and still gives "2454", so
    // the order of members in the item does not matter. Without any of them the number stays empty
    // while "sort" is still read.
    const Case cases[] = {
        {R"({"stock_no":"1101","sort":"3"})", "1101", 3},
        {R"({"stock_no":"1101","stockNo":"2330"})", "2330", 0},
        {R"({"stock_no":"1101","symbol":"2454"})", "2454", 0},
        {R"({"symbol":"2454","stockNo":"2330","stock_no":"1101"})", "2454", 0},
        {R"({"sort":"9"})", "", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Stock stock;
        stock.Read(Json(c.json));
        EXPECT_EQ(stock.stockNo, c.stockNo);
        EXPECT_EQ(stock.sort, c.sort);
        EXPECT_EQ(stock.Key(), stock.stockNo);
    }
    // A positional row gives the stock number from column 0; a row without columns leaves it
    // empty.
    Stock fromRow;
    fromRow.ReadRow(Json(R"(["2330","TSMC"])"));
    EXPECT_EQ(fromRow.stockNo, "2330");
    Stock fromEmptyRow;
    fromEmptyRow.ReadRow(Json("[]"));
    EXPECT_EQ(fromEmptyRow.stockNo, "");
}

TEST(StockRecordsTest, TreasureClosePriceWinsOverClose) {
    TreasureStock stock;
    // "close_price" stands first on purpose: a reader that simply let the later member win would
    // end with 10.
    stock.Read(Json(R"({"close_price":"12","close":"10"})"));
    EXPECT_FLOAT_EQ(stock.close, 12.0f);
}

// One member fills both fields, so the lookup key of a group is its displayed name. Without "name"
// both stay empty and the percentage keeps its 0.
TEST(StockRecordsTest, IndustryDistribTakesKeyAndNameFromName) {
    IndustryDistrib group;
    group.Read(Json(R"({"name":"半導體","mvPercentage":"31.25"})"));
    EXPECT_EQ(group.key, "半導體");
    EXPECT_EQ(group.name, "半導體");
    EXPECT_FLOAT_EQ(group.mvPercentage, 31.25f);
    IndustryDistrib empty;
    empty.Read(Json(R"({"other":"x"})"));
    EXPECT_EQ(empty.key, "");
    EXPECT_FLOAT_EQ(empty.mvPercentage, 0.0f);
}

TEST(StockRecordsTest, IndustryScalesItsAmountByTheUnitWord) {
    // The amount's member name comes from the same ServiceKey call the readers' key table offers,
    // so the fixture follows that table instead of spelling the word again.
    const std::string amount = ServiceKey(60);
    struct Case {
        std::string value;
        float expected;
    };
    // The unit must match everything from the first multi-byte character to the end. "12.5" with
    // the ten-thousand word gives 12.5 * 10000 = 125000, and "3" with the hundred-million word
    // gives 3e8. In "12.5 萬元" the remainder is "萬元", which is not the unit, so the number stays
    // 12.5.
    const Case cases[] = {
        {"12.5" + std::string(kUnitTenThousand), 125000.0f},
        {"3" + std::string(kUnitHundredMillion), 3e8f},
        {"12.5張", 12.5f},     // another multi-byte word
        {"12.5 萬元", 12.5f},  // the rest from the first multi-byte character must be the unit alone
        {"12.5K", 12.5f},      // single-byte characters only
        {"7", 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Industry industry;
        // "code" has to stay the first member, since the record takes its code from the first
        // child; with the amount in front, the code would be the amount's text.
        industry.Read(Json(R"({"code":"M1100",")" + amount + R"(":")" + c.value + R"("})"));
        EXPECT_FLOAT_EQ(industry.value60, c.expected);
        EXPECT_EQ(industry.code, "M1100");
        EXPECT_EQ(industry.key, "M1100");
    }
}

TEST(StockRecordsTest, IndustryTakesItsCodeFromTheFirstChildWhateverItsName) {
    Industry industry;
    // The std::string around the first key makes the whole chain a string concatenation; two plain
    // character pointers cannot be added. "sectorId" comes first to show that position, not name,
    // selects the code.
    industry.Read(Json(R"({"sectorId":"M2300",")" + std::string(ServiceKey(68)) + R"(":"-1.5",")" +
                       ServiceKey(152) + R"(":"2.5",")" + ServiceKey(160) + R"(":"14"})"));
    EXPECT_EQ(industry.code, "M2300");
    EXPECT_FLOAT_EQ(industry.value68, -1.5f);
    EXPECT_FLOAT_EQ(industry.value152, 2.5f);
    EXPECT_FLOAT_EQ(industry.value160, 14.0f);
    // The item has no member for key 60, so this amount keeps its default.
    EXPECT_FLOAT_EQ(industry.value60, 0.0f);
}

TEST(StockRecordsTest, RecordsAreFoundInAGuardedListByTheirFirstText) {
    GuardedList<Stock> list;
    // The first record has no "sort" and stays at 0, so the 2 checked below can only come from the
    // second one.
    for (const char* json : {R"({"stock_no":"1101"})", R"({"stock_no":"2330","sort":"2"})"}) {
        RefPtr<Stock> stock = MakeRef<Stock>();
        stock->Read(Json(json));
        list.Add(stock);
    }
    RefPtr<Stock> found = list.Find("2330");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sort, 2);
    // A key that no record carries gives a null reference, which callers must test before using
    // it.
    EXPECT_FALSE(list.Find("2454"));
}
