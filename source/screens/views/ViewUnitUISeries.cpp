// The quote unit tile's series from the live record's stored texts, the live quote merged into it, the
// net flow folded into its minute bars, and its view window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCPanel.h"
#include "datacenter/KLineRecords.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/FundsFlow.h"
#include "screens/views/UnitTileKit.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/TextIds.h"

namespace {

// Text that is too short, or any character that isn't a digit, gives 0, which callers can't tell
// from a real zero. From "20240315", offset 4 and width 2 give 3.
int32_t UnitDigits(const std::string& text, size_t offset, size_t width) {
    int32_t value = 0;
    if (offset + width > text.size())
        return 0;
    for (size_t i = offset; i < offset + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building the series

void ViewUnitUI::ReloadSeries() {
    if (!ControlsComplete())
        return;
    switch (period_) {
        case kPeriodDay:
            LoadBarsMonthAxis();
            break;
        case kPeriodWeek:
            LoadBarsQuarterAxis();
            break;
        case kPeriodMonth:
            LoadBarsYearAxis();
            break;
        // Minute periods lie below kPeriodDay and double as indexes into kShortRowMinutes;
        // LoadIntradaySeries turns away anything else.
        default:
            LoadIntradaySeries();
            break;
    }
    // A bar index kept from the old series may point past the end of the new one, so it is
    // dropped.
    if (pendingLegendBar_ >= static_cast<int32_t>(bars_.size()))
        pendingLegendBar_ = -1;
    if (bars_.empty())
        return;
    // The order matters: the loaders have already merged the live quote, so the averages include
    // it; the legend prints those averages; and UpdateLabels measures the bars in the window that
    // FitView has just placed.
    ComputeIndicatorSeries(bars_);
    ShowLatestLegend();
    FitView();
    UpdateLabels();
}

void ViewUnitUI::FitView() {
    // A series built before any period was picked starts with the default view, never with no slots.
    stack_.Place(static_cast<int32_t>(bars_.size()), kDefaultVisibleBars, chartPanel_->width);
}

void ViewUnitUI::LoadIntradaySeries() {
    if (stockNo_.empty() || period_ < 0 || period_ >= kPeriodDay)
        return;
    std::string text;
    {
        // The lock covers only the copying of the text. Parsing and building happen after the
        // block ends, so other users of the registry don't wait for them.
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo_);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty())
            return;
        text = record->GetMinuteBarText(periods::kShortRowMinutes[static_cast<size_t>(period_)]);
    }
    const std::vector<LumeriKBar> rows = LumeriKBars::ReadRows(text);
    // No rows leaves the present bars standing, whereas LoadDayBarsOfPeriod clears them in that
    // case.
    if (rows.empty())
        return;
    // The registry announces the same text after every refresh: an unchanged newest row rebuilds nothing.
    const std::string key = rows.back().date + rows.back().hhmm;
    // Bars that MergeLiveMinute appended carry no date, so the search passes over them to the
    // newest stored bar.
    for (auto bar = bars_.rbegin(); bar != bars_.rend(); ++bar) {
        if (bar->date.empty())
            continue;
        if (bar->date == key)
            return;
        break;
    }
    bars_.clear();
    bars_.reserve(rows.size());
    // Points into rows, which isn't changed during the loop, so the pointer holds from one round
    // to the next.
    const LumeriKBar* previous = nullptr;
    for (const LumeriKBar& row : rows) {
        AppendMinuteBar(row, previous);
        previous = &row;
    }
    MergeLiveQuote();
    // Only period 0 raises the flag, the one period for which ApplyFundsFlow does anything.
    if (period_ == 0 && !bars_.empty())
        flowAsk_ = true;
}

std::vector<LumeriKBar> ViewUnitUI::ReadBarRows(const std::string& text) {
    return LumeriKBars::ReadRows(text);
}

void ViewUnitUI::AppendMinuteBar(const LumeriKBar& row, const LumeriKBar* previous) {
    // The bar is added first, so from here on the one before it is at size() - 2.
    IndicatorBar& bar = bars_.emplace_back();
    const std::string y = row.date.substr(0, 4);
    // The size tests are needed because substr throws when its start lies past the end; a short
    // date or time gives empty parts instead.
    const std::string m = row.date.size() >= 6 ? row.date.substr(4, 2) : std::string();
    const std::string d = row.date.size() >= 8 ? row.date.substr(6, 2) : std::string();
    const std::string h = row.hhmm.substr(0, 2);
    const std::string n = row.hhmm.size() >= 4 ? row.hhmm.substr(2, 2) : std::string();
    std::string monthDay;
    GetText(monthDay, texts::kMonthDay, UnitDigits(row.date, 4, 2), UnitDigits(row.date, 6, 2));
    // LoadIntradaySeries builds the same date and time string from the newest row to see whether
    // anything changed, so the two must keep one form.
    bar.date = row.date + row.hhmm;
    bar.shortDate = h + ":" + n;
    bar.longDate = monthDay + " " + h + ":" + n;
    // MergeLiveMinute finds the running bar by comparing this string, so its layout, such as
    // "2024/03/15 09:05", has to match the key built there.
    bar.pickDate = y + "/" + m + "/" + d + " " + h + ":" + n;
    // Seconds since 09:00: "0905" gives 300 and "1330" gives 16200.
    bar.seconds = UnitDigits(row.hhmm, 0, 2) * 3600 + UnitDigits(row.hhmm, 2, 2) * 60 - 9 * 3600;
    bar.open = static_cast<float>(row.open);
    bar.high = static_cast<float>(row.high);
    bar.low = static_cast<float>(row.low);
    bar.close = static_cast<float>(row.close);
    bar.volume = row.volume;
    bar.avgPrice = static_cast<float>(row.avgPrice);
    const bool sameDay =
        bars_.size() > 1 && bars_[bars_.size() - 2].pickDate.compare(0, 10, bar.pickDate, 0, 10) == 0;
    // A running total of the day: bars of 100 and 50 hold 100 and 150, and a new day starts over.
    // MergeLiveMinute takes it off the day's volume to get the live bar's share.
    bar.baseVolume = sameDay ? bar.volume + bars_[bars_.size() - 2].baseVolume : bar.volume;
    // The two shortest periods label each change of hour, with the date in place of "09". The
    // longer ones label each change of month and day, skipping the year's four characters.
    if (period_ <= 1) {
        if (!previous || previous->hhmm.substr(0, 2) != h)
            bar.axisLabel = h == "09" ? m + "/" + d : h;
    } else if (!previous || previous->date.substr(std::min<size_t>(4, previous->date.size())) !=
                                row.date.substr(std::min<size_t>(4, row.date.size()))) {
        bar.axisLabel = m + "/" + d;
    }
}

void ViewUnitUI::LoadBarsMonthAxis() {
    LoadDayBarsOfPeriod(kPeriodDay);
}

void ViewUnitUI::LoadBarsQuarterAxis() {
    LoadDayBarsOfPeriod(kPeriodWeek);
}

void ViewUnitUI::LoadBarsYearAxis() {
    LoadDayBarsOfPeriod(kPeriodMonth);
}

void ViewUnitUI::LoadDayBarsOfPeriod(int32_t which) {
    if (stockNo_.empty())
        return;
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo_);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty())
            return;
        text = which == kPeriodDay    ? record->destText3202
               : which == kPeriodWeek ? record->destText3203
                                      : record->destText3204;
    }
    const std::vector<LumeriKBar> rows = LumeriKBars::ReadRows(text);
    // This runs for empty rows too and so clears the bars of the previous period; ReloadSeries
    // then stops at the empty series.
    BuildDayBars(which, rows);
    if (!rows.empty())
        MergeLiveQuote();
}

