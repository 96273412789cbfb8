// The K-line charts' stack of panes over one window of bars: the window (its first bar is the scroll bar's
// position, its count, the width of a bar, whether the user holds it), the wheel's zoom, the cursor's slot
// and the frame each pane of the stack draws in. Beside it the window's arithmetic that the day-bar charts
// keep in their own fields: the bars of the window that lie on the pane, the extreme slots, the scales and
// the slot under the crosshair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/charts/PaneFrame.h"

class VCScrollBar;
class VisualComponent;

namespace charts {

// ---- The window ----

// The width of one of `visibleCount` bars (one at least) over a pane `paneWidth` wide.
float BarWidthOf(int32_t paneWidth, int32_t visibleCount);

// The window over `bars` freshly read bars: `wanted` of them at most, the scroll bar's maximum at the newest
// and its position there, unless the user holds the window (`held`) where it still fits. Without a scroll
// bar only the count and the width are set.
void PlaceBarWindow(int32_t bars, int32_t wanted, bool held, int32_t paneWidth, VCScrollBar* scrollBar,
                    int32_t& visibleCount, float& barWidth);

struct DayWindow {
    int32_t visibleCount = 0;
    int32_t position = 0;  // the first visible day
    int32_t maximum = 0;   // the scroll bar's maximum
};
// How a zoom treats a series shorter than the ten slots a window keeps at the least: the window stops at the
// bars there are, or (the Kama view) a zoom in keeps ten slots and leaves the rest empty while a zoom out
// still stops at the bars.
enum class ShortSeries : int8_t { kStopsAtBars, kZoomInKeepsTenSlots };

// The wheel's new window over `days` days: `delta` (the wheel's p2 / 100) days fewer, at least 10 but never
// more than there are (`shortSeries`), keeping the days right of the window as they were.
DayWindow ZoomDayWindow(int32_t days, int32_t oldCount, int32_t oldPosition, float delta,
                        ShortSeries shortSeries = ShortSeries::kStopsAtBars);

// The wheel's zoom of the window over `bars` bars by `wheelDays` (ZoomDayWindow: at least 10 bars, the bars
// right of the window kept): the scroll bar's maximum and position, the count and the width of a bar. Nothing
// without bars.
void ZoomBarWindow(int32_t bars, float wheelDays, int32_t paneWidth, VCScrollBar& scrollBar,
                   int32_t& visibleCount, float& barWidth,
                   ShortSeries shortSeries = ShortSeries::kStopsAtBars);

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

// ---- The column of panes ----

// One row of a K-line chart's column, top to bottom: a pane that takes a share of the room the other rows
// leave, a pane of its own height, a control between panes (a separator, a legend, a row of boxes) or blank
// pixels. The control of a row (none in a pure layout) is placed at the row's top.
struct PaneRow {
    enum class Kind : int8_t { kSharedPane, kFixedPane, kControl, kBlank };
    Kind kind = Kind::kBlank;
    VisualComponent* control = nullptr;
    int32_t height = 0;  // every row but a shared pane: the pixels it takes
    // A shared pane: numerator * room / denominator, then at least minHeight.
    int32_t numerator = 0;
    int32_t denominator = 1;
    int32_t minHeight = INT32_MIN;
    // Placed: the row's top (and a shared pane's height).
    int32_t top = 0;

    static PaneRow Share(VisualComponent* pane, int32_t numerator, int32_t denominator,
                         int32_t minHeight = INT32_MIN);
    // A pane that keeps its height (`pane`'s own when no height is given).
    static PaneRow Fixed(VisualComponent* pane, std::optional<int32_t> height = std::nullopt);
    // A control between panes, taking `height` pixels (its own height when none is given).
    static PaneRow Control(VisualComponent* control, std::optional<int32_t> height = std::nullopt);
    static PaneRow Blank(int32_t pixels);
};

// Places `rows` down from `top` in a column `height` high: the room is what the rows of fixed height leave
// (never less than `minRoom`), each shared pane takes its share of it. Controls are not touched.
void PlacePaneRows(std::span<PaneRow> rows, int32_t top, int32_t height, int32_t minRoom = INT32_MIN);

}  // namespace charts

namespace charts {

// One K-line chart's window of bars and its cursor, shared by the candle pane and the indicator panes stacked
// under it: every pane walks the same slots, each as wide as the candle pane's width divided by the count.
class BarChartStack {
public:
    BarChartStack(int32_t visibleCount, float barWidth) : visibleCount_(visibleCount), barWidth_(barWidth) {}

