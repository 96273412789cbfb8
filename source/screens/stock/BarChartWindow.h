// What the day-bar charts that show a scrolled window of their bars (the stock, Tarvik and Drexo induction
// panels) do alike: the window placed over the bars read and zoomed by the wheel, the bars of the window that
// lie on the pane, the slots of the window's highest and lowest bar, the price span around the window's
// prices, the volume axis's top and the slot under the crosshair. What the charts draw in the window is
// their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class VCScrollBar;

namespace charts {

// ---- The window ----

// The width of one of `visibleCount` bars (one at least) over a pane `paneWidth` wide.
float BarWidthOf(int32_t paneWidth, int32_t visibleCount);

// The window over `bars` freshly read bars: `wanted` of them at most, the scroll bar's maximum at the newest
// and its position there, unless the user holds the window (`held`) where it still fits. Without a scroll
// bar only the count and the width are set.
void PlaceBarWindow(int32_t bars, int32_t wanted, bool held, int32_t paneWidth, VCScrollBar* scrollBar,
                    int32_t& visibleCount, float& barWidth);

// The wheel's zoom of the window over `bars` bars by `wheelDays` (ZoomDayWindow: at least 10 bars, the bars
// right of the window kept): the scroll bar's maximum and position, the count and the width of a bar. Nothing
// without bars.
void ZoomBarWindow(int32_t bars, float wheelDays, int32_t paneWidth, VCScrollBar& scrollBar,
                   int32_t& visibleCount, float& barWidth);

// Whether a move of the scroll bar leaves the window held: anywhere short of the newest bars.
bool HeldAfterScroll(const VCScrollBar& scrollBar);

// Each bar of the window that lies on a pane `paneWidth` wide: take(slot, index) for the window's slots
// 0 to visibleCount - 1 at bar first + slot, passing over slots beyond the bars and slots wholly off the
// pane.
template <class Take>
void ForEachShownBar(size_t bars, int32_t first, int32_t visibleCount, float barWidth, float paneWidth,
                     Take&& take) {
    const float half = barWidth / 2.0f;
    for (int32_t slot = 0; slot < visibleCount; ++slot) {
        const int64_t index = int64_t{first} + slot;
        if (index < 0 || index >= static_cast<int64_t>(bars))
            continue;
        const float centre = (static_cast<float>(slot) + 0.5f) * barWidth;
        if (centre + half < 0.0f || centre - half > paneWidth)
            continue;
        take(slot, static_cast<size_t>(index));
    }
}

// The slots of the highest high and the lowest low taken, the first of equal ones; a window whose highs
// stay at or below 0 (or lows at or above 999999) keeps the slot it started with.
struct ExtremeSlots {
    float highest = 0.0f;
    float lowest = 999999.0f;
    int32_t highSlot = 0;
    int32_t lowSlot = 0;

    void Take(int32_t slot, float high, float low) {
        if (high > highest) {
            highest = high;
            highSlot = slot;
        }
        if (low < lowest) {
            lowest = low;
            lowSlot = slot;
        }
    }
};

// ---- Scales ----

// A value axis of a nice span (NiceAxisStep) centred on the middle of `max` and `min`.
struct AxisSpan {
    float top = 0.0f;
    float bottom = 0.0f;
};
AxisSpan NiceSpanAround(float max, float min);

// The volume axis's top: one unit above the largest volume (a negative one reads as none), the unit 100 lots
// below a thousand, else 1000.
int64_t VolumeAxisTop(int64_t largest);

// The same top held at `ceiling` at most, for the charts whose axis and labels are int32_t.
int32_t VolumeAxisTopWithin(int64_t largest, int32_t ceiling = INT32_MAX);

// ---- The crosshair ----

// The window's slot under `x`: the one whose bar lies under it (an edge between two bars is the right one's);
// left of the window, the slot before the first: -1, the bar just left of a scrolled window, or 0 for a
// window that starts the series; none right of every slot or without slots.
std::optional<int32_t> SlotAt(float x, float barWidth, int32_t visibleCount, int32_t first);

// A double click on the chart: with the crosshair on, it goes off and the window follows the newest bars
// again (false: the caller shows the newest bar); with it off, true: the caller places it at the click.
bool ClickPlacesCrosshair(bool& crosshairOn, bool& windowHeld);

}  // namespace charts
