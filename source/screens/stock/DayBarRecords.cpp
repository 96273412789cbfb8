// Daily candle records read into bars, shared by the panels that chart them.
#include "screens/stock/DayBarRecords.h"

#include <algorithm>
#include <climits>

#include "datacenter/EtfRecords.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/TextIds.h"

namespace {

// Turns candle records, held newest first, into bars ordered oldest first, and answers questions
// about finished bars. ReadDayBars and ReadWeekMonthBars walk their list from its end, drop
// records FillDayBar rejects, mark the axis, add figures and let the caller's finish complete the
// bar before it is stored. The marks compare each bar with the year and month carried from the one
// before, so bars must pass in date order. FindDaySpan and SeriesHighLow only read the resulting
// vector.
constexpr int32_t kTextYear = 11;  // "%04d"

// The bar's date with its month-day text and its whole date, which the pick shows too.
void SetBarDate(IndicatorBar& bar, const std::string& date, int32_t year, int32_t month, int32_t day) {
    bar.date = date;
    GetText(bar.shortDate, texts::kMonthDay, month, day);
    GetText(bar.longDate, texts::kDate, year, month, day);
    // Copied after GetText has written longDate; any earlier it would take the old text.
    bar.pickDate = bar.longDate;
}

}  // namespace

// Reads the date by position, so "20240315" gives year 2024, month 3 and day 15. On false the bar,
// year and month are left as they came.
bool FillDayBar(IndicatorBar& bar, const datacenter::CandleChartData& record, int32_t& year, int32_t& month,
                int32_t IndicatorBar::*recordVolume) {
    const std::string& date = record.date;
    if (date.size() < 8)
        return false;
    year = charts::IntAt(date, 0, 4);
    month = charts::IntAt(date, 4, 2);
    SetBarDate(bar, date, year, month, charts::IntAt(date, 6, 2));
    bar.open = record.open;
    bar.high = record.high;
    bar.low = record.low;
    bar.close = record.close;
    bar.volume = record.volume;
    bar.*recordVolume = record.volume;
    // Scales the record's figure by a million in double: 2.5 becomes 2500000.
    bar.amount = record.price * 1000000.0;
    return true;
}

// Takes the date's fields as given and checks none of them, so unlike FillDayBar it cannot reject
// a record.
void FillFuturesBar(IndicatorBar& bar, const datacenter::TXFCandleData& record, int32_t year, int32_t month,
                    int32_t day, int32_t IndicatorBar::*recordVolume) {
    SetBarDate(bar, record.date, year, month, day);
    // The futures row's columns: open, high, low and close, then the contracts three places on.
    bar.open = record.figure1;
    bar.high = record.figure2;
    bar.low = record.figure3;
    bar.close = record.figure4;
    bar.volume = record.figure7;
    bar.*recordVolume = record.figure7;
}

// Cuts its label from bar.date, which must hold at least six characters; FillDayBar's length check
// ensures that for the readers here.
void MarkMonthBreak(IndicatorBar& bar, int32_t year, int32_t month, int32_t& previousYear,
                    int32_t& previousMonth) {
    if (month != previousMonth) {
        bar.axisLabel = bar.date.substr(4, 2);
        // A previous year of 0 means no bar came before, so the first keeps its month. From
        // "20231229" to "20240102" the label "01" is replaced by "2024".
        if (previousYear > 0 && previousYear != year)
            bar.axisLabel = bar.date.substr(0, 4);
    }
    previousYear = year;
    previousMonth = month;
}

// Works from the numbers alone and never cuts bar.date, so a date text of any length will do.
void MarkMonthNumberBreak(IndicatorBar& bar, int32_t year, int32_t month, int32_t& previousYear,
                          int32_t& previousMonth) {
    if (month != previousMonth) {
        GetText(bar.axisLabel, texts::kCount, month);
        if (previousYear > 0 && previousYear != year)
            GetText(bar.axisLabel, kTextYear, year);
    }
    previousYear = year;
    previousMonth = month;
}

// Fills the same five screenCount cells that FillCorporateFigures fills for a day bar, from the
// record itself instead of a joined list.
void FillPeriodFigures(IndicatorBar& bar, const datacenter::CandleChartData& record) {
    bar.screenCount1 = record.figure7;
    bar.screenCount2 = record.figure8;
    bar.screenCount3 = record.figure9;
    bar.screenCount4 = record.figure10;
    bar.screenCount5 = record.figure11;
    bar.plusDi14 = record.figure17;
    bar.minusDi14 = record.figure18;
    bar.adx14 = record.figure19;
}

void FillCorporateFigures(IndicatorBar& bar, const datacenter::CorporateData& corp) {
    bar.screenFigure1 = corp.figure46;  // main-force cost
    bar.costWeight1 = corp.figure1;     // foreign net
    bar.costWeight2 = corp.figure8;     // credit net
    bar.screenCount1 = corp.figure45;
    bar.screenCount2 = corp.figure3;
    bar.screenCount3 = corp.figure10;
    bar.screenCount4 = corp.figure18;
    bar.screenCount5 = corp.figure14;
}

void AppendPriceLevels(IndicatorBar& bar, const datacenter::DayPriceVolume& day) {
    const size_t levels = day.priceVolumes.Size();
    // Empty entries are skipped, and points is added to without being cleared, so a second call on
    // one bar would repeat its levels.
    for (size_t k = 0; k < levels; ++k)
        if (const RefPtr<datacenter::PriceVolume> level = day.priceVolumes.At(k))
            bar.points.emplace_back(level->price, static_cast<float>(level->volume));
}

