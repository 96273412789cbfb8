// The K-line analysis panel's marks drawn at the end-to-end window sizes: the highest and lowest bar's framed
// labels kept inside the chart, the cursor cross through the selected bar's close down to the pane's bottom with
// its time label pushed inside the chart and its value label right of it, and the whole-series guide.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <cstdint>
#include <cmath>

#include "controls/VCButton.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuimarkstest {
using namespace klinetest;
using namespace rendercheck;

namespace {

struct Size {
    int32_t width;
    int32_t height;
};

// The box around every pixel of a colour; left > right when there is none.
Rect BoxOf(const std::vector<uint32_t>& frame, const Size& size, int r, int g, int b) {
    Rect box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int64_t y = 0; y < size.height; ++y)
        for (int64_t x = 0; x < size.width; ++x)
            if (NearColour(PixelAt(frame, size.width, x, y), r, g, b)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

class AnalyseKUIMarksTest : public testing::TestWithParam<Size> {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        SetPageHost(&host);
        g_now = MarketTime(2026, 1, 2, 8, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        if (scene)
            scene->Manager()->Update(0.0f);
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    // The half-width panel where the page frame puts it, on the given bars, all of them in view.
    void Open(const Size& size, std::vector<IndicatorBar> series) {
        if (!scene)
            scene = std::make_unique<RenderScene>(size.width, size.height);
        ASSERT_EQ(scene->Failure(), "");
        const double scale = static_cast<double>(size.width) / 1920.0;
        const int32_t top = static_cast<int32_t>(160 * scale);
        panel = new PanelProbe(&owner);  // the manager deletes it
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(static_cast<int32_t>(1184 * scale), size.height - top - static_cast<int32_t>(64 * scale));
        panel->SetHomePosition(static_cast<int32_t>(728 * scale), top);
        panel->SetVisible(true);
        scene->Manager()->Update(0.0f);
        panel->bars_ = std::move(series);
        panel->seriesHigh_ = 0.0f;
        panel->seriesLow_ = 99999.0f;
        for (const IndicatorBar& bar : panel->bars_) {
            panel->seriesHigh_ = std::max(panel->seriesHigh_, bar.high);
            panel->seriesLow_ = std::min(panel->seriesLow_, bar.low);
        }
        panel->ShowAll();
        panel->UpdateView();
    }

    screenhost::RecordingPageHost host;
    OwnerProbe owner;
    GameCenter center{nullptr};
    std::unique_ptr<RenderScene> scene;
    PanelProbe* panel = nullptr;
};

}  // namespace

// Forty bars falling from the highest high in the first slot to the lowest low in the last, the cursor on the last
// slot: the red frame starts at the chart's left edge, the green one ends at its right edge, the cursor's lines
// cross at the last close and reach the pane's bottom, the time label ends at the chart's right edge under the pane
// and the value label stands right of the chart, centred on the horizontal line.
TEST_P(AnalyseKUIMarksTest, MarksAndCursorStayInsideTheChartAtEveryEdge) {
    const Size size = GetParam();
    std::vector<IndicatorBar> series;
    for (int32_t i = 0; i < 40; ++i) {
        const float close = 100.0f - static_cast<float>(i);
        series.push_back(Bar(close + (i % 2 ? 1.0f : -1.0f), close + 2.0f, close - 2.0f, close, 1000));
    }
    series.front().high = 110.0f;
    series.back().low = 55.0f;
    Open(size, std::move(series));
    ASSERT_EQ(panel->highestSlot_, 0);
    ASSERT_EQ(panel->lowestSlot_, 39);
    VisualComponent* chartPanel = kit::Find(panel, "ChartPanel");
    VCEventArgs click;
    click.x = chartPanel->width - 2;
    click.y = chartPanel->height / 2;
    panel->OnChartDoubleClick(kit::Find(panel, "MousePanel"), click);
    ASSERT_TRUE(panel->stack_.CursorOn());
    ASSERT_EQ(panel->stack_.CursorSlot(), 39);

    const std::vector<uint32_t> frame = scene->Draw();
    EXPECT_TRUE(SaveFrame(frame, size.width, size.height, FrameName("kline-marks", "panel", size.width, size.height)));
    const Rect chart = Extent(chartPanel);
    const Rect pane = Extent(kit::Find(panel, "VolumePanel"));

    const Rect red = BoxOf(frame, size, 255, 0, 0);
    const Rect green = BoxOf(frame, size, 0, 255, 0);
    ASSERT_LT(red.left, red.right);
    ASSERT_LT(green.left, green.right);
    EXPECT_NEAR(red.left, chart.left, 1);
    EXPECT_NEAR(green.right, chart.right, 2);
    // A canvas outline of the label's size covers one pixel more than the label, right and below, and a label
    // of odd width kept in by half its width (whole pixels) ends one more pixel right.
    const Rect frameArea{chart.left, chart.top, chart.right + 2, chart.bottom + 1};
    EXPECT_TRUE(Inside(red, frameArea)) << red;
    EXPECT_TRUE(Inside(green, frameArea)) << green;
    EXPECT_LT(red.bottom, green.top);  // the high's label above the low's

    // The cursor's colour (text 7029) on the vertical line down to the pane's bottom.
    const ColorValue& c = panel->lineColors_[28];
    const int r = static_cast<int>(c.red * 255.0f + 0.5f), g = static_cast<int>(c.green * 255.0f + 0.5f),
              b = static_cast<int>(c.blue * 255.0f + 0.5f);
    const Rect cross = BoxOf(frame, size, r, g, b);
    ASSERT_LT(cross.left, cross.right);
    // The line runs on through the check row into the pane; the pane's own background, drawn after the chart,
    // covers the part inside it.
    EXPECT_GE(cross.bottom, pane.top) << "chart " << chart << " pane " << pane << " cross " << cross;
    EXPECT_EQ(cross.left, chart.left);
    EXPECT_NEAR(cross.right, chart.right, 1);

    const Rect x = Extent(kit::Find(panel, "XPanel"));
    const Rect y = Extent(kit::Find(panel, "YPanel"));
    EXPECT_EQ(x.right, chart.right);
    EXPECT_EQ(x.top, pane.bottom);
    EXPECT_EQ(y.left, chart.right);
    // The horizontal line runs through the value label's middle.
    int64_t lineRow = -1, best = 0;
    for (int64_t row = chart.top; row < chart.bottom; ++row) {
        int64_t n = 0;
        for (int64_t col = chart.left; col < chart.right; ++col)
            n += NearColour(PixelAt(frame, size.width, col, row), r, g, b) ? 1 : 0;
        if (n > best) {
            best = n;
            lineRow = row;
        }
    }
    EXPECT_GT(best, (chart.right - chart.left) * 3 / 4);
    EXPECT_NEAR(lineRow, (y.top + y.bottom) / 2, 1);
}

// The guide under the chart: one bar fills the control's width; a series of one price gets a range of a tick
// either side, its unchanged candles one white pixel high across the middle.
TEST_P(AnalyseKUIMarksTest, TheGuideDrawsTheWholeSeriesAcrossTheControl) {
    const Size size = GetParam();
    const struct {
        const char* name;
        std::vector<IndicatorBar> series;
        int red, green, blue;
    } cases[] = {
        {"one rising bar", {Bar(50.0f, 54.0f, 48.0f, 53.0f, 10)}, 225, 59, 59},
        {"one price throughout", {Bar(50.0f, 50.0f, 50.0f, 50.0f, 10), Bar(50.0f, 50.0f, 50.0f, 50.0f, 10),
                                  Bar(50.0f, 50.0f, 50.0f, 50.0f, 10)}, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(size, c.series);
        panel->SelectSubChart(kit::Find(panel, "FuncButton14"), {});
        VisualComponent* guide = kit::Find(panel, "GuideScrollBar");
        ASSERT_TRUE(guide->visible);
        const std::vector<uint32_t> frame = scene->Draw();
        EXPECT_TRUE(SaveFrame(frame, size.width, size.height,
                              FrameName(std::string("kline-guide-") + (c.series.size() == 1 ? "one" : "flat"),
                                        "panel", size.width, size.height)));
        const Rect area = Extent(guide);
        const Rect candles = BoxOf(frame, size, c.red, c.green, c.blue);
        Rect inGuide{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        int64_t widest = 0;
        for (int64_t row = area.top; row < area.bottom; ++row) {
            int64_t n = 0;
            for (int64_t col = area.left; col < area.right; ++col)
                if (NearColour(PixelAt(frame, size.width, col, row), c.red, c.green, c.blue)) {
                    ++n;
                    inGuide.top = std::min(inGuide.top, row);
                    inGuide.bottom = std::max(inGuide.bottom, row + 1);
                }
            widest = std::max(widest, n);
        }
        ASSERT_LT(candles.left, candles.right);
        EXPECT_GE(widest, area.right - area.left - 1);
        if (c.series.size() > 1) {
            // A body of one pixel at the middle of the control.
            EXPECT_NEAR((inGuide.top + inGuide.bottom) / 2, (area.top + area.bottom) / 2, 1);
            EXPECT_LE(inGuide.bottom - inGuide.top, 2);
        }
        panel->Close();
        scene->Manager()->Update(0.0f);
        panel = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseKUIMarksTest,
                         testing::Values(Size{1280, 720}, Size{1600, 900}, Size{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace analysekuimarkstest
