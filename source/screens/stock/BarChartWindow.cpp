// The window of bars the induction charts scroll and zoom, its scales and the slot under the crosshair.
#include "screens/stock/BarChartWindow.h"

#include <algorithm>

#include "controls/VCScrollBar.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"

namespace charts {

// Does the arithmetic of a scrolled window of bars: how many show, how wide each is, where the
// scroll bar stands and which slot lies under a point. The scroll bar's position is the window's
// first bar, so placing and zooming set count, width and scroll bar together. HeldAfterScroll
// tells whether the next PlaceBarWindow should leave the position alone, and ClickPlacesCrosshair
// ends that hold. All state belongs to the callers.
float BarWidthOf(int32_t paneWidth, int32_t visibleCount) {
    return static_cast<float>(paneWidth) / static_cast<float>(std::max(1, visibleCount));
}

void PlaceBarWindow(int32_t bars, int32_t wanted, bool held, int32_t paneWidth, VCScrollBar* scrollBar,
                    int32_t& visibleCount, float& barWidth) {
    visibleCount = std::min(wanted, bars);
    barWidth = BarWidthOf(paneWidth, visibleCount);
    if (!scrollBar)
        return;
    scrollBar->max = std::max(0, bars - visibleCount);
    // With 200 bars and 60 wanted the maximum is 140: a held position of 90 stays, one of 150
    // moves to 140.
    if (!held || scrollBar->position > scrollBar->max)
        scrollBar->position = scrollBar->max;
}

void ZoomBarWindow(int32_t bars, float wheelDays, int32_t paneWidth, VCScrollBar& scrollBar,
                   int32_t& visibleCount, float& barWidth) {
    if (bars <= 0)
        return;
    const DayWindow window = ZoomDayWindow(bars, visibleCount, scrollBar.position, wheelDays);
    visibleCount = window.visibleCount;
    barWidth = BarWidthOf(paneWidth, visibleCount);
    scrollBar.max = window.maximum;
    scrollBar.position = window.position;
}

bool HeldAfterScroll(const VCScrollBar& scrollBar) {
    return scrollBar.position < scrollBar.max;
}

AxisSpan NiceSpanAround(float max, float min) {
    const float span = NiceAxisStep(max - min);
    const float middle = (max + min) / 2.0f;
    return {middle + span / 2.0f, middle - span / 2.0f};
}

int64_t VolumeAxisTop(int64_t largest) {
    const int64_t unit = largest < 1000 ? 100 : 1000;
    // The division drops the remainder before one is added, so the top lies above even an exact
    // multiple: 950 gives 1000, 3000 gives 4000. The clamp leaves room for the added unit.
    return (std::clamp<int64_t>(largest, 0, INT64_MAX / 2) / unit + 1) * unit;
}

int32_t VolumeAxisTopWithin(int64_t largest, int32_t ceiling) {
    return static_cast<int32_t>(std::min<int64_t>(VolumeAxisTop(largest), ceiling));
}

std::optional<int32_t> SlotAt(float x, float barWidth, int32_t visibleCount, int32_t first) {
    const float half = barWidth / 2.0f;
    for (int32_t slot = 0; slot < visibleCount; ++slot) {
        const float centre = (static_cast<float>(slot) + 0.5f) * barWidth;
        // Both bounds are excluded, so an edge is settled by a later slot: with five bars 10 wide,
        // x = 20 fails slots 1 and 2, and slot 3, starting at 30, answers 2.
        if (centre - half < x && x < centre + half)
            return slot;
        // Left of this slot's bar: the bar before it, or the first one when the window starts the series.
        if (x < centre - half)
            return int64_t{first} + slot > 0 ? slot - 1 : 0;
    }
    return std::nullopt;
}

bool ClickPlacesCrosshair(bool& crosshairOn, bool& windowHeld) {
    if (!crosshairOn)
        return true;
    crosshairOn = false;
    windowHeld = false;
    return false;
}

}  // namespace charts
