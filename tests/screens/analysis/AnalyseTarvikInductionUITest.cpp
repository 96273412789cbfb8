// The Tarvik induction panel on its own layout, fed lists the test fills: the bars and their axis labels, the
// visible window, the high/low marks and levels, the EMA-23 step, the live bar, the scales, the cursor, the
// bar texts, the trigger rows and their tabs, the state strip's counts, the icon switch, the guide link and
// the switches kept in the profile.
#include "screens/analysis/AnalyseTarvikInductionUIFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/UserProfile.h"
#include "globalfunc/ChartAxis.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "support/TestSupport.h"

namespace tarvikinductionuitest {
using namespace tarvikinductiontest;

namespace {

// GetText writes into the buffer it is given, so the helper owns one and returns the text by
// value. An expected string built this way follows the loaded text table and not a wording fixed
// in the test.
std::string Text(int32_t id) {
    std::string out;
    return GetText(out, id);
}

// A call that leaves the volume out files 1000, and the five-bar volume mean in the live bar test
// counts on that figure.
RefPtr<datacenter::CandleChartData> Day(const std::string& date, float open, float high, float low,
                                        float close, int32_t volume = 1000) {
    RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
    record->date = date;
    record->open = open;
    record->high = high;
    record->low = low;
    record->close = close;
    record->volume = volume;
    return record;
}

// `count` weekdays from 2023-03-01 at about 100.
std::vector<RefPtr<datacenter::CandleChartData>> Weekdays(size_t count) {
    std::vector<RefPtr<datacenter::CandleChartData>> days;
    std::tm date{};
    // tm counts years from 1900 and months from 0, so month 2 is March.
    date.tm_year = 2023 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 1;
    while (days.size() < count) {
        // The trip through timegm and gmtime_r fills in tm_wday and brings a day past the month's
        // end back into the calendar: 32 March becomes 1 April. The increment further down relies
        // on this and does no month arithmetic of its own.
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        const bool weekday = date.tm_wday != 0 && date.tm_wday != 6;
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", (date.tm_year + 1900) % 10000, (date.tm_mon + 1) % 100,
                      date.tm_mday % 100);
        // The day moves on whether or not it is kept, and it must do so after the key and the
        // weekday are taken from it. Weekends are stepped over without counting towards the total.
        date.tm_mday += 1;
        if (weekday)
            days.push_back(Day(key, 100, 101, 99, 100, 100));
    }
    return days;
}

}  // namespace

// Each test starts with the panel open on stock 2454, its lists in the data center filled by the
// helpers below. The helpers only file records; a test must call the panel's own build or load
// method afterwards to see them in the panel's state.
class TarvikInductionTest : public paneltest::PanelFixture<TarvikProbe, TarvikStock> {
protected:
    void SetUp() override {
        // The layout file has to be in place before OpenPanel, and so do the stock's record and
        // the clock, so that the panel never opens against the real time.
        WriteLayouts({"analysetarvikinductionui.xml"});
        owner.SetRecordOf("2454");
        // Before the open: the live quote stays out of the bars unless a test asks for it.
        PinTarvikClock(2024, 1, 8, 8, 0);
        OpenPanel();
        manager->Update(0.0f);
    }
    void TearDown() override {
        // The base fixture is torn down while the clock is still pinned. The clock is set through
        // a free function and outlives the fixture, so it is released here or 8 January 2024 would
        // reach later tests.
        PanelFixture::TearDown();
        SetMarketClock(nullptr);
    }
    // Files K-line records newest first, as the reply reader files them, under the test's stock.
    void FillDays(const std::vector<RefPtr<datacenter::CandleChartData>>& oldestFirst) {
        // The lock is held over the clearing, the filling and the naming, so that a reader taking
        // the same lock never meets a half-filled list or new records under an old name.
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        // The index is tested before it is lowered, so the unsigned counter runs from the last
        // record down to 0 without wrapping, and an empty input files nothing.
        for (size_t i = oldestFirst.size(); i-- > 0;)
            center.candleChartList1.Add(oldestFirst[i]);
        center.candleChartList1.name = "2454";
    }
    // Records are appended, so the order of calls is the list's order, and a test that imitates
    // the service adds its newest record first. In the marks test the key is one letter followed
    // by the bar's date.
    void AddHighLow(const std::string& key, float high, float low) {
        RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
        record->key = key;
        record->high = high;
        record->low = low;
        center.dataHighLowList.Add(record);
    }
    void AddSignal(const std::string& datetime, const std::string& id, float change = 0.0f, float rate = 0.0f,
                   datacenter::HistoryOrigin origin = datacenter::HistoryOrigin::kTarvik) {
        RefPtr<datacenter::StrategyHistory> record = MakeRef<datacenter::StrategyHistory>();
        record->origin = origin;
        // The key is the date and time with the stock number behind it: 202403051030 gives
        // 2024030510302454. A shorter date and time makes a shorter key, which the row test uses
        // for a record that must be dropped.
        record->key = datetime + "2454";
        record->symbol = "2454";
        record->id = id;
        record->closePrice = 100.0f;
        record->pxSpread = change;
        record->pxSpreadRate = rate;
        center.strategyHistoryList1.Add(record);
        // The list carries the stock's name as well as each record does. A test that wants another
        // stock's list must change the name after its last call here, since each call writes 2454
        // again.
        center.strategyHistoryList1.name = "2454";
    }
    // A tab hides rows by clearing their shown flag and leaves them in triggerRows_, so tests of
    // the tabs must read the keys through this filter and not count the rows.
    std::vector<std::string> ShownKeys() const {
        std::vector<std::string> keys;
        for (const InductionItem& row : panel->triggerRows_)
            if (row.shown)
                keys.push_back(row.key);
        return keys;
    }
};

