// The detail page's series: minute, day, week and month bars from the data centre's lists (only those of the
// shown stock), the live quote merged into the newest bar or appended after it, the net flow, and a rebuild
// that keeps its indices valid.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/views/ViewDetailUIProbe.h"

using detailprobe::Bar;

namespace {

// The clock is a plain function without arguments, so the moment it reports is kept here, where a
// test can move it between two steps.
std::time_t g_now = 0;
std::time_t PinnedClock() {
    return g_now;
}
// A day at hh:mm, UTC+8.
std::time_t MarketTime(int hour, int minute) {
    // The fields spell 5 May 2025, as tm counts years from 1900 and months from 0. Taking 8 off
    // the hour gives UTC, so 10:00 becomes 02:00, and timegm keeps the result independent of the
    // time zone of the machine that runs the tests.
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 4;
    t.tm_mday = 5;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

// The prices hang on the close: 50 gives an open of 49, a high of 51 and a low of 48. Tests below
// expect these numbers, and the amount that follows from the price of 1.5, so changing an offset
// here breaks them.
RefPtr<datacenter::CandleChartData> Candle(const std::string& date, float close, int32_t volume) {
    RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
    record->date = date;
    record->open = close - 1.0f;
    record->high = close + 1.0f;
    record->low = close - 2.0f;
    record->close = close;
    record->volume = volume;
    record->price = 1.5;
    return record;
}

// The K-line lists as their reader files them: the newest record first. Takes the dates oldest first.
void FillNewestFirst(GuardedList<datacenter::CandleChartData>& list,
                     const std::vector<const char*>& oldestFirst, float close, int32_t volume) {
    // Add puts each record at the end, so walking the dates backwards leaves the newest at index 0
    // and the oldest last.
    for (auto date = oldestFirst.rbegin(); date != oldestFirst.rend(); ++date)
        list.Add(Candle(*date, close, volume));
}

// Names the list with the stock it holds, as its reply reader does.
template <class T>
void NameList(GuardedList<T>& list, const std::string& stockNo) {
    // The name is a plain member beside the records, so it is written under the list's own lock.
    GuardedListLock lock(list);
    list.name = stockNo;
}

// One price serves as open, high, low and close, so a merged trade shows up at once. The key is
// yyyymmddhhmm; a test may pass a shorter one to see it skipped.
RefPtr<datacenter::MinK> Minute(const std::string& key, float close, int32_t volume) {
    RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
    record->time = key;
    record->open = record->high = record->low = record->close = close;
    record->volume = volume;
    return record;
}

// Each test fills the data centre's lists or the page's bars directly, sets the period and the
// clock, then calls one builder or merge and reads bars_ back. The clock decides whether a live
// quote is merged at all: tests of the builders alone set it to 8:00, before the open, so that no
// quote alters the bars they check.
class ViewDetailUISeriesTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The registry and the market clock are shared by the whole process, so each test starts with
    // no stock records and a fixed time of 10:00, within the trading hours.
    void SetUp() override {
        LumeriStockRegistry::Instance().Clear();
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
        page.SetStockNumber("2330");
    }
    // Takes back what outlives the fixture. A clock left pinned or a quote left in the registry
    // would change the results of whichever test runs next.
    void TearDown() override {
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // The stock's live record with a last match: "price,int,day volume,day open,yyyymmddhhmmss,x,x".
    void Quote(const std::string& match, const std::string& highLow) {
        // The record is fetched before the mutex is taken. Both texts are then written under it,
        // so a reader that holds the mutex does not meet a new match with an old high and low.
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        record->match = match;
        record->dayHighLow = highLow;
    }
    // A day, week or month bar as the builders leave it.
    static IndicatorBar PeriodBar(const std::string& pickDate, float high, float low, int32_t volume) {
        // The open lies 1 and the close 0.5 below the high, so a bar from 53 down to 48 opens at
        // 52 and closes at 52.5. The base volume is the record's own, without anything from today.
        IndicatorBar bar = Bar(high - 1.0f, high, low, high - 0.5f, volume);
        bar.pickDate = pickDate;
        bar.longDate = pickDate;
        bar.shortDate = pickDate.substr(5);
        bar.baseVolume = volume;
        return bar;
    }

    // Members are built in this order and destroyed in reverse, so the texts and the data centre
    // exist for as long as the page that uses them.
    detailprobe::ScopedTexts texts{detailprobe::BarTexts()};
    GameCenter center{nullptr};
    detailprobe::DetailProbe page;
};

TEST_F(ViewDetailUISeriesTest, ALiveTradeGoesToTheBarThatEndsAfterIt) {
    // A bar is named by its end and includes it: 9:05:00 still belongs to 09:05, while 9:00:01
    // already does. A 1-minute trade at 13:33:10 is held to the last bar, 13:30, but an hour bar
    // may end later, at 14:00. Before 9:00 and from 14:00 on there is no bar.
    const struct {
        int32_t minutes;
        int32_t hour, minute, second;
        const char* label;  // empty: no bar
    } cases[] = {
        {5, 9, 0, 0, "09:00"},  {5, 9, 0, 1, "09:05"},    {5, 9, 5, 0, "09:05"},
        {1, 9, 0, 1, "09:01"},  {1, 13, 33, 10, "13:30"}, {60, 13, 10, 0, "14:00"},
        {60, 9, 0, 1, "10:00"}, {1, 14, 0, 0, ""},        {1, 8, 59, 59, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute) + ":" + std::to_string(c.second));
        page.bars_.clear();
        page.MergeLiveMinute(c.minutes, "2025/05/05", c.hour, c.minute, c.second, 50.0f, 100);
        if (c.label[0] == '\0') {
            EXPECT_TRUE(page.bars_.empty());
            continue;
        }
        ASSERT_EQ(page.bars_.size(), 1u);
        EXPECT_EQ(page.bars_[0].shortDate, c.label);
        EXPECT_EQ(page.bars_[0].pickDate, std::string("2025/05/05 ") + c.label);
    }
}

TEST_F(ViewDetailUISeriesTest, LiveMinuteBarsTakeTheDayTotalLessWhatTheDaysEarlierBarsHold) {
    // Yesterday's last bar: its day total is not today's.
    IndicatorBar yesterday = Bar(49, 49, 49, 49, 30);
    yesterday.pickDate = "2025/05/02 13:30";
    yesterday.baseVolume = 5000;
    page.bars_ = {yesterday};
    // What is taken off is the total of the bar before the live one, never the live bar's own. The
    // third step gives 180 - 150 = 30 and the fourth 200 - 150 = 50; with its own 180 the fourth
    // would show only 20 and lose the first trades of the minute.
    const struct {
        int32_t minute, second;
        float price;
        int32_t dayTotal;
        size_t bars;
        int32_t volume, baseVolume;
        float high, low;
    } steps[] = {
        {0, 30, 50.0f, 100, 2, 100, 100, 50.0f, 50.0f},  // a new day: the whole total
        {0, 50, 51.0f, 150, 2, 150, 150, 51.0f, 50.0f},  // same bar, first of its day
        {1, 10, 49.5f, 180, 3, 30, 180, 49.5f, 49.5f},   // next bar: less the first bar's total
        {1, 40, 52.0f, 200, 3, 50, 200, 52.0f, 49.5f},   // same bar again: less the first bar's total
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.dayTotal);
        page.MergeLiveMinute(1, "2025/05/05", 9, s.minute, s.second, s.price, s.dayTotal);
        ASSERT_EQ(page.bars_.size(), s.bars);
        const IndicatorBar& newest = page.bars_.back();
        EXPECT_EQ(newest.volume, s.volume);
        EXPECT_EQ(newest.baseVolume, s.baseVolume);
        EXPECT_FLOAT_EQ(newest.close, s.price);
        EXPECT_FLOAT_EQ(newest.high, s.high);
        EXPECT_FLOAT_EQ(newest.low, s.low);
    }
    // The open stays with the first trade of the bar, at 50, though a later one closed it at 51.
    EXPECT_EQ(page.bars_[1].open, 50.0f);

