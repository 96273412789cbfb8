// The K-line analysis panel's candle chart drawn with a stock's day bars at the end-to-end window sizes: rising
// and falling candles fill the chart panel, and nothing in the candles' colours lies outside the panel.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCCheckBox.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuipainttest {
using namespace klinetest;

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
    bool full;
};

class AnalyseKUIPaintTest : public TextsSuite, public testing::WithParamInterface<PaintCase> {};

bool IsCandle(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 225, 59, 59) || rendercheck::NearColour(pixel, 49, 169, 49);
}

}  // namespace

TEST_P(AnalyseKUIPaintTest, CandlesFillTheChartAndStayInsideThePanel) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    g_now = MarketTime(2026, 1, 2, 8, 0);  // before the session: no live bar
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    FillDays(center);
    OwnerProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    AnalyseKUI* panel = c.full ? new AnalyseFullKUI(&owner) : new AnalyseKUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    for (const char* name : {"ShortCheckBox", "Boll1CheckBox", "SarCheckBox"})
        static_cast<VCCheckBox*>(kit::Find(panel, name))->checked = true;
    panel->LoadSeries();
    ASSERT_EQ(panel->GetBars().size(), 300u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                          FrameName(c.full ? "kline-full-chart" : "kline-chart", "panel", c.width, c.height)));

    const Rect chart = Extent(kit::Find(panel, "ChartPanel"));
    const Rect board = Extent(kit::Find(panel, "BgPanel"));
    int inChart = 0, outside = 0;
    for (int64_t y = 0; y < c.height; ++y) {
        for (int64_t x = 0; x < c.width; ++x) {
            if (!IsCandle(PixelAt(frame, c.width, x, y)))
                continue;
            const bool inBoard = x >= board.left && x < board.right && y >= board.top && y < board.bottom;
            const bool inChartPanel = x >= chart.left && x < chart.right && y >= chart.top && y < chart.bottom;
            inChart += inChartPanel ? 1 : 0;
            outside += inBoard ? 0 : 1;
        }
    }
    // Sixty candles a few pixels wide and tens of pixels tall each.
    EXPECT_GT(inChart, 60 * 20);
    EXPECT_EQ(outside, 0);
    // The chart and the pane end where the value labels' column begins: no candle or volume bar under a label.
    const int64_t labels = kit::Find(panel, "NumLabel")->left;
    EXPECT_LE(chart.right, labels);
    EXPECT_LE(Extent(kit::Find(panel, "VolumePanel")).right, labels);
    int underLabels = 0;
    for (int64_t y = chart.top; y < board.bottom; ++y)
        for (int64_t x = labels; x < board.right; ++x)
            underLabels += IsCandle(PixelAt(frame, c.width, x, y)) ? 1 : 0;
    EXPECT_EQ(underLabels, 0);
    // The SAR dots: squares of the dot panel's colour, most bars with one, under the legend lines.
    int dots = 0;
    for (int64_t y = chart.top + (chart.bottom - chart.top) / 4; y < chart.bottom; ++y)
        for (int64_t x = chart.left; x < labels; ++x)
            dots += rendercheck::NearColour(PixelAt(frame, c.width, x, y), 232, 236, 239) ? 1 : 0;
    EXPECT_GT(dots, 40 * 9);
    // Each dot stays a dot on wide bars: no run of its colour longer than five pixels.
    int longestRun = 0;
    for (int64_t y = chart.top + (chart.bottom - chart.top) / 4; y < chart.bottom; ++y) {
        int run = 0;
        for (int64_t x = chart.left; x < labels; ++x) {
            run = rendercheck::NearColour(PixelAt(frame, c.width, x, y), 232, 236, 239) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_LE(longestRun, 5);

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseKUIPaintTest,
                         testing::Values(PaintCase{1280, 720, false}, PaintCase{1600, 900, false},
                                         PaintCase{1920, 1010, false}, PaintCase{1280, 720, true},
                                         PaintCase{1600, 900, true}, PaintCase{1920, 1010, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.full ? "Full" : "");
                         });

namespace {

class AnalyseKUIEventTest : public PanelFixture {};

}  // namespace

// Event kinds index the names of text 175 (empty pieces kept), the label numbers of text 177 and the colours of
// text 176; a kind outside any of them, or a label number past the four labels, draws nothing.
TEST_F(AnalyseKUIEventTest, EventKindsOutsideTheTextsAreSkipped) {
    OpenPanel();
    std::string text;
    GetText(text, 175);
    const struct {
        int32_t kind;
        bool found;
        size_t label;
    } cases[] = {{-1, false, 0}, {0, true, 0}, {1, true, 0}, {2, true, 1}, {4, true, 3},
                 {5, true, 0},   {6, false, 0}, {1000, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string name = "unchanged";
        size_t label = 99;
        ASSERT_EQ(panel->FindEventLabel(c.kind, name, label), c.found);
        if (!c.found) {
            EXPECT_EQ(name, "unchanged");
            continue;
        }
        EXPECT_EQ(label, c.label);
        // The kind's piece of the names, counting the empty first one.
        size_t from = 0;
        for (int32_t k = 0; k < c.kind; ++k)
            from = text.find(',', from) + 1;
        EXPECT_EQ(name, text.substr(from, text.find(',', from) - from));
    }
}

namespace {

class AnalyseKUICursorPaintTest : public TextsSuite {};

}  // namespace

// The cursor's vertical line shows in the chart and, drawn after the pane's own panel, in the pane below it too,
// whichever pane is shown.
TEST_F(AnalyseKUICursorPaintTest, TheCursorLineShowsThroughTheChartAndThePane) {
    using namespace rendercheck;
    constexpr int32_t kWidth = 1600, kHeight = 900;
    RenderScene scene(kWidth, kHeight);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    g_now = MarketTime(2026, 1, 2, 8, 0);
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    FillDays(center);
    OwnerProbe owner;
    owner.SetStock("2330");
    auto* panel = new PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(986, 730);
    panel->SetHomePosition(606, 133);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->LoadSeries();
    ASSERT_EQ(panel->GetBars().size(), 300u);
    panel->stack_.SetCursor(true, panel->stack_.VisibleCount() / 2);
    const ColorValue& colour = panel->lineColors_[28];
    const int r = static_cast<int>(colour.red * 255.0f + 0.5f), g = static_cast<int>(colour.green * 255.0f + 0.5f),
              b = static_cast<int>(colour.blue * 255.0f + 0.5f);
    const int64_t x = panel->chartPanel_->left +
                      static_cast<int64_t>((static_cast<float>(panel->stack_.CursorSlot()) + 0.5f) *
                                           panel->stack_.BarWidth());
    // Cursor pixels of a column of the panel's rows, one pixel either side of the line.
    auto lineRows = [&](const std::vector<uint32_t>& frame, const Rect& area) {
        int rows = 0;
        for (int64_t y = area.top; y < area.bottom; ++y) {
            bool found = false;
            for (int64_t dx = -1; dx <= 1; ++dx)
                found = found || rendercheck::NearColour(PixelAt(frame, kWidth, x + dx, y), r, g, b);
            rows += found ? 1 : 0;
        }
        return rows;
    };
    for (int32_t pane : {0, 2}) {
        SCOPED_TRACE(pane);
        panel->SelectSubChart(panel->funcButtons_[static_cast<size_t>(pane)], VCEventArgs{});
        const std::vector<uint32_t> frame = scene.Draw();
        if (pane == 0)
            EXPECT_TRUE(SaveFrame(frame, kWidth, kHeight, FrameName("kline-cursor", "panel", kWidth, kHeight)));
        const Rect chart = Extent(panel->chartPanel_);
        const Rect volume = Extent(kit::Find(panel, "VolumePanel"));
        // Below the legends of each panel: most rows carry the line.
        const Rect chartBody{chart.left, chart.top + 60, chart.right, chart.bottom};
        const Rect paneBody{volume.left, volume.top + 40, volume.right, volume.bottom};
        EXPECT_GT(lineRows(frame, chartBody), (chartBody.bottom - chartBody.top) * 3 / 4);
        EXPECT_GT(lineRows(frame, paneBody), (paneBody.bottom - paneBody.top) * 3 / 4);
    }
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

}  // namespace analysekuipainttest
