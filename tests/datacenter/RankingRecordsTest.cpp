// The period ranking table, net buy and sell rankings, the main-force list and large-trade minutes from JSON.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "datacenter/RankingRecords.h"
#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;

namespace {

// A ranking row: code, unused, title, figure, side, period, kind.
DataNode RankRow(const std::string& code, const std::string& title, const std::string& figure,
                 const std::string& side, const std::string& period, const std::string& kind) {
    // The texts are pasted in without escaping, so a quote or backslash in an argument would break
    // the JSON.
    return Json("[\"" + code + "\",\"x\",\"" + title + "\",\"" + figure + "\",\"" + side + "\",\"" + period +
                "\",\"" + kind + "\"]");
}

int FilledSlots(const PeriodRankTable& table) {
    // Only the rows count. A slot that holds just a title is taken as empty, so titles need their
    // own check.
    int filled = 0;
    for (const PeriodRankTable::Slot& slot : table.slots)
        filled += slot.rows.empty() ? 0 : 1;
    return filled;
}

}  // namespace

TEST(RankingRecordsTest, RankRowsLandInTheSlotOfTheirKindSideAndPeriod) {
    struct Case {
        const char* kind;
        const char* side;
        const char* period;
        int slot;
    };
    // The expected slots fit kind * 14 + side * 7 + period, with q, f, d, t as 0 to 3, B and S as
    // 0 and 1, and the periods 5, 10, 20 and 60 at 3 to 6. For example f, S, 10 gives 14 + 7 + 4 =
    // 25, and t, B, 20 gives 42 + 0 + 5 = 47. A slot of -1 marks a row that must be dropped.
    const Case cases[] = {
        {"q", "B", "1", 0},
        {"q", "B", "60", 6},
        {"q", "S", "1", 7},
        {"f", "S", "10", 25},
        {"d", "B", "5", 31},
        {"t", "S", "60", 55},
        {"t", "B", "20", 47},
        // Anything but the exact texts drops the row.
        {"q", "B", "05", -1},
        {"q", "BS", "1", -1},
        {"Q", "B", "1", -1},
        {"q", "b", "1", -1},
        {"q", "B", "4", -1},
        {"", "B", "1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + c.side + c.period);
        EXPECT_EQ(PeriodRankSlot(c.kind, c.side, c.period), c.slot);
        PeriodRankTable table;
        ReadPeriodRankTable(table, RankRow("2330", "Title", "1500", c.side, c.period, c.kind));
        // A dropped row must leave the whole table empty. The `continue` also keeps -1 from being
        // used as an index below.
        if (c.slot < 0) {
            EXPECT_EQ(FilledSlots(table), 0);
            continue;
        }
        // Exactly one filled slot shows that the row was not stored a second time elsewhere.
        EXPECT_EQ(FilledSlots(table), 1);
        EXPECT_EQ(table.slots[c.slot].title, "Title");
        EXPECT_EQ(table.slots[c.slot].rows, (std::vector<std::string>{"2330", "1500"}));
    }
}

TEST(RankingRecordsTest, SecondRowOfASlotKeepsItsTitleAndFourTexts) {
    PeriodRankTable table;
    // Both rows share kind, side and period, so they meet in slot 25. The later title replaces the
    // earlier one, while the rows grow by a code and a figure each time.
    ReadPeriodRankTable(table, RankRow("2330", "First", "10", "S", "10", "f"));
    ReadPeriodRankTable(table, RankRow("1101", "Second", "20", "S", "10", "f"));
    EXPECT_EQ(table.slots[25].title, "Second");
    EXPECT_EQ(table.slots[25].rows, (std::vector<std::string>{"2330", "10", "1101", "20"}));
    // A row of six columns is ignored.
    ReadPeriodRankTable(table, Json(R"(["9999","x","Short","1","S","10"])"));
    EXPECT_EQ(table.slots[25].rows.size(), 4u);

    // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    time.tm_sec = 3;
    StampPeriodRankTable(table, time);
    EXPECT_EQ(table.stamp, "2024/03/05 09:07:03");
    ClearPeriodRankTable(table);
    EXPECT_EQ(table.stamp, "");
    // The title is checked separately because FilledSlots looks only at the rows.
    EXPECT_EQ(table.slots[25].title, "");
    EXPECT_EQ(FilledSlots(table), 0);
}

TEST(RankingRecordsTest, NetSellBuyReadsItsColumnsAndItsSide) {
    using R = NetSellBuyInShares;
    // No minimum: every column the row lacks leaves its field.
    const std::vector<recordtest::Check<R>> checks = {
        At<R>(2, &R::name),   At<R>(0, &R::code),   At<R>(5, &R::value5), At<R>(8, &R::value8),
        At<R>(6, &R::count6), At<R>(7, &R::count7), At<R>(4, &R::count4)};
    R full;
    full.ReadRow(recordtest::NumberedRow(9));
    // An unread record supplies the constructed value of each field, which goes into the
    // expectation together with the cell text of its column.
    const R fresh;
    for (const auto& check : checks)
        EXPECT_EQ(check.get(full),
                  recordtest::Expected(check.get(fresh), recordtest::CellText(check.column)));
    // Five columns reach only as far as count4, so the fields of columns 5 and up stay at 0.
    R partial;
    partial.ReadRow(Json(R"(["2330","x","TSMC","B","12"])"));
    EXPECT_EQ(partial.name, "TSMC");
    EXPECT_EQ(partial.count4, 12);
    EXPECT_FLOAT_EQ(partial.value5, 0.0f);
    EXPECT_EQ(partial.count7, 0);

    // The side is column 3 and must be exactly "B" or "S". Longer text, lower case or a missing
    // column gives 0.
    EXPECT_EQ(R::Side(Json(R"(["a","b","c","B"])")), 'B');
    EXPECT_EQ(R::Side(Json(R"(["a","b","c","S"])")), 'S');
    EXPECT_EQ(R::Side(Json(R"(["a","b","c","BS"])")), 0);
    EXPECT_EQ(R::Side(Json(R"(["a","b","c","s"])")), 0);
    EXPECT_EQ(R::Side(Json(R"(["a","b","c"])")), 0);
}

TEST(RankingRecordsTest, MainforceFiguresComeFromTheFixedServiceKeys) {
    using R = MainforceOverBuyInShares;
    // The five figures sit under the service keys with the consecutive ids 10031 to 10035, while
    // the date and symbol use plain names.
    ExpectKeys<R>({Key<R>("datetime", &R::datetime), Key<R>("symbol", &R::symbol),
                   Key<R>(ServiceKey(10031), &R::figure1), Key<R>(ServiceKey(10032), &R::figure2),
                   Key<R>(ServiceKey(10033), &R::figure3), Key<R>(ServiceKey(10034), &R::figure4),
                   Key<R>(ServiceKey(10035), &R::figure5)},
                  [](R& record, const DataNode& item) { record.Read(item); });
}

TEST(RankingRecordsTest, LargeTradeMinutesAreKeyedByTheFollowingMinute) {
    struct Case {
        const char* hhmm;
        const char* time;
    };
    // Adding the minute carries into the hour, so 1259 becomes 1300. The last minute of the day
    // becomes 2400 instead of wrapping to 0000, which lets it keep its own date and sort after
    // 2359.
    const Case cases[] = {{"1259", "1300"}, {"1330", "1331"}, {"2359", "2400"}, {"0959", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hhmm);
        LargeTradingData minute;
        minute.ReadTime(Json(std::string(R"({"date":"20240305","hhmm":")") + c.hhmm + "\"}"));
        EXPECT_EQ(minute.timeText, c.time);
        // The key joins the date and the shifted time, as in 20240305 and 1300 giving
        // 202403051300.
        EXPECT_EQ(minute.key, std::string("20240305") + c.time);
        EXPECT_EQ(minute.date, "20240305");
    }
}

TEST(RankingRecordsTest, LargeTradeMinutesSetAndAddPerCategory) {
    LargeTradingData minute;
    minute.SetMinute(Json(R"({"date":"20240305","hhmm":"0930","buy":"120","sell":"80"})"), 0);
    // Each category has its own figures, so this call leaves category 0 at 120 and 80.
    minute.SetMinute(Json(R"({"date":"20240305","hhmm":"0930","buy":"5","sell":"9"})"), 3);
    EXPECT_EQ(minute.buy[0], 120);
    EXPECT_EQ(minute.sell[0], 80);
    EXPECT_EQ(minute.diff[0], 40);
    EXPECT_EQ(minute.diff[3], -4);
    // Adding sums onto the stored figures and then renews the difference: 120 + 30 = 150, 80 + 100
    // = 180, and 150 - 180 = -30.
    minute.AddMinute(Json(R"({"date":"20240305","hhmm":"0930","buy":"30","sell":"100"})"), 0);
    EXPECT_EQ(minute.buy[0], 150);
    EXPECT_EQ(minute.sell[0], 180);
    EXPECT_EQ(minute.diff[0], -30);
    // Setting again replaces; a missing figure counts as 0.
    minute.SetMinute(Json(R"({"date":"20240305","hhmm":"0930","buy":"7"})"), 0);
    EXPECT_EQ(minute.buy[0], 7);
    EXPECT_EQ(minute.sell[0], 0);
    EXPECT_EQ(minute.diff[0], 7);
    // A category outside 0 to 3 changes no figure and writes nowhere else.
    minute.SetMinute(Json(R"({"date":"20240306","hhmm":"0930","buy":"1","sell":"1"})"), 4);
    minute.AddMinute(Json(R"({"date":"20240306","hhmm":"0930","buy":"1","sell":"1"})"), -1);
    EXPECT_EQ(minute.buy[0], 7);
    // The calls with a rejected category still take over the date and time, so the key moves on to
    // 20240306 and 0931.
    EXPECT_EQ(minute.key, "202403060931");
    EXPECT_EQ(LargeTradingData::kCategoryKeyIds[0], 161);
}

TEST(RankingRecordsTest, LargeTradeAmountsSumPast32BitsAndSaturateAt64) {
    LargeTradingData minute;
    // Amounts above 2^31 are read and summed exactly.
    minute.SetMinute(Json(R"({"buy":"2147483647","sell":"-2147483648"})"), 1);
    // 2147483647 - (-2147483648) = 4294967295, which 32 bits could not hold as a signed number.
    // These items carry no date or time, and their amounts are read all the same.
    EXPECT_EQ(minute.diff[1], 4294967295LL);
    minute.AddMinute(Json(R"({"buy":"3000000000","sell":"2147483647"})"), 1);
    // 2147483647 + 3000000000 = 5147483647, while the sell side becomes -2147483648 + 2147483647 =
    // -1.
    EXPECT_EQ(minute.buy[1], 5147483647LL);
    EXPECT_EQ(minute.sell[1], -1LL);
    EXPECT_EQ(minute.diff[1], 5147483648LL);
    // Past int64 the sums and differences stop at its limits instead of wrapping.
    minute.SetMinute(Json(R"({"buy":"9223372036854775807","sell":"-9223372036854775808"})"), 2);
    // The exact difference would be 2^64 - 1. The sums below are already at their limits, so
    // adding 5 and -5 must not move them.
    EXPECT_EQ(minute.diff[2], INT64_MAX);
    minute.AddMinute(Json(R"({"buy":"5","sell":"-5"})"), 2);
    EXPECT_EQ(minute.buy[2], INT64_MAX);
    EXPECT_EQ(minute.sell[2], INT64_MIN);
    EXPECT_EQ(minute.diff[2], INT64_MAX);
}

TEST(RankingRecordsTest, LargeTradePowerReplyFillsOneRecordPerMinute) {
    // The extra key comes first in the reply; its items still add onto category 0 after it is set.
    const std::string reply =
        std::string("{\"") + ServiceKey(167) +
        R"(":[{"date":"20240305","hhmm":"0930","buy":"5","sell":"1"}],")" + ServiceKey(161) +
        R"(":[{"date":"20240305","hhmm":"0930","buy":"100","sell":"40"},
                                   {"date":"20240305","hhmm":"0931","buy":"7","sell":"9"}],")" +
        ServiceKey(168) + R"(":[{"date":"20240305","hhmm":"0930","buy":"3","sell":"4"}],")" +
        ServiceKey(162) + R"(":[]})";
    // The list starts with a leftover record. The size of 2 after reading shows that a reply
    // replaces the old content instead of adding to it.
    GuardedList<LargeTradingData> minutes;
    RefPtr<LargeTradingData> stale = MakeRef<LargeTradingData>();
    minutes.Add(stale);
    ReadLargeTradingPower(minutes, Json(reply));
    ASSERT_EQ(minutes.Size(), 2u);
    RefPtr<LargeTradingData> first = minutes.At(0);
    EXPECT_EQ(first->key, "202403050931");
    // Category 0 holds 100 from key 161 plus 5 from the extra key 167, and sells 40 + 1 = 41, so
    // the difference is 64.
    EXPECT_EQ(first->buy[0], 105);
    EXPECT_EQ(first->sell[0], 41);
    EXPECT_EQ(first->diff[0], 64);
    // Key 168 fills category 3, and the empty list under key 162 leaves category 1 at 0.
    EXPECT_EQ(first->buy[3], 3);
    EXPECT_EQ(first->diff[3], -1);
    EXPECT_EQ(first->buy[1], 0);
    // Records are found by the shifted time, so the item for 0931 is stored under 0932.
    RefPtr<LargeTradingData> second = minutes.Find("202403050932");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->diff[0], -2);

    // An extra item for a minute no category named adds no record.
    ReadLargeTradingPower(minutes, Json(std::string("{\"") + ServiceKey(167) +
                                        R"(":[{"date":"20240305","hhmm":"1000","buy":"5","sell":"1"}],")" +
                                        ServiceKey(163) +
                                        R"(":[{"date":"20240305","hhmm":"0959","buy":"2","sell":"1"}]})"));
    ASSERT_EQ(minutes.Size(), 1u);
    EXPECT_EQ(minutes.At(0)->key, "202403051000");
    // The extra item's hhmm of 1000 equals the time in this record's key, but its own key would
    // end in 1001. It therefore must not be added here.
    EXPECT_EQ(minutes.At(0)->buy[0], 0);
    EXPECT_EQ(minutes.At(0)->buy[2], 2);
}
