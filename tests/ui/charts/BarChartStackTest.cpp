// The window of bars the charts scroll and zoom: placing it over freshly read bars, the wheel's zoom, the
// bars that lie on the pane, the extreme slots, the scales, the slot under the crosshair, and the stack that
// keeps one window and one cursor for a K-line chart's panes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "ui/charts/BarChartStack.h"

namespace barchartstacktest {

// Freshly read bars: the window shows the newest ones unless the user holds it where it still fits.
TEST(BarChartStackTest, ThePlacedWindowFollowsTheNewestBarsUnlessHeld) {
    struct Case {
        int32_t bars, wanted;
        bool held;
        int32_t position;  // before
        int32_t visible, max, positionAfter;
    };
    const Case cases[] = {
        {200, 60, false, 10, 60, 140, 140},  // not held: to the newest
        {200, 60, true, 10, 60, 140, 10},    // held where it fits
        {100, 60, true, 90, 60, 40, 40},     // held past the new end: to the newest
        {30, 60, false, 0, 30, 0, 0},        // fewer bars than wanted: all of them
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = 1000;
        bar.position = c.position;
        int32_t visible = 0;
        float width = 0.0f;
        charts::PlaceBarWindow(c.bars, c.wanted, c.held, 600, &bar, visible, width);
        EXPECT_EQ(visible, c.visible) << c.bars << " bars";
        EXPECT_EQ(bar.max, c.max) << c.bars << " bars";
        EXPECT_EQ(bar.position, c.positionAfter) << c.bars << " bars";
        EXPECT_FLOAT_EQ(width, 600.0f / static_cast<float>(c.visible));
    }

    // Without a scroll bar the count and the width are still set.
    int32_t visible = 0;
    float width = -1.0f;
    charts::PlaceBarWindow(5, 60, false, 0, nullptr, visible, width);
    EXPECT_EQ(visible, 5);
    EXPECT_EQ(width, 0.0f);
}

// The wheel zooms around the newest bars of the window: the bars right of it stay right of it, never fewer
// than ten shown (all of a shorter series), never more than there are.
TEST(BarChartStackTest, TheWheelZoomKeepsTheBarsRightOfTheWindow) {
    struct Case {
        int32_t bars, visible, position;
        float days;
        int32_t visibleAfter, positionAfter;
    };
    const Case cases[] = {
        {100, 60, 20, 10.0f, 50, 30},    // in by ten: the right edge (bar 80) kept
        {100, 60, 20, -10.0f, 70, 10},   // out by ten
        {100, 12, 88, 5.0f, 10, 90},     // in past the fewest: ten
        {100, 60, 40, -200.0f, 100, 0},  // out past the series: all of it
        {6, 6, 0, 3.0f, 6, 0},           // a series shorter than ten: all of it
        {100, 60, 20, 1.5f, 58, 22},     // a part day counts whole days only
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = c.bars - c.visible;
        bar.position = c.position;
        int32_t visible = c.visible;
        float width = 0.0f;
        charts::ZoomBarWindow(c.bars, c.days, 800, bar, visible, width);
        EXPECT_EQ(visible, c.visibleAfter) << c.bars << " bars by " << c.days;
        EXPECT_EQ(bar.position, c.positionAfter) << c.bars << " bars by " << c.days;
        EXPECT_EQ(bar.max, c.bars - c.visibleAfter);
        EXPECT_FLOAT_EQ(width, 800.0f / static_cast<float>(c.visibleAfter));
        EXPECT_EQ(charts::HeldAfterScroll(bar), bar.position < bar.max);
    }

    // Without bars the window stays as it was.
    VCScrollBar bar;
    bar.position = 3;
    int32_t visible = 7;
    float width = 2.0f;
    charts::ZoomBarWindow(0, 5.0f, 800, bar, visible, width);
    EXPECT_EQ(visible, 7);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(bar.position, 3);
}

// The Kama view's zoom keeps ten slots when zooming in on a shorter series, and stops at the bars when
// zooming out; otherwise it is the stack's zoom.
TEST(BarChartStackTest, AZoomInKeepsTenSlotsOverAShortSeriesWhenAsked) {
    struct Case {
        const char* name;
        int32_t bars, visible, position;
        float delta;
        int32_t visibleAfter, positionAfter, maximumAfter;
    };
    const Case cases[] = {
        {"in by 3 at the right end", 500, 120, 380, 3.0f, 117, 383, 383},
        {"out by 3 at the right end", 500, 117, 383, -3.0f, 120, 380, 380},
        {"in by 3 scrolled back", 500, 120, 100, 3.0f, 117, 103, 383},
        {"in past ten stops at ten", 500, 12, 488, 3.0f, 10, 490, 490},
        {"six bars keep ten slots", 6, 6, 0, 3.0f, 10, 0, 0},
        {"six bars zoomed out again", 6, 10, 0, -3.0f, 6, 0, 0},
        {"out past every bar", 50, 40, 10, -20.0f, 50, 0, 0},
        {"a turn larger than the window", 500, 120, 380, 200.0f, 10, 490, 490},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const charts::DayWindow window = charts::ZoomDayWindow(c.bars, c.visible, c.position, c.delta,
                                                               charts::ShortSeries::kZoomInKeepsTenSlots);
        EXPECT_EQ(window.visibleCount, c.visibleAfter);
        EXPECT_EQ(window.position, c.positionAfter);
        EXPECT_EQ(window.maximum, c.maximumAfter);
    }
}

// Only bars that exist and lie (at least in part) on the pane are taken, each with its slot and index.
TEST(BarChartStackTest, OnlyBarsOnThePaneAndInTheSeriesAreTaken) {
    struct Case {
        size_t bars;
        int32_t first, visible;
        float barWidth, paneWidth;
        std::vector<std::pair<int32_t, size_t>> taken;
    };
    const Case cases[] = {
        {10, 2, 4, 10.0f, 40.0f, {{0, 2}, {1, 3}, {2, 4}, {3, 5}}},
        {5, 3, 4, 10.0f, 40.0f, {{0, 3}, {1, 4}}},           // past the newest bar
        {10, -2, 4, 10.0f, 40.0f, {{2, 0}, {3, 1}}},         // before the first bar
        {10, 0, 6, 10.0f, 25.0f, {{0, 0}, {1, 1}, {2, 2}}},  // slot 2 half on the pane, slot 3 off it
        {10, 0, 0, 10.0f, 40.0f, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, size_t>> taken;
        charts::ForEachShownBar(c.bars, c.first, c.visible, c.barWidth, c.paneWidth,
                                [&](int32_t slot, size_t index) { taken.emplace_back(slot, index); });
        EXPECT_EQ(taken, c.taken) << c.bars << " bars from " << c.first;
    }
}

// The first of equal extremes wins; a window that sets none keeps the slots the extremes started with.
TEST(BarChartStackTest, ExtremeSlotsTakeTheFirstOfEqualBarsAndKeepTheirStart) {
    charts::ExtremeSlots extremes;
    const float highs[] = {10.0f, 12.0f, 12.0f, 11.0f};
    const float lows[] = {9.0f, 8.0f, 7.0f, 7.0f};
    for (int32_t slot = 0; slot < 4; ++slot)
        extremes.Take(slot, highs[slot], lows[slot]);
    EXPECT_EQ(extremes.highSlot, 1);
    EXPECT_EQ(extremes.lowSlot, 2);

    charts::ExtremeSlots kept{0.0f, 999999.0f, 5, 6};
    kept.Take(0, 0.0f, 999999.0f);
    EXPECT_EQ(kept.highSlot, 5);
    EXPECT_EQ(kept.lowSlot, 6);
}

// The volume axis ends one unit above the largest volume: 100 lots below a thousand, 1000 from there; a
// negative volume reads as none, and the largest volumes neither overflow nor pass an int32_t axis's ceiling.
TEST(BarChartStackTest, TheVolumeAxisEndsOneUnitAboveTheLargestVolume) {
    const std::pair<int64_t, int64_t> cases[] = {{0, 100},
                                                 {99, 100},
                                                 {100, 200},
                                                 {950, 1000},
                                                 {999, 1000},
                                                 {1000, 2000},
                                                 {12345, 13000},
                                                 {-5, 100},
                                                 {-150000, 100},
                                                 {INT32_MAX, 2147484000},
                                                 {INT64_MAX, INT64_MAX / 2 / 1000 * 1000 + 1000}};
    for (const auto& [largest, top] : cases)
        EXPECT_EQ(charts::VolumeAxisTop(largest), top) << largest;

    const std::tuple<int64_t, int32_t, int32_t> held[] = {{123456, INT32_MAX, 124000},
                                                          {INT32_MAX, INT32_MAX, INT32_MAX},
                                                          {INT64_MAX, INT32_MAX, INT32_MAX},
                                                          {2147483000, 2147483000, 2147483000},
                                                          {-1, 2147483000, 100}};
    for (const auto& [largest, ceiling, top] : held)
        EXPECT_EQ(charts::VolumeAxisTopWithin(largest, ceiling), top) << largest;
}

// The price span is centred on the window's prices and covers them.
TEST(BarChartStackTest, ThePriceSpanIsCentredOnThePricesAndCoversThem) {
    const std::pair<float, float> cases[] = {{12.0f, 10.0f}, {105.5f, 98.2f}, {0.9f, 0.85f}, {50.0f, 50.0f}};
    for (const auto& [max, min] : cases) {
        const charts::AxisSpan span = charts::NiceSpanAround(max, min);
        EXPECT_FLOAT_EQ((span.top + span.bottom) / 2.0f, (max + min) / 2.0f) << max << " to " << min;
        EXPECT_GE(span.top, max) << max << " to " << min;
        EXPECT_LE(span.bottom, min) << max << " to " << min;
    }
}

// The crosshair's slot: the bar under the pointer; an edge between two bars belongs to the right one; left
// of the window the bar before its first, which for a scrolled window is the bar just left of it (-1) and for
// one that starts the series the first bar; right of every bar none.
TEST(BarChartStackTest, TheCrosshairFindsTheBarUnderThePointer) {
    struct Case {
        float x;
        int32_t first;
        std::optional<int32_t> slot;
    };
    const Case cases[] = {
        {25.0f, 0, 2},             // inside slot 2 (20 to 30)
        {20.0f, 0, 2},             // the edge between slots 1 and 2
        {0.0f, 5, 0},              // the window's left edge
        {-3.0f, 5, -1},            // left of a scrolled window
        {-3.0f, 0, 0},             // left of a window that starts the series
        {39.5f, 0, 3},             // the last slot
        {40.0f, 0, std::nullopt},  // right of every slot
        {55.0f, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::SlotAt(c.x, 10.0f, 4, c.first), c.slot) << "x " << c.x << " from " << c.first;
    EXPECT_EQ(charts::SlotAt(5.0f, 10.0f, 0, 0), std::nullopt);
}

// A double click turns an active crosshair off and lets the window follow the newest bars; an inactive one
// is left for the caller to place.
TEST(BarChartStackTest, ADoubleClickTurnsAnActiveCrosshairOff) {
    bool on = true, held = true;
    EXPECT_FALSE(charts::ClickPlacesCrosshair(on, held));
    EXPECT_FALSE(on);
    EXPECT_FALSE(held);

    held = true;
    EXPECT_TRUE(charts::ClickPlacesCrosshair(on, held));
    EXPECT_FALSE(on);
    EXPECT_TRUE(held);
}

// ---- The stack ----

// Fresh bars: the count emptied takes the default, never more than the bars; the scroll bar at the newest
// unless held, and a held position kept within the new range.
TEST(BarChartStackTest, FreshBarsPlaceTheWindowAtTheNewestUnlessHeld) {
    struct Case {
        int32_t count;  // before
        bool held;
        int32_t position;  // before
        int32_t bars;
        int32_t countAfter, max, positionAfter;
    };
    const Case cases[] = {
        {60, false, 10, 200, 60, 140, 140},  // to the newest
        {60, true, 10, 200, 60, 140, 10},    // held where it is
        {60, true, 180, 100, 60, 40, 40},    // held past the new end: at the end
        {60, true, -4, 100, 60, 40, 0},      // held before the start: at the start
        {0, false, 0, 200, 45, 155, 155},    // an emptied count: the default
        {60, false, 0, 30, 30, 0, 0},        // fewer bars than shown: all of them
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = 1000;
        bar.position = c.position;
        charts::BarChartStack stack(c.count, 1.0f);
        stack.SetScrollBar(&bar);
        stack.SetHeld(c.held);
        stack.Place(c.bars, 45, 600);
        EXPECT_EQ(stack.VisibleCount(), c.countAfter) << c.count << " of " << c.bars;
        EXPECT_FLOAT_EQ(stack.BarWidth(), 600.0f / static_cast<float>(c.countAfter));
        EXPECT_EQ(bar.max, c.max) << c.count << " of " << c.bars;
        EXPECT_EQ(stack.FirstBar(), c.positionAfter) << c.count << " of " << c.bars;
        EXPECT_EQ(stack.Held(), c.held);
    }
}

// A guide's scroll bar beside the window spans the whole series: at the newest window, its drag bar the
// window's share of its width, the whole of it when every bar shows. Placed with the window, it is fitted
// even when the stack has no scroll bar of its own.
TEST(BarChartStackTest, TheGuideSpansTheWholeSeriesAtTheNewestWindow) {
    struct Case {
        int32_t bars;
        int32_t max, dragWidth;
    };
    for (const Case& c : {Case{200, 140, 90}, Case{30, 0, 300}}) {
        VCScrollBar guide;
        VCDragBar drag(&guide);
        guide.width = 300;
        guide.position = 7;
        guide.dragBar = &drag;
        charts::BarChartStack stack(60, 1.0f);
        stack.Place(c.bars, 45, 600, &guide);
        EXPECT_EQ(guide.max, c.max) << c.bars;
        EXPECT_EQ(guide.position, c.max) << c.bars;
        EXPECT_EQ(drag.width, c.dragWidth) << c.bars;
        guide.dragBar = nullptr;
    }
    charts::BarChartStack(60, 1.0f).FitGuide(nullptr, 10);  // no guide: nothing to fit
}

// The wheel and a date range hold the window; the scroll bar moved back to the newest bars lets it follow
// them again. Without a scroll bar or bars the wheel leaves the window alone.
TEST(BarChartStackTest, ZoomAndRangeHoldTheWindowUntilScrolledBackToTheNewest) {
    VCScrollBar bar;
    charts::BarChartStack stack(60, 10.0f);
    EXPECT_FALSE(stack.Zoom(100, 10.0f, 600)) << "no scroll bar";
    EXPECT_EQ(stack.FirstBar(), 0);
    stack.SetScrollBar(&bar);
    stack.Place(100, 60, 600);
    EXPECT_FALSE(stack.Zoom(0, 10.0f, 600)) << "no bars";
    EXPECT_FALSE(stack.Held());

    ASSERT_TRUE(stack.Zoom(100, 10.0f, 600));
    EXPECT_EQ(stack.VisibleCount(), 50);
    EXPECT_EQ(stack.FirstBar(), 50) << "the newest bar stays the window's last";
    EXPECT_FLOAT_EQ(stack.BarWidth(), 12.0f);
    EXPECT_TRUE(stack.Held());

    bar.position = bar.max;
    stack.FollowScrollBar();
    EXPECT_FALSE(stack.Held());

    stack.ShowRange(20, 39, 100, 600);
    EXPECT_EQ(stack.VisibleCount(), 20);
    EXPECT_EQ(stack.FirstBar(), 20);
    EXPECT_EQ(bar.max, 80);
    EXPECT_FLOAT_EQ(stack.BarWidth(), 30.0f);
    EXPECT_TRUE(stack.Held());
    stack.ShowRange(95, 99, 100, 600);
    EXPECT_EQ(stack.FirstBar(), 95);
    stack.ShowRange(0, 99, 100, 600);
    EXPECT_EQ(stack.FirstBar(), 0) << "the whole series";

    stack.SetWindow(7, 3.0f);
    stack.FitWidth(70);
    EXPECT_FLOAT_EQ(stack.BarWidth(), 10.0f);
    stack.SetWindow(0, 3.0f);
    stack.FitWidth(70);
    EXPECT_FLOAT_EQ(stack.BarWidth(), 70.0f) << "an empty window measures one slot";
}

// The pointer's slot: the bar under it, the bar left of a gap, never before the window's first slot, none
// right of every slot; slots wholly off the pane are passed over. The window's slot (the day-bar charts'
// pick) takes every slot of the window, off the pane or not, and left of a scrolled window the one before.
TEST(BarChartStackTest, ThePointerPicksTheSlotUnderIt) {
    struct Case {
        float x;
        int32_t first;
        float paneWidth;
        std::optional<int32_t> slot;
        std::optional<int32_t> windowSlot;
    };
    const Case cases[] = {
        {25.0f, 0, 40.0f, 2, 2},                        // inside slot 2 (20 to 30)
        {20.0f, 0, 40.0f, 2, 2},                        // the edge between slots 1 and 2
        {-3.0f, 5, 40.0f, 0, -1},                       // left of a scrolled window
        {-3.0f, 0, 40.0f, 0, 0},                        // left of a window that starts the series
        {39.5f, 0, 40.0f, 3, 3},                        // the last slot
        {40.0f, 0, 40.0f, std::nullopt, std::nullopt},  // right of every slot
        {35.0f, 0, 25.0f, std::nullopt, 3},             // slot 3 lies off a narrower pane
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = 100;
        bar.position = c.first;
        charts::BarChartStack stack(4, 10.0f);
        stack.SetScrollBar(&bar);
        EXPECT_EQ(stack.PointedSlot(c.x, c.paneWidth), c.slot) << "x " << c.x << " from " << c.first;
        EXPECT_EQ(stack.WindowSlotAt(c.x), c.windowSlot) << "x " << c.x << " from " << c.first;
    }
    charts::BarChartStack empty(0, 10.0f);
    EXPECT_EQ(empty.PointedSlot(5.0f, 40.0f), std::nullopt);
    EXPECT_EQ(empty.WindowSlotAt(5.0f), std::nullopt);

    charts::BarChartStack stack(4, 10.0f);
    EXPECT_TRUE(stack.SlotOnPane(3, 30.0f));
    EXPECT_FALSE(stack.SlotOnPane(3, 29.5f)) << "slot 3 starts at 30";
    EXPECT_TRUE(stack.SlotOnPane(3, 29.5f, 0.5f));
}

// The quote tiles' pick: the bar under the pointer, the bar left of an edge or of a gap, the series' first
// bar left of a window that starts it; nothing left of a scrolled window, over the slots past the series, or
// without a width. Four slots of 10 pixels from bar `first` of `bars`.
TEST(BarChartStackTest, TheTilePicksTheBarLeftOfAnEdgeAndNothingPastTheSeries) {
    struct Case {
        float x;
        int32_t first;
        size_t bars;
        float paneWidth;
        std::optional<int32_t> slot;
    };
    const Case cases[] = {
        {25.0f, 0, 10, 40.0f, 2},             // inside slot 2 (20 to 30)
        {20.0f, 0, 10, 40.0f, 1},             // the edge between slots 1 and 2: the left one
        {0.0f, 0, 10, 40.0f, 0},              // the window's left edge at the series' start
        {-3.0f, 0, 10, 40.0f, 0},             // left of a window that starts the series
        {-3.0f, 5, 10, 40.0f, std::nullopt},  // left of a scrolled window
        {15.0f, 5, 10, 40.0f, 1},             // scrolled: slot 1 shows bar 6
        {35.0f, 0, 3, 40.0f, std::nullopt},   // slot 3 lies past a series of three bars
        {25.0f, 8, 10, 40.0f, std::nullopt},  // slot 2 lies past the newest bar, 9
        {15.0f, 8, 10, 40.0f, 1},             // the newest bar
        {35.0f, 0, 10, 25.0f, std::nullopt},  // slot 3 lies off a narrower pane
        {40.0f, 0, 10, 40.0f, std::nullopt},  // right of every slot
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = 100;
        bar.position = c.first;
        charts::BarChartStack stack(4, 10.0f);
        stack.SetScrollBar(&bar);
        EXPECT_EQ(stack.PickedSlot(c.x, c.paneWidth, c.bars), c.slot)
            << "x " << c.x << " from " << c.first << " of " << c.bars;
    }
    EXPECT_EQ(charts::BarChartStack(4, 0.0f).PickedSlot(0.0f, 40.0f, 10), std::nullopt);

    VCScrollBar bar;
    bar.max = 100;
    bar.position = 5;
    charts::BarChartStack stack(4, 10.0f);
    stack.SetScrollBar(&bar);
    const std::tuple<int32_t, size_t, int32_t> shown[] = {{2, 10, 7}, {-1, 10, -1}, {5, 10, -1}, {0, 5, -1}};
    for (const auto& [slot, bars, index] : shown)
        EXPECT_EQ(stack.ShownBar(slot, bars), index) << "slot " << slot << " of " << bars;
}

// The cursor names a slot only while it holds a bar of the series inside the window; a double click puts an
// active cursor away and lets the window follow the newest bars, and leaves an inactive one to be placed.
TEST(BarChartStackTest, TheCursorKeepsOnlyASlotThatHoldsABar) {
    struct Case {
        int32_t first, slot;
        int64_t bars;
        bool kept;
    };
    const Case cases[] = {
        {0, 9, 10, true},    // the newest bar
        {0, 10, 30, false},  // past the window
        {5, 5, 10, false},   // past the series
    };
    for (const Case& c : cases) {
        VCScrollBar bar;
        bar.max = 100;
        bar.position = c.first;
        charts::BarChartStack stack(10, 10.0f);
        stack.SetScrollBar(&bar);
        stack.SetCursor(true, c.slot);
        EXPECT_EQ(stack.KeepCursorWithin(c.bars), c.kept) << c.first << " + " << c.slot;
        EXPECT_EQ(stack.CursorOn(), c.kept);
        EXPECT_EQ(stack.CursorSlot(), c.kept ? c.slot : -1);
    }

    charts::BarChartStack stack(10, 10.0f);
    EXPECT_FALSE(stack.KeepCursorWithin(10)) << "no slot names no bar";

    stack.SetCursor(true, 4);
    stack.SetHeld(true);
    EXPECT_FALSE(stack.ClickPlacesCursor());
    EXPECT_FALSE(stack.CursorOn());
    EXPECT_EQ(stack.CursorSlot(), -1);
    EXPECT_FALSE(stack.Held());
    stack.SetHeld(true);
    EXPECT_TRUE(stack.ClickPlacesCursor());
    EXPECT_TRUE(stack.Held());
}

// Every pane's frame carries the one window: its first bar, count and width, over the pane's own rectangle.
TEST(BarChartStackTest, EachPaneFrameCarriesTheWindow) {
    VCScrollBar bar;
    bar.max = 100;
    bar.position = 42;
    charts::BarChartStack stack(30, 20.0f);
    stack.SetScrollBar(&bar);
    VisualComponent panel;
    panel.left = 5;
    panel.top = 300;
    panel.width = 600;
    panel.height = 120;
    const charts::PaneFrame frame = stack.FrameOver(panel, 590.0f, 80.0, -20.0, 64.0f);
    EXPECT_EQ(frame.left, 5.0f);
    EXPECT_EQ(frame.top, 300.0f);
    EXPECT_EQ(frame.Right(), 605.0f);
    EXPECT_EQ(frame.Bottom(), 420.0f);
    EXPECT_EQ(frame.firstBar, 42);
    EXPECT_EQ(frame.visibleCount, 30);
    EXPECT_EQ(frame.barWidth, 20.0f);
    EXPECT_EQ(frame.chartWidth, 590.0f);
    EXPECT_EQ(frame.dateWidth, 64.0f);
    EXPECT_EQ(frame.valueTop, 80.0);
    EXPECT_EQ(frame.valueBottom, -20.0);
}

// ---- The column of panes ----

// The shares of the room the fixed rows leave, as the K-line screens split their columns: a candle pane over
// one or two indicator panes, separators, legends and blank pixels between, a floor under the room.
TEST(BarChartStackTest, SharedPanesSplitTheRoomTheFixedRowsLeave) {
    using charts::PaneRow;
    struct Case {
        const char* name;
        std::vector<PaneRow> rows;
        int32_t height, minRoom;
        std::vector<std::pair<int32_t, int32_t>> placed;  // each row's top and height, from top 40
    };
    const Case cases[] = {
        {"two thirds over a third, rounded down each",
         {PaneRow::Share(nullptr, 2, 3, 1), PaneRow::Blank(4), PaneRow::Share(nullptr, 1, 3, 1),
          PaneRow::Blank(10)},
         315,
         INT32_MIN,
         {{40, 200}, {240, 4}, {244, 100}, {344, 10}}},
        {"a half and two quarters, separators and legends between",
         {PaneRow::Share(nullptr, 1, 2, 1), PaneRow::Blank(2), PaneRow::Control(nullptr, 2),
          PaneRow::Control(nullptr, 16), PaneRow::Share(nullptr, 1, 4, 1), PaneRow::Blank(3),
          PaneRow::Control(nullptr, 3), PaneRow::Control(nullptr, 16), PaneRow::Share(nullptr, 1, 4, 1)},
         445,
         INT32_MIN,
         {{40, 201}, {241, 2}, {243, 2}, {245, 16}, {261, 100}, {361, 3}, {364, 3}, {367, 16}, {383, 100}}},
        // (2 * 5) / 3, not 2 * (5 / 3): the share is taken of the product.
        {"a floor under the room",
         {PaneRow::Share(nullptr, 2, 3, 1), PaneRow::Blank(50), PaneRow::Share(nullptr, 1, 3, 1)},
         20,
         5,
         {{40, 3}, {43, 50}, {93, 1}}},
        {"a negative room keeps each pane's least height",
         {PaneRow::Share(nullptr, 2, 3, 0), PaneRow::Blank(50), PaneRow::Share(nullptr, 1, 3, 1)},
         20,
         INT32_MIN,
         {{40, 0}, {40, 50}, {90, 1}}},
        {"without a least height the pane takes what is left, even less than nothing",
         {PaneRow::Share(nullptr, 1, 1), PaneRow::Blank(30), PaneRow::Fixed(nullptr, 60)},
         80,
         INT32_MIN,
         {{40, -10}, {30, 30}, {60, 60}}},
    };
    for (const Case& c : cases) {
        std::vector<PaneRow> rows = c.rows;
        charts::PlacePaneRows(rows, 40, c.height, c.minRoom);
        ASSERT_EQ(rows.size(), c.placed.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].top, c.placed[i].first) << c.name << ", row " << i;
            EXPECT_EQ(rows[i].height, c.placed[i].second) << c.name << ", row " << i;
        }
    }
}

// The stack keeps the column a screen chose and places its controls: a shared pane's top and height, a fixed
// pane's and a control's top at their own heights, never their left or width.
TEST(BarChartStackTest, TheStackPlacesThePanesAndTheControlsBetween) {
    VisualComponent chart, legend, volume, tail;
    for (VisualComponent* c : {&chart, &legend, &volume, &tail}) {
        c->left = 7;
        c->width = 500;
        c->top = -1;
    }
    chart.height = 999;
    legend.height = 14;
    volume.height = 60;
    tail.height = 5;
    charts::BarChartStack stack(30, 20.0f);
    using charts::PaneRow;
    stack.LayOutPanes({PaneRow::Share(&chart, 1, 1), PaneRow::Blank(6), PaneRow::Control(&legend),
                       PaneRow::Fixed(&volume), PaneRow::Control(&tail, 8)},
                      100, 300);
    EXPECT_EQ(chart.top, 100);
    EXPECT_EQ(chart.height, 300 - 6 - 14 - 60 - 8);
    EXPECT_EQ(legend.top, 100 + 212 + 6);
    EXPECT_EQ(legend.height, 14);
    EXPECT_EQ(volume.top, legend.top + 14);
    EXPECT_EQ(volume.height, 60);
    EXPECT_EQ(tail.top, volume.top + 60);
    EXPECT_EQ(tail.height, 5);
    for (const VisualComponent* c : {&chart, &legend, &volume, &tail}) {
        EXPECT_EQ(c->left, 7);
        EXPECT_EQ(c->width, 500);
    }
    ASSERT_EQ(stack.PaneRows().size(), 5u);
    EXPECT_EQ(stack.PaneRows()[3].control, &volume);
    EXPECT_EQ(stack.PaneRows()[3].top, volume.top);

    // A new layout replaces the column whole.
    stack.LayOutPanes({PaneRow::Share(&chart, 1, 2), PaneRow::Share(&volume, 1, 2)}, 0, 101);
    EXPECT_EQ(stack.PaneRows().size(), 2u);
    EXPECT_EQ(chart.height, 50);
    EXPECT_EQ(volume.top, 50);
    EXPECT_EQ(volume.height, 50);
}

}  // namespace barchartstacktest