TEST_F(TarvikInductionTest, TheAreaMakesThisPanelForItsClassName) {
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseTarvikInductionUI", owner);
    // The factory returns the base type, so the cast checks two things at once: a name that gave
    // no panel and a panel of another class both end as null here.
    auto* induction = dynamic_cast<AnalyseTarvikInductionUI*>(made.get());
    ASSERT_NE(induction, nullptr);
    EXPECT_EQ(induction->GetStock(), &owner);
    ClearAnalysisPanels();
}

// ---------------------------------------------------------------------------------------------------------
// Bars

TEST_F(TarvikInductionTest, AxisLabelsMarkEachNewMonthAndTheNewYear) {
    // A label appears where the month differs from the bar before. The jump from April to December
    // gives one label, 12, and the first bar of January gives the year 2024 in place of 01.
    FillDays({Day("20230301", 1, 1, 1, 1), Day("20230315", 1, 1, 1, 1), Day("20230403", 1, 1, 1, 1),
              Day("20230428", 1, 1, 1, 1), Day("20231229", 1, 1, 1, 1), Day("20240102", 1, 1, 1, 1),
              Day("20240103", 1, 1, 1, 1), Day("2024011", 1, 1, 1, 1)});
    panel->BuildBars();
    std::vector<std::string> labels;
    for (const TarvikInductionBar& bar : panel->bars_)
        labels.push_back(bar.axisLabel);
    // The record whose date has seven characters gives no bar.
    EXPECT_EQ(labels, (std::vector<std::string>{"03", "", "04", "", "12", "2024", ""}));
}

