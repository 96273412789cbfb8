// K-bar lists: live contents and REST replies, appended in arrival order, with UTC+8 bar times; stored texts
// of every form read oldest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LumeriKBars.h"
#include "support/TestSupport.h"

namespace {

TEST(LumeriKBarsTest, ArraysAndObjectsAppendBarsWithMarketTimes) {
    testsupport::ScopedTimeZone zone("America/New_York");  // the machine's zone plays no part
    LumeriKBars record;
    ASSERT_TRUE(record.ParseContentText(
        R"([{"date":"20240305","hhmm":"0930","open":"585","high":"587","low":"584","close":"586",)"
        R"("volume":"1200","avgPrice":"585.6","price":"586"}])"));
    ASSERT_TRUE(record.ParseContentText(R"({"kbars":[{"date":"20240305","hhmm":"0931","close":"587"},)"
                                        R"({"date":"20240305","hhmm":"0931","close":"588"}]})"));
    ASSERT_EQ(record.bars.size(), 3u);  // nothing is merged
    EXPECT_EQ(record.bars[0].when, 1709602200);  // 2024-03-05 09:30 +08:00 (Python)
    EXPECT_EQ(record.bars[1].when, 1709602260);
    EXPECT_DOUBLE_EQ(record.bars[0].avgPrice, 585.6);
    EXPECT_EQ(record.bars[0].volume, 1200);
    EXPECT_DOUBLE_EQ(record.bars[2].close, 588);
    EXPECT_DOUBLE_EQ(record.bars[2].open, 0);
}

TEST(LumeriKBarsTest, EveryNonEmptyTextIsTakenButOnlyJsonAddsBars) {
    LumeriKBars record;
    EXPECT_FALSE(record.ParseContentText(""));
    EXPECT_TRUE(record.ParseContentText("garbage"));
    EXPECT_TRUE(record.ParseContentText("[{"));
    EXPECT_TRUE(record.bars.empty());
    // A bar whose date does not read keeps time 0.
    EXPECT_TRUE(record.ParseContentText(R"([{"date":"2024","hhmm":"0930"}])"));
    ASSERT_EQ(record.bars.size(), 1u);
    EXPECT_EQ(record.bars[0].when, 0);
    record.ClearQuote();
    EXPECT_EQ(record.bars.size(), 1u);
    record.ParseMessage(R"({"content":"[{\"date\":\"20240305\",\"hhmm\":\"0932\"}]"})");
    EXPECT_EQ(record.bars.size(), 2u);
}

// A stored minute-bar text in any of its forms gives its bars oldest first.
TEST(LumeriKBarsTest, StoredTextsOfEveryFormReadOldestFirst) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"feed array", R"([{"date":"20261215","hhmm":"0901"},{"date":"20261215","hhmm":"0902"}])"},
        {"feed object", R"({"kbars":[{"date":"20261215","hhmm":"0901"},{"date":"20261215","hhmm":"0902"}]})"},
        {"minute history",
         R"({"data":[{"date":"20261215","hhmm":"0901"},{"date":"20261215","hhmm":"0902"}]})"},
        {"newest first", R"({"data":[{"date":"20261215","hhmm":"0902"},{"date":"20261215","hhmm":"0901"}]})"},
    };
    for (const auto& c : cases) {
        const std::vector<LumeriKBar> rows = LumeriKBars::ReadRows(c.text);
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[0].hhmm, "0901") << c.name;
        EXPECT_EQ(rows[1].hhmm, "0902") << c.name;
    }
    EXPECT_TRUE(LumeriKBars::ReadRows("").empty());
    EXPECT_TRUE(LumeriKBars::ReadRows(R"({"data":)").empty());
}

}  // namespace
