// What the charts fold into their minute, day, week and month bars from a live quote, and the quote time they
// read it at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/stock/IndicatorBar.h"

namespace charts {
struct LiveMatch;
}

// A feed's time text, yyyymmddhhmmss (separators, where a feed sends them, are skipped).
struct QuoteStamp {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string digits8;  // yyyymmdd

    // False unless the text holds fourteen digits of a plausible date and time.
    bool Read(const std::string& text);
};

struct LiveDayQuote {
    std::string today;  // yyyy/mm/dd, as the bars' pickDate
    QuoteStamp at;
    float price = 0.0f;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t volume = 0;   // the day's so far
    double amount = 0.0;  // the day's turnover so far, 0 where the unit shows none
};

// The cells the merge writes. The tiles keep a bar's volume in `volume` on top of `baseVolume` and fold the
// turnover; the Kama chart keeps it in `dayVolume` on top of the record's `volume` and folds no turnover.
struct LiveMergeCells {
    int32_t IndicatorBar::*volume = &IndicatorBar::volume;
    int32_t IndicatorBar::*baseVolume = &IndicatorBar::baseVolume;
    bool amount = true;
    // A week bar dated today already holds today, as a month bar dated today always does.
    bool weekDatedTodayHoldsToday = false;
};

// Periods 5 to 7 (periods::kDay, kWeek, kMonth): today's figures update the day bar of today, the week bar of
// today's week number (the year is not compared, so a week across New Year gives two bars) or the month bar
// of today's month, or a new bar is appended.
void MergeLiveDayQuote(std::vector<IndicatorBar>& bars, int32_t period, const LiveDayQuote& live,
                       const LiveMergeCells& cells = {});

// Both dates as "yyyy/mm/dd..."; a shorter text is never the same day.
inline bool SameDay(const std::string& pickDate, const std::string& today) {
    return pickDate.size() >= 10 && today.size() >= 10 && pickDate.compare(0, 10, today, 0, 10) == 0;
}

// A minute period's live quote: the bar named `name` of today (pickDate "today name") takes the price, or is
// appended after the newest one. `running` keeps the day's total so far as the feed gives it, `own` the bar's
// share of it: `share(total, before)`, with `before` the running total of the bar before when that one is
// today's, else 0. Returns the bar.
template <typename T, typename Share>
IndicatorBar& FoldLiveMinute(std::vector<IndicatorBar>& bars, const std::string& today,
                             const std::string& name, float price, T total, T IndicatorBar::*running,
                             T IndicatorBar::*own, Share share) {
    const auto todays = [&](const IndicatorBar* bar) {
        return bar && SameDay(bar->pickDate, today) ? bar->*running : T{};
    };
    const std::string key = today + " " + name;
    if (bars.empty() || bars.back().pickDate != key) {
        const T before = todays(bars.empty() ? nullptr : &bars.back());
        IndicatorBar& bar = bars.emplace_back();
        bar.shortDate = name;
        bar.pickDate = key;
        bar.open = bar.close = bar.high = bar.low = price;
        bar.*running = total;
        bar.*own = share(total, before);
        return bar;
    }
    IndicatorBar& last = bars.back();
    last.shortDate = name;
    last.close = price;
    last.high = std::max(last.high, price);
    last.low = std::min(last.low, price);
    last.*running = total;
    last.*own = share(total, todays(bars.size() > 1 ? &bars[bars.size() - 2] : nullptr));
    return last;
}

// The end, in seconds after 09:00, of the `minutes`-minute bar a match at hour:minute:second belongs to: a
// match on a boundary belongs to the bar that ends there, and a bar shorter than an hour ends by the 13:30
// close. -1 for a match before 09:00 or after 13:59, or a length under a minute.
int32_t LiveMinuteBarEnd(int32_t minutes, int32_t hour, int32_t minute, int32_t second);

// A stock's live match as the merge reads it: its day as the bars' pickDate and as their record key.
LiveDayQuote DayQuoteOf(const charts::LiveMatch& live);
