// What the panels that chart daily candles share: a candle record read into a bar's texts, prices and volume,
// the month and year marks of the date axis, and whether a data-centre list belongs to a stock.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GuardedList.h"
#include "screens/stock/IndicatorBar.h"

namespace datacenter {
class CandleChartData;
}

// The texts, prices and volume a day, week or month record gives its bar. False for a date of fewer than
// eight characters, which the readers skip.
bool FillDayBar(IndicatorBar& bar, const datacenter::CandleChartData& record, int32_t& year, int32_t& month);

// The week and month records' own figures: the five institutional counts and the three directional ones.
void FillPeriodFigures(IndicatorBar& bar, const datacenter::CandleChartData& record);

// Day and week bars mark a change of month with its digits, and a change of year with the year instead;
// the first bar carries its month, never its year.
void MarkMonthBreak(IndicatorBar& bar, int32_t year, int32_t month, int32_t& previousYear,
                    int32_t& previousMonth);

// A list named with a symbol belongs to that stock only; an unnamed one to whichever stock asked last.
inline bool ListIsOf(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return list.name.empty() || list.name == stockNo;
}
