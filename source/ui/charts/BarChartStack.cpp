// The window of bars the K-line and day-bar charts scroll and zoom, its scales, the slot under the crosshair
// and the stack that keeps one window and one cursor for all its panes.
#include "ui/charts/BarChartStack.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "globalfunc/ChartAxis.h"

namespace charts {

namespace {

// Only the zoom applies this floor; Place, PlaceBarWindow and ShowRange can leave a smaller
// window.
constexpr int32_t kFewestZoomedDays = 10;

}  // namespace

float BarWidthOf(int32_t paneWidth, int32_t visibleCount) {
    // A count of 0 divides by 1, so an emptied window has one bar as wide as the pane.
    return static_cast<float>(paneWidth) / static_cast<float>(std::max(1, visibleCount));
}

void PlaceBarWindow(int32_t bars, int32_t wanted, bool held, int32_t paneWidth, VCScrollBar* scrollBar,
                    int32_t& visibleCount, float& barWidth) {
    visibleCount = std::min(wanted, bars);
    barWidth = BarWidthOf(paneWidth, visibleCount);
    if (!scrollBar)
        return;
    scrollBar->max = std::max(0, bars - visibleCount);
    // With 100 bars and 60 shown the maximum is 40: a held position of 25 stays, a held 45 moves
    // to 40.
    if (!held || scrollBar->position > scrollBar->max)
        scrollBar->position = scrollBar->max;
}

DayWindow ZoomDayWindow(int32_t days, int32_t oldCount, int32_t oldPosition, float delta,
                        ShortSeries shortSeries) {
    DayWindow window;
    if (days <= 0)
        return window;
    // The fraction is dropped toward zero: 60 shown less 2.5 is 57. A delta that isn't finite
    // keeps the old count. The clamp runs in double because converting an out-of-range value to
    // int32_t is undefined.
    const double wanted = std::isfinite(delta) ? std::trunc(static_cast<double>(oldCount) - delta) : oldCount;
    int32_t shown = static_cast<int32_t>(std::clamp(wanted, 0.0, static_cast<double>(days)));
    // With 6 days, 6 shown and kZoomInKeepsTenSlots, a delta of 1 wants 5, within the days, and
    // gets 10 slots; a delta of -1 wants 7, beyond them, and gets 6.
    if (shown < kFewestZoomedDays)
        shown = shortSeries == ShortSeries::kZoomInKeepsTenSlots && wanted <= days
                    ? kFewestZoomedDays
                    : std::min(kFewestZoomedDays, days);
    window.visibleCount = shown;
    // Ten slots over 6 days would make this -4, hence the floor of 0, which the clamp below also
    // needs as a valid upper bound.
    window.maximum = std::max(0, days - shown);
    // Position plus count is the window's right end: position 40 with 60 shown becomes 50 with 50
    // shown, both ending at 100. At the series' start the end gives way instead: position 5 going
    // from 60 to 80 shown would be -15 and becomes 0.
    window.position = static_cast<int32_t>(
        std::clamp(int64_t{oldPosition} + oldCount - shown, int64_t{0}, int64_t{window.maximum}));
    return window;
}

void ZoomBarWindow(int32_t bars, float wheelDays, int32_t paneWidth, VCScrollBar& scrollBar,
                   int32_t& visibleCount, float& barWidth, ShortSeries shortSeries) {
    if (bars <= 0)
        return;
    // Worked out from the old count and position, so it must come before either is overwritten.
    const DayWindow window = ZoomDayWindow(bars, visibleCount, scrollBar.position, wheelDays, shortSeries);
    visibleCount = window.visibleCount;
    barWidth = BarWidthOf(paneWidth, visibleCount);
    scrollBar.max = window.maximum;
    scrollBar.position = window.position;
}
bool HeldAfterScroll(const VCScrollBar& scrollBar) {
    // A series that fits whole has position and maximum both 0 and so is not held.
    return scrollBar.position < scrollBar.max;
}

AxisSpan NiceSpanAround(float max, float min) {
    const float span = NiceAxisStep(max - min);
    const float middle = (max + min) / 2.0f;
    return {middle + span / 2.0f, middle - span / 2.0f};
}

int64_t VolumeAxisTop(int64_t largest) {
    const int64_t unit = largest < 1000 ? 100 : 1000;
    // The added unit keeps the top above the largest volume even on a round number: 300 gives 400,
    // 950 gives 1000, 1000 gives 2000, and none gives 100. Halving the upper bound leaves room for
    // that unit without overflow.
    return (std::clamp<int64_t>(largest, 0, INT64_MAX / 2) / unit + 1) * unit;
}

int32_t VolumeAxisTopWithin(int64_t largest, int32_t ceiling) {
    // The ceiling is applied in 64 bits, before the narrowing. It wins over the volume, so the top
    // can lie below the largest one.
    return static_cast<int32_t>(std::min<int64_t>(VolumeAxisTop(largest), ceiling));
}

std::optional<int32_t> SlotAt(float x, float barWidth, int32_t visibleCount, int32_t first) {
    const float half = barWidth / 2.0f;
    for (int32_t slot = 0; slot < visibleCount; ++slot) {
        const float centre = (static_cast<float>(slot) + 0.5f) * barWidth;
        // Both comparisons are strict, so an edge matches neither bar and is settled by the next
        // slot. With three bars 10 wide, x = 10 falls through slots 0 and 1, lies left of slot 2
        // and returns 1.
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

namespace charts {

int32_t BarChartStack::FirstBar() const {
    // Read from the scroll bar at each call, so moving the bar shifts what every slot stands for
    // without another call here.
    return scrollBar_ ? std::max(0, scrollBar_->position) : 0;
}

void BarChartStack::SetWindow(int32_t visibleCount, float barWidth) {
    visibleCount_ = visibleCount;
    barWidth_ = barWidth;
}

void BarChartStack::FitWidth(int32_t paneWidth) {
    barWidth_ = charts::BarWidthOf(paneWidth, visibleCount_);
}

void BarChartStack::Place(int32_t bars, int32_t defaultCount, int32_t paneWidth, VCScrollBar* guide) {
    // Never an empty window: a count left at 0 takes the default again.
    if (visibleCount_ < 1)
        visibleCount_ = defaultCount;
    // A short series lowers the count for later calls too: a default of 60 over 40 bars leaves 40,
    // and a later Place over 200 bars still shows 40. No bars leave 0, which takes the default
    // next time.
    visibleCount_ = std::min(visibleCount_, bars);
    barWidth_ = charts::BarWidthOf(paneWidth, visibleCount_);
    if (scrollBar_) {
        scrollBar_->max = std::max(bars - visibleCount_, 0);
        // The maximum is set first because the clamp uses it as its upper bound.
        scrollBar_->position = held_ ? std::clamp(scrollBar_->position, 0, scrollBar_->max) : scrollBar_->max;
    }
    FitGuide(guide, bars);
}

void BarChartStack::FitGuide(VCScrollBar* guide, int32_t bars) const {
    if (!guide)
        return;
    guide->max = std::max(0, bars - visibleCount_);
    guide->position = guide->max;
    // With a guide 500 wide, 60 of 200 bars give a drag bar of 150. The product is taken in 64
    // bits before the division.
    if (guide->dragBar)
        guide->dragBar->width =
            static_cast<int32_t>(static_cast<int64_t>(guide->width) * visibleCount_ / bars);
}

void BarChartStack::ShowRange(int32_t first, int32_t last, int32_t bars, int32_t paneWidth) {
    // Both ends count: bars 20 to 49 make 30 slots.
    visibleCount_ = last - first + 1;
    barWidth_ = charts::BarWidthOf(paneWidth, visibleCount_);
    if (scrollBar_) {
        scrollBar_->max = std::max(0, bars - visibleCount_);
        scrollBar_->position = std::min(first, scrollBar_->max);
    }
    // Held even when the range ends at the newest bar, where FollowScrollBar would let go.
    held_ = true;
}

bool BarChartStack::Zoom(int32_t bars, float notches, int32_t paneWidth, ShortSeries shortSeries) {
    // The window's position lives in the scroll bar, so without one there is nothing to zoom
    // around; the held state is then left alone.
    if (bars <= 0 || !scrollBar_)
        return false;
    charts::ZoomBarWindow(bars, notches, paneWidth, *scrollBar_, visibleCount_, barWidth_, shortSeries);
    held_ = true;
    return true;
}

void BarChartStack::FollowScrollBar() {
    held_ = scrollBar_ && charts::HeldAfterScroll(*scrollBar_);
}

bool BarChartStack::SlotOnPane(int32_t slot, float paneWidth, float slack) const {
    const float centre = SlotCentre(slot);
    // Touching counts as on the pane: with bars 10 wide and a pane of 100, slot 10 starts exactly
    // at 100 and passes.
    return !(centre + barWidth_ / 2.0f < 0.0f || centre - barWidth_ / 2.0f > paneWidth + slack);
}

std::optional<int32_t> BarChartStack::PointedSlot(float x, float paneWidth) const {
    const float w = barWidth_;
    for (int32_t slot = 0; slot < visibleCount_; ++slot) {
        const float centre = SlotCentre(slot);
        const float left = centre - w / 2.0f, right = centre + w / 2.0f;
        // Skipped before x is tested, so a point beyond the pane finds nothing: with 20 bars 10
        // wide on a pane of 95, x = 125 gives none, where WindowSlotAt gives 12.
        if (right < 0.0f || left > paneWidth)
            continue;
        if (left < x && x < right)
            return slot;
        // In the gap left of a slot: the bar before it, or the first slot at the series' start.
        if (x < left)
            return BarAt(slot) >= 1 ? std::max(0, slot - 1) : 0;
    }
    return std::nullopt;
}

void BarChartStack::SetCursor(bool on, int32_t slot) {
    cursorOn_ = on;
    cursorSlot_ = slot;
}

bool BarChartStack::KeepCursorWithin(int64_t bars) {
    // A slot of -1 is reported as no bar, but CursorOn keeps its value.
    if (cursorSlot_ < 0)
        return false;
    const int64_t at = BarAt(cursorSlot_);
    // The cursor keeps its slot, not its bar: after a scroll it names another bar, and after a
    // zoom to 50 slots, slot 55 is dropped even if its bar still exists.
    if (cursorSlot_ < visibleCount_ && at >= 0 && at < bars)
        return true;
    DropCursor();
    return false;
}

bool BarChartStack::ClickPlacesCursor() {
    if (!cursorOn_)
        return true;
    DropCursor();
    // This moves nothing by itself; the next Place takes the scroll bar to the newest bars.
    held_ = false;
    return false;
}

PaneFrame BarChartStack::FrameOver(const VisualComponent& panel, float chartWidth, double valueTop,
                                   double valueBottom, float dateWidth) const {
    return FrameAt(static_cast<float>(panel.left), static_cast<float>(panel.top),
                   static_cast<float>(panel.width), static_cast<float>(panel.height), chartWidth, valueTop,
                   valueBottom, dateWidth);
}

PaneFrame BarChartStack::FrameAt(float left, float top, float width, float height, float chartWidth,
                                 double valueTop, double valueBottom, float dateWidth) const {
    // The frame takes the window as it stands at this call, so build it after any scroll, zoom or
    // resize. The bar width is the stored one, not derived from chartWidth; FitWidth must have run
    // first.
    PaneFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.firstBar = FirstBar();
    frame.visibleCount = visibleCount_;
    frame.barWidth = barWidth_;
    frame.dateWidth = dateWidth;
    frame.chartWidth = chartWidth;
    frame.valueTop = valueTop;
    frame.valueBottom = valueBottom;
    return frame;
}

int32_t BarChartStack::ShownBar(int32_t slot, size_t bars) const {
    if (slot < 0)
        return -1;
    const int64_t index = BarAt(slot);
    // The size is made signed for the comparison, so a negative index can't turn into a huge
    // unsigned one.
    return index >= 0 && index < static_cast<int64_t>(bars) ? static_cast<int32_t>(index) : -1;
}

std::optional<int32_t> BarChartStack::PickedSlot(float x, float paneWidth, size_t bars) const {
    if (barWidth_ <= 0.0f)
        return std::nullopt;
    const float half = barWidth_ / 2.0f;
    for (int32_t slot = 0; slot < visibleCount_; ++slot) {
        const int32_t bar = ShownBar(slot, bars);
        // Bar numbers rise with the slots, so once one is past the series the rest are too.
        if (bar < 0)
            break;
        const float centre = SlotCentre(slot);
        if (centre + half < 0.0f || centre - half > paneWidth)
            continue;
        if (x > centre - half && x < centre + half)
            return slot;
        // The equality gives an edge to the bar on its left, the opposite of SlotAt: with bars 10
        // wide, x = 20 reaches slot 2 and returns 1.
        if (x <= centre - half) {
            // Tested before the slot, since bar 0 stands at slot 0 and would otherwise return
            // none.
            if (bar == 0)
                return 0;
            if (slot == 0)
                return std::nullopt;
            return slot - 1;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------------
// The column of panes

PaneRow PaneRow::Share(VisualComponent* pane, int32_t numerator, int32_t denominator, int32_t minHeight) {
    PaneRow row;
    row.kind = Kind::kSharedPane;
    row.control = pane;
    row.numerator = numerator;
    // Keeps the division in PlacePaneRows from meeting a zero.
    row.denominator = std::max(denominator, 1);
    row.minHeight = minHeight;
    return row;
}

PaneRow PaneRow::Fixed(VisualComponent* pane, std::optional<int32_t> height) {
    PaneRow row;
    row.kind = Kind::kFixedPane;
    row.control = pane;
    // A given height wins, even 0; with neither a height nor a pane the row takes no room.
    row.height = height ? *height : pane ? pane->height : 0;
    return row;
}

PaneRow PaneRow::Control(VisualComponent* control, std::optional<int32_t> height) {
    PaneRow row = Fixed(control, height);
    row.kind = Kind::kControl;
    return row;
}

PaneRow PaneRow::Blank(int32_t pixels) {
    PaneRow row;
    row.height = pixels;
    return row;
}

void PlacePaneRows(std::span<PaneRow> rows, int32_t top, int32_t height, int32_t minRoom) {
    int64_t room = height;
    for (const PaneRow& row : rows)
        if (row.kind != PaneRow::Kind::kSharedPane)
            room -= row.height;
    // In a column of 600 with one 20-pixel separator the room is 580, and shares of 2/3 and 1/3
    // get 386 and 193; the pixel lost to rounding stays at the bottom. A raised room or a pane's
    // minimum height can push rows past the column's end.
    room = std::max(room, int64_t{minRoom});
    int64_t y = top;
    for (PaneRow& row : rows) {
        if (row.kind == PaneRow::Kind::kSharedPane)
            row.height = static_cast<int32_t>(
                std::max(row.numerator * room / row.denominator, int64_t{row.minHeight}));
        row.top = static_cast<int32_t>(y);
        y += row.height;
    }
}

void BarChartStack::LayOutPanes(std::vector<PaneRow> rows, int32_t top, int32_t height, int32_t minRoom) {
    // Stored before placing, so PaneRows returns the computed tops and heights.
    paneRows_ = std::move(rows);
    PlacePaneRows(paneRows_, top, height, minRoom);
    for (const PaneRow& row : paneRows_) {
        if (!row.control)
            continue;
        row.control->top = row.top;
        // A fixed row's height only reserves room; its control keeps the height it has.
        if (row.kind == PaneRow::Kind::kSharedPane)
            row.control->height = row.height;
    }
}

}  // namespace charts
