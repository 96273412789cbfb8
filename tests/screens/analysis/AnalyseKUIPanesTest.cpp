// The K-line analysis panel's indicator panes: each pane's range and zero line over small series (flat, all
// zero, negative and int32-sized figures), and each pane drawn at an end-to-end size, filling its panel.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

#include "controls/VCCheckBox.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuipanestest {
using namespace klinetest;

namespace {

constexpr double kNoZero = std::numeric_limits<double>::quiet_NaN();

// Six bars of one shape each.
std::vector<IndicatorBar> FlatSeries() {
    std::vector<IndicatorBar> bars(6, Bar(10.0f, 10.0f, 10.0f, 10.0f, 500));
    for (IndicatorBar& bar : bars) {
        bar.sma5 = 10.0f;
        bar.screenCount1 = bar.screenCount2 = bar.screenCount3 = bar.screenCount4 = bar.screenCount6 = 7;
        bar.screenCount7 = 50;
        bar.macd = 0.5f;
        bar.rsi5 = bar.rsi10 = 50.0f;
        bar.plusDi14 = bar.minusDi14 = bar.adx14 = 30.0f;
        bar.atr14 = 1.0f;
    }
    return bars;
}

std::vector<IndicatorBar> ZeroSeries() {
    return std::vector<IndicatorBar>(6, Bar(0.0f, 0.0f, 0.0f, 0.0f, 0));
}

// Figures below zero, the first institutional figure at the int32 limits, an ADX of 0 left out of the DMI.
std::vector<IndicatorBar> NegativeSeries() {
    std::vector<IndicatorBar> bars(6, Bar(10.0f, 11.0f, 9.0f, 10.0f, 500));
    for (size_t i = 0; i < bars.size(); ++i) {
        IndicatorBar& bar = bars[i];
        bar.sma5 = 10.0f;
        bar.bias5 = -7.5f;
        bar.screenCount1 = i % 2 ? 1'500'000'000 : -2'000'000'000;
        bar.screenCount2 = -300;
        bar.screenCount4 = -40;
        bar.screenCount6 = -9;
        bar.macd = -2.0f;
        bar.osc = -1.0f;
        bar.rsi5 = 20.0f;
        bar.rsi10 = 35.0f;
        bar.plusDi14 = 12.0f;
        bar.minusDi14 = 25.0f;
        bar.atr14 = 2.0f;
    }
    return bars;
}

class AnalyseKUIPaneScaleTest : public PanelFixture {};

}  // namespace

// Ranges as the value window leaves them for the visible bars, and the zero line of the signed panes in a pane
// 101 pixels tall: whole pixels, truncated, for panes 5, 6 and 8, fractions for the others. A flat range (and
// the DMI's inverted one without a positive value) is not drawn on.
TEST_F(AnalyseKUIPaneScaleTest, RangesAndZeroLinesOfEachPane) {
    OpenPanel();
    const struct Case {
        const char* series;
        int32_t type;
        double top;
        double bottom;
        bool ranged;
        double zero;
    } cases[] = {
        {"flat", 0, 600, 0, true, kNoZero},
        {"flat", 1, 80, 20, true, kNoZero},
        {"flat", 2, 0.5, -0.5, true, 50.5},
        {"flat", 3, 50, 50, false, kNoZero},
        {"flat", 4, 30, 30, false, kNoZero},
        {"flat", 5, 7, -7, true, 50},
        {"flat", 6, 7, -7, true, 50},
        {"flat", 7, 7, -7, true, 50.5},
        {"flat", 8, 7, -7, true, 50},
        {"flat", 9, 1.025, 0.975, true, kNoZero},
        {"flat", 10, 1, -1, true, 50.5},
        {"flat", 11, 10.025, 9.975, true, kNoZero},
        {"flat", 12, 7, -7, true, 50.5},
        {"flat", 13, 50, 0, true, kNoZero},
        {"zero", 0, 100, 0, true, kNoZero},
        {"zero", 2, 0, 0, false, kNoZero},
        {"zero", 3, 0, 0, false, kNoZero},
        {"zero", 4, -999999, 999999, false, kNoZero},
        {"zero", 5, 0, 0, false, kNoZero},
        {"zero", 8, 0, 0, false, kNoZero},
        {"zero", 9, 0.025, -0.025, true, kNoZero},
        {"zero", 10, 101, -101, true, 50.5},  // no bar has a 5-bar mean, so none reaches the bias range
        {"zero", 11, 0.025, -0.025, true, kNoZero},
        {"zero", 12, 0, 0, false, kNoZero},
        {"zero", 13, 0, 0, false, kNoZero},
        {"negative", 2, 3, -3, true, 50.5},
        {"negative", 3, 35, 20, true, kNoZero},
        {"negative", 4, 25, 12, true, kNoZero},
        {"negative", 5, 300, -300, true, 50},
        {"negative", 6, 0, 0, false, kNoZero},
        {"negative", 7, 40, -40, true, 50.5},
        {"negative", 8, 2'000'000'000, -2'000'000'000, true, 50},
        {"negative", 10, 8, -8, true, 50.5},
        {"negative", 12, 9, -9, true, 50.5},
        {"negative", 14, 0, 0, false, kNoZero},
    };
    const std::map<std::string, std::function<std::vector<IndicatorBar>()>> series{
        {"flat", FlatSeries}, {"zero", ZeroSeries}, {"negative", NegativeSeries}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " pane " + std::to_string(c.type));
        panel->bars_ = series.at(c.series)();
        panel->ShowAll();
        panel->UpdateView();
        const AnalyseKUI::PaneScale s = panel->GetPaneScale(c.type, 101);
        EXPECT_NEAR(s.top, c.top, 1e-4 * std::max(1.0, std::fabs(c.top)));
        EXPECT_NEAR(s.bottom, c.bottom, 1e-4 * std::max(1.0, std::fabs(c.bottom)));
        EXPECT_EQ(s.ranged, c.ranged);
        if (!std::isnan(c.zero)) {
            EXPECT_DOUBLE_EQ(s.zero, c.zero);
            EXPECT_DOUBLE_EQ(s.zero + s.below, c.zero * 2.0);
        }
    }
}

