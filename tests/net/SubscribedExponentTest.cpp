// The live index record: details and "data" rows into history rows, one row per time text, the latest value
// and open/high/low/close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SubscribedExponent.h"

namespace {

// [["09:00:00","17500.5","120","3","0.5"],["09:01:00","17510.0","130","4","0.6"]] as zlib (Python).
constexpr const char* kIndexRowsZlib =
    "eJyLjlYysLQyMAAiJR0lQ3NTAwM9UxDLCMQ3BmIQP1YHoswQrszQQA/MMgaRJmBlZkqxsQBfxg8J";

std::string Content(const std::string& members) { return "{" + members + "}"; }

TEST(SubscribedExponentTest, DetailsBecomeHistoryAndDataRowsMergeByTimeText) {
    SubscribedExponent record;
    ASSERT_TRUE(record.ParseContent(Content(std::string("\"details\":\"") + kIndexRowsZlib +
                                            "\",\"data\":\"17520,140,5,0.7,09:02:00,17400\"")));
    // The snapshot's own "data" is the latest value, not a history row.
    EXPECT_EQ(record.rows, (std::vector<std::string>{"09:00:00,17500.5,120,3,0.5", "09:01:00,17510.0,130,4,0.6"}));
    EXPECT_FALSE(record.rowsChanged);
    EXPECT_TRUE(record.content.empty());

    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"17530,150,6,0.8,09:02:00,17400\"")));
    ASSERT_EQ(record.rows.size(), 3u);
    EXPECT_EQ(record.rows[2], "09:02:00,17530,150,6,0.8,3");
    EXPECT_TRUE(record.rowsChanged);

    // The same time text again adds nothing and leaves the flag as it was.
    record.rowsChanged = false;
    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"17540,160,7,0.9,09:02:00,17400\"")));
    EXPECT_EQ(record.rows.size(), 3u);
    EXPECT_FALSE(record.rowsChanged);
    EXPECT_EQ(record.data, "17540,160,7,0.9,09:02:00,17400");
    // A row of five parts is the latest value but no history row.
    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"1,2,3,4,09:03:00\"")));
    EXPECT_EQ(record.rows.size(), 3u);
}

TEST(SubscribedExponentTest, RowsWaitWhileDetailsAreUndecoded) {
    SubscribedExponent record;
    ASSERT_TRUE(record.ParseContent(Content("\"details\":\"bm90IGNvbXByZXNzZWQ=\"")));
    EXPECT_FALSE(record.IsEmpty());
    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"1,2,3,4,09:00:00,5\"")));
    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"6,7,8,9,09:01:00,5\"")));
    EXPECT_TRUE(record.rows.empty());
    EXPECT_EQ(record.pendingRows.size(), 2u);
    // Once details arrive that decode, the waiting rows follow them in arrival order.
    record.content = kIndexRowsZlib;
    record.ApplyDetails();
    EXPECT_EQ(record.rows, (std::vector<std::string>{"09:00:00,17500.5,120,3,0.5", "09:01:00,17510.0,130,4,0.6"}));
    EXPECT_TRUE(record.pendingRows.empty());
}

TEST(SubscribedExponentTest, LatestValueAgainstThePreviousClose) {
    SubscribedExponent record;
    double value = 0, change = 0, percent = 0, part3 = 0;
    int32_t part1 = 0;
    std::string time;
    EXPECT_FALSE(record.GetLatest(value, change, percent, part1, part3, time));
    record.data = "17600,250,9,1.5,13:30:00,17500";
    ASSERT_TRUE(record.GetLatest(value, change, percent, part1, part3, time));
    EXPECT_DOUBLE_EQ(value, 17600);
    EXPECT_DOUBLE_EQ(change, 100);
    EXPECT_NEAR(percent, 100.0 * 100 / 17500, 1e-9);
    EXPECT_EQ(part1, 250);
    EXPECT_DOUBLE_EQ(part3, 1.5);
    EXPECT_EQ(time, "13:30:00");
    // Without a previous close the percentage is 0, not a division by zero.
    record.data = "17600,250,9,1.5,13:30:00,x";
    ASSERT_TRUE(record.GetLatest(value, change, percent, part1, part3, time));
    EXPECT_DOUBLE_EQ(change, 17600);
    EXPECT_DOUBLE_EQ(percent, 0);
}

TEST(SubscribedExponentTest, PreviousCloseFromTheDataRowBeforeTheOpen) {
    SubscribedExponent record;
    record.open = "0";
    record.high = "0";
    record.low = "0";
    record.previousClose = "98";
    record.data = "1,2,3,4,08:59:00,99";
    double open = -1, high = -1, low = -1, close = -1;
    record.GetOpenHighLowClose(open, high, low, close);
    EXPECT_DOUBLE_EQ(close, 99);
    record.open = "100";
    record.GetOpenHighLowClose(open, high, low, close);
    EXPECT_DOUBLE_EQ(open, 100);
    EXPECT_DOUBLE_EQ(close, 98);
}

TEST(SubscribedExponentTest, ClearQuoteKeepsHistoryAndContentTextIsRaw) {
    SubscribedExponent record;
    record.StoreContentText(R"({"content":"{\"data\":\"1,2\"}"})");
    EXPECT_EQ(record.contentText, R"({"data":"1,2"})");
    EXPECT_FALSE(record.IsQuoteEmpty());
    record.StoreContentText("not json");
    EXPECT_EQ(record.contentText, R"({"data":"1,2"})");
    record.StoreContentText(R"({"other":1})");
    EXPECT_TRUE(record.contentText.empty());

    ASSERT_TRUE(record.ParseContent(Content("\"data\":\"1,2,3,4,09:00:00,5\",\"open\":\"7\"")));
    record.ClearQuote();
    EXPECT_TRUE(record.data.empty());
    EXPECT_TRUE(record.open.empty());
    EXPECT_EQ(record.rows.size(), 1u);
    EXPECT_TRUE(record.IsQuoteEmpty());
    EXPECT_FALSE(record.ParseContent(""));
    EXPECT_FALSE(record.ParseContent("[1"));
}

}  // namespace