    // ---- The window ----
    // The scroll bar whose position is the window's first bar (never before the series' first); null leaves
    // the window at the series' start.
    void SetScrollBar(VCScrollBar* scrollBar) { scrollBar_ = scrollBar; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    int32_t FirstBar() const;
    int32_t VisibleCount() const { return visibleCount_; }
    float BarWidth() const { return barWidth_; }
    // Held: the user scrolled, zoomed or placed the cursor, so fresh bars leave the window where it is.
    bool Held() const { return held_; }
    void SetHeld(bool held) { held_ = held; }

    // The count and the width as they are (a new series' defaults, a test's window).
    void SetWindow(int32_t visibleCount, float barWidth);
    // The width of a bar again after the pane is resized, the count kept (one slot at least).
    void FitWidth(int32_t paneWidth);
    // The window over `bars` freshly read bars: the count (the default again when it was emptied, never more
    // than the bars) over `paneWidth`, the scroll bar's maximum at the newest, its position there unless held
    // (then kept within the new range). A `guide` beside the window is fitted over the series too (FitGuide).
    void Place(int32_t bars, int32_t defaultCount, int32_t paneWidth, VCScrollBar* guide = nullptr);
    // A guide's scroll bar over the whole series of `bars` bars (one at least) beside the window: its maximum
    // and position at the newest window, its drag bar the window's share of its width.
    void FitGuide(VCScrollBar* guide, int32_t bars) const;
    // The window from bar `first` to bar `last` of `bars` bars, held there.
    void ShowRange(int32_t first, int32_t last, int32_t bars, int32_t paneWidth);
    // The wheel's zoom by `notches` bars (ZoomDayWindow), held after; false without bars or a scroll bar.
    bool Zoom(int32_t bars, float notches, int32_t paneWidth,
              ShortSeries shortSeries = ShortSeries::kStopsAtBars);
    // The scroll bar moved: held short of the newest bars.
    void FollowScrollBar();

    // ---- Slots ----
    float SlotCentre(int32_t slot) const { return (static_cast<float>(slot) + 0.5f) * barWidth_; }
    // Whether slot `slot`'s bar lies at least in part on a pane `paneWidth` wide (`slack` more on the right).
    bool SlotOnPane(int32_t slot, float paneWidth, float slack = 0.0f) const;
    // The series index of slot `slot`.
    int64_t BarAt(int32_t slot) const { return int64_t{FirstBar()} + slot; }
    // The slot under `x` on a pane `paneWidth` wide, as charts::SlotAt but never before the window's first
    // slot and passing over slots wholly off the pane; none right of every slot.
    std::optional<int32_t> PointedSlot(float x, float paneWidth) const;
    // The slot under `x` as charts::SlotAt over every slot of the window, off the pane or not: left of the
    // window the slot before the first (-1) of a scrolled window. The day-bar charts pick their bar so.
    std::optional<int32_t> WindowSlotAt(float x) const {
        return charts::SlotAt(x, barWidth_, visibleCount_, FirstBar());
    }

    // ---- The cursor ----
    bool CursorOn() const { return cursorOn_; }
    // The cursor's window slot, -1 none.
    int32_t CursorSlot() const { return cursorSlot_; }
    void SetCursor(bool on, int32_t slot);
    void DropCursor() { SetCursor(false, -1); }
    // Drops a cursor slot outside the window or past a series of `bars` bars; true when it still names a bar.
    bool KeepCursorWithin(int64_t bars);
    // A double click: an active cursor goes off and the window follows the newest bars again (false); an
    // inactive one is for the caller to place at the click (true).
    bool ClickPlacesCursor();

    // ---- The panes ----
    // The frame of a pane over `panel`'s rectangle: this window's slots measured against `chartWidth` (the
    // candle pane's width), values from `valueTop` down to `valueBottom`, month marks `dateWidth` apart.
    PaneFrame FrameOver(const VisualComponent& panel, float chartWidth, double valueTop, double valueBottom,
                        float dateWidth = 0.0f) const;
    // The same over a rectangle given in window pixels.
    PaneFrame FrameAt(float left, float top, float width, float height, float chartWidth, double valueTop,
                      double valueBottom, float dateWidth = 0.0f) const;

    // ---- The window over a series ----
    // The series index of slot `slot` over `bars` bars, -1 for a slot before the series or past its end.
    int32_t ShownBar(int32_t slot, size_t bars) const;
    // Each bar of the window over `bars` bars that lies on a pane `paneWidth` wide (ForEachShownBar).
    template <class Take>
    void ForEachShown(size_t bars, float paneWidth, Take&& take) const {
        ForEachShownBar(bars, FirstBar(), visibleCount_, barWidth_, paneWidth, take);
    }
    // The slot a pointer at `x` picks on a pane `paneWidth` wide over `bars` bars, as the quote tiles pick:
    // the bar under it, the one before on a bar's left edge or in the gap left of it (the first at the
    // series' start); none left of a scrolled window's first bar, nor once the slots past the series begin.
    std::optional<int32_t> PickedSlot(float x, float paneWidth, size_t bars) const;

    // ---- The column of panes ----
    // The panes a screen chose and what stands between them, laid out down from `top` in a column `height`
    // high (PlacePaneRows): each pane's and control's top is set, a shared pane's height too; left and width
    // stay the screen's.
    void LayOutPanes(std::vector<PaneRow> rows, int32_t top, int32_t height, int32_t minRoom = INT32_MIN);
    // The rows as last laid out.
    const std::vector<PaneRow>& PaneRows() const { return paneRows_; }

private:
    std::vector<PaneRow> paneRows_;
    VCScrollBar* scrollBar_ = nullptr;
    int32_t visibleCount_ = 0;
    float barWidth_ = 0.0f;
    bool held_ = false;
    bool cursorOn_ = false;
    int32_t cursorSlot_ = -1;
};

}  // namespace charts
