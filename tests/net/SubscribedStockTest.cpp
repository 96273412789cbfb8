// The live stock and futures records: match rows into history, accessors on short texts, futures bars merged
// by minute, spread and depth, REST quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/SubscribedFuture.h"

namespace {

// [["093000","585.0","3","584.0","585.0","1"],["093001","586.0","5","585.0","586.0","2"]] as gzip (Python).
constexpr const char* kDetailsRowsGzip =
    "H4sIAAAAAAACA4uOVjKwNDYwMFDSUTK1MNUD0cZgtokespihUqwOVKkhWNgMIo2kBCZmpBQbCwB1pEKCVwAAAA==";

// The first seven parts of a match, numbered from 0, make one row in the order 4, 0, 1, 5, 6, 2,
// followed by a running row number. Part 3 (here 1.5) and the eighth part (here 9) do not go into
// the row.
TEST(SubscribedStockTest, MatchRowsBecomeHistoryRowsInPartOrder) {
    SubscribedStock record;
    ASSERT_TRUE(record.ParseContent(
        R"({"match":"585,3,7,1.5,093002,584.5,585,9","tradingSession":"0","seq":"12","exchange":"TWSE"})"));
    // Time 093002 leads, then price 585, volume 3, parts 5 and 6 (584.5 and 585), and part 2 (7).
    // The closing 1 is the row's place in the history, counted from 1.
    EXPECT_EQ(record.rows, std::vector<std::string>{"093002,585,3,584.5,585,7,1"});
    EXPECT_EQ(record.tradingSession, 0);
    EXPECT_EQ(record.seq, 12);
    EXPECT_EQ(record.exchange, "TWSE");
    // Six parts: the quote is kept, no history row, and the accessor refuses it.
    ASSERT_TRUE(record.ParseContent(R"({"match":"586,1,2,3,093003,585"})"));
    EXPECT_EQ(record.match, "586,1,2,3,093003,585");
    EXPECT_EQ(record.rows.size(), 1u);
    double price = 0, part3 = 0, part5 = 0, part6 = 0;
    int32_t volume = 0, part2 = 0;
    std::string time;
    EXPECT_FALSE(record.GetLastMatch(price, volume, part2, part3, time, part5, part6));
    // Duplicate rows are not looked for.
    ASSERT_TRUE(record.ParseContent(R"({"match":"585,3,7,1.5,093002,584.5,585"})"));
    // The same seven parts give the same row text except for its number. It is 2 and not 3,
    // because the six-part match before it added no row and so used up no number.
    EXPECT_EQ(record.rows.back(), "093002,585,3,584.5,585,7,2");
    // The accessor reads the latest match text, not the rows, so it can also hand out part 3
    // (1.5), which a row leaves out.
    ASSERT_TRUE(record.GetLastMatch(price, volume, part2, part3, time, part5, part6));
    EXPECT_DOUBLE_EQ(price, 585);
    EXPECT_EQ(volume, 3);
    EXPECT_EQ(part2, 7);
    EXPECT_DOUBLE_EQ(part3, 1.5);
    EXPECT_EQ(time, "093002");
    EXPECT_DOUBLE_EQ(part5, 584.5);
    EXPECT_DOUBLE_EQ(part6, 585);
}

// Packed details hold the earlier rows, so a match that comes in before they are decoded must wait
// in pendingRows. Put straight into the history, it would stand ahead of rows that are older than
// it.
TEST(SubscribedStockTest, DetailsWaitForApplyAndPendingRowsFollowThem) {
    SubscribedStock record;
    record.match = "old";
    ASSERT_TRUE(record.ParseContent(std::string(R"({"details":")") + kDetailsRowsGzip + R"("})"));
    // A content that brings details but no match empties the match held so far, so "old" does not
    // outlive it.
    EXPECT_TRUE(record.match.empty());
    EXPECT_TRUE(record.rows.empty());  // decoded only when asked
    ASSERT_TRUE(record.ParseContent(R"({"match":"587,2,1,0,093005,586,587"})"));
    EXPECT_EQ(record.pendingRows.size(), 1u);
    record.ApplyDetails();
    // The decoded rows keep their own number texts, such as 585.0. The waiting match follows them
    // as row 3, a number that depends on the two decoded rows and so could not be known while they
    // were still packed.
    EXPECT_EQ(record.rows, (std::vector<std::string>{"093000,585.0,3,584.0,585.0,1",
                                                     "093001,586.0,5,585.0,586.0,2", "093005,587,2,586,587,1,3"}));
    EXPECT_TRUE(record.pendingRows.empty());
}

// The bull/bear text needs three numbers and the high/low text two, counted after empty pieces are
// dropped. So "1,,2" leaves two numbers and is refused, while "590,,580" still gives 590 and 580.
TEST(SubscribedStockTest, NumberTextsNeedTheirCounts) {
    struct Case {
        const char* bullBear;
        bool bullBearOk;
        const char* highLow;
        bool highLowOk;
    } const cases[] = {
        {"1,2,3", true, "590,580", true},
        {"1,,2", false, "590,,580", true},  // empty pieces are skipped
        {"", false, "", false},
        {"1,2", false, "590", false},
    };
    for (const Case& c : cases) {
        SubscribedStock record;
        record.bullBearRefPx = c.bullBear;
        record.dayHighLow = c.highLow;
        double a = 0, b = 0, d = 0;
        EXPECT_EQ(record.GetBullBearRef(a, b, d), c.bullBearOk) << c.bullBear;
        EXPECT_EQ(record.GetDayHighLow(a, b), c.highLowOk) << c.highLow;
        // The outputs are compared only after a success; what a refused text leaves in them is not
        // fixed here.
        if (c.highLowOk) {
            EXPECT_DOUBLE_EQ(a, 590);
            EXPECT_DOUBLE_EQ(b, 580);
        }
    }
}

// Clearing drops the quote's fields but not the history, so a record can report an empty quote and
// still hold rows.
TEST(SubscribedStockTest, ClearQuoteKeepsRows) {
    SubscribedStock record;
    ASSERT_TRUE(record.ParseContent(R"({"match":"585,3,7,1.5,093002,584.5,585","seq":"3","dayHighLow":"1,2"})"));
    record.ClearQuote();
    EXPECT_TRUE(record.IsQuoteEmpty());
    EXPECT_TRUE(record.dayHighLow.empty());
    // The cleared value is -1 because 0 is a real value: a content with tradingSession "0" reads
    // as 0.
    EXPECT_EQ(record.seq, -1);
    EXPECT_EQ(record.tradingSession, -1);
    EXPECT_EQ(record.rows.size(), 1u);
}

// An array content carries bars, where an object carries a quote. A bar for a minute already held
// replaces the values of the earlier one, and the other minutes stay as they were.
TEST(SubscribedFutureTest, BarsMergeByMinuteWithTheLaterValues) {
    SubscribedFuture record;
    ASSERT_TRUE(record.ParseContent(
        R"([{"date":"20240305","hhmm":"0845","open":"17500","high":"17510","low":"17490","close":"17505","volume":"120"},)"
        R"({"date":"20240305","hhmm":"0846","open":"17505","high":"17520","low":"17500","close":"17515","volume":"80"}])"));
    ASSERT_TRUE(record.ParseContent(
        R"([{"date":"20240305","hhmm":"0846","open":"17505","high":"17530","low":"17500","close":"17525","volume":"95"}])"));
    // Three bars came in, but 0846 came twice, so two remain, still in time order.
    ASSERT_EQ(record.kbars.size(), 2u);
    EXPECT_EQ(record.kbars[0].hhmm, "0845");
    EXPECT_EQ(record.kbars[1].hhmm, "0846");
    EXPECT_DOUBLE_EQ(record.kbars[1].high, 17530);
    EXPECT_DOUBLE_EQ(record.kbars[1].close, 17525);
    // The later volume takes the place of the earlier one: 95, not 80 + 95 = 175.
    EXPECT_EQ(record.kbars[1].volume, 95);
    // A cut-off array is reported as a failure and leaves the merged bars untouched.
    EXPECT_FALSE(record.ParseContent("[{"));
    EXPECT_EQ(record.kbars.size(), 2u);
}

// A futures match has two parts more than a stock one, nine in place of seven, and this overload
// of GetLastMatch returns true only when both are there.
TEST(SubscribedFutureTest, QuoteWithSpreadDepthAndTheTwoFuturesParts) {
    SubscribedFuture record;
    ASSERT_TRUE(record.ParseContent(
        R"({"match":"17500,2,1,0.5,084501,17499,17500,3,4","spread":"-12.5","spreadRatio":"0.07",)"
        R"("depthBuy":"17499,5,17498,7,17497","depthSell":"17500,3"})"));
    double price = 0, part3 = 0, part5 = 0, part6 = 0;
    int32_t volume = 0, part2 = 0, part7 = 0, part8 = 0;
    std::string time;
    ASSERT_TRUE(record.GetLastMatch(price, volume, part2, part3, time, part5, part6, part7, part8));
    EXPECT_DOUBLE_EQ(price, 17500);
    EXPECT_EQ(part7, 3);
    EXPECT_EQ(part8, 4);
    float spread = 0;
    ASSERT_TRUE(record.GetSpread(spread));
    EXPECT_FLOAT_EQ(spread, -12.5f);
    ASSERT_TRUE(record.GetSpreadRatio(spread));
    EXPECT_FLOAT_EQ(spread, 0.07f);
    std::vector<std::pair<float, float>> depth;
    record.GetDepthBuy(depth);
    // The buy text holds five numbers, so 17497 has no volume to pair with and is dropped.
    EXPECT_EQ(depth, (std::vector<std::pair<float, float>>{{17499, 5}, {17498, 7}}));
    record.GetDepthSell(depth);
    EXPECT_EQ(depth, (std::vector<std::pair<float, float>>{{17500, 3}}));

    // A stock-sized match: the seven parts are filled, the futures parts are not there.
    ASSERT_TRUE(record.ParseContent(R"({"match":"17510,1,1,0.5,084502,17509,17510"})"));
    // The marker -1 shows whether the call writes to these two when their parts are missing; 0
    // could be mistaken for a value that was read.
    part7 = part8 = -1;
    // False does not mean that nothing was written: the price is already the new 17510, while
    // part7 keeps its marker. A caller that ignores the result would mix new parts with old ones.
    EXPECT_FALSE(record.GetLastMatch(price, volume, part2, part3, time, part5, part6, part7, part8));
    EXPECT_DOUBLE_EQ(price, 17510);
    EXPECT_EQ(part7, -1);
    record.spread.clear();
    EXPECT_FALSE(record.GetSpread(spread));
}

TEST(SubscribedFutureTest, RestQuoteCopiesOnlyPresentMembers) {
    SubscribedFuture record;
    record.exchange = "TAIFEX";
    // This match adds the one history row, so the count at the end shows whether ReadQuote adds
    // another.
    ASSERT_TRUE(record.ParseContent(R"({"match":"1,2,3,4,084500,5,6"})"));
    DataNode node;
    ASSERT_TRUE(JsonDoc(&node).Parse(R"({"match":"9,9,9,9,090000,9,9","tradingSession":"1","spread":"3"})"));
    // The node has no exchange member, so TAIFEX must survive. Its match has the seven parts a row
    // needs, yet only the quote text changes.
    record.ReadQuote(node);
    EXPECT_EQ(record.match, "9,9,9,9,090000,9,9");
    EXPECT_EQ(record.tradingSession, 1);
    EXPECT_EQ(record.spread, "3");
    EXPECT_EQ(record.exchange, "TAIFEX");
    EXPECT_EQ(record.rows.size(), 1u);  // rows are not touched
}

}  // namespace
