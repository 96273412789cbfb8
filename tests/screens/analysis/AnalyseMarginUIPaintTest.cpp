// The margin trading panel drawn at the end-to-end window sizes: its controls stay on the panel's rectangle
// apart from each other, the chart shows its candles, the bands their bars (none in a band whose figures are
// all 0) and nothing in the bars' colour falls outside the band panel.
#include "screens/analysis/AnalyseMarginUIFixture.h"

#include <cmath>

#include "controls/VCLabel.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysemarginuipainttest {
using namespace margintest;

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
};

class AnalyseMarginUIPaintTest : public testing::TestWithParam<PaintCase> {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

bool IsBandBar(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 17, 169, 209);
}

bool IsCandle(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 225, 59, 59) || rendercheck::NearColour(pixel, 49, 169, 49);
}

}  // namespace

TEST_P(AnalyseMarginUIPaintTest, ChartAndBandsShowTheirFiguresInsideThePanel) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    std::vector<Day> days = MarginWeekdays(80);
    for (size_t i = 0; i < days.size(); ++i) {
        const float wave = std::sin(static_cast<float>(i) * 0.4f);
        days[i].close = 100.0f + 10.0f * wave;
        days[i].c37 = 20000 + static_cast<int32_t>(5000 * wave);
        days[i].c32 = 2000 - static_cast<int32_t>(800 * wave);
        days[i].c39 = 0;  // the third band: nothing above 0
    }
    FillDays(center, days);
    {
        // Rising and falling candles: the opens away from the closes.
        GuardedListLock lock(center.candleChartList1);
        for (size_t i = 0; i < center.candleChartList1.Size(); ++i)
            center.candleChartList1.At(i)->open += i % 2 ? 2.0f : -2.0f;
    }
    paneltest::StockProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->LoadRows();
    ASSERT_EQ(panel->GetRows().size(), 80u);
    VisualComponent* bigPanel = kit::Find(panel, "BigPanel");
    VCEventArgs args;
    args.x = panel->chartPanel_->width / 3;
    args.y = 4;
    panel->OnChartDoubleClick(bigPanel, args);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("margin", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"BigBasePanel", "DetailBasePanel", "ChartPanel", "BigPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    EXPECT_EQ(layout.board->width, width);
    EXPECT_EQ(layout.board->height, height);

    const Rect chart = Extent(panel->chartPanel_);
    EXPECT_GT(CountWhere(frame, c.width, chart, &IsCandle), 45 * 10);
    // The bands one above the other under their titles; the third has no bar.
    const Rect bands = Extent(bigPanel);
    const int32_t band = (bigPanel->height - kit::Find(panel, "DateLabel")->height) / 3;
    const int32_t title = kit::Find(panel, "LargeNameLabel")->height;
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Rect area = bands;
        area.top = bands.top + k * band + title;
        area.bottom = bands.top + (k + 1) * band;
        const int count = CountWhere(frame, c.width, area, &IsBandBar);
        if (k < 2)
            EXPECT_GT(count, 45 * 10);
        else
            EXPECT_EQ(count, 0);
    }
    // The band bars stay inside the band panel.
    int outside = 0;
    for (int64_t y = 0; y < c.height; ++y)
        for (int64_t x = 0; x < c.width; ++x)
            if (IsBandBar(PixelAt(frame, c.width, x, y)) &&
                !(x >= bands.left && x < bands.right && y >= bands.top && y < bands.bottom))
                ++outside;
    EXPECT_EQ(outside, 0) << bands;

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseMarginUIPaintTest,
                         testing::Values(PaintCase{1280, 720}, PaintCase{1600, 900}, PaintCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analysemarginuipainttest
