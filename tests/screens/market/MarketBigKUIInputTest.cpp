// The big K-line pages' input: the wheel zoom (at least 10 bars, never more than the series, the bars right
// of the view kept, the index page zooming by fractions of a notch and the futures page by whole notches),
// the K-line crosshair snapping to a slot and its date text, the real-time crosshair snapping to a minute on
// the panel on show, and the scroll bar handing the view back at its end.
#include "MarketBigKUIQuoteProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/ScreenKit.h"

namespace bigkinputtest {
using namespace bigklive;

namespace {

// Closes cycle from 100 to 106 with a period of seven, so a bar's price follows from its index:
// bar 13 closes at 106 because 13 % 7 is 6. High and low stand one point off the close, which
// keeps each bar's range above zero. The shared date has no time part; a test that needs a minute
// bar overwrites it.
std::vector<IndicatorBar> Series(int32_t n) {
    std::vector<IndicatorBar> series(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        IndicatorBar& bar = series[static_cast<size_t>(i)];
        bar.open = bar.high = bar.low = bar.close = 100.0f + static_cast<float>(i % 7);
        bar.high += 1.0f;
        bar.low -= 1.0f;
        bar.pickDate = "2026/12/14";
    }
    return series;
}

// All prices, the average included, equal the close, so the crosshair's value can be checked
// against that one figure. The seconds count from 09:00, as the callers' labels show: 60 goes with
// 09:01 and 3600 with 10:00.
IndicatorBar Minute(int32_t seconds, float close, const char* label) {
    IndicatorBar bar;
    bar.seconds = seconds;
    bar.open = bar.high = bar.low = bar.close = bar.avgPrice = close;
    bar.shortDate = label;
    return bar;
}

class MarketBigKUIInputTest : public LiveFixture {
protected:
    // Sets up one wheel event from a known state and sends it straight to the page's zoom. The
    // delta is in hundredths of a notch, so 150 is a notch and a half, and a positive delta zooms
    // in.
    template <class P>
    void Zoom(P* page, int32_t bars, int32_t visible, int32_t position, int32_t delta100) {
        page->bars_ = Series(bars);
        page->stack_.SetWindow(visible, page->stack_.BarWidth());
        auto* scroll = kit::Find<VCScrollBar>(page, "ScrollBar");
        // The scroll bar is given the range that fits the starting window, since the zoom works
        // out the new position from the old one.
        scroll->max = std::max(0, bars - visible);
        scroll->position = position;
        // Cleared first so that a held view afterwards can only come from the zoom itself.
        page->stack_.SetHeld(false);
        VisualComponent* chart = kit::Find(page, "ChartPanel");
        page->ZoomChart(chart, chart->left + 5, chart->top + 5, delta100);
    }
};

TEST_F(MarketBigKUIInputTest, TheWheelZoomKeepsTheBarsRightOfTheView) {
    auto* index = Show(new IndexLive(MarketBigKUI::kListedIndex));
    auto* futures = Show(new FuturesLive());
    auto* scroll = kit::Find<VCScrollBar>(index, "ScrollBar");
    // A notch is worth one bar, and the right edge of the view (position plus visible) stays put.
    // From position 200 with 60 of 300 bars the edge is 260; twenty notches out show 80 bars, so
    // the position becomes 260 - 80 = 180 and the maximum 300 - 80 = 220. A series of seven bars
    // is already below the minimum of ten and stays whole in both directions.
    struct Case {
        const char* name;
        int32_t bars, visible, position, delta100;
        int32_t shown, newPosition, max;
    } cases[] = {
        {"seven bars, zoom in", 7, 7, 0, 300, 7, 0, 0},
        {"seven bars, zoom out", 7, 7, 0, -3000, 7, 0, 0},
        {"to 80 bars", 300, 60, 200, -2000, 80, 180, 220},
        {"to every bar", 300, 60, 200, -100000, 300, 0, 0},
        {"never below 10", 500, 60, 440, 100000, 10, 490, 490},
        {"never above the series", 500, 60, 440, -100000, 500, 0, 0},
        {"a notch and a half", 300, 60, 240, 150, 58, 242, 242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom(index, c.bars, c.visible, c.position, c.delta100);
        EXPECT_EQ(index->stack_.VisibleCount(), c.shown);
        EXPECT_EQ(scroll->position, c.newPosition);
        EXPECT_EQ(scroll->max, c.max);
        EXPECT_TRUE(index->stack_.Held());
        // The bar width is worked out again from the panel width, so the bars shown still fill the
        // chart.
        EXPECT_FLOAT_EQ(index->stack_.BarWidth(), static_cast<float>(kit::Find(index, "ChartPanel")->width) /
                                                      static_cast<float>(c.shown));
    }
    // The futures page counts whole notches only.
    Zoom(futures, 300, 60, 240, 150);
    // One and a half notches count as one here, giving 59, where the index page goes from 60 to
    // 58. The fraction is dropped towards zero, so the opposite turn gives 61 and not 62.
    EXPECT_EQ(futures->stack_.VisibleCount(), 59);
    Zoom(futures, 300, 60, 240, -150);
    EXPECT_EQ(futures->stack_.VisibleCount(), 61);
    // An empty series is left as it is.
    index->bars_.clear();
    index->stack_.SetWindow(42, index->stack_.BarWidth());
    VisualComponent* chart = kit::Find(index, "ChartPanel");
    index->ZoomChart(chart, 0, 0, 500);
    EXPECT_EQ(index->stack_.VisibleCount(), 42);
}

TEST_F(MarketBigKUIInputTest, TheKLineCrosshairSnapsToASlotAndNotToItsBoundary) {
    auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
    // Ten slots of ten pixels with the scroll position at 10 make slot n show bar 10 + n, so slot
    // 3 is bar 13. Only that bar gets a time in its date, which lets one test cover both forms of
    // the date text.
    page->bars_ = Series(20);
    page->bars_[13].pickDate = "2026/12/14 10:31";
    page->stack_.SetWindow(10, 10.0f);
    page->valueMax_ = 110.0f;
    page->valueMin_ = 90.0f;
    kit::Find<VCScrollBar>(page, "ScrollBar")->position = 10;
    VisualComponent* chart = kit::Find(page, "ChartPanel");
    VCEventArgs args;

    // Exactly on the boundary of slots 2 and 3: nothing.
    args.x = 30;
    page->OnChartDoubleClick(chart, args);
    EXPECT_FALSE(page->stack_.CursorOn());
    // Inside slot 3: bar 13, its date from the month on.
    args.x = 35;
    args.y = 7;
    page->OnChartDoubleClick(chart, args);
    ASSERT_TRUE(page->stack_.CursorOn());
    EXPECT_EQ(page->stack_.CursorSlot(), 3);
    EXPECT_EQ(page->crosshairX_, 35);
    EXPECT_EQ(page->crosshairDateText_, "12/14 10:31");
    EXPECT_FLOAT_EQ(page->crosshairValue_, page->bars_[13].close);
    // The height comes from the bar's close and not from the pointer's y of 7: a close of 106 on
    // the 110 to 90 scale lies 4/20 of the chart height down.
    EXPECT_EQ(page->crosshairY_, static_cast<int32_t>((110.0f - page->bars_[13].close) *
                                                      static_cast<float>(chart->height) / 20.0f));
    // A move follows; a day bar keeps its whole date.
    args.x = 52;
    page->OnChartPointerMove(chart, args);
    EXPECT_EQ(page->stack_.CursorSlot(), 5);
    EXPECT_EQ(page->crosshairDateText_, "2026/12/14");
    // Beyond the last slot: it stays where it was.
    args.x = 1000;
    page->OnChartPointerMove(chart, args);
    EXPECT_EQ(page->stack_.CursorSlot(), 5);
    // A double click anywhere turns it off and hands the view back.
    page->stack_.SetHeld(true);
    // The pointer is still at x 1000, outside the slots, which shows that turning the crosshair
    // off does not depend on hitting a bar.
    page->OnChartDoubleClick(chart, args);
    EXPECT_FALSE(page->stack_.CursorOn());
    EXPECT_FALSE(page->stack_.Held());
}

TEST_F(MarketBigKUIInputTest, TheRealtimeCrosshairSnapsToAMinuteOnThePanelOnShow) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
        if (full)
            page->ShowFullRealtime();
        VisualComponent* panel = kit::Find(page, full ? "FullRealPanel" : "RealTimePanel");
        ASSERT_TRUE(panel->visible);
        // Pixels per second, with 16200 seconds spread over the panel's width.
        const float u = static_cast<float>(panel->width) / 16200.0f;
        page->referencePrice_ = 100.0f;
        page->intradayBars_ = {Minute(60, 100.5f, "09:01"), Minute(3600, 101.0f, "10:00"),
                               Minute(7200, 99.0f, "11:00")};
        page->UpdateRealtimeScale();
        // The x the page is expected to store: the middle of the bar's second, cut down to a whole
        // pixel.
        auto at = [&](int32_t seconds) {
            return static_cast<int32_t>((static_cast<float>(seconds) + 0.5f) * u);
        };
        // Where the pointer is put: the same point rounded to the nearest pixel, so it may lie one
        // pixel right of the stored x.
        auto near = [&](int32_t seconds) {
            return static_cast<int32_t>(std::lround((static_cast<float>(seconds) + 0.5f) * u));
        };
        VCEventArgs args;
        struct Case {
            const char* name;
            int32_t x;
            int32_t index;  // -1: stays off
        } cases[] = {
            {"on the 10:00 minute", near(3600), 1},
            {"left of the first", 0, 0},
            {"right of the last", panel->width - 1, 2},
            {"in the gap", near(5400), -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The double click is a toggle, so a crosshair left on by the case before would be
            // switched off instead of placed.
            page->realtime_.crosshairActive = false;
            page->realtime_.crosshairIndex = -1;
            args.x = c.x;
            page->OnRealtimeDoubleClick(panel, args);
            EXPECT_EQ(page->realtime_.crosshairActive, c.index >= 0);
            EXPECT_EQ(page->realtime_.crosshairIndex, c.index);
            if (c.index < 0)
                continue;
            const IndicatorBar& bar = page->intradayBars_[static_cast<size_t>(c.index)];
            EXPECT_EQ(page->realtimeCrosshairTimeText_, bar.shortDate);
            EXPECT_EQ(page->realtime_.crosshairX, at(bar.seconds));
            EXPECT_FLOAT_EQ(page->realtimeCrosshairValue_, bar.close);
            EXPECT_EQ(page->pendingRealtimeBar_, c.index);
        }
        // Off again: the newest minute's quote line at once; with the day emptied meanwhile, nothing is read.
        page->realtime_.crosshairActive = true;
        page->OnRealtimeDoubleClick(panel, args);
        EXPECT_FALSE(page->realtime_.crosshairActive);
        const std::vector<std::string>& line = kit::Find<VCHTMLViewer>(page, "RDescription0")->source;
        ASSERT_EQ(line.size(), 3u);
        EXPECT_EQ(line[1].rfind("11:00", 0), 0u) << line[1];
        page->realtime_.crosshairActive = true;
        // The crosshair is still on while the day holds no bars, so switching it off must not
        // reach for a newest minute. The second double click then tries to switch it on and finds
        // no bar to snap to.
        page->intradayBars_.clear();
        page->OnRealtimeDoubleClick(panel, args);
        EXPECT_FALSE(page->realtime_.crosshairActive);
        page->OnRealtimeDoubleClick(panel, args);
        EXPECT_FALSE(page->realtime_.crosshairActive);
        page->Close();
    }
}

TEST_F(MarketBigKUIInputTest, TheScrollBarAtItsEndHandsTheViewBackToTheNewestBars) {
    auto* page = Show(new FuturesLive());
    auto* scroll = kit::Find<VCScrollBar>(page, "ScrollBar");
    VCEventArgs args;
    scroll->max = 40;
    // The position short of the end comes first, so the view is already held when the end position
    // has to release it.
    for (int32_t position : {10, 40}) {
        scroll->position = position;
        page->OnScrollBarChange(scroll, args);
        EXPECT_EQ(page->stack_.Held(), position < 40) << position;
    }
}

}  // namespace
}  // namespace bigkinputtest