void ViewUnitUI::BuildDayBars(int32_t which, const std::vector<LumeriKBar>& rows) {
    bars_.clear();
    // -1 stands for no row yet, so the first row never counts as a new year but does differ in
    // year and month.
    int32_t previousYear = -1, previousMonth = -1;
    for (const LumeriKBar& row : rows) {
        const int32_t year = UnitDigits(row.date, 0, 4);
        const int32_t month = UnitDigits(row.date, 4, 2);
        const int32_t day = UnitDigits(row.date, 6, 2);
        IndicatorBar& bar = bars_.emplace_back();
        bar.date = row.date;
        GetText(bar.shortDate, texts::kMonthDay, month, day);
        GetText(bar.longDate, texts::kDate, year, month, day);
        // MergeLiveQuote formats today's date with the same text id, which is what lets it compare
        // the strings directly.
        bar.pickDate = bar.longDate;
        bar.open = static_cast<float>(row.open);
        bar.high = static_cast<float>(row.high);
        bar.low = static_cast<float>(row.low);
        bar.close = static_cast<float>(row.close);
        bar.volume = row.volume;
        // Keeps the stored volume apart from the shown one, so that repeated live merges start
        // from the same figure.
        bar.baseVolume = row.volume;
        const std::string yearText = row.date.substr(0, 4);
        const std::string monthText = row.date.size() >= 6 ? row.date.substr(4, 2) : std::string();
        const bool newYear = previousYear >= 0 && year != previousYear;
        if (which == kPeriodMonth) {
            if (year != previousYear)
                bar.axisLabel = yearText;
        } else if (month != previousMonth && (which == kPeriodDay || month % 3 == 1 || newYear)) {
            // Daily bars are labelled at each new month and weekly ones at months 1, 4, 7 and 10.
            // The first bar of a new year shows the year, so a step from December to January reads
            // "2024" and not "01".
            bar.axisLabel = newYear ? yearText : monthText;
        }
        previousYear = year;
        previousMonth = month;
    }
}

