// The institutional investors panel drawn at the end-to-end window sizes with its cross-hair on a day: the
// chart shows its candles and each band its nets above and below its middle.
#include "screens/analysis/AnalyseLegalUIFixture.h"

#include <cmath>

#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analyselegaluipainttest {
using namespace legaltest;

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
};

class AnalyseLegalUIPaintTest : public testing::TestWithParam<PaintCase> {
protected:
    // Runs once for the suite, before the first window size, so the sizes share the loaded texts.
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

// Accepts either candle colour, so the counts below show that something was drawn, not which sign
// it had.
bool IsRiseOrFall(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 225, 59, 59) || rendercheck::NearColour(pixel, 49, 169, 49);
}

}  // namespace

TEST_P(AnalyseLegalUIPaintTest, ChartAndBandsShowTheirFiguresInsideThePanel) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    g_now = MarketTime(2026, 1, 2, 8, 0);
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    std::vector<Bar> bars = LegalWeekdays(80);
    for (size_t i = 0; i < bars.size(); ++i) {
        // A swing takes about 16 bars, so the 80 bars hold about five and the nets take both
        // signs. At i = 4 the wave is nearly 1: close about 110, first 2998, second 1130, third
        // 499.
        const float wave = std::sin(static_cast<float>(i) * 0.4f);
        bars[i].close = 100.0f + 10.0f * wave;
        bars[i].first = static_cast<int32_t>(3000 * wave);
        bars[i].second = static_cast<int32_t>(-1200 * std::cos(static_cast<float>(i) * 0.7f));
        bars[i].third = i % 3 == 0 ? 0 : static_cast<int32_t>(500 * wave);
    }
    FillBars(center, AnalyseLegalUI::kDay, bars);
    {
        // Rising and falling candles: the opens away from the closes.
        GuardedListLock lock(center.candleChartList1);
        // FillBars sets each open equal to its close. Here even indices open 2 below the close and
        // rise, odd ones open 2 above and fall.
        for (size_t i = 0; i < center.candleChartList1.Size(); ++i)
            center.candleChartList1.At(i)->open += i % 2 ? 2.0f : -2.0f;
    }
    OwnerProbe owner;
    // Has to match the symbol FillBars names the lists with, by default 2330.
    owner.SetStock("2330");
    // Offsets and width scale with the window's width alone; the height is what remains of the
    // window. At 1280x720 this gives left 485, top 106, width 789 and height 572.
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
    panel->RebuildFromData();
    ASSERT_EQ(panel->GetRows().size(), 80u);
    VisualComponent* bigPanel = kit::Find(panel, "BigPanel");
    VCEventArgs args;
    args.x = panel->chartPanel_->width / 3;
    args.y = 4;
    panel->OnChartDoubleClick(bigPanel, args);
    ASSERT_TRUE(panel->cursor_.shown);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("legal", "panel", c.width, c.height)));

    const Rect chart = Extent(panel->chartPanel_);
    EXPECT_GT(CountWhere(frame, c.width, chart, &IsRiseOrFall), 45 * 10);
    // Each band under its title shows bars on both sides of its middle.
    const Rect bands = Extent(bigPanel);
    // The date label's strip comes off before the split into three equal bands.
    const int32_t band = (bigPanel->height - kit::Find(panel, "DateLabel")->height) / 3;
    const int32_t title = kit::Find(panel, "LargeNameLabel")->height;
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The middle is that of the area below the title: with a band of 100 and a title of 20 it
        // lies 60 below the band's top.
        const int32_t middle = bands.top + k * band + title + (band - title) / 2;
        const Rect upper{bands.left, bands.top + k * band + title, bands.right, middle};
        const Rect lower{bands.left, middle, bands.right, bands.top + (k + 1) * band};
        EXPECT_GT(CountWhere(frame, c.width, upper, &IsRiseOrFall), 20 * 3);
        EXPECT_GT(CountWhere(frame, c.width, lower, &IsRiseOrFall), 20 * 3);
    }

    panel->Close();
    // Lets the manager delete the closed panel while the model, data centre and host it was used
    // with still exist.
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    // The host is a local of this test, so the global pointer to it must not outlive the body.
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseLegalUIPaintTest,
                         testing::Values(PaintCase{1280, 720}, PaintCase{1600, 900}, PaintCase{1920, 1010}),
                         [](const auto& info) {
                             // Gives names such as 1280x720; gtest allows only letters, digits and
                             // underscores here.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analyselegaluipainttest
