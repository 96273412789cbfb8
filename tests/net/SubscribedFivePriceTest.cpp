// The five-level bid and ask record: depth texts read as (price, volume) pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SubscribedFivePrice.h"

namespace {

using Pairs = std::vector<std::pair<float, float>>;

TEST(SubscribedFivePriceTest, DepthTextsBecomePairs) {
    SubscribedFivePrice record;
    EXPECT_TRUE(record.IsQuoteEmpty());
    record.ParseMessage(R"({"content":"{\"depthBuy\":\"585,120,584.5,80,584,60,583.5,40,583,20\",)"
                        R"(\"depthSell\":\"585.5,30,586,10,586.5\"}"})");
    EXPECT_TRUE(record.parsed);
    Pairs depth;
    record.GetDepthBuy(depth);
    EXPECT_EQ(depth, (Pairs{{585, 120}, {584.5f, 80}, {584, 60}, {583.5f, 40}, {583, 20}}));
    record.GetDepthSell(depth);
    EXPECT_EQ(depth, (Pairs{{585.5f, 30}, {586, 10}}));

    // A content with only one side keeps the other.
    EXPECT_TRUE(record.ParseContent(R"({"depthSell":"590,1"})"));
    record.GetDepthBuy(depth);
    EXPECT_EQ(depth.size(), 5u);
    EXPECT_FALSE(record.ParseContent(""));
    EXPECT_FALSE(record.ParseContent("{"));
    record.ClearQuote();
    EXPECT_FALSE(record.IsQuoteEmpty());  // clearing the quote empties only the undecoded content
}

}  // namespace