// Scans the whole calendar for each bar; a calendarSize of 0 adds nothing, which is how
// ReadDayBars leaves the calendar out.
void AppendCalendarEvents(IndicatorBar& bar, const GuardedList<datacenter::CalendarData>& calendar,
                          size_t calendarSize, int32_t year, int32_t month, int32_t& kindOneMonth) {
    for (size_t k = 0; k < calendarSize; ++k) {
        const RefPtr<datacenter::CalendarData> event = calendar.At(k);
        if (!event || event->text3 != bar.date || event->index < 0)
            continue;
        if (event->index == 1) {
            // The key for March 2024 is 202403. With kind 1 events on the 5th and the 12th, the
            // bar of the 5th stores the key and the bar of the 12th finds it and skips its own.
            if (year * 100 + month == kindOneMonth)
                continue;
            kindOneMonth = year * 100 + month;
        }
        bar.values.push_back(event->index);
    }
}

void ReadDayBars(std::vector<IndicatorBar>& bars, GameCenter& center, const DayListJoins& joins,
                 int32_t IndicatorBar::*recordVolume, const std::function<void(IndicatorBar& bar)>& finish) {
    int32_t previousYear = 0, previousMonth = 0;
    int32_t kindOneMonth = 0;
    const size_t calendarSize = joins.calendar ? center.stockCalendarList.Size() : 0;
    // Tests before it decrements, so a size of 3 visits 2, 1, 0 and an empty list ends at once
    // without the unsigned index wrapping.
    for (size_t i = center.candleChartList1.Size(); i-- > 0;) {
        const RefPtr<datacenter::CandleChartData> record = center.candleChartList1.At(i);
        IndicatorBar bar;
        int32_t year = 0, month = 0;
        // Skips before the marks are updated, so when a month's first record is dropped its label
        // falls on the next readable bar.
        if (!record || !FillDayBar(bar, *record, year, month, recordVolume))
            continue;
        MarkMonthBreak(bar, year, month, previousYear, previousMonth);
        bar.costWeight3 = record->figure20;   // the financing weight
        bar.screenCount7 = record->figure22;  // the candle figure
        // The lists are joined by the bar's date text; a day without an entry keeps the bar's
        // initial figures.
        if (joins.corporate)
            if (const RefPtr<datacenter::CorporateData> corp = center.corporateList1.Find(bar.date))
                FillCorporateFigures(bar, *corp);
        if (joins.priceVolume)
            if (const RefPtr<datacenter::DayPriceVolume> day = center.dayPriceVolumeList.Find(bar.date))
                AppendPriceLevels(bar, *day);
        if (joins.indicator)
            if (const RefPtr<datacenter::IndicatorData> indicator = center.indicatorList.Find(bar.date))
                bar.screenCount6 = indicator->num6;
        AppendCalendarEvents(bar, center.stockCalendarList, calendarSize, year, month, kindOneMonth);
        // Runs after every join so that it sees the full bar, and before the move, which empties
        // it. The test is needed because calling an empty std::function throws.
        if (finish)
            finish(bar);
        bars.push_back(std::move(bar));
    }
}

void ReadWeekMonthBars(std::vector<IndicatorBar>& bars,
                       const GuardedList<datacenter::CandleChartData>& records, bool months,
                       const std::function<void(IndicatorBar& bar, int32_t year, int32_t month)>& finish,
                       int32_t IndicatorBar::*recordVolume) {
    int32_t previousYear = 0, previousMonth = 0;
    for (size_t i = records.Size(); i-- > 0;) {
        const RefPtr<datacenter::CandleChartData> record = records.At(i);
        IndicatorBar bar;
        int32_t year = 0, month = 0;
        if (!record || !FillDayBar(bar, *record, year, month, recordVolume))
            continue;
        if (!months) {
            MarkMonthBreak(bar, year, month, previousYear, previousMonth);
        } else {
            // The previous year starts at 0, so the first month bar carries its year, where a
            // first day or week bar carries its month. The previous month is not kept here because
            // this branch never reads it.
            if (year != previousYear)
                bar.axisLabel = bar.date.substr(0, 4);
            previousYear = year;
        }
        FillPeriodFigures(bar, *record);
        if (finish)
            finish(bar, year, month);
        bars.push_back(std::move(bar));
    }
}

std::string DateKeyOf(const std::string& date) {
    if (date.size() < 10)
        return {};
    // Takes the digits by place: "2024/03/15 09:00" becomes "20240315". The separators are skipped
    // without being checked.
    return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
}

// Looks for the two ends independently, so an end day that stands before the start day gives a
// last below first, and either can be -1 alone.
DaySpan FindDaySpan(const std::vector<IndicatorBar>& bars, std::string (*dayOf)(const IndicatorBar& bar),
                    const std::string& startKey, const std::string& endKey) {
    DaySpan span;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bars.size(), INT32_MAX));
    for (int32_t i = 0; i < count; ++i) {
        const std::string day = dayOf(bars[static_cast<size_t>(i)]);
        if (span.first < 0 && day == startKey)
            span.first = i;
        // Overwrites on each match and the loop runs to the end: for days A, B, B, C with both
        // keys B, first is 1 and last is 2.
        if (day == endKey)
            span.last = i;
    }
    return span;
}

// Bars of 9 to 11 and 10 to 12 give a low of 9 and a high of 12.
SeriesRange SeriesHighLow(const std::vector<IndicatorBar>& bars) {
    SeriesRange range;
    for (const IndicatorBar& bar : bars) {
        range.high = std::max(range.high, bar.high);
        range.low = std::min(range.low, bar.low);
    }
    return range;
}
