// The K-line screens' shared reading of records: numbers cut out of date keys, and a minute record's bar.
#include <gtest/gtest.h>

#include "datacenter/KLineRecords.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/BarRecords.h"

// The numbers the readers cut out of date keys; a key too short for one gives 0.
TEST(BarRecordsTest, KeyNumbersAreCutOutAndAShortKeyGivesZero) {
    struct Case {
        const char* text;
        size_t at, length;
        int32_t value;
    };
    const Case cases[] = {{"20251229", 0, 4, 2025}, {"20251229", 4, 2, 12}, {"20251229", 6, 2, 29},
                          {"202512", 6, 2, 0},      {"2025", 4, 2, 0},      {"", 0, 4, 0},
                          {"2025ab29", 4, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(charts::IntAt(c.text, c.at, c.length), c.value) << c.text << " at " << c.at;
}

TEST(BarRecordsTest, AMinuteRecordGivesItsKeyTextsPricesAndVolume) {
    datacenter::MinK record;
    record.time = "202601020931";
    record.open = 10.0f;
    record.high = 12.0f;
    record.low = 9.0f;
    record.close = 11.0f;
    record.volume = 345;
    IndicatorBar bar;
    ASSERT_TRUE(ReadMinuteRecord(record, bar));
    EXPECT_EQ(bar.date, "202601020931");
    EXPECT_EQ(bar.shortDate, "09:31");
    EXPECT_EQ(bar.longDate, "01/02 09:31");
    EXPECT_EQ(bar.pickDate, "2026/01/02 09:31");
    EXPECT_EQ(bar.axisLabel, "");
    EXPECT_EQ(bar.open, 10.0f);
    EXPECT_EQ(bar.high, 12.0f);
    EXPECT_EQ(bar.low, 9.0f);
    EXPECT_EQ(bar.close, 11.0f);
    EXPECT_EQ(bar.volume, 345);

    // A key without its time leaves the bar as it was.
    record.time = "20260102";
    IndicatorBar untouched;
    untouched.close = 7.0f;
    EXPECT_FALSE(ReadMinuteRecord(record, untouched));
    EXPECT_EQ(untouched.close, 7.0f);
    EXPECT_EQ(untouched.date, "");
}