// The window holds at most 60 bars and the scroll range is what is left over: 300 bars give 300 -
// 60 = 240, and 45 bars give 0. A held view keeps its position as long as it lies within that
// range, so 100 stays and 900 is cut to 240.
TEST_F(TarvikInductionTest, TheWindowShowsTheNewestSixtyBarsUnlessTheUserScrolledAway) {
    const struct {
        const char* name;
        size_t days;
        bool scrolled;
        int32_t position;
        int32_t visible, maximum, expectedPosition;
    } cases[] = {
        {"45 bars fit", 45, false, 0, 45, 0, 0},
        {"300 bars show the newest", 300, false, 0, 60, 240, 240},
        {"a scrolled view stays", 300, true, 100, 60, 240, 100},
        {"a position past the end comes back", 300, true, 900, 60, 240, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillDays(Weekdays(c.days));
        panel->stack_.SetHeld(c.scrolled);
        // The old range of 2000 matches no case's expected maximum, so the check further down can
        // pass only if BuildBars wrote the range anew.
        panel->scrollBar0_->max = 2000;
        panel->scrollBar0_->position = c.position;
        panel->BuildBars();
        EXPECT_EQ(panel->stack_.VisibleCount(), c.visible);
        EXPECT_EQ(panel->scrollBar0_->max, c.maximum);
        EXPECT_EQ(panel->scrollBar0_->position, c.expectedPosition);
        // The slots share the whole chart width, so 45 bars are drawn wider than 60 and leave no
        // empty strip.
        EXPECT_FLOAT_EQ(panel->stack_.BarWidth(), static_cast<float>(panel->chartPanel_->width) / c.visible);
    }
}

// The records' own high and low are 0 here, so the expected prices can come only from the bars: H
// takes the bar's high with direction -1, L its low with direction 1. The unknown letter X still
// makes a mark, with price and direction 0, while the empty key and the 1999 date make none.
TEST_F(TarvikInductionTest, MarksFollowTheListFromItsOldestRecordAndSkipWhatNamesNoBar) {
    FillDays({Day("20240102", 10, 11, 9, 10), Day("20240103", 10, 12, 8, 10), Day("20240104", 10, 13, 7, 10),
              Day("20240105", 10, 14, 6, 10)});
    // Newest first, as the reply reader files them.
    AddHighLow("L20240105", 0, 0);
    AddHighLow("X20240104", 0, 0);
    AddHighLow("L20240103", 0, 0);
    AddHighLow("H20240103", 0, 0);
    AddHighLow("", 0, 0);
    AddHighLow("H19990101", 0, 0);
    panel->BuildBars();
    ASSERT_EQ(panel->highLowMarks_.size(), 4u);
    const struct {
        float index, price, direction;
    } expected[] = {{1, 12, -1}, {1, 8, 1}, {2, 0, 0}, {3, 6, 1}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(panel->highLowMarks_[k].barIndex, expected[k].index) << k;
        EXPECT_EQ(panel->highLowMarks_[k].price, expected[k].price) << k;
        EXPECT_EQ(panel->highLowMarks_[k].direction, expected[k].direction) << k;
    }
    // The letters gather in the order the marks are read. The list holds L before H for this day,
    // and reading from its end turns that into HL.
    EXPECT_EQ(panel->bars_[1].markLetters, "HL");
    EXPECT_EQ(panel->bars_[0].markLetters, "");
}

// With the price at 100, the walk in list order passes over the high of 95 and takes 110, then
// passes over the low of 105 and takes 90. A side without a match stays at 0. The keys name no
// bar, so levels do not depend on a mark being placed.
TEST_F(TarvikInductionTest, LevelsAreTheFirstHighAboveAndTheFirstLowBelowThePrice) {
    const struct {
        const char* name;
        bool record;
        std::vector<std::tuple<std::string, float, float>> marks;
        float resistance, support;
    } cases[] = {
        {"first of each side",
         true,
         {{"H1", 95, 0}, {"H2", 110, 0}, {"H3", 120, 0}, {"L4", 0, 105}, {"L5", 0, 90}, {"L6", 0, 80}},
         110,
         90},
        {"a high below the price is no resistance", true, {{"H1", 95, 0}}, 0, 0},
        {"without the stock's record no levels", false, {{"H1", 110, 0}, {"L1", 0, 90}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is not put back within the loop, so the case without it has to stay last.
        if (!c.record)
            owner.record_.reset();
        owner.lastPrice_ = 100.0f;
        // AddHighLow appends, so without this the marks of the case before would be found first.
        center.dataHighLowList.Clear();
        for (const auto& [key, high, low] : c.marks)
            AddHighLow(key, high, low);
        FillDays({Day("20240102", 100, 101, 99, 100)});
        panel->BuildBars();
        EXPECT_EQ(panel->resistancePrice_, c.resistance);
        EXPECT_EQ(panel->supportPrice_, c.support);
    }
}

TEST_F(TarvikInductionTest, EmaStepMovesAOneTwentyThirdOfTheWayFromTheCellBefore) {
    FillDays(
        {Day("20240102", 10, 10, 10, 10), Day("20240103", 33, 33, 33, 33), Day("20240104", 56, 56, 56, 56)});
    for (const auto& [date, value] : {std::pair{"20240102", 20.0f}, std::pair{"20240103", 21.0f}}) {
        RefPtr<datacenter::EmaData> ema = MakeRef<datacenter::EmaData>();
        ema->key = date;
        ema->value = value;
        center.ema23List.Add(ema);
    }
    panel->BuildBars();
    ASSERT_EQ(panel->bars_.size(), 3u);
    // The service's values where it has one, 0 where it has none; the kit's own EMA is not used.
    EXPECT_EQ(panel->bars_[0].ema23, 20.0f);
    EXPECT_EQ(panel->bars_[1].ema23, 21.0f);
    EXPECT_EQ(panel->bars_[2].ema23, 0.0f);
    EXPECT_EQ(panel->EmaStep(0, 23), 10.0f);
    EXPECT_NEAR(panel->EmaStep(1, 23), 20.0 + (33.0 - 20.0) / 23.0, 1e-5);
    EXPECT_NEAR(panel->EmaStep(2, 23), 21.0 + (56.0 - 21.0) / 23.0, 1e-5);
    EXPECT_EQ(panel->EmaStep(3, 23), 0.0f);
}

// The return value tells whether the clock let the update run, not whether a bar changed: the
// stale quote at 9:30 returns true and still leaves two bars.
TEST_F(TarvikInductionTest, TheLiveBarWaitsForTheOpenThenAppendsOneBarAndUpdatesIt) {
    FillDays({Day("20240104", 10, 11, 9, 10), Day("20240105", 10, 12, 9.5f, 11)});
    RefPtr<datacenter::EmaData> ema = MakeRef<datacenter::EmaData>();
    ema->key = "20240105";
    ema->value = 10.5f;
    center.ema23List.Add(ema);
    const struct {
        const char* name;
        int32_t hour, minute;
        const char* match;
        bool today;
        bool ran;
        size_t bars;
        float close;
    } cases[] = {
        {"08:59 changes nothing", 8, 59, "11.5,1,777,10.8,20240108085900,11,12", true, false, 2, 11.0f},
        {"from 09:00 a new day appends its bar", 9, 30, "11.5,1,777,10.8,20240108093000,11,12", true, true, 3,
         11.5f},
        {"a stale quote leaves the bars", 9, 30, "11.5,1,777,10.8,20240105133000,11,12", false, true, 2,
         11.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paneltest::SetLiveMatch("2454", c.match, "11.8,10.6", c.today);
        // The rebuild is done at 8:00 so that it cannot add the live bar itself. Each case then
        // starts from the two filed days, and only UpdateLiveBar can make the third.
        PinTarvikClock(2024, 1, 8, 8, 0);
        panel->BuildBars();
        PinTarvikClock(2024, 1, 8, c.hour, c.minute);
        EXPECT_EQ(panel->UpdateLiveBar(), c.ran);
        ASSERT_EQ(panel->bars_.size(), c.bars);
        EXPECT_EQ(panel->bars_.back().close, c.close);
    }
    // Today's bar: the day's open, high and low, its volume in both cells, and the EMA step from the day
    // before.
    paneltest::SetLiveMatch("2454", "11.5,1,777,10.8,20240108093000,11,12", "11.8,10.6");
    PinTarvikClock(2024, 1, 8, 9, 30);
    // The last case left two bars, so this call appends. The checks show where the quote's fields
    // go: the first is the close, the third the volume and the fourth the open, while the separate
    // pair holds the day's high and low.
    panel->UpdateLiveBar();
    ASSERT_EQ(panel->bars_.size(), 3u);
    const TarvikInductionBar& today = panel->bars_.back();
    EXPECT_EQ(today.date, "20240108");
    EXPECT_EQ(today.open, 10.8f);
    EXPECT_EQ(today.high, 11.8f);
    EXPECT_EQ(today.low, 10.6f);
    EXPECT_EQ(today.volume, 777);
    EXPECT_EQ(today.dayVolume, 777);
    // The day before has the service's value 10.5, so the new cell is 10.5 + 1 / 23, about 10.543.
    EXPECT_NEAR(today.ema23, 10.5 + (11.5 - 10.5) / 23.0, 1e-5);
    // A later quote of the same day moves that bar only; its open stays.
    paneltest::SetLiveMatch("2454", "12,1,900,11.2,20240108100000,11,12", "12.2,10.6");
    PinTarvikClock(2024, 1, 8, 10, 0);
    EXPECT_TRUE(panel->UpdateLiveBar());
    ASSERT_EQ(panel->bars_.size(), 3u);
    // The second quote gives 11.2 as its open, so 10.8 here shows that an update leaves the field
    // as the first quote set it.
    EXPECT_EQ(panel->bars_.back().open, 10.8f);
    EXPECT_EQ(panel->bars_.back().close, 12.0f);
    EXPECT_EQ(panel->bars_.back().volume, 900);
    // Its volume counts in the averages: the 5-bar volume mean would dip without it.
    FillDays({Day("20240102", 10, 11, 9, 10), Day("20240103", 10, 11, 9, 10), Day("20240104", 10, 11, 9, 10),
              Day("20240105", 10, 12, 9.5f, 11)});
    // The clock still stands at 10:00, so the rebuild itself adds the live bar to the four filed
    // days. The mean is then (4000 + 900) / 5 = 980.
    panel->BuildBars();
    ASSERT_EQ(panel->bars_.size(), 5u);
    EXPECT_FLOAT_EQ(panel->bars_.back().volSma5, (4 * 1000 + 900) / 5.0f);
}

TEST_F(TarvikInductionTest, IconDatesSortTheRecordsByTheirIcon) {
    for (const char* key : {"120240102", "220240103", "320240104", "", "120240105"}) {
        RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
        record->key = key;
        center.cowbearKLineList.Add(record);
    }
    // The first character of the key chooses the set and the rest is the date. Icon 3 and the
    // empty key go to neither set.
    panel->LoadIconDates();
    EXPECT_EQ(panel->iconDates1_, (std::set<std::string>{"20240102", "20240105"}));
    EXPECT_EQ(panel->iconDates2_, (std::set<std::string>{"20240103"}));
}

// ---------------------------------------------------------------------------------------------------------
// Scales and the cursor

TEST_F(TarvikInductionTest, ScalesCoverTheWindowsPricesVolumesAndFlows) {
    std::vector<RefPtr<datacenter::CandleChartData>> days = Weekdays(60);
    // These two days stretch the window's prices to 98.5 and 103, which gives the span of 4.5 and
    // the middle of 100.75 that the axis is checked against. All 60 days fit the window, so both
    // count.
    days[10]->high = 103.0f;
    days[20]->low = 98.5f;
    // The top is the next full thousand strictly above the largest volume, so exactly 1000 goes up
    // to 2000 and the tallest bar never touches the pane's edge.
    const struct { int32_t volume, top; } volumes[] = {{950, 1000}, {1000, 2000}, {12345, 13000}};
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.volume);
        days[30]->volume = v.volume;
        FillDays(days);
        // Flows between -300 and 120 on two corporate rows of the window.
        for (const auto& [date, flow] : {std::pair{days[5]->date, -300}, std::pair{days[6]->date, 120}}) {
            RefPtr<datacenter::CorporateData> corporate = MakeRef<datacenter::CorporateData>();
            corporate->date = date;
            corporate->figure3 = flow;
            center.corporateList1.Add(corporate);
        }
        panel->BuildBars();
        EXPECT_EQ(panel->volumeTop_, v.top);
        const float range = NiceAxisStep(4.5f);
        EXPECT_FLOAT_EQ(panel->priceTop_, 100.75f + range / 2.0f);
        EXPECT_FLOAT_EQ(panel->priceBottom_, 100.75f - range / 2.0f);
        ASSERT_EQ(panel->priceAxisMarks_.size(), 6u);
        const int32_t h = panel->chartPanel_->height;
        // Six marks cut the height into five parts, the first at the top edge and the last at the
        // full height. The product is taken before the division so that rounding does not build up
        // from mark to mark.
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(panel->priceAxisMarks_[static_cast<size_t>(k)].y, h * k / 5) << k;
        // The range is even about zero and reaches the larger size of the two ends: -300 outweighs
        // 120, so it runs from 300 to -300.
        EXPECT_EQ(panel->flowRanges_[0], (std::pair<int32_t, int32_t>{300, -300}));
    }
}

// The pointer gives a slot within the window, and the picked bar is the scroll position plus that
// slot: x 25 at position 40 is slot 2 and bar 42. Left of the window the slot is -1, which is bar
// 39, but at position 0 there is no such bar and the slot is held at 0.
TEST_F(TarvikInductionTest, TheCursorPicksTheSlotUnderItOrTheOneBeforeItsGap) {
    FillDays(Weekdays(100));
    panel->BuildBars();
    panel->stack_.SetWindow(panel->stack_.VisibleCount(), 10.0f);  // 60 slots of ten pixels
    const struct {
        const char* name;
        int32_t position;
        int32_t x;
        bool picked;
        int32_t offset;
    } cases[] = {
        {"inside a slot", 40, 25, true, 2},
        {"on a slot's left edge: that slot", 40, 20, true, 2},
        {"on the last slot's left edge: nothing", 40, 590, false, 0},
        {"left of the window: the bar before it", 40, -5, true, -1},
        {"left of the series' first bar: that bar", 0, -5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->scrollBar0_->position = c.position;
        // Cursor and picked bar are cleared for each case, so a pick cannot be left over from the
        // one before.
        panel->stack_.SetCursor(false, 0);
        panel->selectedBar_ = -1;
        panel->pointerX_ = c.x;
        panel->PickPointedBar();
        EXPECT_EQ(panel->stack_.CursorOn(), c.picked);
        EXPECT_EQ(panel->stack_.CursorSlot(), c.offset);
        if (c.picked) {
            EXPECT_EQ(panel->selectedBar_, c.position + c.offset);
        }
    }
}

TEST_F(TarvikInductionTest, APickedBarIsAnIndexThatARebuildCannotLeaveDangling) {
    FillDays(Weekdays(100));
    panel->BuildBars();
    panel->pointerX_ = 5;
    panel->PickPointedBar();
    ASSERT_GE(panel->selectedBar_, 0);
    // The bars go before the next update writes the picked bar's texts.
    FillDays(Weekdays(3));
    panel->BuildBars();
    // The index is set after the rebuild, so the test does not depend on whether BuildBars clears
    // it. With three bars, 50 lies past the end, and Update must drop it before reading a bar.
    panel->selectedBar_ = 50;
    panel->Update(0.016f);
    EXPECT_EQ(panel->selectedBar_, -1);
}

// ---------------------------------------------------------------------------------------------------------
// Bar texts

TEST_F(TarvikInductionTest, TheHeadlineColoursThePricesAndShowsTheChangeOnlyAgainstARealClose) {
    TarvikInductionBar bar;
    bar.shortDate = "01/08";
    bar.open = bar.high = bar.low = bar.close = 99.5f;
    TarvikInductionBar before = bar;
    before.close = 100.0f;
    TarvikInductionBar zero = bar;
    zero.close = 0.0f;
    std::string flat;
    GetText(flat, 110, 99.5);
    std::string priceLine;
    // The four prices are equal, so one text serves for all of them. It is the same in the three
    // cases, so the bar before affects only the change.
    GetText(priceLine, 121, "01/08", flat, flat, flat, flat);
    const struct {
        const char* name;
        const TarvikInductionBar* previous;
        std::string expected;
    } cases[] = {
        {"no bar before: no change", nullptr, priceLine},
        {"a close of 0 before: no change", &zero, priceLine},
        {"a fall", &before, priceLine + "<font color=\"#31a931\">-0.50(-0.50%)" + Text(2) + "</font> "},
    };
    // With the switches off, the expected text holds nothing but the price line and the change.
    for (VCCheckBox* box : panel->bitCheckBoxes_)
        box->checked = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel->BarHeadline(bar, c.previous), c.expected);
    }
}

// A flow above 0 takes text 52, one below 0 takes text 53, and a flow of 0 leaves the pane's name
// alone. The size is printed without its sign, and INT_MIN needs a type wider than 32 bits for
// that, because 2147483648 does not fit in an int. The last line also carries the figure from
// corpValue23.
TEST_F(TarvikInductionTest, PaneLinesNameEachFlowsSideAndItsSize) {
    TarvikInductionBar bar;
    bar.volume = 4321;
    bar.corpValue5 = 1500;
    bar.corpValue12 = 0;
    bar.corpValue19 = INT_MIN;
    bar.corpValue23 = 12;
    std::string volume, usage;
    GetText(volume, 122, 4321);
    GetText(usage, 51, 12);
    const auto lines = panel->BarPaneLines(bar);
    EXPECT_EQ(lines[0], volume);
    EXPECT_EQ(lines[1], Text(267) + Text(52) + "1500 " + Text(50));
    EXPECT_EQ(lines[2], Text(268));
    EXPECT_EQ(lines[3], Text(269) + Text(53) + "2147483648 " + Text(50) + usage);
}

// ---------------------------------------------------------------------------------------------------------
// Trigger rows

TEST_F(TarvikInductionTest, RowsRunNewestFirstWithTheDaysSummaryAfterItsTimedSignals) {
    AddSignal("202403040930", "103");
    AddSignal("202403051400", "102");
    AddSignal("202403051030", "101", -0.5f, -1.23f);
    AddSignal("2024030510", "101");  // too short to carry a time
    panel->BuildTriggerRows();
    ASSERT_EQ(panel->triggerRows_.size(), 3u);
    const InductionItem& first = panel->triggerRows_[0];
    EXPECT_EQ(first.key, "101");
    EXPECT_EQ(first.dateText, "2024/03/05");
    EXPECT_EQ(first.timeText, "10:30" + Text(18));
    // The flag marks where a new date begins, so it is set on the first row of 5 March and on the
    // only row of 4 March, but not on the summary between them.
    EXPECT_TRUE(first.firstOfDate);
    EXPECT_EQ(first.changeText, "-0.50(-1.23%)" + Text(2));
    EXPECT_EQ(first.changeColour, 0x31a931u);
    EXPECT_EQ(first.title, Text(40201));
    EXPECT_EQ(panel->triggerRows_[1].key, "102");
    EXPECT_EQ(panel->triggerRows_[1].timeText, "");
    EXPECT_FALSE(panel->triggerRows_[1].firstOfDate);
    EXPECT_EQ(panel->triggerRows_[2].key, "103");
    EXPECT_TRUE(panel->triggerRows_[2].firstOfDate);
    EXPECT_FALSE(panel->noneLabel_->visible);
}

// Each strategy takes three texts from 40201 on: its name, its id and its side, 0 for the long tab
// and 1 for the short one. Entry B therefore has its id at 40201 + 3 + 1 = 40205. The id 999 is in
// no entry, so its row shows under the first tab only.
TEST_F(TarvikInductionTest, TheLongAndShortTabsOfferTheirStrategiesAndShowTheChosenOnesRows) {
    screenhost::ScopedText count(40200, "4");
    // The overrides are kept in this vector because each must live until the test ends, as the
    // panel reads the table again when a tab is chosen.
    std::vector<std::unique_ptr<screenhost::ScopedText>> table;
    const char* entries[][3] = {{"A", "901", "0"}, {"B", "902", "1"}, {"C", "903", "0"}, {"D", "904", "0"}};
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t f = 0; f < 3; ++f)
            table.push_back(std::make_unique<screenhost::ScopedText>(40201 + 3 * j + f, entries[j][f]));
    for (const char* id : {"901", "902", "903", "999"})
        AddSignal("202403051030", id);
    panel->BuildTriggerRows();
    EXPECT_EQ(ShownKeys().size(), 4u);

    const VCEventArgs none{};
    panel->SelectTriggerFilter(panel->filterButtons_[1], none);
    EXPECT_EQ(panel->filterTab_, 1);
    EXPECT_EQ(panel->strategyButton_->caption, "A");
    // The list offers A, C and D. D is offered although it has no signal, since the choice comes
    // from the table and not from the rows.
    EXPECT_EQ(panel->groupListBox_->items.size(), 3u);
    EXPECT_EQ(panel->groupListBox_->height, 3 * panel->groupListBox_->itemHeight);
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"901"}));
    EXPECT_TRUE(panel->filterButtons_[1]->down);
    EXPECT_FALSE(panel->filterButtons_[0]->down);

    // The row index counts within the offered list, so 1 means C with id 903 and not B, the second
    // entry of the table.
    panel->groupListBox_->rowIndex = 1;
    panel->ApplyStrategyOption();
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"903"}));
    // A rebuild keeps the tab; a pick of no option changes nothing.
    panel->groupListBox_->rowIndex = -1;
    panel->ApplyStrategyOption();
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"903"}));

    panel->SelectTriggerFilter(panel->filterButtons_[2], none);
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"902"}));
    panel->SelectTriggerFilter(panel->filterButtons_[0], none);
    EXPECT_EQ(ShownKeys().size(), 4u);
    EXPECT_FALSE(panel->strategyButton_->visible);
}

