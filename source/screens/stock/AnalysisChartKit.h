// What the day-chart analysis panels share: reply status, the lists held for a stock, the live match of
// today, month and year marks of a day axis and the wheel's window arithmetic. The painters' helpers that no
// stock owns are in ui/charts/ChartKit.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/GuardedList.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

struct UIMessage;
class VCLabel;
class VisualComponent;
namespace datacenter {
class CandleChartData;
}

namespace charts {

// ---- Requests and replies ----

// A reply message's status (p1 as a 32-bit number).
int32_t Status(const UIMessage& message);

// The records a list holds for the stock: none while it is named with another one. An unnamed list belongs
// to whichever stock asked last, which the frame's clearing on a stock change makes the shown one.
inline size_t HeldFor(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    if (!list.name.empty() && list.name != stockNo)
        return 0;
    return list.Size();
}

// Whether a reply filed the list under another stock than the one shown (a late answer for a stock left).
inline bool FiledForOther(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return !list.name.empty() && list.name != stockNo;
}

// ---- Days ----

// The decimal number in `length` characters of the text from `at`; 0 when they do not start with one.
int32_t IntAt(const std::string& text, size_t at, size_t length);

// The day axis's mark of a "yyyymmdd" date: its month digits at a change of month, its year at a change of
// year after the first day, else empty. Updates the previous year and month.
std::string MonthBreakLabel(const std::string& date, int32_t year, int32_t month, int32_t& previousYear,
                            int32_t& previousMonth);

// A K-line row's "yyyymmdd" date taken apart, with its mark on the day axis.
struct DayRowDate {
    int32_t year = 0, month = 0, day = 0;
    std::string axisLabel;
};
// Hands each of the K-line rows (the reply reader files them newest first) to `take` oldest first, with its
// date and its axis mark from the rows before it; a row with a date shorter than eight digits is skipped.
void ForEachDayRow(
    const GuardedList<datacenter::CandleChartData>& rows,
    const std::function<void(const datacenter::CandleChartData& row, const DayRowDate& date)>& take);

// ---- Calendar events ----

// The calendar event of kind `kind` as the K-line charts tag it: its name (the field of text 175 at the
// kind) and the tag button it takes (text 177's field, a number below `buttons`). False for a kind the texts
// or the `colours` colours of text 176 do not reach, or a button field that is not such a number.
bool FindCalendarEvent(int32_t kind, size_t colours, size_t buttons, std::string& name, size_t& button);

// The stock's newest match of today, as the live record gives it.
struct LiveMatch {
    float price = 0.0f;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t dayVolume = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// False without a live record of today holding a whole match time and finite prices (a pre-open match, an
// empty quote and an old one included). Without a day high and low the price stands for both.
bool ReadLiveMatch(const std::string& stockNo, LiveMatch& live);

// ---- The crosshair ----

// The crosshair's read-outs beside `chart`: the date box under it centred on `x` but kept within the
// chart's width, its label on the box's bottom, and the price box right of the chart centred on `y`, its
// label over it.
void DrawCrosshairReadouts(const VisualComponent& chart, float x, float y, VisualComponent* datePanel,
                           VisualComponent* dateLabel, VisualComponent* pricePanel,
                           VisualComponent* priceLabel);

// A price level dashed across `chart` from `left` at `y`; with a `box`, the box and `label` (reading `text`)
// at their own left edges, centred on the line.
void DrawPriceLevel(const VisualComponent& chart, float left, float y, const float colour[4], int32_t dashes,
                    VisualComponent* box, VCLabel* label, const std::string& text);

// The date axis at a bar centred on `x`: a month or year start (`axisLabel` not empty) a date label's width
// or more after the last one (`since`, grown by `barWidth` each bar) draws its grid line from `top` to
// `bottom` and its label centred under the chart at `labelTop`.
void DrawDateAxisMark(float& since, float barWidth, const std::string& axisLabel, float x, float top,
                      float bottom, int32_t labelTop, const float colour[4], VCLabel* dateLabel);

}  // namespace charts