    // A one-bar series: the bar holds the whole day.
    page.bars_ = {};
    page.MergeLiveMinute(1, "2025/05/05", 9, 0, 10, 50.0f, 70);
    // The merged bar is at index 0 and has none before it, so nothing is taken off and no earlier
    // index may be read.
    page.MergeLiveMinute(1, "2025/05/05", 9, 0, 20, 50.0f, 90);
    ASSERT_EQ(page.bars_.size(), 1u);
    EXPECT_EQ(page.bars_[0].volume, 90);
}

// Stored bars that ran ahead of the quote (their day total above the quote's) leave the live bar no volume
// rather than a negative one, so neither the bar nor its volume averages go below 0.
TEST_F(ViewDetailUISeriesTest, ALiveMinuteBehindTheStoredBarsHasNoVolumeRatherThanANegativeOne) {
    // At 9:05:30 the trade opens a sixth bar after the one holding 510: 450 - 510 is below 0 and
    // becomes 0, while 530 - 510 gives 20. At 9:04:30 it falls into the fifth bar, so the fourth
    // bar's 500 is taken off: 480 - 500 also becomes 0.
    const struct {
        const char* name;
        int32_t minute, second;
        int32_t dayTotal;
        size_t bars;
        int32_t volume;
    } cases[] = {
        {"a new bar after a stored one holding more", 5, 30, 450, 6, 0},
        {"the newest stored bar, after one holding more", 4, 30, 480, 5, 0},
        {"a new bar, the quote caught up", 5, 30, 530, 6, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five stored minutes of today from 09:01 whose day totals leap to 500 at 09:04 and 510 at 09:05.
        const int32_t totals[5] = {10, 20, 30, 500, 510};
        page.bars_.clear();
        // The day totals are set apart from the bars' own volumes of 10, as only the totals decide
        // what the live bar gets.
        for (int32_t m = 1; m <= 5; ++m) {
            IndicatorBar bar = Bar(50, 50, 50, 50, 10);
            bar.pickDate = "2025/05/05 09:0" + std::to_string(m);
            bar.baseVolume = totals[m - 1];
            page.bars_.push_back(bar);
        }
        page.MergeLiveMinute(1, "2025/05/05", 9, c.minute, c.second, 50.0f, c.dayTotal);
        ASSERT_EQ(page.bars_.size(), c.bars);
        EXPECT_EQ(page.bars_.back().volume, c.volume);
        // The averages are worked out from the bars' volumes, so a negative live volume would be
        // carried into them.
        ComputeIndicatorSeries(page.bars_);
        EXPECT_GE(page.bars_.back().volSma5, 0.0f);
    }
}

TEST_F(ViewDetailUISeriesTest, TheLiveQuoteUpdatesTheNewestDayWeekOrMonthBarOrAppendsANewOne) {
    // A day bar of the same date takes the quote's figures outright: its high falls from 53 to 52
    // and its volume from 1000 to 300. A week or month bar grows instead: the higher high of 53,
    // the lower low of 47 and 1000 + 300 lots. An appended bar holds the quote alone.
    const struct {
        const char* name;
        int32_t period;
        const char* newest;  // the newest bar's date
        const char* stamp;   // the quote's date and time
        bool appended;
        float high, low;
        int32_t volume;
    } cases[] = {
        {"day, same date", periods::kLongRowDay, "2025/05/05", "20250505100000", false, 52.0f, 47.0f, 300},
        {"day, new date", periods::kLongRowDay, "2025/05/02", "20250505100000", true, 52.0f, 47.0f, 300},
        // Monday 30 December and Friday 3 January: week 53 of one year and week 0 of the next.
        {"week across New Year", periods::kLongRowWeek, "2024/12/30", "20250103100000", true, 52.0f, 47.0f,
         300},
        {"same week", periods::kLongRowWeek, "2025/01/06", "20250110100000", false, 53.0f, 47.0f, 1300},
        {"month, 30 April then 2 May", periods::kLongRowMonth, "2025/04/30", "20250502100000", true, 52.0f,
         47.0f, 300},
        {"month, 2 May then 5 May", periods::kLongRowMonth, "2025/05/02", "20250505100000", false, 53.0f,
         47.0f, 1300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.period_ = c.period;
        // The newest bar spans 53 down to 48 with 1000 lots; today: 50.5, high 52, low 47, 300 lots, open 49.
        page.bars_ = {PeriodBar("2025/04/01", 60.0f, 40.0f, 9), PeriodBar(c.newest, 53.0f, 48.0f, 1000)};
        // The pinned clock stays at 5 May for every case. The date that decides between updating
        // and appending is the one in the quote's stamp.
        Quote(std::string("50.5,1,300,49,") + c.stamp + ",0,0", "52,47");
        EXPECT_TRUE(page.ApplyLiveQuote());
        ASSERT_EQ(page.bars_.size(), c.appended ? 3u : 2u);
        const IndicatorBar& newest = page.bars_.back();
        EXPECT_FLOAT_EQ(newest.close, 50.5f);
        EXPECT_FLOAT_EQ(newest.high, c.high);
        EXPECT_FLOAT_EQ(newest.low, c.low);
        // An updated bar keeps its own open, 53 - 1 = 52; the day's open of 49 is used only for a
        // new bar.
        EXPECT_FLOAT_EQ(newest.open, c.appended ? 49.0f : 52.0f);
        EXPECT_EQ(newest.volume, c.volume);
        const std::string day = std::string(c.stamp).substr(0, 4) + "/" + std::string(c.stamp).substr(4, 2) +
                                "/" + std::string(c.stamp).substr(6, 2);
        // An updated bar takes over the quote's date as well: the week of 2025/01/06 is shown as
        // 2025/01/10 afterwards.
        EXPECT_EQ(newest.pickDate, day);
        EXPECT_EQ(newest.longDate, day);
        EXPECT_EQ(newest.shortDate, day.substr(5));
    }
}

// Once the day has closed, the service's week and month records hold it: a record dated today is left as it
// is, where adding today's volume to it would count the day twice. While the day trades, the newest record
// ends the day before and today's figures go on top of it.
TEST_F(ViewDetailUISeriesTest, AWeekOrMonthRecordThatAlreadyHoldsTodayKeepsItsVolume) {
    const struct {
        const char* name;
        int32_t period;
        const char* newest;  // the newest record's date, yyyymmdd
        int hour;
        bool holdsToday;
    } cases[] = {
        {"week, closed", periods::kLongRowWeek, "20250507", 14, true},
        {"month, closed", periods::kLongRowMonth, "20250507", 14, true},
        {"week, trading", periods::kLongRowWeek, "20250506", 10, false},
        {"month, trading", periods::kLongRowMonth, "20250506", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_now = MarketTime(c.hour, 30);
        page.period_ = c.period;
        const std::string date = c.newest;
        // The newest record spans 53 down to 48 with 1000 lots; today: 50.5, high 54, low 47, 300 lots.
        IndicatorBar newest = PeriodBar(date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2),
                                        53.0f, 48.0f, 1000);
        // PeriodBar leaves this field empty. It is the record's own day, and the closed cases turn
        // on its being equal to the quote's 20250507.
        newest.date = date;
        const std::vector<IndicatorBar> series = {PeriodBar("2025/04/01", 60.0f, 40.0f, 9), newest};
        page.bars_ = series;
        Quote("50.5,1,300,49,20250507133000,0,0", "54,47");
        EXPECT_TRUE(page.ApplyLiveQuote());
        if (c.holdsToday) {
            // The whole series is compared, so the prices must stay too: the high remains 53
            // although the quote brings 54.
            EXPECT_EQ(page.bars_, series);
            continue;
        }
        ASSERT_EQ(page.bars_.size(), 2u);
        const IndicatorBar& merged = page.bars_.back();
        EXPECT_EQ(merged.volume, 1300);
        // The base stays at the record's 1000 while the shown volume is 1300, so a later quote can
        // be added to 1000 again rather than on top of the first.
        EXPECT_EQ(merged.baseVolume, 1000);
        EXPECT_FLOAT_EQ(merged.close, 50.5f);
        EXPECT_FLOAT_EQ(merged.high, 54.0f);
        EXPECT_FLOAT_EQ(merged.low, 47.0f);
        EXPECT_EQ(merged.pickDate, "2025/05/07");
    }
}

TEST_F(ViewDetailUISeriesTest, TheLiveQuoteLeavesTheSeriesAloneWithoutAUsableMatch) {
    page.period_ = periods::kLongRowDay;
    const std::vector<IndicatorBar> series = {PeriodBar("2025/05/02", 53.0f, 48.0f, 1000)};
    // The result does not tell whether a bar changed. Before the open it is false, while in the
    // trading hours a quote without a usable match or date gives true and still leaves every bar
    // as it was.
    const struct {
        const char* name;
        const char* match;
        int hour;
        bool result;
    } cases[] = {
        {"before the open", "50.5,1,300,49,20250505100000,0,0", 8, false},
        {"no match", "", 10, true},
        {"a date cut short", "50.5,1,300,49,2025,0,0", 10, true},
        {"no date", "50.5,1,300,49,,0,0", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_now = MarketTime(c.hour, 30);
        page.bars_ = series;
        Quote(c.match, "52,47");
        EXPECT_EQ(page.ApplyLiveQuote(), c.result);
        EXPECT_EQ(page.bars_, series);
    }
    page.bars_.clear();
    // The time and the quote are those of the last case, which returned true, so the false comes
    // from the empty series alone: there is no newest bar to compare with.
    EXPECT_FALSE(page.ApplyLiveQuote());
    EXPECT_TRUE(page.bars_.empty());
}

TEST_F(ViewDetailUISeriesTest, TheDayBuilderJoinsTheDaysFiguresAndMarksMonthsYearsAndEvents) {
    FillNewestFirst(center.candleChartList1,
                    {"20250328", "20250331", "2025040", "20250401", "20250415", "20260102"}, 50.0f, 100);
    {
        // The list is newest first, so its last record is the oldest, 20250328, and becomes
        // bars_[0].
        RefPtr<datacenter::CandleChartData> first =
            center.candleChartList1.At(center.candleChartList1.Size() - 1);
        first->figure20 = 42;  // column 42
        first->figure22 = 49;  // column 49
    }
    // The record is joined to the bar of the same date, bars_[1]. Nearly every figure has a
    // different value, so two fields swapped in the builder would show in the checks below.
    RefPtr<datacenter::CorporateData> corp = MakeRef<datacenter::CorporateData>();
    corp->date = "20250331";
    corp->figure1 = 3;
    corp->figure3 = 5;
    corp->figure8 = 10;
    corp->figure10 = 12;
    corp->figure18 = 19;
    corp->figure14 = 23;
    corp->figure45 = 35;
    corp->figure46 = 36.5f;
    center.corporateList1.Add(corp);
    RefPtr<datacenter::DayPriceVolume> profile = MakeRef<datacenter::DayPriceVolume>();
    profile->date = "20250331";
    // The levels keep the order of their list, 51 before 50, and each becomes a pair of price and
    // volume, such as 51 and 102.
    for (float price : {51.0f, 50.0f}) {
        RefPtr<datacenter::PriceVolume> level = MakeRef<datacenter::PriceVolume>();
        level->price = price;
        level->volume = static_cast<int32_t>(price) * 2;
        profile->priceVolumes.Add(level);
    }
    center.dayPriceVolumeList.Add(profile);
    RefPtr<datacenter::IndicatorData> indicator = MakeRef<datacenter::IndicatorData>();
    indicator->keyText = "20250401";
    indicator->num6 = -4;
    center.indicatorList.Add(indicator);
    // Two type-1 events in April, a type-3 one beside the first, and one of no known type.
    const struct {
        const char* date;
        int32_t type;
    } events[] = {{"20250401", 1}, {"20250401", 3}, {"20250415", 1}, {"20250415", -1}, {"20260102", 1}};
    for (const auto& e : events) {
        RefPtr<datacenter::CalendarData> event = MakeRef<datacenter::CalendarData>();
        event->text3 = e.date;
        event->index = e.type;
        center.stockCalendarList.Add(event);
    }
    g_now = MarketTime(8, 0);  // no live merge

    page.period_ = periods::kLongRowDay;
    EXPECT_TRUE(page.BuildDayBars());
    ASSERT_EQ(page.bars_.size(), 5u);  // the 7-character date is skipped
    // The first bar and the first of each new month carry the month's number. Where the year
    // changes too, the year takes its place, so January 2026 reads 2026 and not 01.
    const struct {
        const char* date;
        const char* axisLabel;
        std::vector<int32_t> events;
    } expected[] = {{"20250328", "03", {}},
                    {"20250331", "", {}},
                    {"20250401", "04", {1, 3}},
                    {"20250415", "", {}},
                    {"20260102", "2026", {1}}};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(page.bars_[k].date, expected[k].date);
        EXPECT_EQ(page.bars_[k].axisLabel, expected[k].axisLabel);
        EXPECT_EQ(page.bars_[k].values, expected[k].events);
    }
    const IndicatorBar& first = page.bars_[0];
    EXPECT_EQ(first.shortDate, "03/28");
    EXPECT_EQ(first.pickDate, "2025/03/28");
    EXPECT_EQ(first.longDate, "2025/03/28");
    EXPECT_EQ(first.baseVolume, 100);
    // The record's price of 1.5 is scaled by a million to give the bar's amount.
    EXPECT_DOUBLE_EQ(first.amount, 1500000.0);
    EXPECT_EQ(first.costWeight3, 42);
    EXPECT_EQ(first.screenCount7, 49);
    const IndicatorBar& second = page.bars_[1];
    EXPECT_EQ(second.costWeight1, 3);
    EXPECT_EQ(second.costWeight2, 10);
    EXPECT_EQ(second.screenCount2, 5);
    EXPECT_EQ(second.screenCount3, 12);
    EXPECT_EQ(second.screenCount4, 19);
    EXPECT_EQ(second.screenCount5, 23);
    EXPECT_EQ(second.screenCount1, 35);
    EXPECT_FLOAT_EQ(second.screenFigure1, 36.5f);
    EXPECT_EQ(second.points, (std::vector<std::pair<float, float>>{{51.0f, 102.0f}, {50.0f, 100.0f}}));
    EXPECT_EQ(page.bars_[2].screenCount6, -4);
    // The day after the indicator's record stays at 0: a figure goes to its own date only and is
    // not carried forward.
    EXPECT_EQ(page.bars_[3].screenCount6, 0);
}

TEST_F(ViewDetailUISeriesTest, WeekAndMonthBarsCarryTheirRecordsFiguresAndTheirOwnAxisMarks) {
    for (const char* date : {"20250203", "20250106", "20241230", "20241223"}) {  // newest first, as filed
        RefPtr<datacenter::CandleChartData> record = Candle(date, 50.0f, 100);
        // Week records carry these figures themselves, where the day bars join them from the
        // corporate list by date. No such list is filled here.
        record->figure7 = 35;
        record->figure8 = 5;
        record->figure9 = 12;
        record->figure10 = 19;
        record->figure11 = 23;
        record->figure17 = 1.5f;
        record->figure18 = 2.5f;
        record->figure19 = 3.5f;
        center.candleChartList2.Add(record);
    }
    FillNewestFirst(center.candleChartList3, {"20241101", "20241201", "20250101", "20250201"}, 60.0f, 200);
    g_now = MarketTime(8, 0);

    page.period_ = periods::kLongRowWeek;
    EXPECT_TRUE(page.BuildWeekBars());
    ASSERT_EQ(page.bars_.size(), 4u);
    std::vector<std::string> labels;
    for (const IndicatorBar& bar : page.bars_)
        labels.push_back(bar.axisLabel);
    // The oldest bar comes first. It shows its month, the second is still in December, the third
    // opens 2025 and the last a new month of that year.
    EXPECT_EQ(labels, (std::vector<std::string>{"12", "", "2025", "02"}));
    const IndicatorBar& week = page.bars_[0];
    EXPECT_EQ(week.screenCount1, 35);
    EXPECT_EQ(week.screenCount2, 5);
    EXPECT_EQ(week.screenCount3, 12);
    EXPECT_EQ(week.screenCount4, 19);
    EXPECT_EQ(week.screenCount5, 23);
    EXPECT_FLOAT_EQ(week.plusDi14, 1.5f);
    EXPECT_FLOAT_EQ(week.minusDi14, 2.5f);
    EXPECT_FLOAT_EQ(week.adx14, 3.5f);

    page.period_ = periods::kLongRowMonth;
    EXPECT_TRUE(page.BuildMonthBars());
    labels.clear();
    for (const IndicatorBar& bar : page.bars_)
        labels.push_back(bar.axisLabel);
    // Month bars mark only the first bar and a change of year; the months between stay blank.
    EXPECT_EQ(labels, (std::vector<std::string>{"2024", "", "2025", ""}));
}

TEST_F(ViewDetailUISeriesTest, MinuteBarsAddUpTheDaysVolumeAndAreNotRebuiltForAnUnchangedList) {
    // List 0 belongs to period 0, the 1-minute bars. Unlike the day, week and month lists, it is
    // filled oldest first.
    GuardedList<datacenter::MinK>& list = center.minuteKLineLists[0];
    for (const auto& [key, volume] : std::vector<std::pair<const char*, int32_t>>{{"202505021330", 7},
                                                                                  {"202505050901", 10},
                                                                                  {"20250505", 99},
                                                                                  {"202505050902", 5},
                                                                                  {"202505051001", 4}})
        list.Add(Minute(key, 50.0f, volume));
    g_now = MarketTime(8, 0);
    page.period_ = 0;

    EXPECT_TRUE(page.BuildMinuteBars());
    ASSERT_EQ(page.bars_.size(), 4u);  // the key without a time is skipped
    // The base volume is a running total that starts again each day: 7, then 10, 10 + 5 = 15 and
    // 15 + 4 = 19. The skipped key's 99 is not in it. The axis is marked at the first bar, at a
    // new day and at a new hour, so 09:02 stays blank.
    const struct {
        const char* shortDate;
        const char* pickDate;
        const char* axisLabel;
        int32_t baseVolume;
    } expected[] = {{"13:30", "2025/05/02 13:30", "05/02 13:30", 7},
                    {"09:01", "2025/05/05 09:01", "05/05 09:01", 10},
                    {"09:02", "2025/05/05 09:02", "", 15},
                    {"10:01", "2025/05/05 10:01", "05/05 10:01", 19}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(page.bars_[k].shortDate, expected[k].shortDate);
        EXPECT_EQ(page.bars_[k].pickDate, expected[k].pickDate);
        EXPECT_EQ(page.bars_[k].axisLabel, expected[k].axisLabel);
        EXPECT_EQ(page.bars_[k].baseVolume, expected[k].baseVolume);
    }
    EXPECT_TRUE(page.flowAsk_);  // the 1-minute bars ask for their net flow

    page.bars_.back().close = 77.0f;  // a live merge since
    // The list has not changed since the first build, so the second returns false and leaves the
    // bars alone. Building them again would put the live close of 77 back to 50.
    EXPECT_FALSE(page.BuildMinuteBars());
    EXPECT_FLOAT_EQ(page.bars_.back().close, 77.0f);
}

TEST_F(ViewDetailUISeriesTest, NetFlowGoesToTheOneMinuteBarOfItsKey) {
    // There is no record for 09:02. If flows were matched by position, the -4 would land on the
    // second bar; matched by key, it reaches the third and the second stays at 0.
    for (const auto& [key, flow] :
         std::vector<std::pair<const char*, float>>{{"202505050901", 12.5f}, {"202505050903", -4.0f}}) {
        RefPtr<datacenter::FundsNetFlowData> record = MakeRef<datacenter::FundsNetFlowData>();
        record->time = key;
        record->figure2 = flow;
        center.sellBuyMinuteList.Add(record);
    }
    page.bars_ = {Bar(1, 1, 1, 1), Bar(1, 1, 1, 1), Bar(1, 1, 1, 1)};
    page.bars_[0].date = "202505050901";
    page.bars_[1].date = "202505050902";
    page.bars_[2].date = "202505050903";
    // Period 1 is not the 1-minute series, so the same bars with the same keys get nothing until
    // the period is 0.
    page.period_ = 1;
    page.ApplyNetFlow();
    EXPECT_EQ(page.bars_[0].screenFigure2, 0.0f);  // only the 1-minute series
    page.period_ = 0;
    page.ApplyNetFlow();
    EXPECT_FLOAT_EQ(page.bars_[0].screenFigure2, 12.5f);
    EXPECT_FLOAT_EQ(page.bars_[1].screenFigure2, 0.0f);
    EXPECT_FLOAT_EQ(page.bars_[2].screenFigure2, -4.0f);
}

// The lists are shared with the other screens and named by their readers with the stock they hold. A list
// that a late reply for the stock shown before refilled is no source of this stock's bars: its series counts
// as empty, its figures stay zero.
TEST_F(ViewDetailUISeriesTest, ListsOfAnotherStockGiveNoBarsAndNoFiguresOfThisOne) {
    // Names the one list that a case hands to the other stock; kNoOther leaves all of them with
    // the shown stock.
    enum Other { kNoOther, kDays, kCorporate, kPriceVolume, kIndicator, kCalendar, kWeeks, kMonths };
    // A foreign day, week or month list leaves no bars at all, whatever the other lists hold. Any
    // other foreign list costs the day bar its own figure only and leaves the rest in place.
    const struct {
        const char* name;
        Other other;
        int32_t period;
        size_t bars;
        bool corporate, points, indicator, events;
    } cases[] = {
        {"all of the stock", kNoOther, periods::kLongRowDay, 1, true, true, true, true},
        {"days", kDays, periods::kLongRowDay, 0, false, false, false, false},
        {"institutional figures", kCorporate, periods::kLongRowDay, 1, false, true, true, true},
        {"price volumes", kPriceVolume, periods::kLongRowDay, 1, true, false, true, true},
        {"indicator", kIndicator, periods::kLongRowDay, 1, true, true, false, true},
        {"calendar", kCalendar, periods::kLongRowDay, 1, true, true, true, false},
        {"weeks", kWeeks, periods::kLongRowWeek, 0, false, false, false, false},
        {"months", kMonths, periods::kLongRowMonth, 0, false, false, false, false},
    };
    g_now = MarketTime(8, 0);  // no live merge
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = [&](Other list) { return c.other == list ? "2317" : "2330"; };
        // The centre lives through all the cases, so every list is emptied and filled again;
        // records left from the case before would hide the effect of the name.
        for (auto* list : {&center.candleChartList1, &center.candleChartList2, &center.candleChartList3})
            list->Clear();
        FillNewestFirst(center.candleChartList1, {"20250331"}, 50.0f, 100);
        FillNewestFirst(center.candleChartList2, {"20250331"}, 50.0f, 100);
        FillNewestFirst(center.candleChartList3, {"20250331"}, 50.0f, 100);
        NameList(center.candleChartList1, owner(kDays));
        NameList(center.candleChartList2, owner(kWeeks));
        NameList(center.candleChartList3, owner(kMonths));
        center.corporateList1.Clear();
        RefPtr<datacenter::CorporateData> corp = MakeRef<datacenter::CorporateData>();
        corp->date = "20250331";
        corp->figure3 = 5;
        center.corporateList1.Add(corp);
        NameList(center.corporateList1, owner(kCorporate));
        center.dayPriceVolumeList.Clear();
        RefPtr<datacenter::DayPriceVolume> profile = MakeRef<datacenter::DayPriceVolume>();
        profile->date = "20250331";
        RefPtr<datacenter::PriceVolume> level = MakeRef<datacenter::PriceVolume>();
        level->price = 50.0f;
        level->volume = 7;
        profile->priceVolumes.Add(level);
        center.dayPriceVolumeList.Add(profile);
        NameList(center.dayPriceVolumeList, owner(kPriceVolume));
        center.indicatorList.Clear();
        RefPtr<datacenter::IndicatorData> indicator = MakeRef<datacenter::IndicatorData>();
        indicator->keyText = "20250331";
        indicator->num6 = -4;
        center.indicatorList.Add(indicator);
        NameList(center.indicatorList, owner(kIndicator));
        center.stockCalendarList.Clear();
        RefPtr<datacenter::CalendarData> event = MakeRef<datacenter::CalendarData>();
        event->text3 = "20250331";
        event->index = 3;
        center.stockCalendarList.Add(event);
        NameList(center.stockCalendarList, owner(kCalendar));

        page.period_ = c.period;
        // The rebuild chooses the builder by the period, so the same call covers the day, week and
        // month cases.
        page.RebuildBars();
        ASSERT_EQ(page.bars_.size(), c.bars);
        // Without bars there is no bars_[0] to read, and the joined figures are checked on day
        // bars only.
        if (c.bars == 0 || c.period != periods::kLongRowDay)
            continue;
        const IndicatorBar& bar = page.bars_[0];
        EXPECT_EQ(bar.screenCount2, c.corporate ? 5 : 0);
        EXPECT_EQ(bar.points.size(), c.points ? 1u : 0u);
        EXPECT_EQ(bar.screenCount6, c.indicator ? -4 : 0);
        EXPECT_EQ(bar.values, c.events ? std::vector<int32_t>{3} : std::vector<int32_t>{});
    }
}

// Minute bars of another stock leave the shown series as it is and have a length that no longer asks on its
// own (outside the trading hours) ask for the stock's own; in the trading hours it asks on its turn. Another
// stock's net flow is not put into the bars.
TEST_F(ViewDetailUISeriesTest, AnotherStocksMinuteBarsAndFlowLeaveTheSeriesAlone) {
    GuardedList<datacenter::MinK>& list = center.minuteKLineLists[0];
    list.Add(Minute("202505050901", 50.0f, 10));
    list.Add(Minute("202505050902", 51.0f, 5));
    NameList(list, "2330");
    g_now = MarketTime(8, 0);
    page.period_ = 0;
    // The shown stock's own bars are built first, so there is a series that the foreign list could
    // spoil.
    ASSERT_TRUE(page.BuildMinuteBars());
    ASSERT_EQ(page.bars_.size(), 2u);

    const struct {
        const char* name;
        int hour;
        bool asks;
    } cases[] = {{"before the open", 8, true}, {"in the trading hours", 10, false}};
    // The hour alone does not make trading hours; the day must be a trading day too for the 10:00
    // case to count.
    center.isTradingDay = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.Add(Minute("202505050903", 70.0f, 99));
        NameList(list, "2317");
        g_now = MarketTime(c.hour, 0);
        // Cleared for each case, so that a request left by an earlier build is not taken for one
        // made by this build.
        page.minuteAsk_[0] = false;
        EXPECT_FALSE(page.BuildMinuteBars());
        ASSERT_EQ(page.bars_.size(), 2u);
        EXPECT_FLOAT_EQ(page.bars_.back().close, 51.0f);
        EXPECT_EQ(page.minuteAsk_[0], c.asks);
    }

    RefPtr<datacenter::FundsNetFlowData> flow = MakeRef<datacenter::FundsNetFlowData>();
    flow->time = "202505050901";
    flow->figure2 = 12.5f;
    center.sellBuyMinuteList.Add(flow);
    NameList(center.sellBuyMinuteList, "2317");
    // The period is still 0 and the key matches the first bar, so only the list's name keeps the
    // flow out. Giving the same list the right name lets it in below.
    page.ApplyNetFlow();
    EXPECT_FLOAT_EQ(page.bars_[0].screenFigure2, 0.0f);
    NameList(center.sellBuyMinuteList, "2330");
    page.ApplyNetFlow();
    EXPECT_FLOAT_EQ(page.bars_[0].screenFigure2, 12.5f);
}