namespace {

// The panel with its sub-chart buttons in reach.
class PaneProbe : public PanelProbe {
public:
    using PanelProbe::PanelProbe;
};

// 300 weekday bars ending 2026-01-02: a wave with a drift, the kit's pass over it, and institutional and figure
// cells swinging both ways.
void FillSeries(PaneProbe& panel) {
    panel.bars_.clear();
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 10;
    date.tm_mday = 1;
    float close = 500.0f;
    std::string previous;
    while (panel.bars_.size() < 300) {
        date.tm_mday += 1;
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        if (date.tm_wday == 0 || date.tm_wday == 6)
            continue;
        const float i = static_cast<float>(panel.bars_.size());
        const float open = close;
        close = open + 8.0f * std::sin(i * 0.37f) + 0.3f;
        IndicatorBar bar = Bar(open, std::max(open, close) + 3.0f, std::min(open, close) - 3.0f, close,
                               1000 + static_cast<int32_t>(i) * 7);
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        FillDayBarTexts(bar, text, previous);
        previous = text;
        int32_t* figures[6] = {&bar.screenCount1, &bar.screenCount2, &bar.screenCount3,
                               &bar.screenCount4, &bar.screenCount5, &bar.screenCount6};
        for (int32_t f = 0; f < 6; ++f)
            *figures[f] = static_cast<int32_t>(std::lround(1000.0 * std::sin(i * 0.3f + static_cast<float>(f))));
        bar.screenCount7 = bar.volume / 3;
        panel.bars_.push_back(bar);
    }
    panel.ComputeIndicators();
    panel.stack_.FitWidth(panel.chartPanel_->width);
    panel.scrollBar0_->max = static_cast<int32_t>(panel.bars_.size()) - panel.stack_.VisibleCount();
    panel.scrollBar0_->position = panel.scrollBar0_->max;
    panel.UpdateView();
}

struct Rgb {
    int r, g, b;
};

Rgb RgbOf(const ColorValue& c) {
    return {static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
            static_cast<int>(std::lround(c.blue * 255))};
}

bool Matches(uint32_t pixel, Rgb c) {
    using rendercheck::Channel;
    return std::abs(Channel(pixel, 0) - c.r) <= 2 && std::abs(Channel(pixel, 1) - c.g) <= 2 &&
           std::abs(Channel(pixel, 2) - c.b) <= 2;
}

constexpr Rgb kRise{225, 59, 59};
constexpr Rgb kFall{49, 169, 49};

class AnalyseKUIPaneRenderTest : public testing::TestWithParam<int32_t> {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
};

}  // namespace

