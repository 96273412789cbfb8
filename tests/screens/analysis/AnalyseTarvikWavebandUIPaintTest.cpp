// The waveband panel's price pane painted into an off-screen context and read back: the long-match and
// short-log marks under the filter, the unconfirmed short log's yellow dot above the high whatever the
// filter, and the waveband dots in the look of the match's kind.
#include "screens/analysis/AnalyseTarvikWavebandUIFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OffscreenGL.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "ui/ScreenKit.h"

namespace {

constexpr int kWavebandWidth = 1600;
constexpr int kWavebandHeight = 900;

class AnalyseTarvikWavebandUIPaintTest : public wavebandtest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The sprites' picture by full path: the test's file system finds layouts by name only.
        std::string layout =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysetarvikwavebandui.xml"));
        const std::string named = "<Bitmap>wavebandmarks.png</Bitmap>";
        const std::string full =
            "<Bitmap>" + testsupport::SourcePath("media/ui/wavebandmarks.png") + "</Bitmap>";
        for (size_t at = layout.find(named); at != std::string::npos;
             at = layout.find(named, at + full.size()))
            layout.replace(at, named.size(), full);
        WriteLayout("analysetarvikwavebandui.xml", layout);
        previousBitmaps_ = GetCurrentBitmapCache();
        SetCurrentBitmapCache(&bitmaps_);
        gl_ = std::make_unique<OffscreenGL>(kWavebandWidth, kWavebandHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kWavebandWidth, kWavebandHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        PanelFixture::TearDown();
        // The cache before this test's is put back: left empty, later screens of the run drew no sprite.
        SetCurrentBitmapCache(previousBitmaps_);
    }
    void PaintChart() {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        panel->OnChartPaint(panel->GetChartPanel(), VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    float X(int slot) const { return panel->GetChartPanel()->left + (slot + 0.5f) * panel->GetBarWidth(); }
    float Y(float price) const {
        return panel->GetChartPanel()->top + (panel->GetPriceTop() - price) * panel->GetChartPanel()->height /
                                                 (panel->GetPriceTop() - panel->GetPriceBottom());
    }
    uint32_t At(float x, float y) const {
        return frame_[static_cast<size_t>(std::lround(y)) * kWavebandWidth +
                      static_cast<size_t>(std::lround(x))];
    }
    // What a sprite's centre shows: 'r' red, 'g' green, 'y' yellow, '-' none of them.
    static char Look(uint32_t c) {
        const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
        if (r > 200 && g > 150 && b < 120)
            return 'y';
        if (r > g + 100)
            return 'r';
        if (g > r + 80)
            return 'g';
        return '-';
    }

    VCBitmapCache bitmaps_;
    VCBitmapCache* previousBitmaps_ = nullptr;
    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(AnalyseTarvikWavebandUIPaintTest, MarksFollowTheFilterAndTheYellowDotNever) {
    // Twenty bars from 9.5 to 10.5; bar 10 is neither the highest nor the lowest, so no extreme label covers
    // it.
    std::vector<wavebandtest::Bar> bars;
    for (const std::string& key : wavebandtest::HalfHourKeys(20))
        bars.push_back({key, 10.0f, 10.5f, 9.5f, 10.0f, 100});
    bars[10].high = 10.2f;
    bars[10].low = 9.8f;
    FillHistory(bars);
    OpenWithBars();
    ASSERT_EQ(panel->GetVisibleCount(), 20);
    // A "904" long match with a confirmed 905 short log, an unconfirmed log on bar 12, the band after bar 10.
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[10].longMark = 2;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[10].shortMark = 1;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[12].shortPending = 1;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[11].longState = 2;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[11].ema = 10.3f;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[13].longState = 1;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[13].ema = 10.3f;
    AnalyseTarvikWavebandUITestPeer::Bars(*panel)[14].longState = 1;  // no EMA: no dot
    const int S = static_cast<int>(panel->GetBarWidth());
    ASSERT_GT(S, 10);

    struct Case {
        int filter;
        char upper, lower;  // the looks right under the low and one sprite further down
    };
    // Filter 0 and 2: the short mark (red diamond) on top of the pressed long mark (green star); filter 1:
    // the short mark alone.
    const Case cases[] = {{0, 'r', 'g'}, {1, 'r', '-'}, {2, 'r', 'g'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        AnalyseTarvikWavebandUITestPeer::SignalFilter(*panel) = c.filter;
        PaintChart();
        const float lowTop = std::round(Y(9.8f));
        EXPECT_EQ(Look(At(X(10), lowTop + S / 2.0f)), c.upper);
        EXPECT_EQ(Look(At(X(10), lowTop + S + S / 2.0f)), c.lower);
        EXPECT_EQ(Look(At(X(12), std::round(Y(10.5f)) - S / 2.0f)), 'y');
        EXPECT_EQ(Look(At(X(11), Y(10.3f))), 'g');
        EXPECT_EQ(Look(At(X(13), Y(10.3f))), 'r');
        EXPECT_EQ(Look(At(X(14), Y(10.3f))), '-');
    }
}

}  // namespace
