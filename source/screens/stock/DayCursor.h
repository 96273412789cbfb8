// The day cursor of the analysis panels that chart one window of days: where the pointer put it, whether it
// shows, the slot of its day and its cross point, with the pieces of its drawing the panels share.
#pragma once

#include <cstddef>
#include <cstdint>

class CustomUI;
class VCLabel;
class VisualComponent;

namespace kit {

struct DayCursor {
    int32_t pointX = 0;  // the pointer where the cursor was last placed or moved, on the chart
    int32_t pointY = 0;
    bool shown = false;
    int32_t slot = 0;  // the window slot of its day, checked against the days wherever it is read
    int32_t x = 0;     // the cross point from the chart's top left
    int32_t y = 0;

    // Takes the pointer at (px, py) for the caller to find the day under it.
    void PlaceAt(int32_t px, int32_t py) {
        pointX = px;
        pointY = py;
    }
    // A shown cursor follows the pointer (true: find the day under it again); a hidden one stays hidden.
    bool Follow(int32_t px, int32_t py) {
        if (!shown)
            return false;
        PlaceAt(px, py);
        return true;
    }
    // The cross point on the day in `slot` of bars `barWidth` wide, at its close on a price axis from `top`
    // down to `bottom` over `height` pixels; y is 0 on an axis of no span.
    void MarkDay(float barWidth, float close, float top, float bottom, int32_t height);
};

// The index of the day in `slot` of a window of `visibleCount` slots from day `first` over `days` days; -1
// for a slot outside the window or past the days.
int64_t DayInWindow(int32_t slot, int32_t first, int32_t visibleCount, size_t days);

// Whether a day chart's painter goes on: the sender is the panel's `pane` and the panel's controls are all
// bound. The pane then draws unclipped, since its labels reach past it; without days it shows `noData` over
// itself and its painter stops.
bool BeginDayPanePaint(const CustomUI& panel, const VisualComponent* sender, VisualComponent* pane,
                       bool hasDays, VCLabel* noData);

// The cursor's date box under `chart`, centred on the cursor's x but kept within the chart's width, with its
// label on the box's bottom edge. Both stay where they were drawn.
void DrawDayCursorDate(const VisualComponent& chart, int32_t cursorX, VisualComponent* datePanel,
                       VisualComponent* dateLabel);

}  // namespace kit
