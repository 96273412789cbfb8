// The day keys the K-line screens match bars and requests by: a date text reduced to its key, the bars a
// picked range of days covers, the price-volume day and the whole series' range.
#include "screens/stock/DayBarRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "screens/stock/KLineChain.h"

namespace {

TEST(DayBarRecordsTest, ADateTextGivesItsKeyAndAShortOneNone) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"2024/03/05", "20240305"},
        {"2024/03/05 13:30:00", "20240305"},
        {"2024/3/5", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateKeyOf(c.text), c.key) << c.text;
}

TEST(DayBarRecordsTest, APickedRangeRunsFromTheStartDaysFirstBarToTheEndDaysLast) {
    // Two minute bars a day: the span takes the first of the start day and the last of the end day.
    std::vector<IndicatorBar> bars(6);
    const char* days[] = {"2024/03/04", "2024/03/04", "2024/03/05", "2024/03/05", "2024/03/06", "2024/03/06"};
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i].pickDate = days[i];
    auto key = [](const IndicatorBar& bar) { return DateKeyOf(bar.pickDate); };
    struct Case {
        const char* start;
        const char* end;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {
        {"20240304", "20240305", 0, 3},
        {"20240305", "20240305", 2, 3},
        // Backwards: each end is still found where it stands, for the screen to judge.
        {"20240306", "20240304", 4, 1},
        {"20240301", "20240306", -1, 5},
        {"20240305", "20240309", 2, -1},
    };
    for (const Case& c : cases) {
        const DaySpan span = FindDaySpan(bars, key, c.start, c.end);
        EXPECT_EQ(span.first, c.first) << c.start << " to " << c.end;
        EXPECT_EQ(span.last, c.last) << c.start << " to " << c.end;
    }
    const DaySpan none = FindDaySpan({}, key, "20240304", "20240304");
    EXPECT_EQ(none.first, -1);
    EXPECT_EQ(none.last, -1);
}

TEST(DayBarRecordsTest, ThePriceVolumeDayIsTheLastTradesDayOrTodayWithoutOne) {
    EXPECT_EQ(kit::PriceVolumeDay("2024/03/05 13:30:00"), "20240305");
    std::string today;
    GetTodayText(today);
    EXPECT_EQ(kit::PriceVolumeDay(""), today);
}

TEST(DayBarRecordsTest, TheSeriesRangeIsTheHighestHighAndLowestLow) {
    std::vector<IndicatorBar> bars(3);
    const float highs[] = {10.5f, 12.0f, 11.0f};
    const float lows[] = {9.5f, 10.0f, 8.75f};
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].high = highs[i];
        bars[i].low = lows[i];
    }
    const SeriesRange range = SeriesHighLow(bars);
    EXPECT_EQ(range.high, 12.0f);
    EXPECT_EQ(range.low, 8.75f);
    // Without bars the guide keeps the starting values its painter expects.
    const SeriesRange empty = SeriesHighLow({});
    EXPECT_EQ(empty.high, 0.0f);
    EXPECT_EQ(empty.low, 99999.0f);
}

}  // namespace
