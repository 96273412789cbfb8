// The Tarvik intraday chart panel's price pane painted into an off-screen context and read back: a level line
// is drawn across the pane in its colour only while it is switched on, above 0 and inside the shown range.
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "graphics/OffscreenGL.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "support/ScopedBitmapCache.h"
#include "ui/MarketPalette.h"

namespace {

constexpr int kTarvikWidth = 1600;
constexpr int kTarvikHeight = 900;

class TarvikPaintTest : public tarviktest::TarvikFixture {
protected:
    void SetUp() override {
        TarvikFixture::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kTarvikWidth, kTarvikHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kTarvikWidth, kTarvikHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        TarvikFixture::TearDown();
    }
    void PaintChart() {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        panel->OnChartPaint(panel->realTimePanel_, VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    // The row of a price on the pane, for the range 45 to 55.
    int RowOf(double price) const {
        const VisualComponent* pane = panel->realTimePanel_;
        const int chartTop = panel->ChartTop();
        const int plotH = pane->top + pane->height - chartTop;
        return static_cast<int>(chartTop + (55.0 - price) * plotH / 10.0);
    }
    // Whether the colour lies on the row (or the one beside it) at two thirds of the pane's width.
    bool LineAt(int row, uint32_t abgr) const {
        const VisualComponent* pane = panel->realTimePanel_;
        const int x = pane->left + pane->width * 2 / 3;
        for (int y = row - 1; y <= row + 1; ++y) {
            if ((frame_[static_cast<size_t>(y) * kTarvikWidth + x] | 0xff000000u) == abgr)
                return true;
        }
        return false;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(TarvikPaintTest, ALevelIsDrawnOnlyWhenOnPositiveAndInsideTheRange) {
    struct Case {
        const char* name;
        bool shown;
        double value;
        bool drawn;
    };
    const Case cases[] = {
        {"on and inside", true, 52.0, true},
        {"off", false, 52.0, false},
        {"above the range", true, 56.0, false},
        {"zero", true, 0.0, false},
    };
    owner.SetMinutes(3);
    OpenPanel();
    Rebuild();
    for (const Case& c : cases) {
        // The CDP line in #F8C91C, the only line on.
        panel->cdpLevel_ = {};
        panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpCdp] = {c.shown, c.value};
        panel->priceTop = 55.0;
        panel->priceBottom = 45.0;
        panel->volumeAxisMax = 10;
        PaintChart();
        EXPECT_EQ(LineAt(RowOf(52.0), 0xff1cc9f8u), c.drawn) << c.name;
    }
}

// The cross-hair's price box stands on the price axis at its row: the grid labels it would touch give way to
// it and the others stay.
TEST_F(TarvikPaintTest, AGridLabelGivesWayToTheCrosshairsPriceBox) {
    owner.SetMinutes(3);
    OpenPanel();
    Rebuild();
    panel->priceTop = 55.0;
    panel->priceBottom = 45.0;
    panel->volumeAxisMax = 10;
    for (const intradaytest::CrosshairLabelCase& c : intradaytest::kCrosshairLabelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intradaytest::GridLabelsLeftOut(
                      *panel, display, [this] { return panel->ChartTop(); }, c.steps),
                  c.leftOut);
    }
}

// A selected signal is stamped with the marks' picture where its time and price lie; deselected, or stamped
// 14:00 (the day's summary), it leaves the pane as it was.
TEST_F(TarvikPaintTest, ASelectedSignalIsStampedAtItsTimeAndPrice) {
    // The layout's picture named by full path: the test's file system finds layouts by name only.
    std::string layout =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysetarvikrealtimechartui.xml"));
    const std::string named = "<Bitmap>tarvikmarks.png</Bitmap>";
    for (size_t at = layout.find(named); at != std::string::npos; at = layout.find(named, at + 1))
        layout.replace(at, named.size(),
                       "<Bitmap>" + testsupport::SourcePath("media/ui/tarvikmarks.png") + "</Bitmap>");
    WriteLayout("analysetarvikrealtimechartui.xml", layout);
    VCBitmapCache bitmaps;
    const testsupport::ScopedBitmapCache useBitmaps(&bitmaps);
    owner.SetMinutes(3);
    OpenPanel();
    Rebuild();
    struct Case {
        const char* name;
        bool selected;
        int32_t seconds;
        bool stamped;
    };
    const Case cases[] = {
        {"selected at 11:00", true, 7200, true},
        {"deselected", false, 7200, false},
        {"the 14:00 summary", true, -1, false},
    };
    for (const Case& c : cases) {
        SignalMark mark;
        mark.strategyId = "908";
        mark.isBear = 0;
        mark.price = 52.0f;
        mark.secondsSinceOpen = c.seconds;
        mark.selected = c.selected;
        panel->signalMarks_.assign(1, mark);
        panel->priceTop = 55.0;
        panel->priceBottom = 45.0;
        panel->volumeAxisMax = 10;
        PaintChart();
        const VisualComponent* pane = panel->realTimePanel_;
        const int x = static_cast<int>(pane->left + (7200 + 0.5f) * pane->width / 16200.0f);
        int lit = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const uint32_t c2 = frame_[static_cast<size_t>(RowOf(52.0) + dy) * kTarvikWidth + x + dx];
                lit += (c2 & 0xffffffu) != 0 ? 1 : 0;
            }
        }
        // The grid's one line crosses the spot; a stamp covers most of it.
        EXPECT_EQ(lit > 40, c.stamped) << c.name << ": " << lit;
    }
}

// The large-order pane draws each flow minute as a bar from its band's zero line, rising ones in the rise
// colour and falling ones in the fall colour; without flow minutes it draws no bar.
TEST_F(TarvikPaintTest, TheLargeOrderPaneDrawsRisingAndFallingFlowBars) {
    owner.SetMinutes(3);
    OpenPanel();
    Rebuild();
    auto paintedColours = [&](int32_t seconds) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        panel->OnBigPanelPaint(panel->bigPanel_, VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
        const VisualComponent* pane = panel->bigPanel_;
        const int x =
            static_cast<int>(pane->left + (static_cast<float>(seconds) + 0.5f) * pane->width / 16200.0f);
        auto abgr = [](const palette::Colour& c) {
            return 0xff000000u | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | c.r;
        };
        std::pair<bool, bool> found{false, false};
        for (int y = pane->top; y < pane->top + pane->height; ++y) {
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t pixel = frame_[static_cast<size_t>(y) * kTarvikWidth + x + dx] | 0xff000000u;
                found.first = found.first || pixel == abgr(palette::kRise);
                found.second = found.second || pixel == abgr(palette::kFall);
            }
        }
        return found;
    };
    EXPECT_EQ(paintedColours(3600), std::make_pair(false, false));
    SelectedStock::LargeTradeMinute minute;
    minute.time = "202611301000";
    minute.seconds = 3600;
    minute.value0 = 50;   // rising
    minute.value1 = -20;  // falling
    minute.value3 = 10;
    owner.largeTradeSeries_.assign(1, minute);
    panel->ReloadFlowRecords();
    ASSERT_EQ(panel->flowRecords.size(), 1u);
    EXPECT_EQ(paintedColours(3600), std::make_pair(true, true));
}

}  // namespace
