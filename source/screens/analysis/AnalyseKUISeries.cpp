// The K-line analysis panel's bar series: the readers of each bar mode, the live quote folded into the newest
// bar, the day bar's tick ladder and the cursor's bar.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/BarRecords.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/LiveDayQuote.h"
#include "ui/TextIds.h"

namespace {

constexpr size_t kDateLength = 10;  // "yyyy/mm/dd"

// Whether the two texts share their first `length` characters, both being that long.
bool SamePrefix(const std::string& a, const std::string& b, size_t length) {
    // Without the length tests two empty or short texts would compare equal and pass for the same
    // day.
    return a.size() >= length && b.size() >= length && a.compare(0, length, b, 0, length) == 0;
}

// Overwrites only the four prices, matched by the bar's date; a bar without a restored record
// keeps the prices it was read with, and volumes are untouched.
void RestorePrices(IndicatorBar& bar, const GuardedList<datacenter::CandleData>& restored) {
    if (const RefPtr<datacenter::CandleData> candle = restored.Find(bar.date)) {
        bar.open = candle->open;
        bar.high = candle->high;
        bar.low = candle->low;
        bar.close = candle->close;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The whole series

void AnalyseKUI::LoadSeries() {
    // Only the minute reader can report that nothing changed; the other readers rebuild bars_ from
    // scratch each time.
    bool changed = true;
    if (barMode_ == periods::kLongRowMonth)
        ReadPeriodBars(true);
    else if (barMode_ == periods::kLongRowWeek)
        ReadPeriodBars(false);
    else if (barMode_ == periods::kLongRowDay)
        ReadDayBars();
    else
        changed = ReadMinuteBars();
    // This comes before the empty check so that a series that came back empty still drops the old
    // selection.
    RecheckBarIndices();
    if (bars_.empty())
        return;
    // An unchanged minute series keeps the indicators it has, but its range and window are still
    // placed again below.
    if (changed) {
        ComputeIndicators();
        ShowLastBarLegend();
    }

    const SeriesRange range = SeriesHighLow(bars_);
    seriesHigh_ = range.high;
    seriesLow_ = range.low;

    const int32_t count = static_cast<int32_t>(bars_.size());
    stack_.Place(count, kDefaultVisibleCount, chartPanel_ ? chartPanel_->width : 0, guideScrollBar_);
    // Placing the window can move it under the cursor, so the indices are checked a second time
    // before the view is drawn from them.
    RecheckBarIndices();
    UpdateView();
}

// Keeps selectedBar_ either -1 or a valid index into bars_, and has the stack do the same for its
// cursor. It has to run after bars_ is cleared, replaced or extended.
void AnalyseKUI::RecheckBarIndices() {
    const int64_t count = static_cast<int64_t>(bars_.size());
    if (selectedBar_ < 0 || selectedBar_ >= count)
        selectedBar_ = -1;
    stack_.KeepCursorWithin(count);
}

// ---------------------------------------------------------------------------------------------------------
// Readers

void AnalyseKUI::ReadDayBars() {
    // Clearing first means that a list still filed for another stock leaves the panel empty
    // instead of showing the old bars; MergeLiveQuote() then has nothing to fold into and returns.
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (center && ListIsOf(center->candleChartList1, stockNo)) {
        // A list still holding another stock's reply joins nothing onto this stock's days.
        DayListJoins joins;
        joins.corporate = ListIsOf(center->corporateList1, stockNo);
        joins.priceVolume = ListIsOf(center->dayPriceVolumeList, stockNo);
        joins.indicator = ListIsOf(center->indicatorList, stockNo);
        joins.calendar = ListIsOf(center->stockCalendarList, stockNo);
        // The button is read once, so a single load cannot mix restored and plain prices.
        const bool restore = restoreButton_ && restoreButton_->down;
        ::ReadDayBars(bars_, *center, joins, &IndicatorBar::dayVolume, [&](IndicatorBar& bar) {
            if (restore)
                RestorePrices(bar, center->candleDataList1);
        });
    }
    MergeLiveQuote();
}

void AnalyseKUI::ReadPeriodBars(bool months) {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    const GuardedList<datacenter::CandleChartData>* records =
        center ? (months ? &center->candleChartList3 : &center->candleChartList2) : nullptr;
    if (records && ListIsOf(*records, StockNo())) {
        // Here records is set, which implies center is too. A null restored list means the bars
        // keep their recorded prices.
        const GuardedList<datacenter::CandleData>* restored =
            restoreButton_ && restoreButton_->down
                ? (months ? &center->candleDataList3 : &center->candleDataList2)
                : nullptr;
        ReadWeekMonthBars(bars_, *records, months, [restored](IndicatorBar& bar, int32_t, int32_t) {
            if (restored)
                RestorePrices(bar, *restored);
        });
    }
    MergeLiveQuote();
}

// Unlike the other readers, this one does not clear bars_ when it gives up: false tells
// LoadSeries() that the bars and their indicators stand as they were.
bool AnalyseKUI::ReadMinuteBars() {
    GameCenter* center = GameCenter::Instance();
    if (!center || barMode_ < 0 || barMode_ >= periods::kLongRowMinuteCount)
        return false;
    const GuardedList<datacenter::MinK>& records = center->minuteKLineLists[barMode_];
    {
        // The list answers the stock it was asked for; another stock's series waits for its own reply.
        GuardedListLock lock(records);
        if (records.name != StockNo())
            return false;
    }
    if (!ReadNewMinuteSeries(bars_, records, barMode_, &IndicatorBar::dayVolume))
        return false;
    MergeLiveQuote();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

void AnalyseKUI::MergeLiveQuote() {
    // Before 09:00, or without a bar to fold into, the newest bar's indicators are left alone as
    // well.
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return;
    charts::LiveMatch live;
    if (charts::ReadLiveMatch(StockNo(), live)) {
        const std::string liveDate = texts::Of(texts::kDate, live.year, live.month, live.day);
        if (barMode_ >= 0 && barMode_ < periods::kLongRowMinuteCount) {
            MergeLiveMinuteBar(periods::kLongRowMinutes[static_cast<size_t>(barMode_)], liveDate, live.hour,
                               live.minute, live.second, live.price, live.dayVolume);
        } else if (barMode_ == periods::kLongRowDay || barMode_ == periods::kLongRowWeek ||
                   barMode_ == periods::kLongRowMonth) {
            // The panel shows a bar's volume in `volume` over the record's own in `dayVolume`. A week or
            // month record dated today (the service's, once the day has closed) already holds today.
            LiveMergeCells cells;
            cells.baseVolume = &IndicatorBar::dayVolume;
            cells.amount = false;
            cells.weekDatedTodayHoldsToday = true;
            // The subtraction turns the panel's mode into the shared period number, which relies
            // on day, week and month following one another in the same order in both numberings.
            MergeLiveDayQuote(bars_, barMode_ - periods::kLongRowDay + periods::kDay, DayQuoteOf(live),
                              cells);
            // The ladder belongs to the newest bar, so it is built after the merge has settled
            // which bar that is.
            if (barMode_ == periods::kLongRowDay)
                BuildTickLadder(live.high, live.low);
        }
        RecheckBarIndices();
    }
    // Runs even when no live match could be read; only the newest bar's figures are worked out,
    // not the whole series.
    ComputeLastBarIndicators();
}

void AnalyseKUI::MergeLiveMinuteBar(int32_t minutes, const std::string& liveDate, int32_t hour,
                                    int32_t minute, int32_t second, float price, int32_t dayVolume) {
    // The bar's end is counted in seconds from 09:00: 5400 gives 5400 / 3600 + 9 = 10 hours and
    // 1800 / 60 = 30 minutes, so 10:30.
    const int32_t end = LiveMinuteBarEnd(minutes, hour, minute, second);
    if (end < 0)
        return;  // a match before the open belongs to no bar
    const std::string timeText = texts::Of(texts::kHourMinute, end / 3600 + 9, (end % 3600) / 60);
    const std::string key = liveDate + " " + timeText;

    // The date and end time together name a bar. The same key updates the newest bar in place; a
    // different one starts a new bar below.
    if (!bars_.empty() && bars_.back().pickDate == key) {
        IndicatorBar& newest = bars_.back();
        newest.shortDate = timeText;
        newest.pickDate = key;
        newest.close = price;
        newest.high = std::max(newest.high, price);
        newest.low = std::min(newest.low, price);
        // The quote carries the day's running total, so the bar before's total is taken off: 5200
        // less 5000 leaves 200. The sum is held in 64 bits and limited to int32 when stored.
        int64_t volume = dayVolume;
        if (bars_.size() >= 2) {
            const IndicatorBar& before = bars_[bars_.size() - 2];
            if (SamePrefix(before.pickDate, liveDate, kDateLength))
                volume -= before.dayVolume;
        }
        newest.volume = SaturateInt32(volume);
        return;
    }
    IndicatorBar bar;
    bar.shortDate = timeText;
    bar.pickDate = key;
    bar.open = bar.high = bar.low = bar.close = price;
    bar.dayVolume = dayVolume;
    int64_t volume = dayVolume;
    // A last bar from another date takes nothing off, so the day's first bar carries the whole
    // total.
    if (!bars_.empty() && SamePrefix(bars_.back().pickDate, liveDate, kDateLength))
        volume -= bars_.back().dayVolume;
    bar.volume = SaturateInt32(volume);
    bars_.push_back(std::move(bar));
}

void AnalyseKUI::BuildTickLadder(float dayHigh, float dayLow) {
    if (bars_.empty())
        return;
    std::vector<std::pair<float, float>>& ladder = bars_.back().points;
    // Cleared before the range is tested, so an unusable high or low leaves an empty ladder, not
    // an outdated one.
    ladder.clear();
    // Without a day low there is no base for the ladder's ticks.
    if (!(dayLow > 0.0f) || !std::isfinite(dayHigh) || dayHigh < dayLow)
        return;
    std::string format;
    const int32_t step = ChooseTickFormat(format, dayLow);
    if (step <= 0)
        return;
    // The small addition keeps a difference that falls just short in floating point from being cut
    // to one tick less. From 100 to 102.5 the span is 250.0005 hundredths, which with a step of 50
    // makes n 5.
    const double span = (static_cast<double>(dayHigh) - dayLow + 0.000005) * 100.0;
    const int64_t n = static_cast<int64_t>(span) / step;
    // With no stock the empty list makes top -1, and the loop below does not run.
    static const std::vector<int32_t> kNoTicks;
    // Reading the model's histogram brings it up to the trades the registry holds.
    const std::vector<int32_t>& ticks = stock_ ? stock_->GetTickVolumes() : kNoTicks;
    // The ladder reaches one tick above the day high, but never past the model's buffer.
    const int64_t top =
        std::min<int64_t>(n + 1, static_cast<int64_t>(std::min<size_t>(ticks.size(), kTickSlots)) - 1);
    // Levels are stored from the highest price down to the day low, where k is 0; in the example
    // above they run from 103 to 100.
    for (int64_t k = top; k >= 0; --k) {
        const float levelPrice = static_cast<float>((static_cast<double>(dayLow) * 100.0 + step * k) / 100.0);
        ladder.emplace_back(levelPrice, static_cast<float>(ticks[static_cast<size_t>(k)]));
    }
}

// ---------------------------------------------------------------------------------------------------------
// The cursor's bar

void AnalyseKUI::PlaceCursor() {
    // The bars may have changed since the cursor was set, and the slot is about to be turned into
    // an index into bars_.
    RecheckBarIndices();
    if (stack_.CursorSlot() < 0) {
        selectedBar_ = -1;
        return;
    }
    // The next Update() hands this bar to the legends and sets the index back to -1.
    selectedBar_ = static_cast<int32_t>(stack_.BarAt(stack_.CursorSlot()));
    const IndicatorBar& bar = bars_[static_cast<size_t>(selectedBar_)];
    if (yLabel_)
        GetText(yLabel_->caption, texts::kOneDecimal, static_cast<double>(bar.close));
    if (xLabel_)
        // Minute bars drop the year and its slash.
        xLabel_->caption = bar.pickDate.size() >= 11 ? bar.pickDate.substr(5) : bar.pickDate;
    cursorX_ = static_cast<int32_t>(stack_.SlotCentre(stack_.CursorSlot()));
    // The price is mapped downwards from the top: with a range of 110 to 100 and a height of 200,
    // a close of 107.5 lands at 50. A flat or inverted range puts the cursor halfway.
    const float range = priceTop_ - priceBottom_;
    const float height = chartPanel_ ? static_cast<float>(chartPanel_->height) : 0.0f;
    const float y = range > 0.0f ? (priceTop_ - bar.close) * height / range : height / 2.0f;
    // Converting a float outside the int32 range is undefined, so the value is limited first, and
    // a figure that is not finite becomes 0.
    cursorY_ = std::isfinite(y) ? static_cast<int32_t>(std::clamp(y, -1e6f, 1e6f)) : 0;
}
