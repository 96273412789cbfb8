// The analysis panels' day cursor: its cross point and the shared parts of its drawing.
#include "screens/stock/DayCursor.h"

#include <algorithm>

#include "controls/VCLabel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/ChartKit.h"

namespace kit {

// Turns slots and prices into chart positions, guards the start of a pane's painting and draws the
// cursor's date. In MarkDay, slot 2 of bars 10 wide gives x 25, and a close of 105 on an axis from
// 110 down to 100 over 200 pixels gives y 100.
void DayCursor::MarkDay(float barWidth, float close, float top, float bottom, int32_t height) {
    x = charts::Whole((static_cast<double>(slot) + 0.5) * barWidth);
    const double range = static_cast<double>(top) - bottom;
    y = range > 0.0 ? charts::Whole((top - close) * height / range) : 0;
}

int64_t DayInWindow(int32_t slot, int32_t first, int32_t visibleCount, size_t days) {
    // Added in 64 bits, so a large first day plus the slot cannot overflow.
    const int64_t index = int64_t{first} + slot;
    if (slot < 0 || slot >= visibleCount || index < 0 || index >= static_cast<int64_t>(days))
        return -1;
    return index;
}

bool BeginDayPanePaint(const CustomUI& panel, const VisualComponent* sender, VisualComponent* pane,
                       bool hasDays, VCLabel* noData) {
    if (!panel.ControlsComplete() || sender != pane)
        return false;
    pane->canvas.SetClip(nullptr);
    if (!hasDays) {
        DrawOver(noData, pane);
        return false;
    }
    return true;
}

void DrawDayCursorDate(const VisualComponent& chart, int32_t cursorX, VisualComponent* datePanel,
                       VisualComponent* dateLabel) {
    // The upper bound is held at chart.left or more because std::clamp needs ordered bounds, which
    // a box wider than the chart would otherwise reverse.
    const int32_t left = std::clamp(chart.left + cursorX - datePanel->width / 2, chart.left,
                                    std::max(chart.left, chart.left + chart.width - datePanel->width));
    charts::DrawAt(datePanel, left, chart.top + chart.height);
    // Reads the box's top, so the box must be placed first.
    charts::DrawAt(dateLabel, left, datePanel->top + datePanel->height - dateLabel->height);
}

}  // namespace kit
