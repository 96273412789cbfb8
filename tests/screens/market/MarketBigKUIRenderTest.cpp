// The big K-line pages' painters drawn into an off-screen context on the real layout and read back: candle
// colours with a flat candle, the band fill between its lines, SAR dots only where the SAR has a value, the
// highest mark's frame and the marks' texts, and the index page's institutional histogram.
#include "MarketBigKUIPageFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace bigkrendertest {
using namespace bigkpage;

namespace {

constexpr int kRenderWidth = 1600;
constexpr int kRenderHeight = 900;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
constexpr Rgb kRenderBlack{0, 0, 0};
constexpr Rgb kRenderRise{225, 59, 59};
constexpr Rgb kRenderFall{49, 169, 49};
constexpr Rgb kRenderWhite{255, 255, 255};

Rgb RenderRgb(const VCColor& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

class MarketBigKUIRenderTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kRenderWidth, kRenderHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kRenderWidth, kRenderHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        PageFixture::TearDown();
    }

    // Clears the frame and calls the handler with the panel, as the container does after drawing the panel.
    void Paint(BigKLinePage* page, void (BigKLinePage::*handler)(VisualComponent*, const VCEventArgs&),
               const char* panel) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        (page->*handler)(kit::Find(page, panel), VCEventArgs{});
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    bool Is(int x, int y, Rgb want, int slack = 2) const {
        return rendercheck::NearColour(rendercheck::PixelAt(frame_, kRenderWidth, x, y), want.r, want.g,
                                       want.b, slack);
    }
    std::string Dump(int x, int y) const {
        const uint32_t p = rendercheck::PixelAt(frame_, kRenderWidth, x, y);
        return "(" + std::to_string(rendercheck::Channel(p, 0)) + "," +
               std::to_string(rendercheck::Channel(p, 1)) + "," + std::to_string(rendercheck::Channel(p, 2)) +
               ") at " + std::to_string(x) + "," + std::to_string(y);
    }
    template <class P>
    float CentreX(const P* page, int32_t i) const {
        return static_cast<float>(kit::Find(page, "ChartPanel")->left) +
               (static_cast<float>(i) + 0.5f) * page->stack_.BarWidth();
    }
    template <class P>
    float PriceY(const P* page, float v) const {
        const VisualComponent* chart = kit::Find(page, "ChartPanel");
        return static_cast<float>(chart->top) + (page->valueMax_ - v) * static_cast<float>(chart->height) /
                                                    (page->valueMax_ - page->valueMin_);
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

}  // namespace

TEST_F(MarketBigKUIRenderTest, CandlesRiseRedFallGreenAndAFlatOneIsAWhiteLineOnePixelHigh) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {});
    const std::vector<IndicatorBar> series = {PageBar(100, 106, 99, 105), PageBar(105, 106, 99, 100),
                                              PageBar(102, 104, 99, 102)};
    View(page, series);
    Paint(page, &BigKLinePage::PaintChart, "ChartPanel");
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const IndicatorBar& bar = series[static_cast<size_t>(i)];
        const int x = static_cast<int>(CentreX(page, i));
        // A third of the way into the body: its middle lies on a grid line here.
        const int bodyY = static_cast<int>((2.0f * PriceY(page, bar.open) + PriceY(page, bar.close)) / 3.0f);
        const Rgb want = bar.close > bar.open ? kRenderRise : kRenderFall;
        EXPECT_TRUE(Is(x - 20, bodyY, want)) << Dump(x - 20, bodyY);
        // Past three quarters of the slot the body has ended.
        const int past = static_cast<int>(x - 0.45f * page->stack_.BarWidth());
        EXPECT_TRUE(Is(past, bodyY, kRenderBlack))
            << Dump(past, bodyY) << " bar width " << page->stack_.BarWidth();
    }
    // Open equal to close: a white body of one pixel, and a white wick from the high to the low.
    const int x = static_cast<int>(CentreX(page, 2)) - 20;
    const int y = static_cast<int>(PriceY(page, 102));
    EXPECT_TRUE(Is(x, y, kRenderWhite) || Is(x, y - 1, kRenderWhite) || Is(x, y + 1, kRenderWhite))
        << Dump(x, y);
    EXPECT_FALSE(Is(x, y - 3, kRenderWhite));
    EXPECT_FALSE(Is(x, y + 3, kRenderWhite));
    const int wick = static_cast<int>(CentreX(page, 2));
    const int wickY = static_cast<int>(PriceY(page, 103.5f));
    EXPECT_TRUE(Is(wick, wickY, kRenderWhite) || Is(wick - 1, wickY, kRenderWhite)) << Dump(wick, wickY);
}

