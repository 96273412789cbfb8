// The K-line detail page's series: the bar builders of each period, the live merge and the net flow.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>

#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/BarRecords.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/LiveDayQuote.h"
#include "screens/stock/StockInfo.h"
#include "ui/TextIds.h"

namespace {

// The day's volume less what the day's earlier bars hold; never below 0, for the stored bars may have run
// ahead of the quote.
int32_t VolumeSince(int32_t dayVolume, int32_t earlier) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{dayVolume} - earlier, 0, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The whole series

void ViewDetailUI::RebuildBars() {
    bool rebuilt = false;
    if (period_ == periods::kLongRowDay)
        rebuilt = BuildDayBars();
    else if (period_ == periods::kLongRowWeek)
        rebuilt = BuildWeekBars();
    else if (period_ == periods::kLongRowMonth)
        rebuilt = BuildMonthBars();
    else
        rebuilt = BuildMinuteBars();
    RecheckBarIndices();
    if (bars_.empty())
        return;
    const int32_t count = static_cast<int32_t>(bars_.size());
    if (rebuilt) {
        ComputeIndicatorSeries(bars_);
        ShowLatestLegends();
    }

    const SeriesRange range = SeriesHighLow(bars_);
    guideTop_ = range.high;
    guideBottom_ = range.low;
    if (guideTop_ <= guideBottom_) {
        // A series that never moved (a suspended or limit-locked stock) still needs a range to draw in.
        const float pad = guideTop_ > 0.0f ? guideTop_ * 0.01f : 1.0f;
        guideTop_ += pad;
        guideBottom_ -= pad;
    }

    // Never zero bars in view: a page that had none yet shows the default count.
    stack_.Place(count, kDefaultVisibleCount, chartPanel_ ? chartPanel_->width : 0, guideScrollBar_);
    RecheckBarIndices();
    ComputeScales();
}

void ViewDetailUI::RecheckBarIndices() {
    const int64_t count = static_cast<int64_t>(bars_.size());
    if (legendBar_ < 0 || legendBar_ >= count)
        legendBar_ = -1;
    if (stack_.CursorOn()) {
        const int64_t at = static_cast<int64_t>(FirstVisibleBar()) + stack_.CursorSlot();
        if (at < 0 || at >= count)
            stack_.SetCursor(false, stack_.CursorSlot());
    }
    if (!stack_.CursorOn())
        stack_.SetCursor(stack_.CursorOn(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Builders

bool ViewDetailUI::BuildMinuteBars() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    const int32_t list = period_ >= 1 && period_ < periods::kLongRowMinuteCount ? period_ : 0;
    const GuardedList<datacenter::MinK>& records = center->minuteKLineLists[list];
    // Another stock's bars (another screen's reply) are no series of this one: the bars stay, and a length
    // that no longer asks on its own asks for the stock's own.
    if (!ListIsOf(records, stock_ ? stock_->stockNo : std::string())) {
        const auto slot = static_cast<size_t>(list);
        if (!minuteFailed_[slot] && !MinuteRefreshHours())
            minuteAsk_[slot] = true;
        return false;
    }
    // The detail page keeps the day's volume before the live merge in the bar's base volume.
    if (!ReadNewMinuteSeries(bars_, records, period_, &IndicatorBar::baseVolume))
        return false;
    ApplyLiveQuote();
    if (period_ == 0)
        flowAsk_ = true;  // ask for the new bars' net flow
    return true;
}

bool ViewDetailUI::BuildDayBars() {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center) {
        ApplyLiveQuote();
        return true;
    }
    // Only the shown stock's records are read: a list that a late reply for another stock refilled counts as
    // empty, and its figures stay zero.
    const std::string stockNo = stock_ ? stock_->stockNo : std::string();
    if (ListIsOf(center->candleChartList1, stockNo)) {
        DayListJoins joins;
        joins.corporate = ListIsOf(center->corporateList1, stockNo);
        joins.priceVolume = ListIsOf(center->dayPriceVolumeList, stockNo);
        joins.indicator = ListIsOf(center->indicatorList, stockNo);
        joins.calendar = ListIsOf(center->stockCalendarList, stockNo);
        // The page keeps the record's volume before the live merge in the bar's base volume.
        ReadDayBars(bars_, *center, joins, &IndicatorBar::baseVolume);
    }
    ApplyLiveQuote();
    return true;
}

namespace {

// The week or month list's bars of the stock, oldest first; the page keeps each record's volume before the
// live merge in the bar's base volume.
void ReadPeriodRecords(std::vector<IndicatorBar>& bars,
                       const GuardedList<datacenter::CandleChartData>& records, const std::string& stockNo,
                       bool months) {
    if (ListIsOf(records, stockNo))
        ReadWeekMonthBars(bars, records, months, {}, &IndicatorBar::baseVolume);
}

}  // namespace

bool ViewDetailUI::BuildWeekBars() {
    bars_.clear();
    if (GameCenter* center = GameCenter::Instance())
        ReadPeriodRecords(bars_, center->candleChartList2, stock_ ? stock_->stockNo : std::string(), false);
    ApplyLiveQuote();
    return true;
}

bool ViewDetailUI::BuildMonthBars() {
    bars_.clear();
    if (GameCenter* center = GameCenter::Instance())
        ReadPeriodRecords(bars_, center->candleChartList3, stock_ ? stock_->stockNo : std::string(), true);
    ApplyLiveQuote();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

bool ViewDetailUI::ApplyLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    if (!stock_ || stock_->stockNo.empty())
        return true;
    // A match without a whole date and time cannot be placed in any bar.
    charts::LiveMatch match;
    if (!charts::ReadLiveMatch(stock_->stockNo, match))
        return true;
    match.dayVolume = std::max(0, match.dayVolume);  // a volume that does not read as one is none
    const std::string date = texts::Of(texts::kDate, match.year, match.month, match.day);
    if (period_ >= 0 && period_ < periods::kLongRowMinuteCount) {
        MergeLiveMinute(periods::kLongRowMinutes[static_cast<size_t>(period_)], date, match.hour,
                        match.minute, match.second, match.price, match.dayVolume);
        return true;
    }
    if (period_ != periods::kLongRowDay && period_ != periods::kLongRowWeek &&
        period_ != periods::kLongRowMonth)
        return true;

    // The bars show the record's volume (kept in the base volume) with today's on top. A week or month record
    // dated today (the service's, once the day has closed) already holds today and is left as it is.
    LiveMergeCells cells;
    cells.amount = false;
    cells.weekDatedTodayHoldsToday = true;
    const size_t count = bars_.size();
    MergeLiveDayQuote(bars_, period_ - periods::kLongRowDay + periods::kDay, DayQuoteOf(match), cells);
    if (bars_.size() != count)
        RecheckBarIndices();
    return true;
}

void ViewDetailUI::MergeLiveMinute(int32_t minutes, const std::string& date, int32_t hour, int32_t minute,
                                   int32_t second, float price, int32_t dayVolume) {
    const int32_t end = LiveMinuteBarEnd(minutes, hour, minute, second);
    if (end < 0)
        return;  // before the open
    const std::string label = texts::Of(texts::kHourMinute, end / 3600 + 9, (end % 3600) / 60);
    // The bar keeps the day's total in its base volume and shows that less what the day's earlier bars hold.
    const size_t count = bars_.size();
    FoldLiveMinute(bars_, date, label, price, dayVolume, &IndicatorBar::baseVolume, &IndicatorBar::volume,
                   VolumeSince);
    if (bars_.size() != count)
        RecheckBarIndices();
}

void ViewDetailUI::ApplyNetFlow() {
    if (period_ != 0 || bars_.empty())
        return;
    GameCenter* center = GameCenter::Instance();
    // Another stock's flow (a late reply for the stock shown before) is not this one's.
    if (!center || !ListIsOf(center->sellBuyMinuteList, stock_ ? stock_->stockNo : std::string()))
        return;
    for (IndicatorBar& bar : bars_)
        if (const RefPtr<datacenter::FundsNetFlowData> flow = center->sellBuyMinuteList.Find(bar.date))
            bar.screenFigure2 = flow->figure2;
}