void ViewUnitUI::MergeLiveQuote() {
    // There must be a stored series to merge into, and before 09:00 the stored bars are left as
    // they are.
    if (bars_.empty() || stockNo_.empty() || !IsNowAtOrAfter(9, 0))
        return;
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0, high = 0.0, low = 0.0;
    int32_t tradeVolume = 0, dayVolume = 0;
    std::string time;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo_);
        RefMutexLock lock(registry.Mutex());
        // The quote is used only if its last row is from today and not from before the opening;
        // otherwise an old price would be added as a bar of today.
        if (!record || record->IsQuoteEmpty() || !record->lastRowToday || record->lastRowPreOpen)
            return;
        if (!record->GetLastMatch(price, tradeVolume, dayVolume, open, time, bid, ask))
            return;
        record->GetDayHighLow(high, low);
    }
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six parts of the time must be read, since the date decides which bar the price belongs
    // to.
    if (std::sscanf(time.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &year, &month, &day, &hour, &minute, &second) != 6 ||
        !std::isfinite(price) || price <= 0.0)
        return;
    std::string today;
    GetText(today, texts::kDate, year, month, day);
    if (period_ >= 0 && period_ < kPeriodDay) {
        MergeLiveMinute(periods::kShortRowMinutes[static_cast<size_t>(period_)], today, hour, minute, second,
                        static_cast<float>(price), dayVolume);
        return;
    }
    // A day without a high or low yet keeps the match price as both.
    const float close = static_cast<float>(price);
    const float dayHigh = std::isfinite(high) && high > 0.0 ? static_cast<float>(high) : close;
    const float dayLow = std::isfinite(low) && low > 0.0 ? static_cast<float>(low) : close;
    std::string shortDate;
    GetText(shortDate, texts::kMonthDay, month, day);
    // Appending a bar may move the vector's storage and invalidate this reference, so the branch
    // that appends returns without using it again.
    IndicatorBar& last = bars_.back();
    bool sameBar = false;
    if (period_ == kPeriodDay) {
        sameBar = last.pickDate == today;
    } else if (period_ == kPeriodWeek) {
        int32_t y = 0, m = 0, d = 0;
        sameBar = std::sscanf(last.pickDate.c_str(), "%04d/%02d/%02d", &y, &m, &d) == 3 &&
                  WeekOfYear(y, m, d) == WeekOfYear(year, month, day);
    } else {
        // Compares year and month, "2024/03" for instance; the size test keeps out a date too
        // short to hold both.
        sameBar = last.pickDate.compare(0, 7, today, 0, 7) == 0 && last.pickDate.size() >= 7;
    }
    if (!sameBar) {
        IndicatorBar& bar = bars_.emplace_back();
        bar.shortDate = shortDate;
        bar.pickDate = today;
        bar.longDate = today;
        // Until the day has an opening price, the match price stands in for it.
        bar.open = std::isfinite(open) && open > 0.0 ? static_cast<float>(open) : close;
        bar.close = close;
        bar.high = dayHigh;
        bar.low = dayLow;
        bar.volume = std::max(0, dayVolume);
        return;
    }
    last.shortDate = shortDate;
    // The bar now carries today's date, so the next quote of the same day finds it again.
    last.pickDate = today;
    last.close = close;
    // The quote's high, low and volume cover the whole day, so a daily bar takes them over
    // outright and repeated merges give the same result.
    if (period_ == kPeriodDay) {
        last.high = dayHigh;
        last.low = dayLow;
        last.volume = std::max(0, dayVolume);
        return;
    }
    // A week or month bar holds the earlier days' volume in baseVolume and adds today's on top.
    last.longDate = today;
    last.high = std::max(last.high, dayHigh);
    last.low = std::min(last.low, dayLow);
    // With 5000 in baseVolume, a day's volume of 1200 gives 6200 and a later 1300 gives 6300, as
    // nothing piles up between quotes. The sum is formed in 64 bits and held at the int limit.
    last.volume = static_cast<int32_t>(
        std::min<int64_t>(INT32_MAX, int64_t{std::max(0, dayVolume)} + std::max(0, last.baseVolume)));
}

