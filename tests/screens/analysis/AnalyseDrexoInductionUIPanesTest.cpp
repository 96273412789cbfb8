// The Drexo induction panel's fifteen function panes drawn off-screen in the lower pane: each shows its
// items in their colours (histograms and columns in the rise and fall colours, lines in their palette
// entries, function 5's reference line past 500), and a one-bar, a flat and a zero-volume stock draw in every
// function without a sanitizer diagnostic and without items where the data gives none; KD and DMI panes
// without a reading, daily or multi-period, say so.
#include "screens/analysis/AnalyseDrexoInductionUIChartFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "controls/html/VCHTMLViewer.h"
#include "screens/stock/IndicatorKit.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analysedrexoinductionuipanestest {
using namespace inductioncharttest;

namespace {

class InductionPanesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        ASSERT_EQ(scene.Failure(), "");
        SetPageHost(&host);
        stock.SetStock("2330");
        panel = new ChartProbe(&stock);  // the manager deletes it
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(987, 900 - 133 - 53);
        panel->SetHomePosition(606, 133);
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
    }
    void TearDown() override { SetPageHost(nullptr); }

    void Show(std::vector<InductionBar> bars) {
        panel->bars_ = std::move(bars);
        panel->ComputeBarIndicators();
        const int32_t n = static_cast<int32_t>(panel->bars_.size());
        const int32_t visible = std::min(n, 60);
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel_->width) / static_cast<float>(visible));
        panel->scrollBar0_->max = n - panel->stack_.VisibleCount();
        panel->scrollBar0_->position = panel->scrollBar0_->max;
        panel->ComputeRanges();
        panel->SummarizeLastBar();
    }
    // The plotting area of the pane that shows `function` after drawing it in both panes: the lower one, or
    // the upper one for function 0, which the lower pane never draws.
    std::vector<uint32_t> DrawFunction(int32_t function, rendercheck::Rect& pane) {
        panel->firstFunc_ = function;
        panel->SelectFunction(panel->funcButtons_[static_cast<size_t>(function)], {});
        const std::vector<uint32_t> frame = scene.Draw();
        VisualComponent* v = panel->volumePanel_;
        const int32_t heading = panel->subDescriptionViewers_[1]->height + 1;
        if (function == 0)
            pane = {v->left, v->top + heading, v->left + v->width, v->top + v->height / 2};
        else
            pane = {v->left, v->top + v->height / 2 + heading, v->left + v->width, v->top + v->height};
        return frame;
    }
    int32_t Count(const std::vector<uint32_t>& frame, const rendercheck::Rect& area, int r, int g, int b) {
        int32_t count = 0;
        for (int64_t y = area.top; y < area.bottom; ++y)
            for (int64_t x = area.left; x < area.right; ++x)
                count += rendercheck::NearColour(rendercheck::PixelAt(frame, 1600, x, y), r, g, b, 6) ? 1 : 0;
        return count;
    }
    int32_t CountColour(const std::vector<uint32_t>& frame, const rendercheck::Rect& area,
                        const ColorValue& c) {
        return Count(frame, area, static_cast<int>(c.red * 255.0f), static_cast<int>(c.green * 255.0f),
                     static_cast<int>(c.blue * 255.0f));
    }

    rendercheck::RenderScene scene{1600, 900};
    screenhost::RecordingPageHost host;
    paneltest::StockProbe stock;
    ChartProbe* panel = nullptr;
};

}  // namespace