TEST_F(ViewDetailUISeriesTest, ARebuildFitsTheWindowAndDropsIndicesPastTheNewSeries) {
    FillNewestFirst(center.candleChartList1, {"20250501", "20250502", "20250505"}, 50.0f, 100);
    g_now = MarketTime(8, 0);
    page.period_ = periods::kLongRowDay;
    // The window, the legend and the cursor all point past the three bars to come, as if a longer
    // series had been shown. An index left unchecked would read beyond the new vector.
    page.stack_.SetWindow(120, page.stack_.BarWidth());
    page.legendBar_ = 40;  // from a longer series shown before
    // The cursor is turned on with its slot unchanged and then moved to 30 with its state
    // unchanged, since SetCursor takes both values at once.
    page.stack_.SetCursor(true, page.stack_.CursorSlot());
    page.stack_.SetCursor(page.stack_.CursorOn(), 30);
    page.RebuildBars();
    ASSERT_EQ(page.bars_.size(), 3u);
    EXPECT_EQ(page.stack_.VisibleCount(), 3);
    // The three bars share the whole chart, so nothing is left to scroll and scroll.max becomes 0.
    EXPECT_FLOAT_EQ(page.stack_.BarWidth(), detailprobe::DetailProbe::kChartWidth / 3.0f);
    EXPECT_EQ(page.legendBar_, -1);
    EXPECT_FALSE(page.stack_.CursorOn());
    EXPECT_EQ(page.scroll.max, 0);
    EXPECT_EQ(page.guide.position, 0);
    // The guide spans the series' highest high and lowest low, 50 + 1 and 50 - 2 as Candle sets
    // them.
    EXPECT_EQ(page.guideTop_, 51.0f);
    EXPECT_EQ(page.guideBottom_, 48.0f);
    EXPECT_GT(page.priceTop_, page.priceBottom_);

    // A flat series still gives the guide a range; the window never shrinks to no bars.
    center.candleChartList1.Clear();
    for (const char* date : {"20250502", "20250501"}) {  // newest first, as filed
        RefPtr<datacenter::CandleChartData> record = Candle(date, 50.0f, 0);
        // Candle spreads its prices around the close, so they are levelled here to get bars
        // without any range.
        record->open = record->high = record->low = 50.0f;
        center.candleChartList1.Add(record);
    }
    // A window of no bars has no width to share out, so the rebuild has to raise the count to the
    // two bars there are.
    page.stack_.SetWindow(0, page.stack_.BarWidth());
    page.RebuildBars();
    EXPECT_EQ(page.stack_.VisibleCount(), 2);
    EXPECT_GT(page.guideTop_, page.guideBottom_);
}

}  // namespace
