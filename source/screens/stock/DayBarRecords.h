// What the panels that chart daily candles share: a candle or futures record read into a bar's texts, prices
// and volume, the month and year marks of the date axis, and whether a data-centre list belongs to a stock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "screens/stock/IndicatorBar.h"

namespace datacenter {
class CalendarData;
class CandleChartData;
class CorporateData;
class DayPriceVolume;
class TXFCandleData;
}  // namespace datacenter
class GameCenter;

// The texts, prices and volume a day, week or month record gives its bar: the volume in `volume` and again in
// `recordVolume`, the cell that keeps the record's own volume. False for a date of fewer than eight
// characters, which the readers skip.
bool FillDayBar(IndicatorBar& bar, const datacenter::CandleChartData& record, int32_t& year, int32_t& month,
                int32_t IndicatorBar::*recordVolume = &IndicatorBar::dayVolume);

// The bar of a futures day, week or month record, from the date's fields as its reader took them: the date
// and its texts, the row's prices and its contracts in `volume` and again in `recordVolume`.
void FillFuturesBar(IndicatorBar& bar, const datacenter::TXFCandleData& record, int32_t year, int32_t month,
                    int32_t day, int32_t IndicatorBar::*recordVolume);

// The week and month records' own figures: the five institutional counts and the three directional ones.
void FillPeriodFigures(IndicatorBar& bar, const datacenter::CandleChartData& record);

// A day bar's institutional figures: the main-force cost, the foreign and credit weights and the five counts.
void FillCorporateFigures(IndicatorBar& bar, const datacenter::CorporateData& corp);

// A day bar's price-volume profile, one point per level of the day.
void AppendPriceLevels(IndicatorBar& bar, const datacenter::DayPriceVolume& day);

// The calendar's event kinds dated on the bar. Kind 1 shows once a calendar month, at the first bar that has
// one: `kindOneMonth` (year x 100 + month of the last one listed) is carried from bar to bar, starting at 0.
void AppendCalendarEvents(IndicatorBar& bar, const GuardedList<datacenter::CalendarData>& calendar,
                          size_t calendarSize, int32_t year, int32_t month, int32_t& kindOneMonth);

// Day and week bars mark a change of month with its digits, and a change of year with the year instead;
// the first bar carries its month, never its year.
void MarkMonthBreak(IndicatorBar& bar, int32_t year, int32_t month, int32_t& previousYear,
                    int32_t& previousMonth);
// The same marks written from the date's fields, the month as a plain number: the futures readers take a
// date field by field, and one they cannot read marks as 0.
void MarkMonthNumberBreak(IndicatorBar& bar, int32_t year, int32_t month, int32_t& previousYear,
                          int32_t& previousMonth);

// The week or month records (the list newest first) appended to `bars` oldest first: each bar's texts,
// prices and volume, its axis mark (a week marks a change of month as the day bars do, a month each change of
// year) and the period figures. `finish`, when given, then completes each bar with the record's year and
// month. `recordVolume` is the cell that keeps the record's own volume, as for FillDayBar.
void ReadWeekMonthBars(std::vector<IndicatorBar>& bars,
                       const GuardedList<datacenter::CandleChartData>& records, bool months,
                       const std::function<void(IndicatorBar& bar, int32_t year, int32_t month)>& finish = {},
                       int32_t IndicatorBar::*recordVolume = &IndicatorBar::dayVolume);

// Which of the data centre's lists of the same day the day bars join; a list left out adds nothing.
struct DayListJoins {
    bool corporate = true;
    bool priceVolume = true;
    bool indicator = true;
    bool calendar = true;
};

// The day records (candleChartList1, newest first) appended to `bars` oldest first: each bar's texts, prices
// and volume (the record's own also in `recordVolume`), its month and year mark, the record's financing
// weight and candle figure, then the institutional figures, price levels, indicator count and calendar events
// of its date from the lists `joins` takes. `finish`, when given, then completes each bar.
void ReadDayBars(std::vector<IndicatorBar>& bars, GameCenter& center, const DayListJoins& joins,
                 int32_t IndicatorBar::*recordVolume,
                 const std::function<void(IndicatorBar& bar)>& finish = {});

// "yyyy/mm/dd..." as the date key "yyyymmdd" the date picker and the requests name days by; empty for a
// shorter text.
std::string DateKeyOf(const std::string& date);

// The bars a picked range of days covers: the first bar of the start day and the last bar of the end day
// (wherever it stands), each -1 where no bar has that day. `dayOf` gives a bar's date key.
struct DaySpan {
    int32_t first = -1;
    int32_t last = -1;
};
DaySpan FindDaySpan(const std::vector<IndicatorBar>& bars, std::string (*dayOf)(const IndicatorBar& bar),
                    const std::string& startKey, const std::string& endKey);

// The whole series' highest high and lowest low, the range its guide bar draws; 0 and 99999 without bars.
struct SeriesRange {
    float high = 0.0f;
    float low = 99999.0f;
};
SeriesRange SeriesHighLow(const std::vector<IndicatorBar>& bars);

// A list named with a symbol belongs to that stock only; an unnamed one to whichever stock asked last.
inline bool ListIsOf(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return list.name.empty() || list.name == stockNo;
}
