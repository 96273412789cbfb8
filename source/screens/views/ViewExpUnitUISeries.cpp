// The index tile's series: the minute and K-line texts of its chart symbol with the turnover of each bar, and
// the live index folded into the newest bar.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriKBars.h"
#include "net/SubscribedExponent.h"
#include "screens/stock/LiveDayQuote.h"
#include "screens/views/UnitTileKit.h"
#include "screens/views/ViewExpUnitUI.h"
#include "ui/TextIds.h"

namespace {

constexpr double kDayTurnoverDivisor = 100.0;  // the K-line rows give units of 1,000,000

using kit::kPeriodMinutes;

}  // namespace

// Minute periods only. StoredText picks the registry text by period_, and when it finds no record
// the bars already held stay as they are.
void ViewExpUnitUI::LoadIntradaySeries() {
    if (period_ < 0 || period_ >= kPeriodDay)
        return;
    std::string text;
    if (StoredText(text))
        BuildIntradaySeries(text, true);
}

void ViewExpUnitUI::BuildIntradaySeries(const std::string& text, bool withTurnover) {
    const std::vector<LumeriKBar> rows = ReadBarRows(text);
    if (rows.empty())
        return;
    // The same text comes again after every refresh: an unchanged newest row rebuilds nothing.
    if (!bars_.empty() && bars_.back().date == rows.back().date + rows.back().hhmm)
        return;
    // Reached only with at least one row, so an empty text never wipes a chart that is already
    // drawn.
    bars_.clear();
    bars_.reserve(rows.size());
    const LumeriKBar* previous = nullptr;
    for (const LumeriKBar& row : rows) {
        AppendMinuteBar(row, previous);
        previous = &row;
        if (!withTurnover)
            continue;
        IndicatorBar& bar = bars_.back();
        // In these rows the price field carries the bar's turnover in units of 1; 250,000,000
        // becomes 2.5. A non-finite value counts as 0 so that it cannot spoil the running total
        // below.
        bar.amount = std::isfinite(row.price) ? row.price / kTurnoverDivisor : 0.0;
        const IndicatorBar* before = bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr;
        // baseAmount is the day's turnover up to and including this bar and restarts when the day
        // changes: amounts 2 and 3, then 4 on the next day, give 2, 5 and 4. MergeLiveMinute
        // relies on this running total.
        bar.baseAmount = before && SameDay(before->pickDate, bar.pickDate) ? bar.amount + before->baseAmount
                                                                            : bar.amount;
    }
    // Clearing the bars also dropped what earlier merges had folded in, so the live index is
    // applied again.
    MergeLiveQuote();
}

void ViewExpUnitUI::LoadBarsMonthAxis() {
    LoadDayBars();
}

void ViewExpUnitUI::LoadBarsQuarterAxis() {
    LoadDayBars();
}

void ViewExpUnitUI::LoadBarsYearAxis() {
    LoadDayBars();
}

// Shared by the three axis loaders: period_ alone selects the stored text and the kind of bars
// built.
void ViewExpUnitUI::LoadDayBars() {
    std::string text;
    if (period_ < kPeriodDay || !StoredText(text))
        return;
    const std::vector<LumeriKBar> rows = ReadBarRows(text);
    BuildDayBars(period_, rows);
    // Bars and rows are paired by position, so BuildDayBars has to keep one bar per row in the
    // same order.
    for (size_t i = 0; i < rows.size() && i < bars_.size(); ++i) {
        const double amount = std::isfinite(rows[i].price) ? rows[i].price / kDayTurnoverDivisor : 0.0;
        bars_[i].amount = amount;
        // There is no running total within a day, week or month bar, so both fields hold the same
        // figure.
        bars_[i].baseAmount = amount;
    }
    if (!rows.empty())
        MergeLiveQuote();
}

void ViewExpUnitUI::MergeLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0) || feedSymbol_.empty())
        return;
    RefPtr<SubscribedExponent> record = FindIndexRecord(feedSymbol_);
    double price = 0.0, change = 0.0, percent = 0.0, turnover = 0.0;
    double open = 0.0, high = 0.0, low = 0.0, previousClose = 0.0;
    int32_t volume = 0;
    std::string time;
    if (!record || record->IsQuoteEmpty() || !record->GetLatest(price, change, percent, volume, turnover, time))
        return;
    record->GetOpenHighLowClose(open, high, low, previousClose);
    LiveDayQuote live;
    // A quote with an unreadable time or no positive price is dropped before any bar is touched.
    if (!live.at.Read(time) || !std::isfinite(price) || price <= 0.0)
        return;
    const double amount = std::isfinite(turnover) ? turnover / kTurnoverDivisor : 0.0;
    // The day comes from the quote's own time rather than the clock, so a quote is filed under the
    // day it belongs to.
    GetText(live.today, texts::kDate, live.at.year, live.at.month, live.at.day);
    live.price = static_cast<float>(price);
    if (period_ >= 0 && period_ < kPeriodDay) {
        MergeLiveMinute(kPeriodMinutes[period_], live.today, live.at.hour, live.at.minute, live.at.second,
                        volume, live.price, amount);
        return;
    }
    // An open, high or low that is absent falls back to the price: at 17,000 with an open of 0,
    // the bar opens at 17,000.
    live.open = std::isfinite(open) && open > 0.0 ? static_cast<float>(open) : live.price;
    live.high = std::isfinite(high) && high > 0.0 ? static_cast<float>(high) : live.price;
    live.low = std::isfinite(low) && low > 0.0 ? static_cast<float>(low) : live.price;
    live.volume = volume;
    live.amount = amount;
    MergeLiveDayQuote(bars_, period_, live);
}

void ViewExpUnitUI::MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute,
                                    int32_t second, int32_t volume, float price, double turnover) {
    // Quotes up to 13:59 are taken; from 14:00 on they leave the minute bars alone.
    if (hour > 13 || minutes <= 0 || bars_.empty())
        return;
    const std::string name = kit::SessionBarName(minutes, hour, minute, second);
    // The feed gives the day's total, kept in baseAmount; the bar's own amount is that total less
    // the one before it, so 12.5 after 12.0 gives 0.5.
    IndicatorBar& bar = FoldLiveMinute(bars_, today, name, price, turnover, &IndicatorBar::baseAmount,
                                       &IndicatorBar::amount, [](double total, double before) { return total - before; });
    // Assigned rather than added, so repeated quotes within one bar do not pile up.
    bar.volume = volume;
}