TEST_F(MarketBigKUIRenderTest, TheBandIsFilledBetweenItsLinesInItsColourAtAnEighthOfOpacity) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {"Boll1CheckBox"});
    std::vector<IndicatorBar> series(6, PageBar(100, 100.5f, 99.5f, 100));
    for (IndicatorBar& bar : series) {
        bar.bollUpper1 = 110.0f;
        bar.bollLower1 = 90.0f;
    }
    View(page, series);
    Paint(page, &BigKLinePage::PaintChart, "ChartPanel");
    const ColorValue& c = page->chartColours_[12];
    // The fill's bytes at alpha 32 over the cleared black frame.
    const Rgb fill{static_cast<int>(std::lround(static_cast<int>(c.red * 255) * 32 / 255.0)),
                   static_cast<int>(std::lround(static_cast<int>(c.green * 255) * 32 / 255.0)),
                   static_cast<int>(std::lround(static_cast<int>(c.blue * 255) * 32 / 255.0))};
    // Between two candles (the slot's edge), halfway from the upper line to the middle one.
    const int x = static_cast<int>(CentreX(page, 2) + 0.5f * page->stack_.BarWidth());
    const int inside = static_cast<int>(PriceY(page, 105.0f));
    EXPECT_TRUE(Is(x, inside, fill, 3)) << Dump(x, inside);
    const int outside = static_cast<int>(PriceY(page, 111.0f));
    EXPECT_TRUE(Is(x, outside, kRenderBlack)) << Dump(x, outside);
    // The upper line in the band's colour.
    const int line = static_cast<int>(PriceY(page, 110.0f));
    const Rgb lineColour{static_cast<int>(std::lround(c.red * 255)),
                         static_cast<int>(std::lround(c.green * 255)),
                         static_cast<int>(std::lround(c.blue * 255))};
    EXPECT_TRUE(Is(x, line, lineColour, 3) || Is(x, line - 1, lineColour, 3) ||
                Is(x, line + 1, lineColour, 3))
        << Dump(x, line);
}

TEST_F(MarketBigKUIRenderTest, SarDotsStandWhereTheSarHasAValueAndOnlyWhileTheirBoxIsOn) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    std::vector<IndicatorBar> series(8, PageBar(100, 104, 96, 100));
    for (size_t i = 1; i < series.size(); ++i)
        series[i].sar = 94.0 - static_cast<double>(i) * 0.25;
    series[0].sar = 0.0;  // no value yet
    const auto* dot = dynamic_cast<const VCPanel*>(kit::Find(page, "DotPanel"));
    ASSERT_NE(dot, nullptr);
    const Rgb dotColour = RenderRgb(dot->color);
    // The dots are the colour the legend writes "SAR" in, apart from the white of a flat candle.
    EXPECT_TRUE(rendercheck::NearColour(0xff8080ffu, dotColour.r, dotColour.g, dotColour.b, 1))
        << dotColour.r << "," << dotColour.g << "," << dotColour.b;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "box on" : "box off");
        Overlays(page, on ? std::vector<std::string>{"SarCheckBox"} : std::vector<std::string>{});
        View(page, series);
        Paint(page, &BigKLinePage::PaintChart, "ChartPanel");
        for (int32_t i = 1; i < 8; ++i) {
            const int x = static_cast<int>(CentreX(page, i));
            const int y =
                static_cast<int>(PriceY(page, static_cast<float>(series[static_cast<size_t>(i)].sar)));
            EXPECT_EQ(Is(x, y, dotColour), on) << i << " " << Dump(x, y);
        }
        // A dot is three quarters of a slot, but on slots this wide no more than a dot of five pixels: a
        // larger square would cover the candle.
        if (on) {
            ASSERT_GT(0.75f * page->stack_.BarWidth(), 12.0f);
            const int x = static_cast<int>(CentreX(page, 3));
            const int y = static_cast<int>(PriceY(page, static_cast<float>(series[3].sar)));
            EXPECT_TRUE(Is(x - 2, y, dotColour) && Is(x + 1, y, dotColour))
                << Dump(x - 2, y) << Dump(x + 1, y);
            EXPECT_FALSE(Is(x - 4, y, dotColour) || Is(x + 4, y, dotColour))
                << Dump(x - 4, y) << Dump(x + 4, y);
            EXPECT_FALSE(Is(x, y - 4, dotColour) || Is(x, y + 4, dotColour))
                << Dump(x, y - 4) << Dump(x, y + 4);
        }
    }
}

