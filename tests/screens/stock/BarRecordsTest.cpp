// The K-line screens' shared reading of records: numbers cut out of date keys, a minute record's bar and the
// minute series.
#include <gtest/gtest.h>

#include <vector>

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

// The minute series both K-line screens build: the day's volume adds up into the member each names, the axis
// is labelled at each new hour (bars up to 5 minutes) or day, a record with a short key is skipped, and the
// sum saturates.
TEST(BarRecordsTest, AMinuteSeriesSumsEachDaysVolumeIntoTheNamedMemberAndLabelsItsAxis) {
    GuardedList<datacenter::MinK> records;
    const auto add = [&records](const char* time, int32_t volume) {
        RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
        record->time = time;
        record->volume = volume;
        records.Add(record);
    };
    add("202601020931", 10);
    add("202601020959", 20);
    add("20260102", 99);  // no time: skipped
    add("202601021001", 30);
    add("202601050901", 2147483000);
    add("202601050902", 1000);

    const std::vector<IndicatorBar> hourly =
        ReadMinuteSeries(records, records.Size(), 0, &IndicatorBar::dayVolume);
    ASSERT_EQ(hourly.size(), 5u);
    const int32_t dayVolumes[] = {10, 30, 60, 2147483000, 2147483647};
    const char* hourLabels[] = {"01/02 09:31", "", "01/02 10:01", "01/05 09:01", ""};
    for (size_t k = 0; k < hourly.size(); ++k) {
        EXPECT_EQ(hourly[k].dayVolume, dayVolumes[k]) << k;
        EXPECT_EQ(hourly[k].baseVolume, 0) << k;
        EXPECT_EQ(hourly[k].axisLabel, hourLabels[k]) << k;
    }

    // Longer bars are labelled by day; the detail page sums into the base volume; only the first `size`
    // count.
    const std::vector<IndicatorBar> daily = ReadMinuteSeries(records, 4, 3, &IndicatorBar::baseVolume);
    ASSERT_EQ(daily.size(), 3u);
    EXPECT_EQ(daily[2].baseVolume, 60);
    EXPECT_EQ(daily[2].dayVolume, 0);
    EXPECT_EQ(daily[0].axisLabel, "01/02 09:31");
    EXPECT_EQ(daily[1].axisLabel, "");
    EXPECT_EQ(daily[2].axisLabel, "");
}

// Bars a live merge appended have no key: the newest keyed bar says whether the list holds news.
TEST(BarRecordsTest, TheNewestKeyedBarIsFoundPastTheLiveBars) {
    std::vector<IndicatorBar> bars(3);
    EXPECT_FALSE(NewestKeyedBarIs(bars, ""));
    bars[0].date = "202601020931";
    bars[1].date = "202601020932";
    EXPECT_TRUE(NewestKeyedBarIs(bars, "202601020932"));
    EXPECT_FALSE(NewestKeyedBarIs(bars, "202601020931"));
    EXPECT_FALSE(NewestKeyedBarIs({}, "202601020932"));
}

// The polled list is read again only when its newest record is not the bars' newest keyed one, so a live bar
// merged after the read stays until the list brings news.
TEST(BarRecordsTest, AMinuteListIsReadAgainOnlyWhenItHoldsANewerRecord) {
    GuardedList<datacenter::MinK> records;
    const auto add = [&records](const char* time) {
        RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
        record->time = time;
        records.Add(record);
    };
    std::vector<IndicatorBar> bars;
    EXPECT_FALSE(ReadNewMinuteSeries(bars, records, 0, &IndicatorBar::dayVolume));  // an empty list
    add("202601020931");
    add("202601020932");
    ASSERT_TRUE(ReadNewMinuteSeries(bars, records, 0, &IndicatorBar::dayVolume));
    ASSERT_EQ(bars.size(), 2u);
    bars.emplace_back();  // a live bar, without a key
    EXPECT_FALSE(ReadNewMinuteSeries(bars, records, 0, &IndicatorBar::dayVolume));
    EXPECT_EQ(bars.size(), 3u);
    add("202601020933");
    ASSERT_TRUE(ReadNewMinuteSeries(bars, records, 0, &IndicatorBar::dayVolume));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.back().date, "202601020933");
}
