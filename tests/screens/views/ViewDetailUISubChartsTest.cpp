// The detail page's volume chart and indicator sub-charts painted into an off-screen frame and read back:
// volume bars in the colour of their move, the MACD histogram on each side of its zero line, the KD lines
// kept inside the panel and starting at the window's first bar, and charts without a scale drawing nothing.
#include "screens/views/ViewDetailUIFixture.h"

#include <cmath>
#include <cstdlib>

#include "controls/VCLabel.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

namespace {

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
class SubChartProbe : public ViewDetailUI {
public:
    using ViewDetailUI::bars;
    using ViewDetailUI::barWidth;
    using ViewDetailUI::seriesColours;
    using ViewDetailUI::subChart;
    using ViewDetailUI::subRanges;
    using ViewDetailUI::visibleCount;
    using ViewDetailUI::volumeTop;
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
        page->SetStock("2330", ViewDetailUI::kPeriodDay);
        page->SetVisible(true);
        panel_ = At<VCPanel>(page, "VolumePanel");
        panel_->top = kPanelTop;
        panel_->height = kPanelHeight;
        const auto n = static_cast<int32_t>(series.size());
        page->bars = std::move(series);
        page->visibleCount = count;
        page->barWidth = static_cast<float>(At(page, "ChartPanel")->width) / static_cast<float>(count);
        auto* scroll = At<VCScrollBar>(page, "ScrollBar0");
        scroll->max = std::max(0, n - count);
        scroll->position = first;
        page->ComputeScales();
        return page;
    }
    // Clears the frame to black and paints the sub-chart of `type`.
    void Paint(SubChartProbe* page, int32_t type) {
        page->subChart = type;
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        page->PaintSubChart(panel_, VCEventArgs());
        frame_ = gl_->ReadPixels();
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
        return panel_->left + static_cast<int>((static_cast<float>(i) + 0.5f) * page->barWidth);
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
        ASSERT_EQ(page->volumeTop, 2000);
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
            EXPECT_TRUE(Near(Pixel(x + static_cast<int>(0.45f * page->barWidth), barTop + 3), kBlack));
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
    ASSERT_FLOAT_EQ(page->subRanges[ViewDetailUI::kRange2].top, 4.0f);
    ASSERT_FLOAT_EQ(page->subRanges[ViewDetailUI::kRange2].bottom, -4.0f);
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
        const auto pixels = PixelsOf(Bytes(page->seriesColours[static_cast<size_t>(entry)]));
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
            page->volumeTop = 0;
        else
            ASSERT_EQ(page->subRanges[ViewDetailUI::kRange13].top, 0.0f);
        Paint(page, c.type);
        for (const Rgb colour : {kRising, kFalling, kWhite})
            EXPECT_TRUE(PixelsOf(colour).empty());
        if (!c.zeroVolumeTop) {
            EXPECT_TRUE(PixelsOf(Bytes(page->seriesColours[31])).empty());
            // Not even the grid.
            for (int y = kPanelTop - 2; y <= kPanelTop + kPanelHeight + 2; ++y)
                ASSERT_TRUE(Near(Pixel(CentreX(page, 1), y), kBlack)) << y;
        }
        page->Close();
        manager->Update(0.0f);
    }
}

}  // namespace