TEST_F(MarketBigKUIRenderTest, TheInstitutionalPaneStandsRedAboveAndGreenBelowItsZeroLine) {
    auto* page = Show(new IndexProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {});
    page->loadedTypeIndex_ = 1;
    page->institutional_ = {{2500.0, 0.0, 0.0}, {-1000.0, 0.0, 0.0}};
    View(page, {PageBar(100, 101, 99, 100, 0, 10.0), PageBar(100, 101, 99, 100, 0, 10.0)});
    ASSERT_FLOAT_EQ(page->institutionalRangeMax_[0], 2500.0f);
    page->paneIndex_ = 5;
    Paint(page, &BigKLinePage::PaintIndicatorPane, "VolumePanel");
    const VisualComponent* pane = kit::Find(page, "VolumePanel");
    const int h = pane->height;
    const int x0 = pane->left + static_cast<int>(0.5f * page->stack_.BarWidth()) - 10;
    const int x1 = pane->left + static_cast<int>(1.5f * page->stack_.BarWidth()) - 10;
    // 2500 fills the upper half; -1000 reaches a fifth of the height below the middle.
    EXPECT_TRUE(Is(x0, pane->top + 3, kRenderRise)) << Dump(x0, pane->top + 3);
    EXPECT_TRUE(Is(x0, pane->top + h / 2 - 3, kRenderRise)) << Dump(x0, pane->top + h / 2 - 3);
    EXPECT_FALSE(Is(x0, pane->top + h / 2 + 3, kRenderRise));
    EXPECT_TRUE(Is(x1, pane->top + h / 2 + h / 5 - 3, kRenderFall))
        << Dump(x1, pane->top + h / 2 + h / 5 - 3);
    EXPECT_FALSE(Is(x1, pane->top + h / 2 + h / 5 + 3, kRenderFall));
    EXPECT_FALSE(Is(x1, pane->top + h / 2 - 3, kRenderFall));
    // The futures page has no such pane: the same index draws nothing there.
    auto* futures = Show(new FuturesProbe());
    futures->paneIndex_ = 5;
    futures->bars_ = page->bars_;
    Paint(futures, &BigKLinePage::PaintIndicatorPane, "VolumePanel");
    EXPECT_TRUE(Is(x0, pane->top + 3, kRenderBlack)) << Dump(x0, pane->top + 3);
}

