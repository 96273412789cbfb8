// The Kama view's chart and panes drawn through OpenGL (OSMesa) on the program's layout: candles, overlays,
// tags and cursor on the chart; each sub-chart type and the net flow below it; and the windows that must draw
// nothing past the bars there are (empty, flat, a short series in more slots, a window past the end).
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewkamauicharttest {
namespace {

using namespace rendercheck;

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 900;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kRise{225, 59, 59};
constexpr Rgb kFall{49, 169, 49};
constexpr Rgb kFlat{255, 255, 255};
constexpr Rgb kMa5{240, 192, 64};   // text 7001
constexpr Rgb kTagHigh{255, 0, 0};  // the high tag's outline
constexpr Rgb kTagLow{0, 255, 0};   // the low tag's outline
constexpr Rgb kGrid{76, 76, 76};

// A series that rises and falls, with volumes, net flows and institutional figures of both signs and a time
// label every 20 bars; the indicators as the view computes them.
kama::Bars ChartBars(int32_t count, bool flat = false) {
    kama::Bars bars(static_cast<size_t>(count));
    float previous = 50.0f;
    for (int32_t i = 0; i < count; ++i) {
        IndicatorBar& b = bars[static_cast<size_t>(i)];
        const float close = flat ? 50.0f : 50.0f + 5.0f * std::sin(static_cast<float>(i) / 4.0f) + 0.05f * i;
        b.open = flat ? 50.0f : previous;
        b.close = close;
        b.high = flat ? 50.0f : std::max(b.open, close) + 0.3f;
        b.low = flat ? 50.0f : std::min(b.open, close) - 0.3f;
        b.dayVolume = b.volume = 1000 + (i * 37) % 900;
        b.screenFigure2 = (i % 3 == 0 ? -1.0f : 1.0f) * static_cast<float>(10 + i % 7);
        const int32_t sign = i % 2 == 0 ? 1 : -1;
        b.screenCount1 = b.screenCount2 = b.screenCount3 = b.screenCount4 = sign * (200 + 10 * i);
        b.screenCount5 = 100 + i;
        b.screenFigure1 = close - 1.0f;  // main-force cost
        b.shortDate = "11/" + std::to_string(1 + i % 28);
        if (i % 20 == 0)
            b.axisLabel = "2026/" + std::to_string(1 + i / 20);
        previous = close;
    }
    kama::ComputeIndicators(bars);
    return bars;
}

int CountColour(const std::vector<uint32_t>& frame, const Rect& area, Rgb c, int tolerance = 3) {
    int n = 0;
    for (int64_t y = area.top; y < area.bottom; ++y)
        for (int64_t x = area.left; x < area.right; ++x)
            n += NearColour(PixelAt(frame, kWidth, x, y), c.r, c.g, c.b, tolerance) ? 1 : 0;
    return n;
}

int CountChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Rect& area) {
    int n = 0;
    for (int64_t y = area.top; y < area.bottom; ++y)
        for (int64_t x = area.left; x < area.right; ++x)
            n += PixelAt(a, kWidth, x, y) != PixelAt(b, kWidth, x, y) ? 1 : 0;
    return n;
}

// The whitest of the three columns about x: a one-pixel line may fall on either side of a half pixel.
int ColumnOf(const std::vector<uint32_t>& frame, int64_t x, const Rect& area) {
    int most = 0;
    for (int64_t col = x - 1; col <= x + 1; ++col)
        most = std::max(most, CountColour(frame, {col, area.top, col + 1, area.bottom}, kFlat, 8));
    return most;
}

Rect RectOf(const VisualComponent* c) {
    return {c->left, c->top, int64_t{c->left} + c->width, int64_t{c->top} + c->height};
}

// The view shown in the page area of a 1600x900 window, with no group and no series of its own.
class KamaChartScene {
public:
    KamaChartScene() : scene_(kWidth, kHeight), host_(kWidth, kHeight) {
        SetPageHost(&host_);
        page = new ViewKamaUI();  // the manager deletes it
        opened = scene_.Failure().empty() && page->Open(false);
        if (!opened)
            return;
        host_.ShowPage(*page);
        scene_.Manager()->Update(0.016f);
        chart = kit::Find(page, "ChartPanel");
        volume = kit::Find(page, "VolumePanel");
        netFlow = kit::Find(page, "NetFlowPanel");
    }
    ~KamaChartScene() {
        if (opened) {
            page->Close();
            scene_.Manager()->Update(0.0f);
        }
        SetPageHost(nullptr);
    }

    void Check(const char* name, bool on) {
        auto* box = kit::Find<VCCheckBox>(page, name);
        ASSERT_NE(box, nullptr) << name;
        box->visible = true;
        box->checked = on;
    }
    // The window of `count` slots over bars [first, ...), its ranges as the view computes them.
    ViewKamaUI::ChartFeed Feed(kama::Bars bars, int32_t first, int32_t slots, bool overlays = false) const {
        ViewKamaUI::ChartFeed feed;
        kama::Window window;
        window.first = first;
        window.visibleCount = slots;
        window.panelWidth = static_cast<float>(chart->width);
        window.panelHeight = static_cast<float>(chart->height);
        window.barWidth = window.panelWidth / static_cast<float>(slots);
        kama::Overlays on;
        on.prices.shortAverages = on.prices.bollinger1 = on.prices.keltner = overlays;
        on.costs.mainForce = overlays;
        kama::ComputeViewRanges(bars, window, on, feed.ranges);
        feed.bars = std::move(bars);
        feed.first = first;
        feed.visibleCount = slots;
        feed.barWidth = window.barWidth;
        return feed;
    }
    std::vector<uint32_t> Draw(const ViewKamaUI::ChartFeed& feed) {
        page->FeedChart(feed);
        return scene_.Draw();
    }

    ViewKamaUI* page = nullptr;
    bool opened = false;
    VisualComponent* chart = nullptr;
    VisualComponent* volume = nullptr;
    VisualComponent* netFlow = nullptr;

private:
    RenderScene scene_;
    screenhost::FrameAreaHost host_;
    GameCenter center_{nullptr};
};

TEST(ViewKamaUIChartTest, CandlesOverlaysTagsAndTheCursorAreDrawn) {
    KamaChartScene s;
    ASSERT_TRUE(s.opened);
    const Rect chart = RectOf(s.chart);
    for (const bool overlays : {false, true}) {
        SCOPED_TRACE(overlays ? "overlays on" : "overlays off");
        for (const char* name : {"ShortCheckBox", "BollCheckBox", "KeltnerCheckBox", "MainforceCheckBox"})
            s.Check(name, overlays);
        ViewKamaUI::ChartFeed feed = s.Feed(ChartBars(60), 20, 40, overlays);
        feed.cursorVisible = true;
        feed.cursorIndex = 10;
        const std::vector<uint32_t> frame = s.Draw(feed);
        EXPECT_TRUE(SaveFrame(
            frame, kWidth, kHeight,
            FrameName(overlays ? "viewkama-overlays" : "viewkama-plain", "chart", kWidth, kHeight)));

        EXPECT_GT(CountColour(frame, chart, kRise), 50);
        EXPECT_GT(CountColour(frame, chart, kFall), 50);
        // The first average is the only yellow of the chart; the bands' fills tint it a little.
        if (overlays)
            EXPECT_GT(CountColour(frame, chart, kMa5, 24), 40);
        else
            EXPECT_EQ(CountColour(frame, chart, kMa5, 24), 0);
        // Each tag's outline in its own colour, the high's above its bar and the low's below.
        const Rect tags{chart.left, chart.top - s.chart->height / 4, chart.right,
                        chart.bottom + s.chart->height / 4};
        EXPECT_GT(CountColour(frame, tags, kTagHigh, 1), 20);
        EXPECT_GT(CountColour(frame, tags, kTagLow, 1), 20);

        // The cursor: down the whole chart and across at its bar's close.
        const int64_t x = chart.left + static_cast<int64_t>((10 + 0.5f) * feed.barWidth);
        EXPECT_GT(ColumnOf(frame, x, chart), (chart.bottom - chart.top) * 9 / 10);
        const IndicatorBar& bar = feed.bars[30];
        const int64_t y =
            chart.top + static_cast<int64_t>((feed.ranges.priceTop - bar.close) * s.chart->height /
                                             (feed.ranges.priceTop - feed.ranges.priceBottom));
        int across = 0;
        for (int64_t row = y - 1; row <= y + 1; ++row)
            across = std::max(across, CountColour(frame, {chart.left, row, chart.right, row + 1}, kFlat, 8));
        EXPECT_GT(across, (chart.right - chart.left) * 9 / 10);
    }
}

// What each pane shows: the market's colours for bars and histograms, a line's own colour where it has one.
struct KamaPaneCase {
    const char* name;
    int32_t subChartType;  // -1: the net-flow pane
    bool rise, fall;       // bars of either direction
    bool lineShown;
    Rgb line;
};

TEST(ViewKamaUIChartTest, EachPaneDrawsItsBarsAndLines) {
    KamaChartScene s;
    ASSERT_TRUE(s.opened);
    s.Check("ShortCheckBox", true);
    const KamaPaneCase cases[] = {
        {"volume", 0, true, true, true, kMa5},
        {"KD", 1, false, false, true, {96, 208, 160}},
        {"MACD", 2, true, true, true, {128, 128, 255}},
        {"RSI", 3, false, false, true, {240, 192, 64}},
        // +DI and -DI take the rise and fall colours (texts 7025 and 7026).
        {"DMI", 4, true, true, true, {232, 245, 137}},
        {"corporate 1", 5, true, true, false, {}},
        {"corporate 3", 7, true, true, false, {}},
        {"corporate 4 with corporate 5", 8, true, true, true, {200, 204, 208}},
        {"net flow", -1, true, true, false, {}},
    };
    const std::vector<uint32_t> empty = s.Draw(s.Feed({}, 0, 40));
    for (const KamaPaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewKamaUI::ChartFeed feed = s.Feed(ChartBars(60), 20, 40, true);
        feed.subChartType = std::max(c.subChartType, 0);
        const std::vector<uint32_t> frame = s.Draw(feed);
        EXPECT_TRUE(SaveFrame(
            frame, kWidth, kHeight,
            FrameName("viewkama-pane" + std::to_string(feed.subChartType), "chart", kWidth, kHeight)));
        const Rect pane = RectOf(c.subChartType < 0 ? s.netFlow : s.volume);
        EXPECT_GT(CountChanged(empty, frame, pane), 100);
        EXPECT_EQ(CountColour(frame, pane, kRise) > 20, c.rise);
        EXPECT_EQ(CountColour(frame, pane, kFall) > 20, c.fall);
        if (c.lineShown)
            EXPECT_GT(CountColour(frame, pane, c.line), 20);
        // Grid lines at the top and the bottom of the pane.
        EXPECT_GT(CountColour(frame, {pane.left, pane.top, pane.right, pane.top + 1}, kGrid, 4), 100);
    }
    // A type of no pane leaves the volume pane empty.
    for (const int32_t type : {9, -1}) {
        ViewKamaUI::ChartFeed feed = s.Feed(ChartBars(60), 20, 40);
        feed.subChartType = type;
        EXPECT_EQ(CountChanged(empty, s.Draw(feed), RectOf(s.volume)), 0) << type;
    }
}

TEST(ViewKamaUIChartTest, InstitutionalZeroLineIsWorkedInWideIntegers) {
    KamaChartScene s;
    ASSERT_TRUE(s.opened);
    ViewKamaUI::ChartFeed feed = s.Feed(ChartBars(60), 20, 40);
    feed.subChartType = 5;
    // Figures at the int32 limits: the zero line's product needs more than 32 bits.
    feed.ranges.corporateTop[0] = INT_MAX - 1;
    feed.ranges.corporateBottom[0] = -(INT_MAX - 1) / 3;
    const std::vector<uint32_t> frame = s.Draw(feed);
    const Rect pane = RectOf(s.volume);
    const int64_t zero = static_cast<int64_t>(
        kama::ZeroLine(feed.ranges.corporateTop[0], feed.ranges.corporateBottom[0], s.volume->height, true));
    ASSERT_GT(zero, 0);
    ASSERT_LT(zero, s.volume->height);
    // The pane's grid line is drawn on the whole pixel row of the zero line; the bars sit on it.
    EXPECT_GT(CountColour(frame, {pane.left, pane.top + zero, pane.right, pane.top + zero + 1}, kGrid, 4),
              50);
}

// Windows that leave slots without bars or bars without a range: nothing is read past the series.
struct KamaWindowCase {
    const char* name;
    int32_t bars;
    int32_t first;
    int32_t slots;
    bool flat;
    int32_t cursorIndex;
    bool candles;      // any candle in the chart
    bool cursorShown;  // a cursor on a slot without a bar is not drawn
};

TEST(ViewKamaUIChartTest, ShortFlatEmptyAndOverrunWindowsDrawOnlyTheBarsThereAre) {
    KamaChartScene s;
    ASSERT_TRUE(s.opened);
    const KamaWindowCase cases[] = {
        {"empty series", 0, 0, 10, false, -1, false, false},
        {"6 bars in 10 slots", 6, 0, 10, false, 8, true, false},
        {"flat window", 30, 0, 30, true, 5, true, true},
        {"window past the end", 6, 100, 10, false, 2, false, false},
    };
    const std::vector<uint32_t> empty = s.Draw(s.Feed({}, 0, 10));
    const Rect chart = RectOf(s.chart);
    for (const KamaWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        kama::Bars bars = ChartBars(c.bars, c.flat);
        ViewKamaUI::ChartFeed feed = s.Feed(bars, c.first, c.slots);
        // No bar visible: the last window's ranges stand, as UpdateView leaves them.
        if (c.first >= c.bars)
            feed.ranges = s.Feed(ChartBars(60), 0, c.slots).ranges;
        feed.cursorVisible = c.cursorIndex >= 0;
        feed.cursorIndex = c.cursorIndex;
        feed.subChartType = 2;
        if (c.flat) {
            EXPECT_GT(feed.ranges.priceTop, feed.ranges.priceBottom);
        }
        const std::vector<uint32_t> frame = s.Draw(feed);
        const int candles = CountColour(frame, chart, kRise) + CountColour(frame, chart, kFall);
        if (c.flat) {
            // Unchanged bars are white, centred on the widened axis: a row of them across the chart's middle.
            const int64_t middle = chart.top + s.chart->height / 2;
            EXPECT_GT(CountColour(frame, {chart.left, middle - 2, chart.right, middle + 3}, kFlat, 8),
                      (chart.right - chart.left) / 2);
        } else {
            EXPECT_EQ(candles > 0, c.candles);
        }
        // Candles stay in the slots that hold bars.
        const int64_t lastBarRight =
            chart.left + static_cast<int64_t>((c.bars - c.first) * feed.barWidth) + 2;
        if (!c.flat && c.bars > 0 && lastBarRight < chart.right)
            EXPECT_EQ(
                CountColour(frame, {std::max(lastBarRight, chart.left), chart.top, chart.right, chart.bottom},
                            kFall) +
                    CountColour(frame,
                                {std::max(lastBarRight, chart.left), chart.top, chart.right, chart.bottom},
                                kRise),
                0);
        if (c.cursorIndex >= 0) {
            const int64_t x = chart.left + static_cast<int64_t>((c.cursorIndex + 0.5f) * feed.barWidth);
            EXPECT_EQ(ColumnOf(frame, x, chart) > (chart.bottom - chart.top) * 9 / 10, c.cursorShown);
        }
        if (c.bars == 0) {
            // The grid alone on the chart; the panes stay empty.
            EXPECT_GT(CountColour(frame, chart, kGrid, 4), chart.right - chart.left);
            EXPECT_EQ(CountChanged(empty, frame, RectOf(s.volume)), 0);
            EXPECT_EQ(CountChanged(empty, frame, RectOf(s.netFlow)), 0);
        }
    }
}

}  // namespace
}  // namespace viewkamauicharttest
