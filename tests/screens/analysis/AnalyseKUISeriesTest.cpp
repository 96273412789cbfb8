// The K-line analysis panel's bar series: the readers' texts and axis breaks, the side lists of the day bars,
// the live quote merged into the newest bar or appended, the tick ladder, the window fitted to the series and
// the indices that must stay inside it.
#include "screens/analysis/AnalyseKUIFixture.h"

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuiseriestest {
using namespace klinetest;

namespace {

RefPtr<datacenter::MinK> Minute(const std::string& key, float close, int32_t volume) {
    RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
    record->time = key;
    record->open = record->high = record->low = record->close = close;
    record->volume = volume;
    return record;
}

std::vector<std::string> Labels(const std::vector<IndicatorBar>& bars) {
    std::vector<std::string> labels;
    for (const IndicatorBar& bar : bars)
        labels.push_back(bar.axisLabel);
    return labels;
}

// The series on the panel opened as its frame opens it.
class AnalyseKUISeriesTest : public PanelFixture {};

}  // namespace

TEST_F(AnalyseKUISeriesTest, DayWeekAndMonthBarsMarkTheirAxisBreaks) {
    OpenPanel();
    const struct {
        const char* name;
        int32_t mode;
        std::vector<std::string> dates;  // oldest first
        std::vector<std::string> labels;
    } cases[] = {
        // The first bar carries its month, never its year; a new year shows the year instead of the month.
        {"day", periods::kLongRowDay, {"20240130", "20240201", "20250102"}, {"01", "02", "2025"}},
        {"day, same month", periods::kLongRowDay, {"20240102", "20240103", "2024013"}, {"01", ""}},
        {"week", periods::kLongRowWeek, {"20241223", "20241230", "20250106"}, {"12", "", "2025"}},
        {"month", periods::kLongRowMonth, {"20241101", "20241201", "20250101", "20250201"}, {"2024", "", "2025", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedList<datacenter::CandleChartData>& list = c.mode == periods::kLongRowDay    ? center.candleChartList1
                                                         : c.mode == periods::kLongRowWeek ? center.candleChartList2
                                                                                           : center.candleChartList3;
        FillNewestFirst(list, c.dates);
        panel->barMode_ = c.mode;
        panel->LoadSeries();
        EXPECT_EQ(Labels(panel->bars_), c.labels);
    }
    // The texts of a day bar and its record's figures.
    const IndicatorBar& bar = panel->bars_.back();
    EXPECT_EQ(bar.date, "20250201");
    EXPECT_EQ(bar.shortDate, "02/01");
    EXPECT_EQ(bar.pickDate, "2025/02/01");
    EXPECT_EQ(bar.longDate, "2025/02/01");
    EXPECT_EQ(bar.dayVolume, 100);
    EXPECT_DOUBLE_EQ(bar.amount, 1500000.0);
}

TEST_F(AnalyseKUISeriesTest, DayBarsTakeRestoredPricesFiguresProfileAndEventsOfTheirDate) {
    OpenPanel();
    FillNewestFirst(center.candleChartList1, {"20240102", "20240103", "20240110"});
    RefPtr<datacenter::CandleData> restored = MakeRef<datacenter::CandleData>();
    restored->date = "20240103";
    restored->open = 40.0f, restored->high = 42.0f, restored->low = 39.0f, restored->close = 41.0f;
    center.candleDataList1.Add(restored);
    RefPtr<datacenter::CorporateData> corp = MakeRef<datacenter::CorporateData>();
    corp->date = "20240103";
    corp->figure1 = 7, corp->figure8 = 8, corp->figure45 = 1, corp->figure3 = 2, corp->figure46 = 45.5f;
    center.corporateList1.Add(corp);
    // Kinds 1 twice in January (the second dropped), kind 0 on every matching bar, kind -1 never.
    for (const auto& [date, kind] : std::vector<std::pair<const char*, int32_t>>{
             {"20240102", 1}, {"20240110", 1}, {"20240110", 0}, {"20240103", 0}, {"20240103", -1}}) {
        RefPtr<datacenter::CalendarData> event = MakeRef<datacenter::CalendarData>();
        event->text3 = date;
        event->index = kind;
        center.stockCalendarList.Add(event);
    }
    RefPtr<datacenter::DayPriceVolume> day = MakeRef<datacenter::DayPriceVolume>();
    day->date = "20240110";
    for (const auto& [price, volume] : std::vector<std::pair<float, int32_t>>{{53.0f, 5}, {52.5f, 9}}) {
        RefPtr<datacenter::PriceVolume> row = MakeRef<datacenter::PriceVolume>();
        row->price = price;
        row->volume = volume;
        day->priceVolumes.Add(row);
    }
    center.dayPriceVolumeList.Add(day);

    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restored" : "as listed");
        panel->restoreButton_->down = restore;
        panel->LoadSeries();
        ASSERT_EQ(panel->bars_.size(), 3u);
        // A date without a restored record keeps the list's prices.
        EXPECT_FLOAT_EQ(panel->bars_[0].close, 50.0f);
        EXPECT_FLOAT_EQ(panel->bars_[1].close, restore ? 41.0f : 51.0f);
        EXPECT_FLOAT_EQ(panel->bars_[1].high, restore ? 42.0f : 52.0f);
    }
    const IndicatorBar& middle = panel->bars_[1];
    EXPECT_EQ(middle.costWeight1, 7);
    EXPECT_EQ(middle.costWeight2, 8);
    EXPECT_EQ(middle.screenCount1, 1);
    EXPECT_EQ(middle.screenCount2, 2);
    EXPECT_FLOAT_EQ(middle.screenFigure1, 45.5f);
    EXPECT_EQ(panel->bars_[0].values, (std::vector<int32_t>{1}));
    EXPECT_EQ(middle.values, (std::vector<int32_t>{0}));
    EXPECT_EQ(panel->bars_[2].values, (std::vector<int32_t>{0}));
    EXPECT_EQ(panel->bars_[2].points, (std::vector<std::pair<float, float>>{{53.0f, 5.0f}, {52.5f, 9.0f}}));

    // Lists still holding another stock's replies join nothing onto this stock's days.
    for (GuardedListBase* list : std::initializer_list<GuardedListBase*>{
             &center.corporateList1, &center.stockCalendarList, &center.dayPriceVolumeList}) {
        GuardedListLock lock(*list);
        list->name = "2317";
    }
    panel->restoreButton_->down = false;
    panel->LoadSeries();
    ASSERT_EQ(panel->bars_.size(), 3u);
    EXPECT_EQ(panel->bars_[1].costWeight1, 0);
    EXPECT_TRUE(panel->bars_[0].values.empty());
    EXPECT_TRUE(panel->bars_[2].points.empty());
}

TEST_F(AnalyseKUISeriesTest, MinuteBarsReadTheirKeysAddUpTheDayAndIgnoreAnotherStocksList) {
    OpenPanel();
    g_now = MarketTime(2024, 1, 3, 8, 0);  // before the open: no live merge
    GuardedList<datacenter::MinK>& list = center.minuteKLineLists[2];
    for (const auto& [key, volume] : std::vector<std::pair<const char*, int32_t>>{
             {"202401021330", 7}, {"202401031000", 10}, {"2024010310", 99}, {"202401031005", 20}})
        list.Add(Minute(key, 50.0f, volume));
    panel->barMode_ = 2;
    {
        GuardedListLock lock(list);
        list.name = "2317";
    }
    EXPECT_FALSE(panel->ReadMinuteBars());
    EXPECT_TRUE(panel->bars_.empty());
    {
        GuardedListLock lock(list);
        list.name = "2330";
    }
    EXPECT_TRUE(panel->ReadMinuteBars());
    ASSERT_EQ(panel->bars_.size(), 3u);  // the key too short for a time is skipped
    const struct {
        const char* shortDate;
        const char* longDate;
        const char* pickDate;
        const char* axisLabel;
        int32_t dayVolume;
    } expected[] = {{"13:30", "01/02 13:30", "2024/01/02 13:30", "01/02 13:30", 7},
                    {"10:00", "01/03 10:00", "2024/01/03 10:00", "01/03 10:00", 10},
                    {"10:05", "01/03 10:05", "2024/01/03 10:05", "", 30}};
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(panel->bars_[k].shortDate, expected[k].shortDate);
        EXPECT_EQ(panel->bars_[k].longDate, expected[k].longDate);
        EXPECT_EQ(panel->bars_[k].pickDate, expected[k].pickDate);
        EXPECT_EQ(panel->bars_[k].axisLabel, expected[k].axisLabel);
        EXPECT_EQ(panel->bars_[k].dayVolume, expected[k].dayVolume);
    }
    // An unchanged newest record leaves the series (and what the live merge did to it) alone.
    panel->bars_.back().close = 77.0f;
    EXPECT_FALSE(panel->ReadMinuteBars());
    EXPECT_FLOAT_EQ(panel->bars_.back().close, 77.0f);
}

TEST_F(AnalyseKUISeriesTest, ALiveMatchGoesToTheMinuteBarThatEndsAtOrAfterIt) {
    OpenPanel();
    const struct {
        int32_t minutes;
        int32_t hour, minute, second;
        const char* label;  // empty: no bar
    } cases[] = {
        {5, 10, 2, 30, "10:05"}, {5, 10, 5, 0, "10:05"}, {5, 13, 31, 0, "13:30"}, {60, 13, 31, 0, "14:00"},
        {1, 9, 0, 1, "09:01"},   {1, 14, 0, 0, ""},      {60, 9, 0, 1, "10:00"},   {1, 8, 59, 59, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " at " + std::to_string(c.hour) + ":" + std::to_string(c.minute) +
                     ":" + std::to_string(c.second));
        panel->bars_.clear();
        panel->MergeLiveMinuteBar(c.minutes, "2026/01/02", c.hour, c.minute, c.second, 50.0f, 100);
        if (c.label[0] == '\0') {
            EXPECT_TRUE(panel->bars_.empty());
            continue;
        }
        ASSERT_EQ(panel->bars_.size(), 1u);
        EXPECT_EQ(panel->bars_[0].shortDate, c.label);
        EXPECT_EQ(panel->bars_[0].pickDate, std::string("2026/01/02 ") + c.label);
    }
    // Within the day the bar holds the day's total less the bar before it; its own day total stays.
    panel->bars_.clear();
    panel->MergeLiveMinuteBar(5, "2026/01/02", 10, 2, 0, 50.0f, 100);
    panel->MergeLiveMinuteBar(5, "2026/01/02", 10, 7, 0, 51.0f, 130);
    panel->MergeLiveMinuteBar(5, "2026/01/02", 10, 8, 0, 49.0f, 150);
    ASSERT_EQ(panel->bars_.size(), 2u);
    EXPECT_EQ(panel->bars_[1].volume, 50);
    EXPECT_EQ(panel->bars_[1].dayVolume, 130);
    EXPECT_FLOAT_EQ(panel->bars_[1].high, 51.0f);
    EXPECT_FLOAT_EQ(panel->bars_[1].low, 49.0f);
}

TEST_F(AnalyseKUISeriesTest, TheLiveQuoteUpdatesOrAppendsTheNewestDayWeekOrMonthBar) {
    OpenPanel();
    const struct {
        const char* name;
        int32_t mode;
        const char* newest;  // the newest bar's date text
        const char* stamp;   // the match time
        bool appended;
        float high;
        int32_t volume;
    } cases[] = {
        {"day, same date", periods::kLongRowDay, "2026/01/02", "20260102100000", false, 52.0f, 300},
        {"day, new date", periods::kLongRowDay, "2025/12/31", "20260102100000", true, 52.0f, 300},
        // Monday 29 December 2025 and Friday 2 January 2026: week 52 and week 0.
        {"week across New Year", periods::kLongRowWeek, "2025/12/29", "20260102100000", true, 52.0f, 300},
        {"same week", periods::kLongRowWeek, "2026/01/05", "20260109100000", false, 53.0f, 1300},
        {"month, new month", periods::kLongRowMonth, "2025/12/31", "20260102100000", true, 52.0f, 300},
        {"same month", periods::kLongRowMonth, "2026/01/02", "20260105100000", false, 53.0f, 1300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->barMode_ = c.mode;
        IndicatorBar older = Bar(50.0f, 60.0f, 40.0f, 50.0f, 9);
        older.pickDate = "2025/10/01";
        IndicatorBar newest = Bar(49.0f, 53.0f, 48.0f, 50.0f, 1000);
        newest.pickDate = c.newest;
        panel->bars_ = {older, newest};
        // Today: 50.5, 300 lots so far, open 49, high 52, low 47.
        Quote(std::string("50.5,1,300,49,") + c.stamp + ",0,0", "52,47");
        panel->MergeLiveQuote();
        // The week's volume adds today's once, however often the quote repeats.
        panel->MergeLiveQuote();
        ASSERT_EQ(panel->bars_.size(), c.appended ? 3u : 2u);
        const IndicatorBar& bar = panel->bars_.back();
        EXPECT_FLOAT_EQ(bar.close, 50.5f);
        EXPECT_FLOAT_EQ(bar.high, c.high);
        EXPECT_FLOAT_EQ(bar.low, 47.0f);
        EXPECT_EQ(bar.volume, c.volume);
        EXPECT_FLOAT_EQ(bar.open, 49.0f);
        if (c.appended)
            EXPECT_TRUE(bar.date.empty());
    }
}

TEST_F(AnalyseKUISeriesTest, AClosedDaysRecordFromTheServiceAndTheLiveQuoteMakeOneBarWithTodaysVolumeOnce) {
    OpenPanel();
    g_now = MarketTime(2026, 1, 9, 14, 0);
    // Once the day's session has closed the service's newest day, week and month records are dated today and
    // hold today's volume: the live quote of the same day adds no bar and no second helping of the day.
    const struct {
        const char* name;
        int32_t mode;
        int32_t volume;  // the newest bar's after the merge
        float close;
    } cases[] = {
        {"day", periods::kLongRowDay, 300, 50.5f},  // the live figures of the day stand for the record's
        {"week", periods::kLongRowWeek, 1000, 50.0f},
        {"month", periods::kLongRowMonth, 1000, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->barMode_ = c.mode;
        IndicatorBar older = Bar(50.0f, 60.0f, 40.0f, 50.0f, 9);
        older.pickDate = "2025/12/31";
        IndicatorBar today = Bar(49.0f, 53.0f, 47.0f, 50.0f, 1000);
        today.date = "20260109";
        today.pickDate = "2026/01/09";
        panel->bars_ = {older, today};
        Quote("50.5,1,300,49,20260109133000,0,0", "52,47");
        panel->MergeLiveQuote();
        panel->MergeLiveQuote();
        ASSERT_EQ(panel->bars_.size(), 2u);
        const IndicatorBar& bar = panel->bars_.back();
        EXPECT_EQ(bar.volume, c.volume);
        EXPECT_FLOAT_EQ(bar.close, c.close);
        EXPECT_EQ(bar.pickDate, "2026/01/09");
    }
}

TEST_F(AnalyseKUISeriesTest, TheLiveDayBarsProfileIsTheTickLadderInsideTheBuffer) {
    OpenPanel();
    for (size_t k = 0; k < owner.tickVolumes_.size(); ++k)
        owner.tickVolumes_[k] = static_cast<int32_t>(k + 1);
    const struct {
        const char* name;
        float high, low;
        size_t pairs;
        float first, last;  // prices of the first and last pair
    } cases[] = {
        // A tick of 5 hundredths: 10.25 down to 10.00, one tick above the day high.
        {"10.00 to 10.20", 10.20f, 10.00f, 6, 10.25f, 10.00f},
        {"flat day", 50.0f, 50.0f, 2, 50.1f, 50.0f},
        // 2000 ticks of 0.01 would want 200001 entries; the buffer ends the ladder.
        {"a range wider than the buffer", 2000.0f, 1.0f, 10000, 0.0f, 1.0f},
        {"a day low of 0", 10.0f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->bars_ = {Bar(1.0f, 1.0f, 1.0f, 1.0f, 1)};
        panel->bars_[0].points = {{9.0f, 9.0f}};
        panel->BuildTickLadder(c.high, c.low);
        const auto& ladder = panel->bars_[0].points;
        ASSERT_EQ(ladder.size(), c.pairs);
        if (c.pairs == 0)
            continue;
        if (c.first > 0.0f)
            EXPECT_NEAR(ladder.front().first, c.first, 1e-4);
        EXPECT_NEAR(ladder.back().first, c.last, 1e-4);
        EXPECT_FLOAT_EQ(ladder.back().second, 1.0f);  // entry 0: the volume at the day low
        EXPECT_FLOAT_EQ(ladder.front().second, static_cast<float>(c.pairs));
    }
}

TEST_F(AnalyseKUISeriesTest, ASeriesShorterThanTheWindowFitsItAndStaleIndicesAreDropped) {
    OpenPanel();
    std::vector<std::string> dates;
    for (int day = 1; day <= 30; ++day)
        dates.push_back("202511" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    FillNewestFirst(center.candleChartList1, dates);
    panel->barMode_ = periods::kLongRowDay;
    panel->stack_.SetWindow(60, panel->stack_.BarWidth());
    panel->selectedBar_ = 45;
    panel->stack_.SetCursor(true, 40);
    panel->LoadSeries();
    EXPECT_EQ(panel->stack_.VisibleCount(), 30);
    EXPECT_EQ(panel->scrollBar0_->max, 0);
    EXPECT_EQ(panel->scrollBar0_->position, 0);
    EXPECT_FLOAT_EQ(panel->stack_.BarWidth(), static_cast<float>(panel->chartPanel_->width) / 30.0f);
    EXPECT_EQ(panel->selectedBar_, -1);
    EXPECT_EQ(panel->stack_.CursorSlot(), -1);
    EXPECT_FALSE(panel->stack_.CursorOn());
    EXPECT_FLOAT_EQ(panel->seriesHigh_, 80.0f);
    EXPECT_FLOAT_EQ(panel->seriesLow_, 48.0f);

    // A window kept back by the user stays where it was, within the new range.
    panel->stack_.SetWindow(10, panel->stack_.BarWidth());
    panel->stack_.SetHeld(true);
    panel->scrollBar0_->position = 5;
    panel->LoadSeries();
    EXPECT_EQ(panel->scrollBar0_->max, 20);
    EXPECT_EQ(panel->scrollBar0_->position, 5);
    panel->stack_.SetHeld(false);
    panel->LoadSeries();
    EXPECT_EQ(panel->scrollBar0_->position, 20);

    // The cursor's bar is read through the window; a slot past the series reads nothing.
    panel->stack_.SetCursor(panel->stack_.CursorOn(), 9);
    panel->PlaceCursor();
    EXPECT_EQ(panel->selectedBar_, 29);
    panel->stack_.SetCursor(panel->stack_.CursorOn(), 10);
    panel->PlaceCursor();
    EXPECT_EQ(panel->selectedBar_, -1);
    EXPECT_EQ(panel->stack_.CursorSlot(), -1);
}

}  // namespace analysekuiseriestest