// Every function draws its own items: the histograms, columns and boxes both colours of a swinging series,
// the lines their colours.
TEST_F(InductionPanesTest, EachFunctionDrawsItsItems) {
    Show(InductionSwing(160));
    const ColorValue momentum{0.972549f, 0.7882353f, 0.1098039f, 1.0f};
    const struct {
        int32_t function;
        bool riseAndFall;
        int32_t line;  // palette entry of a line the pane draws, -1 none, -2 the momentum colour
    } cases[] = {{0, true, -1},  {1, false, -2}, {2, true, -1},  {3, true, -1},   {4, true, -1},
                 {5, false, -1}, {6, false, 17}, {7, true, 20},  {8, false, 22},  {9, false, 24},
                 {10, true, -1}, {11, true, -1}, {12, true, 27}, {13, false, 31}, {14, true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        rendercheck::Rect pane{};
        const std::vector<uint32_t> frame = DrawFunction(c.function, pane);
        const int32_t rise = Count(frame, pane, 225, 59, 59), fall = Count(frame, pane, 49, 169, 49);
        if (c.riseAndFall) {
            EXPECT_GT(rise, 20);
            EXPECT_GT(fall, 20);
        }
        if (c.line == -2)
            EXPECT_GT(CountColour(frame, pane, momentum), 20);
        else if (c.line >= 0)
            EXPECT_GT(CountColour(frame, pane, panel->colors_[static_cast<size_t>(c.line)]), 20);
        if (c.function == 5) {
            EXPECT_GT(rise, 20) << "the figure's bars";
            EXPECT_GT(Count(frame, pane, 255, 255, 76), 50) << "the reference line past 500";
        }
    }
    // Function 3 without a checked value shows its two lines and nothing else.
    for (VCCheckBox* box : panel->checkBoxes_)
        box->checked = false;
    rendercheck::Rect pane{};
    const std::vector<uint32_t> frame = DrawFunction(3, pane);
    EXPECT_EQ(Count(frame, pane, 225, 59, 59) + Count(frame, pane, 49, 169, 49), 0);
    // A lower pane set to function 0 shows only its heading.
    panel->SelectFunction(panel->funcButtons_[0], {});
    panel->firstFunc_ = 1;
    const std::vector<uint32_t> headingOnly = scene.Draw();
    VisualComponent* v = panel->volumePanel_;
    const rendercheck::Rect lower{v->left,
                                  v->top + v->height / 2 + panel->subDescriptionViewers_[1]->height + 1,
                                  v->left + v->width, v->top + v->height};
    EXPECT_EQ(Count(headingOnly, lower, 225, 59, 59) + Count(headingOnly, lower, 49, 169, 49), 0);
}

// Panes squeezed to a plotting height of one pixel or less (a sliver of a window) draw none of a function's
// items, and no value scaled by that height reaches an int cast.
TEST_F(InductionPanesTest, PanesTooLowToPlotDrawNothing) {
    Show(InductionSwing(160));
    VisualComponent* v = panel->volumePanel_;
    const int32_t caption = panel->subDescriptionViewers_[1]->height;
    const int32_t fixed = caption + panel->numLabel_->height / 2;
    for (const int32_t plot : {1, 0, -2}) {
        v->height = 2 * (fixed + plot);
        for (int32_t function = 0; function < AnalyseDrexoInductionUI::kFuncCount; ++function) {
            SCOPED_TRACE(std::to_string(plot) + " " + std::to_string(function));
            rendercheck::Rect unused{};
            const std::vector<uint32_t> frame = DrawFunction(function, unused);
            // Each half below its caption, which shows the function's figures in their colours.
            int32_t items = 0;
            for (const int32_t top : {v->top, v->top + v->height / 2}) {
                const rendercheck::Rect below{v->left, top + caption + 1, v->left + v->width,
                                              top + v->height / 2};
                items += Count(frame, below, 225, 59, 59) + Count(frame, below, 49, 169, 49);
            }
            EXPECT_EQ(items, 0);
        }
    }
}

// A stock of one bar, of flat bars and of bars without volume draws in every function: nothing where a range
// is empty, only the oldest bar's white column for one bar, and no value reaching an int cast undefined.
TEST_F(InductionPanesTest, DegenerateStocksDrawInEveryFunction) {
    const struct {
        const char* name;
        std::vector<InductionBar> bars;
    } stocks[] = {
        {"one bar", {InductionPriceBar(10.0f, 10.5f, 9.5f, 10.2f, 300)}},
        {"flat", std::vector<InductionBar>(40, InductionPriceBar(10.0f, 10.0f, 10.0f, 10.0f, 500))},
        {"no volume", std::vector<InductionBar>(40, InductionPriceBar(10.0f, 10.4f, 9.8f, 10.1f, 0))},
    };
    for (const auto& s : stocks) {
        SCOPED_TRACE(s.name);
        std::vector<InductionBar> bars = s.bars;
        for (size_t i = 0; i < bars.size(); ++i) {
            char date[16];
            std::snprintf(date, sizeof date, "2024%02d%02d", static_cast<int>(1 + i / 28),
                          static_cast<int>(1 + i % 28));
            FillDayBarTexts(bars[i], date, "");
        }
        Show(bars);
        for (int32_t function = 0; function < AnalyseDrexoInductionUI::kFuncCount; ++function) {
            SCOPED_TRACE(function);
            rendercheck::Rect pane{};
            const std::vector<uint32_t> frame = DrawFunction(function, pane);
            const int32_t coloured = Count(frame, pane, 225, 59, 59) + Count(frame, pane, 49, 169, 49);
            // Flat prices rise and fall nowhere; one bar has no bar before it.
            if (std::string(s.name) != "no volume" || function == 0)
                EXPECT_EQ(coloured, 0);
        }
    }
}

// KD and DMI over fewer bars than they need: a pane with no reading among its bars shows the no-data notice
// instead of standing empty, and one with readings draws them from the first bar that has one, never the
// zeros before it (below the KD's fixed 20 to 80 they drew a line rising from the pane's foot).
TEST_F(InductionPanesTest, KdAndDmiWithoutReadingsSayNoDataAndDrawOnlyTheirReadings) {
    const ColorValue& k = panel->colors_[17];
    const ColorValue& plusDi = panel->colors_[24];
    auto notice = [&](const std::vector<uint32_t>& frame, const rendercheck::Rect& area) {
        return Count(frame, area, 160, 160, 160);
    };
    const struct {
        const char* name;
        size_t bars;
        int32_t function;
        const ColorValue& line;
        bool reads;
    } cases[] = {
        {"KD of 6 bars", 6, 6, k, false},
        {"KD of 30 bars", 30, 6, k, true},
        {"DMI of 1 bar", 1, 9, plusDi, false},
        {"DMI of 6 bars", 6, 9, plusDi, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(InductionSwing(c.bars));
        rendercheck::Rect pane{};
        const std::vector<uint32_t> frame = DrawFunction(c.function, pane);
        if (!c.reads) {
            EXPECT_GT(notice(frame, pane), 20);
            EXPECT_EQ(CountColour(frame, pane, c.line), 0);
            continue;
        }
        EXPECT_EQ(notice(frame, pane), 0);
        EXPECT_GT(CountColour(frame, pane, c.line), 20);
    }
    // The KD of 30 bars starts at the ninth: nothing of its lines left of that bar's centre.
    Show(InductionSwing(30));
    rendercheck::Rect pane{};
    const std::vector<uint32_t> frame = DrawFunction(6, pane);
    const float slot = panel->stack_.BarWidth();
    rendercheck::Rect before = pane;
    before.right = pane.left + static_cast<int32_t>(8.2f * slot);
    EXPECT_EQ(CountColour(frame, before, k) + CountColour(frame, before, panel->colors_[18]), 0);

    // The multi-period panels alike: five 5-minute bars have no KD, one 15-minute bar no DMI, and twenty
    // 60-minute bars a KD from the ninth.
    auto minuteBars = [](size_t count) {
        std::vector<IndicatorBar> series;
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i);
            IndicatorBar bar;
            bar.close = 50.0f + 2.0f * std::sin(t / 3.0f);
            bar.open = bar.close - 0.4f * std::sin(t);
            bar.high = std::max(bar.open, bar.close) + 0.3f;
            bar.low = std::min(bar.open, bar.close) - 0.3f;
            bar.volume = 100;
            series.push_back(bar);
        }
        ComputeIndicatorSeries(series);
        return series;
    };
    panel->multiBars_[1] = minuteBars(5);
    panel->multiBars_[2] = minuteBars(1);
    panel->multiBars_[4] = minuteBars(20);
    panel->multiKinds_ = {1, 2, 4};
    panel->multiSubKinds_ = {2, 4, 2};
    panel->SelectFilter(panel->filterButtons_[1], {});
    panel->BuildMultiRanges();
    const std::vector<uint32_t> multi = scene.Draw();
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const rendercheck::Rect sub = rendercheck::Extent(panel->subPanels_[p]);
        EXPECT_GT(notice(multi, sub), 20);
        EXPECT_EQ(CountColour(multi, sub, p == 0 ? k : plusDi), 0);
    }
    const rendercheck::Rect sub = rendercheck::Extent(panel->subPanels_[2]);
    EXPECT_EQ(notice(multi, sub), 0);
    EXPECT_GT(CountColour(multi, sub, k), 10);
    rendercheck::Rect early = sub;
    early.right = sub.left + static_cast<int32_t>(8.2f * panel->multiBarWidths_[2]);
    EXPECT_EQ(CountColour(multi, early, k) + CountColour(multi, early, panel->colors_[18]), 0);
}

}  // namespace analysedrexoinductionuipanestest
