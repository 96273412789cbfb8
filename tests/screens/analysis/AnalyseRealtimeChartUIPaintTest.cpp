// The intraday chart panel's headline for the shown minute, and the price pane painted into an off-screen
// context and read back: the close line and its shading change colour where they cross the reference, and the
// last price is marked with the layout's halo and dot pictures.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/OffscreenGL.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "support/ScopedBitmapCache.h"
#include "ui/ScreenKit.h"

namespace {

using intradaytest::PanelFixture;

class AnalyseRealtimeChartUIPaintTest : public PanelFixture {
protected:
    std::string Headline() {
        std::string joined;
        for (const std::string& line : kit::Find<VCHTMLViewer>(panel, "Description")->source)
            joined += line;
        return joined;
    }
};

TEST_F(AnalyseRealtimeChartUIPaintTest, TheHeadlineColoursAndSignsTheChangeFromTheReference) {
    struct Case {
        float close;
        const char* colour;
        const char* price;
        int32_t markText;  // 0: no mark
        const char* yLabel;
    };
    const Case cases[] = {
        {52.5f, "#e13b3b", "52.50 +2.50(+5.00%)", 1, "52.5"},
        {47.5f, "#31a931", "47.50 -2.50(-5.00%)", 2, "47.5"},
        {50.0f, "#ffffff", "50.00 0.00(0.00%)", 0, "50.0"},
    };
    OpenPanel();
    owner.SetMinutes(3);
    panel->RebuildMinuteRecords();
    ASSERT_EQ(panel->minuteRecords.size(), 3u);
    ASSERT_DOUBLE_EQ(panel->axisCentre, 50.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        panel->minuteRecords.back().close = c.close;
        panel->liveRecord.time = -1;
        panel->crosshairActive = false;
        panel->ShowLatestMinute();
        std::string mark;
        if (c.markText)
            GetText(mark, c.markText);
        const std::string want =
            std::string("<font color=\"") + c.colour + "\">" + c.price + mark + "</font> ";
        EXPECT_NE(Headline().find(want), std::string::npos) << Headline();
        EXPECT_NE(Headline().find("09:02"), std::string::npos);
        EXPECT_EQ(kit::Find<VCLabel>(panel, "XLabel")->caption, "09:02");
        EXPECT_EQ(kit::Find<VCLabel>(panel, "YLabel")->caption, c.yLabel);
    }
}

TEST_F(AnalyseRealtimeChartUIPaintTest, TheHeadlineListsOnlyThePositiveCdpLevels) {
    OpenPanel();
    owner.SetMinutes(3);
    panel->RebuildMinuteRecords();
    panel->cdpButton_->visible = true;
    panel->cdpButton_->down = true;
    panel->cdpValues_ = {110.0f, 105.0f, 100.0f, 0.0f, 90.0f};
    panel->liveRecord.time = -1;
    panel->ShowLatestMinute();
    const std::string text = Headline();
    const size_t ah = text.find("AH: 110.00"), nh = text.find("NH: 105.00"), cdp = text.find("CDP: 100.00"),
                 al = text.find("AL: 90.00");
    ASSERT_NE(al, std::string::npos) << text;
    EXPECT_TRUE(ah < nh && nh < cdp && cdp < al) << text;
    EXPECT_EQ(text.find("NL:"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "<br>");
}

// The cross-hair's price box stands on the price axis at its row: the grid labels it would touch give way to
// it and the others stay.
TEST_F(AnalyseRealtimeChartUIPaintTest, AGridLabelGivesWayToTheCrosshairsPriceBox) {
    OpenPanel();
    owner.SetMinutes(3);
    panel->RebuildMinuteRecords();
    panel->liveRecord.time = -1;
    panel->priceTop = 55.0;
    panel->priceBottom = 45.0;
    panel->volumeAxisMax = 10;
    auto plotTop = [this] {
        const VisualComponent* pane = panel->realTimePanel_;
        return pane->top +
               std::max(kit::Find(panel, "Description")->height, kit::Find(panel, "ModeButton")->height) +
               kit::Find(panel, "NumLabel")->height / 2;
    };
    for (const intradaytest::CrosshairLabelCase& c : intradaytest::kCrosshairLabelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intradaytest::GridLabelsLeftOut(*panel, display, plotTop, c.steps), c.leftOut);
    }
}

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

class AnalyseRealtimeChartUIDrawTest : public AnalyseRealtimeChartUIPaintTest {
protected:
    void SetUp() override {
        AnalyseRealtimeChartUIPaintTest::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kWidth, kHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kWidth, kHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        AnalyseRealtimeChartUIPaintTest::TearDown();
    }
    void PaintChart() {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        panel->OnChartPaint(panel->realTimePanel_, VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    // Where a minute (seconds from 09:00) and a price lie on the chart, for prices set from 45 to 55.
    float XOf(int seconds) const {
        const VisualComponent* pane = panel->realTimePanel_;
        return pane->left + (seconds + 0.5f) * pane->width / 16200.0f;
    }
    float YOf(float price) const {
        const VisualComponent* pane = panel->realTimePanel_;
        const VisualComponent* description = kit::Find(panel, "Description");
        const VisualComponent* mode = kit::Find(panel, "ModeButton");
        const VisualComponent* num = kit::Find(panel, "NumLabel");
        const int chartTop = pane->top + std::max(description->height, mode->height) + num->height / 2;
        const int plotH = pane->top + pane->height - chartTop;
        return chartTop + (55.0f - price) * plotH / 10.0f;
    }
    uint32_t At(int x, int y) const { return frame_[static_cast<size_t>(y) * kWidth + x] | 0xff000000u; }
    static int Red(uint32_t c) { return static_cast<int>(c & 0xff); }
    static int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xff); }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

// From 52 at 09:10 down to 48 at 11:25: the line is red above the reference and green below, and so is the
// shading on either side of the crossing halfway between them.
TEST_F(AnalyseRealtimeChartUIDrawTest, ACloseCrossingTheReferenceChangesColourAtTheCrossing) {
    OpenPanel();
    owner.SetMinutes(2);
    panel->RebuildMinuteRecords();
    ASSERT_EQ(panel->minuteRecords.size(), 2u);
    panel->minuteRecords[0].time = 600;
    panel->minuteRecords[0].close = 52.0f;
    panel->minuteRecords[1].time = 8700;
    panel->minuteRecords[1].close = 48.0f;
    panel->liveRecord.time = -1;
    panel->priceTop = 55.0;
    panel->priceBottom = 45.0;
    panel->volumeAxisMax = 10;
    PaintChart();

    const float x0 = XOf(600), x1 = XOf(8700);
    const float crossing = (x0 + x1) / 2.0f;
    const int yc = static_cast<int>(YOf(50.0f));
    ASSERT_GT(crossing - x0, 40.0f);

    // The line itself in the up or down colour, looked for a pixel either way of where it should be.
    auto lineColourAt = [&](float x) {
        const float y = YOf(52.0f) + (x - x0) * (YOf(48.0f) - YOf(52.0f)) / (x1 - x0);
        for (int dy = -2; dy <= 2; ++dy) {
            const uint32_t c = At(static_cast<int>(x), static_cast<int>(y) + dy);
            if (c == 0xff3b3be1u || c == 0xff31a931u)
                return c;
        }
        return 0u;
    };
    EXPECT_EQ(lineColourAt(crossing - 20.0f), 0xff3b3be1u);
    EXPECT_EQ(lineColourAt(crossing + 20.0f), 0xff31a931u);

    // The shading between the line and the reference: reddish above on the left, greenish below on the right.
    const uint32_t aboveLeft = At(static_cast<int>(x0 + 2), yc - 3);
    const uint32_t belowRight = At(static_cast<int>(x1 - 2), yc + 3);
    EXPECT_GT(Red(aboveLeft), Green(aboveLeft));
    EXPECT_GT(Green(belowRight), Red(belowRight));
    // Nothing shaded beyond the line on the far side of the reference.
    EXPECT_EQ(At(static_cast<int>(x0 + 2), yc + 20), 0xff000000u);
}

// The last price pulses as the layout's two pictures tinted with the day's side: the round halo at the
// pulse's strength and the dot at full strength. A filled box would light the halo's corners.
TEST_F(AnalyseRealtimeChartUIDrawTest, TheLastPriceIsMarkedWithTheHaloAndDotPictures) {
    // The panel's layout with its marker pictures named by full path: the test's file system finds layouts by
    // name but resolves pictures from the working folder.
    std::string layout =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analyserealtimechartui.xml"));
    for (const std::string picture : {"shinehalo.png", "shinedot.png"}) {
        const std::string named = "<Bitmap>" + picture + "</Bitmap>";
        const size_t at = layout.find(named);
        ASSERT_NE(at, std::string::npos) << "the layout names " << picture;
        layout.replace(at, named.size(),
                       "<Bitmap>" + testsupport::SourcePath("media/ui/" + picture) + "</Bitmap>");
    }
    WriteLayout("analyserealtimechartui.xml", layout);
    VCBitmapCache bitmaps;  // the layout's pictures load into it
    const testsupport::ScopedBitmapCache useBitmaps(&bitmaps);
    OpenPanel();
    VisualComponent* halo = kit::Find(panel, "ShinePanel");
    VisualComponent* dot = kit::Find(panel, "ShineCenterPanel");
    ASSERT_TRUE(halo && kit::PictureOf(halo) && kit::PictureOf(halo)->bitmap) << "the halo's picture";
    ASSERT_TRUE(dot && kit::PictureOf(dot) && kit::PictureOf(dot)->bitmap) << "the dot's picture";
    // Two minutes above the reference, the last at 11:25: it is marked in the up colour.
    owner.SetMinutes(2);
    panel->RebuildMinuteRecords();
    ASSERT_EQ(panel->minuteRecords.size(), 2u);
    panel->minuteRecords[0].time = 600;
    panel->minuteRecords[1].time = 8700;
    for (auto& record : panel->minuteRecords)
        record.close = 52.0f;
    panel->liveRecord.time = -1;
    panel->priceTop = 55.0;
    panel->priceBottom = 45.0;
    panel->volumeAxisMax = 10;

    const int x = static_cast<int>(std::lround(XOf(8700)));
    const int y = static_cast<int>(std::lround(YOf(52.0f)));
    const int haloRadius = halo->width / 2, dotRadius = dot->width / 2;
    ASSERT_GT(haloRadius, dotRadius + 4);
    const int between = (haloRadius + dotRadius) / 2;
    const int corner = haloRadius * 9 / 10;

    struct Phase {
        float blink;
        bool haloLit;
    };
    for (const Phase phase : {Phase{1.0f, true}, Phase{0.0f, false}}) {
        SCOPED_TRACE(phase.blink);
        panel->blinkPhase_ = phase.blink;
        PaintChart();
        // Above the flat line nothing else is drawn there.
        const uint32_t centre = At(x, y - dotRadius / 2);
        EXPECT_TRUE(std::abs(Red(centre) - 0xe1) <= 3 && std::abs(Green(centre) - 0x3b) <= 3)
            << std::hex << centre;
        const uint32_t inHalo = At(x, y - between);
        EXPECT_EQ(Red(inHalo) > Green(inHalo) + 25, phase.haloLit) << std::hex << inHalo;
        if (phase.haloLit) {
            EXPECT_LT(Red(inHalo), 200) << "the halo fades outwards";
        }
        for (const int dx : {-corner, corner}) {
            const uint32_t outside = At(x + dx, y - corner);
            EXPECT_LE(Red(outside), Green(outside) + 8) << "the halo is round: " << std::hex << outside;
        }
    }
}

// No quote yet: the range is flat and the pane shows only its grid, drawing nothing from the records.
TEST_F(AnalyseRealtimeChartUIDrawTest, AFlatRangeDrawsTheGridWithoutDividing) {
    OpenPanel();
    owner.SetMinutes(2);
    panel->RebuildMinuteRecords();
    panel->priceTop = panel->priceBottom = 0.0;
    panel->volumeAxisMax = 10;
    PaintChart();
    const VisualComponent* pane = panel->realTimePanel_;
    const int x = static_cast<int>(pane->left + 0.5f * pane->width / 16200.0f * 61.0f);
    for (int y = pane->top + pane->height / 4; y < pane->top + pane->height - 2; y += 7)
        EXPECT_NE(At(x, y), 0xff3b3be1u);
}

}  // namespace