// The highest and lowest marks show the traded level, drawn low first when the low comes first: an index's to
// the hundredth (the over-the-counter index's 250.11 was shown as 250.1), the index future's in whole points.
TEST_F(MarketBigKUIRenderTest, TheHighAndLowMarksShowAnIndexToTheHundredthAndTheFutureInWholePoints) {
    // Each series opens with a bar inside the others' range: the first bar of a minute window takes no mark.
    const IndicatorBar index = PageBar(249.6f, 249.7f, 249.55f, 249.6f);
    const IndicatorBar future = PageBar(22550, 22560, 22545, 22550);
    const struct {
        bool futures;
        std::vector<IndicatorBar> bars;
        const char* last;  // the caption of the mark drawn last
    } cases[] = {
        {false,
         {index, PageBar(249.5f, 249.8f, 249.14f, 249.6f), PageBar(249.6f, 250.11f, 249.5f, 250.0f)},
         "250.11"},
        {false,
         {index, PageBar(249.6f, 250.11f, 249.5f, 250.0f), PageBar(249.5f, 249.8f, 249.14f, 249.6f)},
         "249.14"},
        {true, {future, PageBar(22500, 22600, 22491, 22550), PageBar(22550, 23057, 22540, 23000)}, "23057"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        BigKLinePage* page = nullptr;
        if (c.futures) {
            auto* probe = Show(new FuturesProbe());
            View(probe, c.bars);
            page = probe;
        } else {
            auto* probe = Show(new IndexProbe());
            View(probe, c.bars);
            page = probe;
        }
        ASSERT_FALSE(HasFatalFailure());
        Overlays(page, {});
        auto* mark = kit::Find<VCLabel>(page, "MarkLabel");
        ASSERT_NE(mark, nullptr);
        mark->caption.clear();
        Paint(page, &BigKLinePage::PaintChart, "ChartPanel");
        EXPECT_EQ(mark->caption, c.last);
    }
}

// An index's bar with the averages, a band and the SAR switched on is written on the one line the legend has
// over the chart, in the terminal's own fonts: a second line would lie under the chart's top, its last figure
// lost.
TEST_F(MarketBigKUIRenderTest, AnIndexBarWithAveragesABandAndTheSarStaysOnTheLegendsLine) {
    rendercheck::RenderScene scene(1920, 1010);
    ASSERT_EQ(scene.Failure(), "");
    auto* page = new IndexProbe();  // the scene's manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->RequestResize(1920, 880);
    page->SetVisible(true);
    IndicatorBar bar = PageBar(22826.58f, 22865.41f, 22817.24f, 22850.84f);
    bar.shortDate = "12/16";
    bar.sma5 = 22801.28f, bar.sma10 = 22791.63f, bar.sma20 = 22794.16f;
    bar.bollUpper2 = 22839.4f, bar.bollLower2 = 22749.0f;
    bar.sar = 22648.06;
    IndicatorBar before = bar;
    before.sma5 = 22800.0f, before.sma10 = 22790.0f, before.sma20 = 22790.0f;
    before.bollUpper2 = 22830.0f, before.bollLower2 = 22760.0f;
    View(page, {before, bar});
    Overlays(page, {"ShortCheckBox", "Boll2CheckBox", "SarCheckBox"});
    page->DescribeChartBar(bar, &before);
    auto* viewer = kit::Find<VCHTMLViewer>(page, "Description0");
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(viewer->source[1].find("SAR 22648.06"), std::string::npos);
    const int32_t line = viewer->SumLineHeights(1);
    ASSERT_GT(line, 10) << "the text is measured";
    EXPECT_EQ(viewer->LineCount(), 1) << "width " << viewer->width << ", content " << viewer->contentWidth;
    EXPECT_LE(viewer->contentHeight, viewer->height);
}

// With the averages, a band and the SAR on, the chart's legend ends within the chart whatever the window's
// width: the value axis beside the chart lies under the legend's box, and the legend's text does not scale
// with the window. Where the chart is narrower than the text it is drawn smaller, never below 9 pixels; where
// the text fits it keeps the layout's size. The page is described on the widest chart first and then resized
// and laid out, as a member resizes the window under a shown page, and then described again.
TEST_F(MarketBigKUIRenderTest, WithAveragesABandAndTheSarOnTheChartsLegendEndsWithinTheChart) {
    rendercheck::RenderScene scene(1920, 1010);
    ASSERT_EQ(scene.Failure(), "");
    auto* page = new IndexProbe();  // the scene's manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->RequestResize(1920, 880);
    page->SetVisible(true);
    IndicatorBar bar = PageBar(22826.58f, 22888.84f, 22753.28f, 22848.57f);
    bar.shortDate = "12/16";
    bar.sma5 = 22800.82f, bar.sma10 = 22791.41f, bar.sma20 = 22794.05f;
    bar.bollUpper2 = 22838.7f, bar.bollLower2 = 22749.4f;
    bar.sar = 22648.06;
    IndicatorBar before = bar;
    before.sma5 = 22790.0f, before.sma10 = 22795.0f, before.bollUpper2 = 22830.0f,
    before.bollLower2 = 22760.0f;
    const std::vector<std::string> overlays = {"ShortCheckBox", "Boll2CheckBox", "SarCheckBox"};
    auto* viewer = kit::Find<VCHTMLViewer>(page, "Description0");
    ASSERT_NE(viewer, nullptr);
    const int32_t layoutSize = viewer->font.size;

    // The widths at which the text, in the test's fonts, is wider than the chart and at which it is not; at
    // 1280 in two columns even the smallest size is wider, and the line stays at that size and wraps at the
    // chart's edge.
    constexpr int32_t kSmallest = 9;
    struct Case {
        int32_t width;
        bool full;     // the full-window chart
        int32_t size;  // 0: smaller than the layout's, and within the chart
    };
    for (const Case& c : {Case{1920, false, 0}, Case{1600, false, 0}, Case{1280, true, 0},
                          Case{1920, true, layoutSize}, Case{1280, false, kSmallest}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.full ? " full" : " two columns"));
        scene.Manager()->Resize(1920, 1010);
        page->RequestResize(1920, 880);
        page->ShowFullChart();
        View(page, {before, bar});
        Overlays(page, overlays);
        page->DescribeChartBar(bar, &before);
        ASSERT_EQ(viewer->font.size, layoutSize);
        for (bool describedAgain : {false, true}) {
            SCOPED_TRACE(describedAgain ? "described at that width" : "resized under the legend");
            scene.Manager()->Resize(c.width, c.width * 1010 / 1920);
            page->RequestResize(c.width, c.width * 880 / 1920);
            if (c.full)
                page->ShowFullChart();
            else
                page->ResetLayout();
            if (describedAgain) {
                Overlays(page, overlays);  // choosing the layout's period type hid the boxes
                page->DescribeChartBar(bar, &before);
            }
            const VisualComponent* chart = kit::Find(page, c.full ? "FullChartPanel" : "ChartPanel");
            ASSERT_TRUE(chart->visible);
            int64_t right = 0;
            for (const HTMLItem* item : viewer->GetItems())
                right = std::max(right, int64_t{viewer->left} + viewer->Margin() + item->x + item->width);
            EXPECT_GT(right, viewer->left + viewer->width / 2) << "the text is measured";
            EXPECT_LE(right, chart->left + chart->width) << "font " << viewer->font.size;
            if (c.size == 0) {
                EXPECT_LT(viewer->font.size, layoutSize);
                EXPECT_GE(viewer->font.size, kSmallest);
            } else {
                EXPECT_EQ(viewer->font.size, c.size);
            }
            if (c.size != kSmallest)
                EXPECT_EQ(viewer->LineCount(), 1);
        }
    }

    // In the terminal the display scales text with the window. With all seven overlays the text is wider than
    // the chart at any size; after the resize from 1600 to 1440 x 900 the line is drawn at no less than 9
    // pixels on the screen and wraps at the chart's edge between two entries, its second line drawn over the
    // chart.
    const std::vector<std::string> all = {"ShortCheckBox", "LongCheckBox",    "EmaCheckBox", "Boll1CheckBox",
                                          "Boll2CheckBox", "KeltnerCheckBox", "SarCheckBox"};
    bar.sma60 = 22700.5f, bar.sma120 = 22600.25f, bar.sma240 = 22400.75f, bar.ema23 = 22780.3f;
    bar.bollUpper1 = 22870.1f, bar.bollLower1 = 22720.9f;
    bar.keltnerUpper = 22880.2f, bar.keltnerMid = 22800.4f, bar.keltnerLower = 22720.6f;
    for (const int32_t width : {1600, 1440}) {
        SCOPED_TRACE(width);
        const float scale = static_cast<float>(width) / 1920.0f;
        scene.Manager()->Resize(width, 900);
        GetCurrentDisplay()->SetTextScale(scale, scale);
        page->RequestResize(width, 900 - static_cast<int32_t>(130 * scale));
        page->ResetLayout();
        Overlays(page, all);
        page->DescribeChartBar(bar, &before);
        const VisualComponent* chart = kit::Find(page, "ChartPanel");
        int64_t right = 0, bottom = 0;
        for (const HTMLItem* item : viewer->GetItems()) {
            right = std::max(right, int64_t{viewer->left} + viewer->Margin() + item->x + item->width);
            bottom = std::max(bottom, int64_t{viewer->top} + viewer->Margin() + item->y + item->height);
        }
        EXPECT_GE(static_cast<int32_t>(static_cast<float>(viewer->font.size) * scale), kSmallest)
            << "font " << viewer->font.size;
        EXPECT_LE(right, chart->left + chart->width) << "font " << viewer->font.size;
        EXPECT_GE(viewer->LineCount(), 2);
        // Each entry whole: the lines break only where the legend broke them between its entries, so the
        // SAR's name stands on the line of its value, the legend's last text.
        const std::string& text = viewer->source[1];
        int32_t breaks = 0;
        for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1))
            ++breaks;
        EXPECT_EQ(viewer->LineCount(), breaks + 1) << text;
        const HTMLItem* sar = nullptr;
        const HTMLItem* last = nullptr;
        for (const HTMLItem* item : viewer->GetItems()) {
            if (!sar && item->text.find("SAR") != std::string::npos)
                sar = item;
            if (!item->text.empty())
                last = item;
        }
        ASSERT_NE(sar, nullptr);
        EXPECT_EQ(sar->y, last->y) << "SAR and " << last->text;
        EXPECT_GT(bottom, chart->top) << "the second line lies over the chart";
        EXPECT_LT(bottom, chart->top + chart->height / 4);
        EXPECT_GE(viewer->top + viewer->height, bottom) << "every line inside the box it draws in";
        // Drawn: the second line's text shows over the chart's top, left of its right edge.
        const std::vector<uint32_t> frame = scene.Draw();
        const rendercheck::Rect second{chart->left, chart->top, chart->left + chart->width / 2, bottom};
        EXPECT_GT(rendercheck::CountLight(frame, 1920, second, 120), 10) << second;
        EXPECT_TRUE(rendercheck::SaveFrame(
            frame, 1920, 1010, rendercheck::FrameName("bigk-legend", "all-overlays", width, 900)));
    }
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

}  // namespace bigkrendertest
