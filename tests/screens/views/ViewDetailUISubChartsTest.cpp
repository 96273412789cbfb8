// The detail page's volume chart and indicator sub-charts painted into an off-screen frame and read back:
// volume bars in the colour of their move, the MACD histogram on each side of its zero line, the KD lines
// kept inside the panel and starting at the window's first bar, every other indicator chart's cells drawn in
// their colours on their scales, and charts without a scale drawing nothing.
#include "screens/views/ViewDetailUIFixture.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "controls/VCLabel.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

namespace subchartstest {

using detailtest::DetailFixture;

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
// The volume panel's place for these tests: tall enough to tell a bar's top from its neighbours.
constexpr int32_t kPanelTop = 500;
constexpr int32_t kPanelHeight = 200;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRising{225, 59, 59};
constexpr Rgb kFalling{49, 169, 49};
constexpr Rgb kWhite{255, 255, 255};

// The page with the fields the painters read in reach.
class SubChartProbe : public ViewDetailUITestPeer {
public:
};

class ViewDetailUISubChartsTest : public DetailFixture {
protected:
    void SetUp() override {
        DetailFixture::SetUp();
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
        DetailFixture::TearDown();
    }

    // The page showing `series` from bar `first` on, `count` bars over the chart's width, its scales computed.
    SubChartProbe* Show(std::vector<IndicatorBar> series, int32_t first, int32_t count) {
        auto* page = new SubChartProbe();  // its manager deletes it
        EXPECT_TRUE(page->Open(false));
        page->SetStock("2330", periods::kLongRowDay);
        page->SetVisible(true);
        panel_ = At<VCPanel>(page, "VolumePanel");
        panel_->top = kPanelTop;
        panel_->height = kPanelHeight;
        const auto n = static_cast<int32_t>(series.size());
        page->bars_ = std::move(series);
        page->stack_.SetWindow(count, page->stack_.BarWidth());
        page->stack_.SetWindow(page->stack_.VisibleCount(),
                               static_cast<float>(At(page, "ChartPanel")->width) / static_cast<float>(count));
        auto* scroll = At<VCScrollBar>(page, "ScrollBar0");
        scroll->max = std::max(0, n - count);
        scroll->position = first;
        page->ComputeScales();
        return page;
    }
    // Clears the frame to black and paints the sub-chart of `type`.
    void Paint(SubChartProbe* page, int32_t type) {
        page->subChart_ = type;
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        page->PaintSubChart(panel_, VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    Rgb Pixel(int x, int y) const {
        const uint32_t p = frame_[static_cast<size_t>(y) * kWidth + x];
        return {static_cast<int>(p & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p >> 16 & 0xff)};
    }
    static bool Near(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    }
    static Rgb Bytes(const ColorValue& c) {
        auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return {byte(c.red), byte(c.green), byte(c.blue)};
    }
    // The centre of window slot i in frame pixels.
    int CentreX(const SubChartProbe* page, int32_t i) const {
        return panel_->left + static_cast<int>((static_cast<float>(i) + 0.5f) * page->stack_.BarWidth());
    }
    // Pixels of the colour anywhere in the frame, as (x, y).
    std::vector<std::pair<int, int>> PixelsOf(Rgb colour) const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Near(Pixel(x, y), colour))
                    out.emplace_back(x, y);
        return out;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
    VCPanel* panel_ = nullptr;
};

IndicatorBar DayBar(float close, int32_t volume) {
    IndicatorBar bar;
    bar.open = bar.high = bar.low = bar.close = close;
    bar.volume = volume;
    return bar;
}

// A bar is red when its close rose from the bar before it in the series, green when it fell and white when
// unchanged; the window's leftmost bar is white whatever its move, since its neighbour is out of view. Each
// bar stands on the bottom edge up to its volume on the 0 to volumeTop scale.
TEST_F(ViewDetailUISubChartsTest, VolumeBarsStandOnTheBottomInTheColourOfTheirMove) {
    const std::vector<IndicatorBar> series = {DayBar(10.0f, 500), DayBar(11.0f, 1000), DayBar(10.5f, 1500),
                                              DayBar(10.5f, 800), DayBar(10.0f, 1200)};
    struct Case {
        const char* name;
        int32_t first;
        int32_t count;
        std::vector<Rgb> colours;  // of the window's bars, left to right
    };
    const Case cases[] = {
        {"from the series' start", 0, 5, {kWhite, kRising, kFalling, kWhite, kFalling}},
        {"scrolled: the leftmost rose but is white", 1, 3, {kWhite, kFalling, kWhite}},
        {"scrolled: the leftmost fell but is white", 2, 3, {kWhite, kWhite, kFalling}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubChartProbe* page = Show(series, c.first, c.count);
        ASSERT_EQ(page->volumeTop_, 2000);
        Paint(page, ViewDetailUI::kTypeVolume);
        for (int32_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const int32_t volume = series[static_cast<size_t>(c.first + i)].volume;
            const int x = CentreX(page, i);
            const int barTop = kPanelTop + kPanelHeight - volume * kPanelHeight / 2000;
            const Rgb inside = Pixel(x, barTop + 3);
            EXPECT_TRUE(Near(inside, c.colours[static_cast<size_t>(i)]))
                << inside.r << "," << inside.g << "," << inside.b;
            EXPECT_TRUE(Near(Pixel(x, kPanelTop + kPanelHeight - 2), c.colours[static_cast<size_t>(i)]));
            EXPECT_TRUE(Near(Pixel(x, barTop - 3), kBlack));
            // A quarter of a bar's width from its edge lies outside its body.
            EXPECT_TRUE(
                Near(Pixel(x + static_cast<int>(0.45f * page->stack_.BarWidth()), barTop + 3), kBlack));
        }
        page->Close();
        manager->Update(0.0f);
    }
}

// The histogram rises from the zero line in red for a positive oscillator and hangs below it in green for a
// negative one, |osc| x H / (top - bottom) high; the signal and DIF lines lie far above it here.
TEST_F(ViewDetailUISubChartsTest, TheMacdHistogramRisesAndHangsFromItsZeroLine) {
    std::vector<IndicatorBar> series(4, DayBar(10.0f, 100));
    const float oscillators[4] = {1.0f, -1.0f, 0.5f, -0.5f};
    for (size_t i = 0; i < series.size(); ++i) {
        series[i].macd = 3.0f;
        series[i].osc = oscillators[i];
    }
    SubChartProbe* page = Show(series, 0, 4);
    // DIF reaches 4 (3 + 1): the range is -4 to 4, so the zero line is halfway and one unit is H / 8.
    ASSERT_FLOAT_EQ(page->subRanges_[ViewDetailUI::kRange2].top, 4.0f);
    ASSERT_FLOAT_EQ(page->subRanges_[ViewDetailUI::kRange2].bottom, -4.0f);
    Paint(page, 2);
    const int zero = kPanelTop + kPanelHeight / 2;
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float osc = oscillators[i];
        const int depth = static_cast<int>(std::fabs(osc) * kPanelHeight / 8.0f);
        const int x = CentreX(page, i);
        const Rgb colour = osc > 0.0f ? kRising : kFalling;
        const int inside = osc > 0.0f ? zero - depth + 2 : zero + depth - 2;
        const int beyond = osc > 0.0f ? zero - depth - 3 : zero + depth + 3;
        const int otherSide = osc > 0.0f ? zero + 3 : zero - 3;
        EXPECT_TRUE(Near(Pixel(x, inside), colour));
        EXPECT_TRUE(Near(Pixel(x, beyond), kBlack));
        EXPECT_TRUE(Near(Pixel(x, otherSide), kBlack));
    }
    // The lower quarter holds nothing but the histogram's deepest bar (-1, an eighth of the height).
    for (int y = zero + kPanelHeight / 8 + 3; y < kPanelTop + kPanelHeight - 3; ++y)
        for (int32_t i = 0; i < 4; ++i)
            ASSERT_TRUE(Near(Pixel(CentreX(page, i), y), kBlack)) << y;
    page->Close();
    manager->Update(0.0f);
}

// Every pixel of the K and D lines lies inside the panel, and neither line reaches left of the window's first
// bar: the first point only starts the line.
TEST_F(ViewDetailUISubChartsTest, KdLinesStayInsideThePanelAndStartAtTheFirstBar) {
    std::vector<IndicatorBar> series(12, DayBar(10.0f, 100));
    for (size_t i = 0; i < series.size(); ++i) {
        series[i].k9 = 20.0f + 60.0f * static_cast<float>(i % 3) / 2.0f;
        series[i].d9 = 50.0f + 10.0f * std::sin(static_cast<float>(i));
    }
    SubChartProbe* page = Show(series, 2, 8);  // the window starts inside the series
    Paint(page, 1);
    const int firstCentre = CentreX(page, 0);
    for (const int entry : {17, 18}) {
        SCOPED_TRACE(entry);
        const auto pixels = PixelsOf(Bytes(page->seriesColours_[static_cast<size_t>(entry)]));
        ASSERT_FALSE(pixels.empty());
        for (const auto& [x, y] : pixels) {
            ASSERT_GE(y, kPanelTop - 1);
            ASSERT_LE(y, kPanelTop + kPanelHeight + 1);
            ASSERT_GE(x, firstCentre - 1);
        }
    }
    page->Close();
    manager->Update(0.0f);
}

// Each indicator chart on a range set by the test, four bars over the chart from the series' first bar: a probe
// is a value on the chart's scale at a slot's centre (shifted by a share of a bar's width) where the chart's
// colour must, or must not, be found. Lines begin at the first bar they draw; the net bars rise above their
// zero line in red and hang below it in green; ATR, bias and breakout leave the series' first bar empty; the
// DMI chart leaves out a bar without figures; the share chart draws a white bar of the figure and a line of
// its share of the volume that bridges a bar without figure.
TEST_F(ViewDetailUISubChartsTest, EachIndicatorChartDrawsItsCellsInItsColoursOnItsScale) {
    constexpr Rgb kAtr{232, 245, 137};
    struct Colour {
        int32_t entry;  // of the series colours; -1: `fixed`
        Rgb fixed;
    };
    const auto entry = [](int32_t k) { return Colour{k, kBlack}; };
    const auto fixed = [](Rgb rgb) { return Colour{-1, rgb}; };
    const Colour red = fixed(kRising), green = fixed(kFalling), white = fixed(kWhite);
    struct Probe {
        int32_t slot;
        float shift;  // of a bar's width, from the slot's centre
        float value;
        Colour colour;
        bool drawn;
    };
    // Signed figures: +60 in slot 0 and -60 in slot 1 on a range of 100 to -100.
    const std::vector<Probe> netBars = {{0, 0.0f, 30.0f, red, true},    {0, 0.0f, 70.0f, red, false},
                                        {0, 0.0f, -30.0f, red, false},  {1, 0.0f, -30.0f, green, true},
                                        {1, 0.0f, -70.0f, green, false}, {1, 0.0f, 30.0f, green, false}};
    auto signedCell = [](int32_t IndicatorBar::*cell) {
        return [cell](std::vector<IndicatorBar>& bars) {
            bars[0].*cell = 60;
            bars[1].*cell = -60;
        };
    };
    struct Case {
        const char* name;
        int32_t type;
        std::function<void(std::vector<IndicatorBar>&)> cells;
        int32_t range;  // a sub-range, or -1 for the price scale
        float top, bottom;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"RSI",
         3,
         [](std::vector<IndicatorBar>& bars) {
             for (IndicatorBar& bar : bars) {
                 bar.rsi5 = 70.0f;
                 bar.rsi10 = 30.0f;
             }
         },
         ViewDetailUI::kRange3, 100.0f, 0.0f,
         {{1, 0.0f, 70.0f, entry(22), true}, {1, 0.0f, 30.0f, entry(23), true},
          {0, -0.25f, 70.0f, entry(22), false}, {0, -0.25f, 30.0f, entry(23), false}}},
        {"DMI without figures on the first bar",
         4,
         [](std::vector<IndicatorBar>& bars) {
             for (size_t i = 1; i < bars.size(); ++i) {
                 bars[i].plusDi14 = 60.0f;
                 bars[i].minusDi14 = 40.0f;
                 bars[i].adx14 = 20.0f;
             }
         },
         ViewDetailUI::kRange4, 100.0f, 0.0f,
         {{2, 0.0f, 60.0f, entry(24), true}, {2, 0.0f, 40.0f, entry(25), true}, {2, 0.0f, 20.0f, entry(26), true},
          {1, -0.25f, 60.0f, entry(24), false}, {1, -0.25f, 40.0f, entry(25), false},
          // Where lines from the first bar's zeros would climb to the second bar's values.
          {0, 0.5f, 30.0f, entry(24), false}, {0, 0.5f, 20.0f, entry(25), false}}},
        {"institutional column 5", 5, signedCell(&IndicatorBar::screenCount2), ViewDetailUI::kRange5, 100.0f,
         -100.0f, netBars},
        {"institutional column 12", 6, signedCell(&IndicatorBar::screenCount3), ViewDetailUI::kRange6, 100.0f,
         -100.0f, netBars},
        {"institutional column 35", 8, signedCell(&IndicatorBar::screenCount1), ViewDetailUI::kRange8, 100.0f,
         -100.0f, netBars},
        {"indicator", 12, signedCell(&IndicatorBar::screenCount6), ViewDetailUI::kRange12, 100.0f, -100.0f,
         netBars},
        {"institutional column 19 with the line of column 23",
         7,
         [](std::vector<IndicatorBar>& bars) {
             bars[0].screenCount4 = 60;
             bars[1].screenCount4 = -60;
             for (IndicatorBar& bar : bars)
                 bar.screenCount5 = 80;
         },
         ViewDetailUI::kRange7, 100.0f, -100.0f,
         {{0, 0.0f, 30.0f, red, true}, {1, 0.0f, -30.0f, green, true}, {1, 0.0f, 80.0f, entry(27), true},
          {2, 0.0f, 80.0f, entry(27), true}, {0, -0.25f, 80.0f, entry(27), false}}},
        {"ATR",
         9,
         [](std::vector<IndicatorBar>& bars) {
             for (IndicatorBar& bar : bars)
                 bar.atr14 = 3.0f;
         },
         ViewDetailUI::kRange9, 4.0f, 0.0f,
         {{1, 0.5f, 3.0f, fixed(kAtr), true}, {0, 0.25f, 3.0f, fixed(kAtr), false}}},
        {"bias",
         10,
         [](std::vector<IndicatorBar>& bars) {
             for (IndicatorBar& bar : bars)
                 bar.bias20 = 5.0f;
         },
         ViewDetailUI::kRange10, 10.0f, -10.0f,
         {{1, 0.5f, 5.0f, entry(31), true}, {0, 0.25f, 5.0f, entry(31), false}}},
        // Closes 100, 104, 98, 98 with the states 0, 1, -1, 0: the turn down below the close two bars back
        // repaints the rise before it in red over the falling box.
        {"breakout",
         11,
         [](std::vector<IndicatorBar>& bars) {
             const float closes[4] = {100.0f, 104.0f, 98.0f, 98.0f};
             const int32_t states[4] = {0, 1, -1, 0};
             for (size_t i = 0; i < bars.size(); ++i) {
                 bars[i].close = closes[i];
                 bars[i].breakout = states[i];
             }
         },
         -1, 110.0f, 90.0f,
         {{0, 0.0f, 102.0f, red, false}, {0, 0.0f, 102.0f, white, false}, {1, 0.0f, 102.0f, red, true},
          {1, 0.0f, 106.0f, red, false}, {2, 0.0f, 102.0f, red, true}, {2, 0.0f, 99.0f, green, true},
          {2, 0.0f, 96.0f, green, false}, {3, 0.0f, 98.0f, white, true}, {3, 0.0f, 101.0f, white, false}}},
        // A figure of 40 on a volume of 200: a bar to 40 and a share of 20 %; the third bar has no figure.
        {"share",
         13,
         [](std::vector<IndicatorBar>& bars) {
             for (IndicatorBar& bar : bars) {
                 bar.volume = 200;
                 bar.screenCount7 = 40;
             }
             bars[2].screenCount7 = 0;
         },
         ViewDetailUI::kRange13, 100.0f, 100.0f,
         {{0, 0.0f, 30.0f, white, true}, {0, 0.0f, 60.0f, white, false}, {1, 0.0f, 20.0f, entry(31), true},
          {2, 0.0f, 30.0f, white, false}, {2, 0.0f, 20.0f, entry(31), true}, {3, 0.0f, 30.0f, white, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IndicatorBar> series(4, DayBar(100.0f, 100));
        c.cells(series);
        SubChartProbe* page = Show(series, 0, 4);
        if (c.range < 0) {
            page->priceTop_ = c.top;
            page->priceBottom_ = c.bottom;
        } else {
            page->subRanges_[static_cast<size_t>(c.range)] = {c.top, c.bottom};
        }
        Paint(page, c.type);
        // The share chart's two tops are both 100: its probes read on a scale of 100 to 0.
        const float bottom = c.type == 13 ? 0.0f : c.bottom;
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(std::to_string(p.slot) + " at " + std::to_string(p.value));
            const Rgb want = p.colour.entry >= 0
                                 ? Bytes(page->seriesColours_[static_cast<size_t>(p.colour.entry)])
                                 : p.colour.fixed;
            const int x = CentreX(page, p.slot) + static_cast<int>(p.shift * page->stack_.BarWidth());
            const int y = kPanelTop + static_cast<int>((c.top - p.value) * kPanelHeight / (c.top - bottom));
            // A line of one pixel at a fractional height lies in the row of the value or beside it.
            bool seen = false;
            for (int row = y - 1; row <= y + 1; ++row)
                seen = seen || Near(Pixel(x, row), want);
            EXPECT_EQ(seen, p.drawn) << Pixel(x, y).r << "," << Pixel(x, y).g << "," << Pixel(x, y).b;
        }
        page->Close();
        manager->Update(0.0f);
    }
}

// A scale without a top leaves nothing to measure bars against: the volume chart keeps its grid but draws no
// bar, and the share chart with no figure in view draws nothing at all.
TEST_F(ViewDetailUISubChartsTest, ChartsWithoutATopDrawNoBars) {
    std::vector<IndicatorBar> series = {DayBar(10.0f, 500), DayBar(11.0f, 900), DayBar(10.0f, 700)};
    struct Case {
        const char* name;
        int32_t type;
        bool zeroVolumeTop;
    };
    const Case cases[] = {{"volume with a top of 0", ViewDetailUI::kTypeVolume, true}, {"share with no figure", 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubChartProbe* page = Show(series, 0, 3);
        if (c.zeroVolumeTop)
            page->volumeTop_ = 0;
        else
            ASSERT_EQ(page->subRanges_[ViewDetailUI::kRange13].top, 0.0f);
        Paint(page, c.type);
        for (const Rgb colour : {kRising, kFalling, kWhite})
            EXPECT_TRUE(PixelsOf(colour).empty());
        if (!c.zeroVolumeTop) {
            EXPECT_TRUE(PixelsOf(Bytes(page->seriesColours_[31])).empty());
            // Not even the grid.
            for (int y = kPanelTop - 2; y <= kPanelTop + kPanelHeight + 2; ++y)
                ASSERT_TRUE(Near(Pixel(CentreX(page, 1), y), kBlack)) << y;
        }
        page->Close();
        manager->Update(0.0f);
    }
}

}  // namespace subchartstest