// An id that the table does not name still gives a row, with no title and colour 0. On the two
// side tabs there is no strategy to choose, so the row is hidden, and the label for no rows
// follows what is shown and not what the list holds.
TEST_F(TarvikInductionTest, AnEmptyStrategyTableNamesNoRowAndOffersNoStrategy) {
    screenhost::ScopedText count(40200, "0");
    AddSignal("202403051030", "101");
    panel->BuildTriggerRows();
    ASSERT_EQ(panel->triggerRows_.size(), 1u);
    EXPECT_EQ(panel->triggerRows_[0].title, "");
    EXPECT_EQ(panel->triggerRows_[0].titleColour, 0u);
    for (size_t tab : {1u, 2u}) {
        panel->SelectTriggerFilter(panel->filterButtons_[tab], VCEventArgs{});
        EXPECT_TRUE(ShownKeys().empty()) << tab;
        EXPECT_TRUE(panel->noneLabel_->visible) << tab;
    }
}

TEST_F(TarvikInductionTest, AnotherStocksHistoryGivesNoRows) {
    AddSignal("202403051030", "101");
    // The record itself still names 2454, so it is the list's name alone that keeps the row out.
    center.strategyHistoryList1.name = "2330";
    panel->BuildTriggerRows();
    EXPECT_TRUE(panel->triggerRows_.empty());
    EXPECT_TRUE(panel->noneLabel_->visible);
}