// Each pane drawn at 1600 x 900 with 300 day bars: every colour it draws in (its histogram's, each of its lines')
// covers a good part of the pane, and nothing it draws lies outside its panel.
TEST_P(AnalyseKUIPaneRenderTest, ThePaneFillsItsPanelAndStaysInside) {
    using namespace rendercheck;
    const int32_t type = GetParam();
    constexpr int32_t kWidth = 1600, kHeight = 900;
    RenderScene scene(kWidth, kHeight);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    g_now = MarketTime(2026, 1, 2, 8, 0);  // before the session: no live bar
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    OwnerProbe owner;
    owner.SetStock("2330");
    const double scale = kWidth / 1920.0;
    auto* panel = new PaneProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(static_cast<int32_t>(1184 * scale), kHeight - static_cast<int32_t>(224 * scale));
    panel->SetHomePosition(static_cast<int32_t>(728 * scale), static_cast<int32_t>(160 * scale));
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    static_cast<VCCheckBox*>(kit::Find(panel, "ShortCheckBox"))->checked = true;
    FillSeries(*panel);
    panel->SelectSubChart(panel->funcButtons_[static_cast<size_t>(type)], VCEventArgs{});
    ASSERT_EQ(panel->subChartType_, type);

    // The colours of the pane's shapes, each of which must show.
    const auto& colours = panel->lineColors_;
    std::vector<std::vector<Rgb>> wanted;
    switch (type) {
    case 0: wanted = {{kRise, kFall}, {RgbOf(colours[0])}}; break;
    case 1: wanted = {{RgbOf(colours[17])}, {RgbOf(colours[18])}}; break;
    case 2: wanted = {{kRise, kFall}, {RgbOf(colours[19])}, {RgbOf(colours[20])}}; break;
    case 3: wanted = {{RgbOf(colours[22])}, {RgbOf(colours[23])}}; break;
    case 4: wanted = {{RgbOf(colours[24])}, {RgbOf(colours[25])}, {RgbOf(colours[26])}}; break;
    case 7: wanted = {{kRise, kFall}, {RgbOf(colours[27])}}; break;
    case 9: wanted = {{Rgb{232, 245, 137}}}; break;
    case 10: wanted = {{RgbOf(colours[31])}}; break;
    case 13: wanted = {{RgbOf(colours[31])}}; break;
    default: wanted = {{kRise, kFall}}; break;  // the figure histograms and the breakout boxes
    }

    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, kWidth, kHeight, FrameName("kline-pane" + std::to_string(type), "panel", kWidth,
                                                           kHeight)));
    VisualComponent* volumePanel = kit::Find(panel, "VolumePanel");
    const Rect pane = Extent(volumePanel);
    for (const std::vector<Rgb>& shape : wanted) {
        SCOPED_TRACE(shape.size() == 2 ? "rise and fall" : "line");
        int64_t inPane = 0;
        for (int64_t y = pane.top; y < pane.bottom; ++y)
            for (int64_t x = pane.left; x < pane.right; ++x)
                inPane += std::any_of(shape.begin(), shape.end(),
                                      [&](Rgb c) { return Matches(PixelAt(frame, kWidth, x, y), c); });
        // Sixty bars across about nine hundred pixels: a line crosses the pane, a histogram fills part of it.
        EXPECT_GT(inPane, 600);
    }

    // What the pane drew is what changes when the type is one of none: the legend alone is drawn then. It lies
    // inside the panel, its value labels right of it; K and D beyond 80 and 20 are drawn beyond the KD grid,
    // unclipped, and so past the panel.
    panel->subChartType_ = AnalyseKUI::kSubChartCount;
    const std::vector<uint32_t> legendOnly = scene.Draw();
    const Rect labels = Extent(kit::Find(panel, "NumLabel"));
    const Rect bounds{pane.left, pane.top, std::max(pane.right, labels.right),
                      pane.bottom + (labels.bottom - labels.top) / 2 + 1};
    // From the chart's bottom down: the viewers' scroll-bar boxes at the window's and the panel's corner come
    // and go with any drawing inside the panel and are not the pane's.
    const Rect chart = Extent(kit::Find(panel, "ChartPanel"));
    int64_t changed = 0, outside = 0;
    for (int64_t y = chart.bottom; y < kHeight; ++y) {
        for (int64_t x = 0; x < kWidth; ++x) {
            if (PixelAt(frame, kWidth, x, y) == PixelAt(legendOnly, kWidth, x, y))
                continue;
            ++changed;
            outside += x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom;
        }
    }
    EXPECT_GT(changed, 0);
    if (type == 1)
        EXPECT_GT(outside, 0);
    else
        EXPECT_EQ(outside, 0) << bounds;

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Panes, AnalyseKUIPaneRenderTest, testing::Range(0, 14),
                         [](const auto& info) { return "Pane" + std::to_string(info.param); });

}  // namespace analysekuipanestest
