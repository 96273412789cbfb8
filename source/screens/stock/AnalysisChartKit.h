// What the day-chart analysis panels share: request countdowns, the lists held for a stock, the live match of
// today, month and year marks of a day axis, the wheel's window arithmetic and the painters' small helpers
// (candle colours, rectangles as triangles, whole pixels, borrowed labels drawn in place).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "ui/ChartDraw.h"

class VisualComponent;
struct UIMessage;

namespace chartkit {

// ---- Requests and replies ----

// A reply message's status (p1 as a 32-bit number).
int32_t Status(const UIMessage& message);

// Runs a countdown down by `dt`; true in the frame it runs out. A countdown at 0 or below is idle.
bool RunsOut(float& countdown, float dt);

// The records a list holds for the stock: none while it is named with another one. An unnamed list belongs
// to whichever stock asked last, which the frame's clearing on a stock change makes the shown one.
template <class T>
size_t HeldFor(const GuardedList<T>& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    if (!list.name.empty() && list.name != stockNo)
        return 0;
    return list.Size();
}

// ---- Days ----

// The decimal number in `length` characters of the text from `at`; 0 when they do not start with one.
int32_t IntAt(const std::string& text, size_t at, size_t length);

// The day axis's mark of a "yyyymmdd" date: its month digits at a change of month, its year at a change of
// year after the first day, else empty. Updates the previous year and month.
std::string MonthBreakLabel(const std::string& date, int32_t year, int32_t month, int32_t& previousYear,
                            int32_t& previousMonth);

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

// ---- The window of days ----

struct DayWindow {
    int32_t visibleCount = 0;
    int32_t position = 0;  // the first visible day
    int32_t maximum = 0;   // the scroll bar's maximum
};
// The wheel's new window over `days` days: `delta` (the wheel's p2 / 100) days fewer, at least 10 but never
// more than there are, keeping the days right of the window as they were.
DayWindow ZoomDayWindow(int32_t days, int32_t oldCount, int32_t oldPosition, float delta);

// ---- Painting ----

struct Rgba8 {
    uint8_t r, g, b, a;
};
inline constexpr Rgba8 kRise{225, 59, 59, 255};
inline constexpr Rgba8 kFall{49, 169, 49, 255};
inline constexpr Rgba8 kUnchanged{255, 255, 255, 255};
inline constexpr float kRiseColour[4] = {225 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f};
inline constexpr float kFallColour[4] = {49 / 255.0f, 169 / 255.0f, 49 / 255.0f, 1.0f};
inline constexpr float kWhiteColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Red for a rise, green for a fall, white for neither.
Rgba8 SignColour(double change);

// Two triangles of one colour: top-left, bottom-left, bottom-right, top-left, bottom-right, top-right.
void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom, Rgba8 c);

// A float pixel position as a whole one; far or non-finite values are pinned, never cast as they are.
int32_t Whole(double value);

// A borrowed control drawn where the painter puts it; it keeps that place, as the painters' next use expects.
void DrawAt(VisualComponent* control, int32_t left, int32_t top);

// The label drawn over the whole of `area`, then put back where it was.
void DrawOver(VisualComponent* label, const VisualComponent* area);

}  // namespace chartkit