void ViewUnitUI::MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute,
                                 int32_t second, float price, int32_t volume) {
    if (hour > 13 || minutes <= 0 || bars_.empty())
        return;
    const std::string hhmm = kit::SessionBarName(minutes, hour, minute, second);
    const std::string key = today + " " + hhmm;
    // The day's volume less what the earlier bars of today already hold; never below 0 when the
    // stored bars ran ahead of the quote.
    auto since = [&](const IndicatorBar* before) {
        // Matches the ten characters of the date. With a day's volume of 900, a bar before that
        // holds 850 leaves 50, and one that holds 950 leaves 0.
        const bool sameDay = before && before->pickDate.compare(0, 10, today) == 0 && today.size() == 10;
        return sameDay ? std::max(0, volume - before->baseVolume) : std::max(0, volume);
    };
    IndicatorBar& last = bars_.back();
    if (last.pickDate == key) {
        last.shortDate = hhmm;
        last.close = price;
        last.high = std::max(last.high, price);
        last.low = std::min(last.low, price);
        // The last bar is the running one, so its share is measured against the bar before it.
        last.volume = since(bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr);
        return;
    }
    // Worked out before the append, because emplace_back may move the bars and leave last
    // dangling.
    const int32_t appended = since(&last);
    IndicatorBar& bar = bars_.emplace_back();
    bar.shortDate = hhmm;
    bar.pickDate = key;
    bar.open = bar.close = bar.high = bar.low = price;
    bar.volume = appended;
}

void ViewUnitUI::ApplyFundsFlow() {
    // Flow figures are folded into the bars of period 0 only; in any other period the call does
    // nothing.
    if (period_ != 0 || stockNo_.empty())
        return;
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo_);
        RefMutexLock lock(registry.Mutex());
        if (record)
            text = record->GetFlowText();
    }
    // The records live only while they are folded in: the tile keeps the figures in its bars.
    ApplyFundsFlowToBars(ReadFundsFlow(text), bars_);
    // The newest bar's flow may have changed, so its caption is written again unless the crosshair
    // holds an older bar.
    ShowLatestLegend();
}
