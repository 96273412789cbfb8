// The bond analysis panel's sub-charts read back from an off-screen window: a flat bond candle as a white
// one-pixel body under the single (red-framed) mark of a bar that is both the highest and the lowest, the
// breakout steps' boxes in their states' colours, KD lines beyond their fixed band, and the bond's approval
// band still visible over the sub-chart panel's background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/bonds/AnalyseCBFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analysecbsubchartsrendertest {
namespace {

using namespace bondpaneltest;
using namespace rendercheck;

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1010;

// The first row of column x from `top` to `bottom` whose pixel is near the colour; -1 when none.
int64_t FirstRowNear(const std::vector<uint32_t>& frame, int64_t x, int64_t top, int64_t bottom, int r, int g,
                     int b, int tolerance) {
    for (int64_t y = std::max<int64_t>(top, 0); y < std::min<int64_t>(bottom, kHeight); ++y)
        if (NearColour(PixelAt(frame, kWidth, x, y), r, g, b, tolerance))
            return y;
    return -1;
}

int CountNear(const std::vector<uint32_t>& frame, const Rect& area, int r, int g, int b, int tolerance) {
    int count = 0;
    for (int64_t y = area.top; y < area.bottom; ++y)
        for (int64_t x = area.left; x < area.right; ++x)
            count += NearColour(PixelAt(frame, kWidth, x, y), r, g, b, tolerance) ? 1 : 0;
    return count;
}

// The panel's halves: each band's top and height under its legend strip.
struct Halves {
    float left, barWidth;
    int32_t upperTop, lowerTop, height;
    float Centre(int32_t slot) const { return left + (static_cast<float>(slot) + 0.5f) * barWidth; }
};

Halves HalvesOf(CBProbe* panel) {
    const VisualComponent* volume = panel->volumePanel_;
    const float half = static_cast<float>(volume->height) * 0.5f;
    const int32_t legend = panel->legendViewer_->height;
    return {static_cast<float>(volume->left), panel->stack_.BarWidth(), volume->top + legend,
            volume->top + static_cast<int32_t>(half + static_cast<float>(legend)),
            static_cast<int32_t>(half) - legend};
}

class BondSubChartRenderTest : public testing::Test {
protected:
    void SetUp() override { paneltest::LoadTexts(); }
};

TEST_F(BondSubChartRenderTest, SubChartsDrawTheirValuesOverTheEventBands) {
    RenderScene scene(kWidth, kHeight);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center(nullptr);
    testsupport::ScopedTempDir tables, layouts;
    LoadBondTable(tables);
    PinBondClock(2024, 3, 5, 8, 0);
    BondStock stock;
    stock.SetRecordOf("2330", "23301", 103.0f, 101.0f);

    const std::string file = "analysecbui.xml";
    ASSERT_TRUE(testsupport::WriteFileBytes(
        layouts.File(file), testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/" + file))));
    testsupport::FolderFileSystem files(layouts.Path());
    auto* panel = new CBProbe(&stock);  // the manager deletes it
    {
        testsupport::ScopedFileSystem useLayouts(&files);
        ASSERT_TRUE(panel->Open(false));
    }
    panel->RequestResize(1184, kHeight - 160 - 64);
    panel->SetHomePosition(728, 160);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->BuildDescription();  // the preset row's approval on 2024-01-05, the series' fourth day

    // Closes alternating 98 and 102; the bond has one day, flat at 100.5 between 100 and 101.
    std::vector<BondIndicatorBar> series = BondSeries(60);
    for (size_t i = 0; i < series.size(); ++i) {
        BondIndicatorBar& bar = series[i];
        bar.open = bar.close = i % 2 != 0 ? 102.0f : 98.0f;
        bar.high = bar.close + 0.5f;
        bar.low = bar.close - 0.5f;
        bar.bondClose = 0.0f;
    }
    BondIndicatorBar& bond = series[40];
    bond.bondOpen = bond.bondClose = 100.5f;
    bond.bondHigh = 101.0f;
    bond.bondLow = 100.0f;
    panel->LoadSeries(series);
    // The cells the cases need in place of the kit's: KD past both ends of its band, rising steps up.
    for (size_t i = 0; i < panel->bars_.size(); ++i) {
        panel->bars_[i].k9 = 85.0f;
        panel->bars_[i].d9 = 15.0f;
        panel->bars_[i].breakout = i % 2 != 0 ? 1 : -1;
    }
    panel->ComputeRanges();
    ASSERT_TRUE(panel->subRanges_.bondRanged);
    panel->upperIndicator_ = 0;   // the bond's candles
    panel->lowerIndicator_ = 12;  // breakout steps
    panel->UpdateLatestLegend();
    panel->Update(0.016f);
    std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, kWidth, kHeight, FrameName("bond-subcharts", "panel", kWidth, kHeight)));
    const Halves halves = HalvesOf(panel);
    ASSERT_GT(halves.height, 40);
    ASSERT_EQ(panel->GetVisibleCount(), 60);

    {
        SCOPED_TRACE("a flat bond candle: a white body one pixel high");
        const BondSubChartRanges& r = panel->subRanges_;
        const float y = static_cast<float>(halves.upperTop) +
                        (r.bondMax - 100.5f) * static_cast<float>(halves.height) / (r.bondMax - r.bondMin);
        const auto leftX = static_cast<int64_t>(halves.Centre(40) - 0.25f * halves.barWidth);
        const auto rightX = static_cast<int64_t>(halves.Centre(40) + 0.25f * halves.barWidth);
        const int64_t row = FirstRowNear(frame, leftX, static_cast<int64_t>(y) - 2,
                                         static_cast<int64_t>(y) + 3, 255, 255, 255, 10);
        ASSERT_GE(row, 0) << "no white body near row " << y;
        EXPECT_TRUE(NearColour(PixelAt(frame, kWidth, rightX, row), 255, 255, 255, 10));
        EXPECT_FALSE(NearColour(PixelAt(frame, kWidth, leftX, row - 4), 255, 255, 255, 60));
        EXPECT_FALSE(NearColour(PixelAt(frame, kWidth, leftX, row + 4), 255, 255, 255, 60));
        // The highest and lowest bar is one: its high's red frame, no green one.
        const Rect upper{static_cast<int64_t>(halves.left), halves.upperTop - 30,
                         static_cast<int64_t>(halves.Centre(59)), halves.upperTop + halves.height + 30};
        EXPECT_GT(CountNear(frame, upper, 255, 0, 0, 10), 20);
        EXPECT_EQ(CountNear(frame, upper, 0, 255, 0, 10), 0);
    }
    {
        SCOPED_TRACE("breakout steps: a rising step red, a falling one green");
        const BondPriceScale& price = panel->GetPriceScale();
        auto y = [&](float v) {
            return static_cast<float>(halves.lowerTop) +
                   (price.max - v) * static_cast<float>(halves.height) / (price.max - price.min);
        };
        const auto middle = static_cast<int64_t>((y(102.0f) + y(98.0f)) / 2.0f);
        EXPECT_TRUE(NearColour(PixelAt(frame, kWidth, static_cast<int64_t>(halves.Centre(31)), middle), 225,
                               59, 59, 6));
        EXPECT_TRUE(NearColour(PixelAt(frame, kWidth, static_cast<int64_t>(halves.Centre(32)), middle), 49,
                               169, 49, 6));
        // The series' first bar has no step.
        EXPECT_FALSE(NearColour(PixelAt(frame, kWidth, static_cast<int64_t>(halves.Centre(0)), middle), 49,
                                169, 49, 60));
    }
    {
        SCOPED_TRACE("the approval band shows over the sub-charts' background");
        const int64_t y = halves.upperTop + halves.height / 4;
        const uint32_t banded = PixelAt(frame, kWidth, static_cast<int64_t>(halves.Centre(2)), y);
        const uint32_t plain = PixelAt(frame, kWidth, static_cast<int64_t>(halves.Centre(20)), y);
        EXPECT_GT(Channel(banded, 2), Channel(plain, 2) + 40) << std::hex << banded << " " << plain;
        EXPECT_GT(Channel(banded, 1), Channel(plain, 1) + 30) << std::hex << banded << " " << plain;
    }

    // KD in both halves: the upper one's D line falls below its band, the lower one's K line rises above
    // its band; both stay on the panel.
    panel->upperIndicator_ = 7;
    panel->lowerIndicator_ = 7;
    frame = scene.Draw();
    {
        SCOPED_TRACE("KD at 85 and 15 drawn above and below its 80-20 band");
        const auto x = static_cast<int64_t>(halves.Centre(50));
        const float step = static_cast<float>(halves.height) / 12.0f;  // 5 of the band's 60
        const int64_t upperBottom = halves.upperTop + halves.height;
        const int64_t d = FirstRowNear(frame, x, upperBottom + 1, halves.lowerTop + halves.height / 2, 0xff,
                                       0x80, 0x40, 30);
        ASSERT_GE(d, 0);
        EXPECT_NEAR(static_cast<float>(d), static_cast<float>(upperBottom) + step, 2.0f);
        const int64_t k = FirstRowNear(frame, x, halves.lowerTop - halves.height / 2, halves.lowerTop, 0x60,
                                       0xd0, 0xa0, 30);
        ASSERT_GE(k, 0);
        EXPECT_NEAR(static_cast<float>(k), static_cast<float>(halves.lowerTop) - step, 2.0f);
    }

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    ConvertibleBondPreset::Table().Clear();
    SetPageHost(nullptr);
}

}  // namespace
}  // namespace analysecbsubchartsrendertest
