// Warrant records and the broker rankings from JSON replies.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "datacenter/WarrantRecords.h"

using namespace datacenter;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;

namespace {

// A broker reply with `buys` and `sells` entries under the given list keys, symbols numbered from `first`.
DataNode TopReply(const char* buyKey, const char* sellKey, int buys, int sells, int first = 1) {
    // The text starts with the opening brace, so a size above 1 means a list is already there and
    // the next one needs a comma before it.
    std::string text = "{";
    auto list = [&text](const char* key, int count, int start) {
        text += std::string(text.size() > 1 ? "," : "") + "\"" + key + "\":[";
        // Each total is ten times its symbol: the second entry of a list starting at 1 has symbol
        // "2" and total "20". A test can thus tell from the total which entry it got.
        for (int k = 0; k < count; ++k)
            text += std::string(k ? "," : "") + R"({"symbol":")" + std::to_string(start + k) +
                    R"(","total":")" + std::to_string(10 * (start + k)) + "\"}";
        text += "]";
    };
    list(buyKey, buys, first);
    // Sell symbols start 100 above the buy ones, so with first = 1 they begin at "101" and an
    // entry in the wrong list is noticed.
    list(sellKey, sells, first + 100);
    return Json(text + "}");
}

}  // namespace

// Three outcomes: the exact word gives 1, any other value, even an empty one, gives 2, and a
// missing key leaves the 0 of a fresh record.
TEST(WarrantRecordsTest, WarrantTypeIsCallOnlyForTheExactServiceWord) {
    struct Case {
        std::string json;
        int32_t type;
    };
    const std::string call = ServiceKey(8222);
    const Case cases[] = {
        {R"({"coid":"030001","tsenm_c":"W1","wartp_type":")" + call + "\"}", 1},
        {R"({"coid":"030001","wartp_type":"認售"})", 2},
        {R"({"coid":"030001","wartp_type":"Call"})", 2},
        {R"({"coid":"030001","wartp_type":""})", 2},
        {R"({"coid":"030001"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WarrantData warrant;
        warrant.Read(Json(c.json));
        EXPECT_EQ(warrant.type, c.type);
        EXPECT_EQ(warrant.coid, "030001");
    }
    using R = WarrantFundsFlowData;
    ExpectKeys<R>({Key<R>("symbol", &R::symbol), Key<R>(ServiceKey(8224), &R::flow1),
                   Key<R>(ServiceKey(8225), &R::flow2)},
                  [](R& record, const DataNode& item) { record.Read(item); });
}

// The lists are stored in pairs, buys at 2 * pair and sells right after. A count of 10 days is
// pair 6, so lists 12 and 13; 100 days is pair 9, starting at list 18.
TEST(WarrantRecordsTest, Top15ListsAppendToThePairOfTheirDayCount) {
    BrokerTopLists lists;
    // There is no pair for 7 days, so the whole reply is dropped and every list stays empty.
    ReadBrokerTop15(lists, 7, TopReply("buyTop15", "sellTop15", 2, 2));
    for (const auto& list : lists.lists)
        EXPECT_TRUE(list.empty());
    ReadBrokerTop15(lists, 10, TopReply("buyTop15", "sellTop15", 2, 3));
    EXPECT_EQ(lists.lists[12].size(), 2u);  // pair 6
    EXPECT_EQ(lists.lists[13].size(), 3u);
    EXPECT_EQ(lists.lists[12][1].symbol, "2");
    EXPECT_EQ(lists.lists[12][1].total, 20);
    EXPECT_EQ(lists.lists[13][0].symbol, "101");
    ReadBrokerTop15(lists, 10, TopReply("buyTop15", "sellTop15", 2, 3));
    EXPECT_EQ(lists.lists[12].size(), 4u);  // not emptied first
    ReadBrokerTop15(lists, 100, TopReply("buyTop15", "sellTop15", 1, 0));
    EXPECT_EQ(lists.lists[18].size(), 1u);

    // This reader clears every list before it fills pair 0. It therefore has to come before the
    // replies by day count, or their entries are lost.
    ReadBrokerLatestTop10(lists, TopReply("buyTop10", "sellTop10", 3, 1));
    EXPECT_EQ(lists.lists[0].size(), 3u);
    EXPECT_EQ(lists.lists[1].size(), 1u);
    EXPECT_TRUE(lists.lists[12].empty());  // every list cleared first
    ClearBrokerTopLists(lists);
    EXPECT_TRUE(lists.lists[0].empty());
}

