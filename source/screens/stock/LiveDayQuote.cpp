// Folding a live quote into the newest day, week or month bar.
#include "screens/stock/LiveDayQuote.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/BarPeriods.h"
#include "ui/TextIds.h"

namespace {

// Turns a live match into the day's figures and folds them into the newest bar of a day, week or
// month chart. DayQuoteOf builds the quote, and MergeLiveDayQuote rewrites the last bar or appends
// one, touching no older bar. LiveMinuteBarEnd serves the minute periods separately, placing a
// match on the session's time axis.
constexpr int32_t kDateKeyText = 108;  // "%04d%02d%02d", as the lists key their bars

}  // namespace

bool QuoteStamp::Read(const std::string& text) {
    std::string d;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            d += c;
        if (d.size() == 14)
            break;
    }
    // Too few digits leave the stamp as it was; a value out of range below returns false with the
    // fields already overwritten.
    if (d.size() < 14)
        return false;
    auto field = [&](size_t at, size_t width) { return std::stoi(d.substr(at, width)); };
    year = field(0, 4);
    month = field(4, 2);
    day = field(6, 2);
    hour = field(8, 2);
    minute = field(10, 2);
    second = field(12, 2);
    digits8 = d.substr(0, 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

void MergeLiveDayQuote(std::vector<IndicatorBar>& bars, int32_t period, const LiveDayQuote& live,
                       const LiveMergeCells& cells) {
    if (bars.empty())
        return;
    std::string shortDate;
    GetText(shortDate, texts::kMonthDay, live.at.month, live.at.day);
    IndicatorBar& last = bars.back();
    // The live high, low and volume already cover the whole day, so they replace the bar's instead
    // of being combined with them.
    if (period == periods::kDay && last.pickDate == live.today) {
        last.close = live.price;
        last.high = live.high;
        last.low = live.low;
        last.*cells.volume = live.volume;
        if (cells.amount)
            last.amount = live.amount;
        return;
    }
    bool same = false;
    if (period == periods::kWeek) {
        int32_t y = 0, m = 0, d = 0;
        same = std::sscanf(last.pickDate.c_str(), "%04d/%02d/%02d", &y, &m, &d) == 3 &&
               WeekOfYear(y, m, d) == WeekOfYear(live.at.year, live.at.month, live.at.day);
        // Adding the day's volume to a bar that already holds it would count today twice.
        if (same && cells.weekDatedTodayHoldsToday && last.date == live.at.digits8)
            return;
    } else if (period > periods::kWeek) {
        // The first seven characters are "yyyy/mm", so here, unlike for weeks, the year counts.
        same = last.pickDate.size() >= 7 && live.today.size() >= 7 &&
               last.pickDate.compare(0, 7, live.today, 0, 7) == 0;
        // The loaded month already holds today.
        if (same && last.date == live.at.digits8)
            return;
    }
    if (same) {
        // `date` is not updated: set to today, it would make the next quote take the bar for one
        // loaded with today and return early.
        last.shortDate = shortDate;
        last.pickDate = live.today;
        last.longDate = live.today;
        last.close = live.price;
        last.high = std::max(last.high, live.high);
        last.low = std::min(last.low, live.low);
        // Built from the base each time, so repeated quotes don't pile up: base 5000 with 300,
        // then 450, gives 5300, then 5450. The sum is 64-bit, then clamped to what the cell holds.
        last.*cells.volume = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{live.volume} + last.*cells.baseVolume, 0, INT32_MAX));
        if (cells.amount)
            last.amount = live.amount + last.baseAmount;
        return;
    }
    IndicatorBar& bar = bars.emplace_back();
    bar.shortDate = shortDate;
    bar.pickDate = live.today;
    bar.longDate = live.today;
    bar.open = live.open;
    bar.close = live.price;
    bar.high = live.high;
    bar.low = live.low;
    bar.*cells.volume = live.volume;
    if (cells.amount)
        bar.amount = live.amount;
}

int32_t LiveMinuteBarEnd(int32_t minutes, int32_t hour, int32_t minute, int32_t second) {
    constexpr int32_t kOpenSeconds = 9 * 3600;
    constexpr int32_t kSessionSeconds = 16200;  // 09:00 to the 13:30 close
    if (hour > 13 || minutes < 1)
        return -1;
    const int32_t t = hour * 3600 + minute * 60 + second - kOpenSeconds;
    if (t < 0)
        return -1;
    const int32_t length = minutes * 60;
    // With 5-minute bars, 09:05:00 (t = 300) stays at 300, while 09:05:01 rounds up to 600.
    const int32_t end = t % length > 0 ? (t / length + 1) * length : t;
    // At 13:31 a 5-minute bar would end at 16500 and is held to 16200; an hourly one keeps its
    // full 18000.
    return minutes < 60 ? std::min(end, kSessionSeconds) : end;
}

// `amount` stays 0 here, so a caller whose cells fold turnover has to fill it in before merging.
LiveDayQuote DayQuoteOf(const charts::LiveMatch& live) {
    LiveDayQuote quote;
    GetText(quote.today, texts::kDate, live.year, live.month, live.day);
    GetText(quote.at.digits8, kDateKeyText, live.year, live.month, live.day);
    quote.at.year = live.year;
    quote.at.month = live.month;
    quote.at.day = live.day;
    quote.at.hour = live.hour;
    quote.at.minute = live.minute;
    quote.at.second = live.second;
    quote.price = live.price;
    quote.open = live.open;
    quote.high = live.high;
    quote.low = live.low;
    quote.volume = live.dayVolume;
    return quote;
}