// The three signals share the stock and the list and differ in origin. Ids 101 and 102 give rows
// in the tests above, so only the origin can keep them out here.
TEST_F(TarvikInductionTest, OtherServicesSignalsOfTheStockGiveNoRows) {
    AddSignal("202403051030", "101", 0.0f, 0.0f, datacenter::HistoryOrigin::kSkelvar);
    AddSignal("202403051100", "102", 0.0f, 0.0f, datacenter::HistoryOrigin::kMarrowin);
    AddSignal("202403051130", "103");
    panel->BuildTriggerRows();
    ASSERT_EQ(panel->triggerRows_.size(), 1u);
    EXPECT_EQ(panel->triggerRows_[0].key, "103");
}

// ---------------------------------------------------------------------------------------------------------
// The strip, the switch, the link and the kept switches

TEST_F(TarvikInductionTest, StarsAndGoldAreCappedAtTheirPlaces) {
    const struct {
        int32_t value;
        std::pair<int32_t, int32_t> stars, halves;
    } cases[] = {
        {0, {0, 0}, {0, 0}},   {-3, {3, -1}, {3, -1}}, {7, {5, 1}, {7, 1}},
        {15, {5, 1}, {10, 1}}, {-1, {1, -1}, {1, -1}}, {INT_MIN, {5, -1}, {10, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AnalyseTarvikInductionUI::StarPlaces(c.value), c.stars);
        EXPECT_EQ(AnalyseTarvikInductionUI::GoldHalves(c.value), c.halves);
    }
}

TEST_F(TarvikInductionTest, TheSwitchCyclesThroughItsThreeModes) {
    const VCEventArgs none{};
    VCImage* glyph = kit::PictureOf(panel->switchButton_);
    ASSERT_NE(glyph, nullptr);
    for (int32_t mode : {1, 2, 0}) {
        panel->OnSwitchButton(panel->switchButton_, none);
        EXPECT_EQ(panel->switchMode_, mode);
        // The picture is a strip with one cell for each mode, and moving u by one cell width picks
        // the cell.
        EXPECT_FLOAT_EQ(glyph->u, static_cast<float>(mode) * glyph->uw);
    }
}

TEST_F(TarvikInductionTest, TheGuideLinkGoesToTheBrowserOnlyAsAWebAddress) {
    const VCEventArgs none{};
    const std::string address = panel->infoButton_->hint;
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the address and not merely that it contains the scheme.
    ASSERT_EQ(address.rfind("https://", 0), 0u) << address;
    panel->OnInfoButton(panel->infoButton_, none);
    panel->infoButton_->hint = "file:///etc/passwd";
    panel->OnInfoButton(panel->infoButton_, none);
    // Two clicks leave one entry: the address from the layout went through, and the one with the
    // file scheme was dropped.
    EXPECT_EQ(shell.browsed, (std::vector<std::string>{address}));
}

TEST_F(TarvikInductionTest, EightSwitchesAreKeptAndTheEmaLinesIsNot) {
    testsupport::ScopedTempDir folder;
    UserProfile profile{folder.Path() + "/"};
    // The profile's file is placed in the test's own folder, so saving the switches cannot write
    // over a real one. The folder is declared first and is therefore removed only after the
    // profile is gone.
    profile.profilePath = folder.File("profile.xml");
    profile.RiruvSwitchs = "101";
    // Box 3 is set against the setting's length: 101 reaches boxes 0 to 2 only, so a box that is
    // still on after loading shows that the missing places were not read as off.
    panel->bitCheckBoxes_[3]->checked = true;
    panel->bitCheckBoxes_[8]->checked = false;
    // Hiding the panel and showing it again is what brings the setting into the boxes.
    panel->SetVisible(false);
    panel->SetVisible(true);
    // A shorter setting leaves the boxes past its end as they were; the EMA-23 box keeps its state.
    EXPECT_TRUE(panel->bitCheckBoxes_[0]->checked);
    EXPECT_FALSE(panel->bitCheckBoxes_[1]->checked);
    EXPECT_TRUE(panel->bitCheckBoxes_[2]->checked);
    EXPECT_TRUE(panel->bitCheckBoxes_[3]->checked);
    EXPECT_FALSE(panel->bitCheckBoxes_[8]->checked);
    panel->bitCheckBoxes_[8]->checked = true;
    // One click writes the first eight boxes as one string, so a setting of three characters grows
    // to eight. Its start, 1011, is the loaded 101 followed by box 3, and box 8 has no place in
    // it.
    panel->OnBitCheckBox(panel->bitCheckBoxes_[8], VCEventArgs{});
    EXPECT_EQ(profile.RiruvSwitchs.size(), 8u);
    EXPECT_EQ(profile.RiruvSwitchs.substr(0, 4), "1011");
}

}  // namespace tarvikinductionuitest