// The table uses the same layout of pairs, but a new reply takes the place of the old rows instead
// of adding to them.
TEST(WarrantRecordsTest, Top15TableReplacesThePairOfItsDayCount) {
    BrokerTopTable table;
    ResetBrokerTopTable(table);
    // The reset already reserves room for a full list of 15, before any reply is read.
    EXPECT_GE(table.rows[0].capacity(), 15u);
    ReadBrokerTop15Table(table, 0, TopReply("buyTop15", "sellTop15", 2, 1));
    EXPECT_EQ(table.rows[18].size(), 2u);  // count 0 is the last pair
    EXPECT_EQ(table.rows[19].size(), 1u);
    // Symbols now start at 50, so the single row with total 500 can only come from this second
    // reply. Appending would have left three rows.
    ReadBrokerTop15Table(table, 0, TopReply("buyTop15", "sellTop15", 1, 1, 50));
    ASSERT_EQ(table.rows[18].size(), 1u);
    EXPECT_EQ(table.rows[18][0].total, 500);
    ReadBrokerTop15Table(table, 1, TopReply("buyTop15", "sellTop15", 1, 0));
    EXPECT_EQ(table.rows[0].size(), 1u);
    // A day count without a pair is ignored here too; had its two entries been stored anywhere,
    // the sum below would be 5.
    ReadBrokerTop15Table(table, 7, TopReply("buyTop15", "sellTop15", 1, 1));
    int rows = 0;
    for (const auto& vector : table.rows)
        rows += static_cast<int>(vector.size());
    EXPECT_EQ(rows, 3);  // 1 + 0 for one day, 1 + 1 for the count 0

    // An entry without "broker_id" yields an empty text instead of being skipped, so position k in
    // brokerIds still matches entry k of "data".
    ReadBrokerIds(table, Json(R"({"data":[{"broker_id":"9200"},{"broker_name":"x"},{"broker_id":"1160"}]})"));
    EXPECT_EQ(table.brokerIds, (std::vector<std::string>{"9200", "", "1160"}));
    ReadBrokerDailyRows(table, Json(R"({"data":[{"date":"20240305","buy_volume":"3000000000"}]})"));
    ASSERT_EQ(table.dailyRows.size(), 1u);
    EXPECT_EQ(table.dailyRows[0].buy_volume,
              3000000000u);  // beyond the signed range, fits the unsigned field
    ResetBrokerTopTable(table);
    EXPECT_TRUE(table.brokerIds.empty());
    EXPECT_TRUE(table.dailyRows.empty());
    EXPECT_TRUE(table.rows[18].empty());
}

TEST(WarrantRecordsTest, TradeRowReadsEveryKey) {
    struct Holder {
        BrokerTradeRow row;
    };
    using R = Holder;
    // Turns a pointer to a BrokerTradeRow member into a getter on Holder. Being generic, it serves
    // text and number fields alike, and it copies the pointer because the getter runs later.
    auto field = [](auto member) {
        return std::function<recordtest::Value(const R&)>(
            [member](const R& holder) { return recordtest::Value(holder.row.*member); });
    };
    using T = BrokerTradeRow;
    // The reader is a free function that fills a BrokerTradeRow, so the lambda at the end passes
    // it the row inside the holder.
    ExpectKeys<R>({Key<R>("rownum", field(&T::rownum)), Key<R>("broker_id", field(&T::broker_id)),
                   Key<R>("date", field(&T::date)), Key<R>("broker_name", field(&T::broker_name)),
                   Key<R>("buy_volume", field(&T::buy_volume)), Key<R>("sell_volume", field(&T::sell_volume)),
                   Key<R>("total", field(&T::total)), Key<R>("buy_amount", field(&T::buy_amount)),
                   Key<R>("sell_amount", field(&T::sell_amount)), Key<R>("amount", field(&T::amount)),
                   Key<R>("volume", field(&T::volume)), Key<R>("avg_price", field(&T::avg_price)),
                   Key<R>("buy_avg_price", field(&T::buy_avg_price)),
                   Key<R>("sell_avg_price", field(&T::sell_avg_price))},
                  [](R& holder, const DataNode& item) { ReadBrokerTradeRow(holder.row, item); });
}
