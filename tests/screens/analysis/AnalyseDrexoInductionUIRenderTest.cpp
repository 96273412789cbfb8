// The Drexo induction panel and its mini form drawn in an off-screen window at the frame's three window
// sizes, every switch on: daily mode with the trigger list, minute mode with the three multi-period panels,
// and the full-screen chart. The controls lie on the panel apart from each other and the charts are not
// blank.
#include "screens/analysis/AnalyseDrexoInductionUIChartFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/UserProfile.h"
#include "screens/stock/IndicatorKit.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analysedrexoinductionuirendertest {
using namespace inductioncharttest;

namespace {

// One run of the test: the window size in pixels and, with mini set, the mini form in place of the
// full panel.
struct InductionRenderCase {
    int32_t width;
    int32_t height;
    bool mini;
};

// Each case builds its own scene and panel inside Check, so no layout or chart state passes from
// one window size to the next.
class InductionRenderTest : public testing::TestWithParam<InductionRenderCase> {
protected:
    void SetUp() override { paneltest::LoadTexts(); }

    // The probe type is a template parameter because both forms run the same steps through the
    // same member names; a member used here has to exist in both probes.
    template <class Probe>
    void Check(const InductionRenderCase& c) {
        using namespace rendercheck;
        RenderScene scene(c.width, c.height);
        ASSERT_EQ(scene.Failure(), "");
        ASSERT_NE(UserProfile::Instance(), nullptr);
        UserProfile::Instance()->RiruvSwitchs = "11111111";
        screenhost::RecordingPageHost host;
        SetPageHost(&host);
        // The panel's place is laid out for a window 1920 wide and scaled by width alone, each
        // product cut to whole pixels. At 1280x720 the scale is 2/3, giving left 485, top 106 and
        // width 789; the height is what remains, 720 - 106 - 42 = 572.
        const double scale = static_cast<double>(c.width) / 1920.0;
        const int32_t left = static_cast<int32_t>(728 * scale);
        const int32_t top = static_cast<int32_t>(160 * scale);
        const int32_t width = static_cast<int32_t>(1184 * scale);
        const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

        auto* panel = new Probe(&stock);  // the manager deletes it
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(width, height);
        panel->SetHomePosition(left, top);
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
        // The switch string above has eight characters, so the ninth box, index 8, is checked by
        // hand.
        panel->bitCheckBoxes_[8]->checked = true;

        // The daily bars with their cells, the newest 60 shown, their levels and marks.
        panel->bars_ = InductionSwing(160);
        // The indicators come first, since the ranges and the summary below are taken from the
        // finished bars.
        panel->ComputeBarIndicators();
        const int32_t n = static_cast<int32_t>(panel->bars_.size());
        const int32_t visible = panel->ChartPointCount();
        // The slot width is the chart's width divided by the bar count, so the visible slots fill
        // the chart exactly. It needs the chart's final width, hence the resize and the manager's
        // update before it.
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel_->width) / static_cast<float>(visible));
        // The scroll position is the first visible bar: with 160 bars and 60 shown the maximum is
        // 100, and standing there shows bars 100 to 159.
        panel->scrollBar0_->max = n - panel->stack_.VisibleCount();
        panel->scrollBar0_->position = panel->scrollBar0_->max;
        panel->pressurePrice_ = 106.0f;
        panel->supportPrice_ = 94.0f;
        // The marks are placed back from the newest bar, at 120, 135 and 151 of 160, so all three
        // fall inside the visible window.
        panel->markPoints_ = {{static_cast<float>(n - 40), 108.0f, -1.0f},
                              {static_cast<float>(n - 25), 93.0f, 1.0f},
                              {static_cast<float>(n - 9), 107.5f, -1.0f}};
        panel->ComputeRanges();
        panel->SummarizeLastBar();
        // The multi-period panels' series: minute bars of each panel's period.
        for (const size_t kind : {size_t{1}, size_t{2}, size_t{4}}) {
            std::vector<IndicatorBar> series;
            for (int32_t i = 0; i < 80; ++i) {
                IndicatorBar bar;
                // The kind shifts the phase, so the three panels get different curves.
                const float t = static_cast<float>(i) + static_cast<float>(kind);
                bar.close = 50.0f + 2.0f * std::sin(t / 6.0f);
                bar.open = bar.close - 0.3f * std::sin(t);
                // High and low are taken from both open and close, so the body stays inside its
                // wicks whichever way the bar goes.
                bar.high = std::max(bar.open, bar.close) + 0.2f;
                bar.low = std::min(bar.open, bar.close) - 0.2f;
                bar.volume = 100 + (i % 7) * 40;
                char time[8];
                // Twelve bars make an hour: bar 13 reads 10:05 and the last, 79, reads 15:35. The
                // labels step five minutes for each kind.
                std::snprintf(time, sizeof time, "%02d:%02d", 9 + i / 12, (i % 12) * 5);
                bar.shortDate = time;
                series.push_back(bar);
            }
            // The indicators are computed before the series is moved into its slot, and the ranges
            // are built once all three slots are filled.
            ComputeIndicatorSeries(series);
            panel->multiBars_[kind] = std::move(series);
        }
        panel->BuildMultiRanges();
        panel->secondFunc_ = 7;
        panel->SelectFunction(panel->funcButtons_[7], {});

        struct Stage {
            const char* name;
            int32_t mode;
            bool full;
        };
        // The stages share one panel, so each sets both the filter and the full-screen button
        // instead of relying on what the stage before left behind.
        for (const Stage stage :
             {Stage{"daily", 0, false}, Stage{"minute", 1, false}, Stage{"full", 0, true}}) {
            SCOPED_TRACE(stage.name);
            panel->SelectFilter(panel->filterButtons_[static_cast<size_t>(stage.mode)], {});
            // The handler is called directly rather than through a click, so the button's state
            // has to be set first.
            panel->fullButton_->down = stage.full;
            panel->OnFullButton(panel->fullButton_, {});
            const std::vector<uint32_t> frame = scene.Draw();
            // 1600x900 runs in both forms; the mini prefix keeps their saved frames apart.
            const std::string prefix = std::string(c.mini ? "induction-mini-" : "induction-") + stage.name;
            EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(prefix, "panel", c.width, c.height)));
            Layout layout;
            layout.board = kit::Find(panel, "BgPanel");
            layout.underlays = {"ChartPanel",  "VolumePanel", "FullBasePanel", "FullChartPanel",
                                "BottomPanel", "FilterPanel", "ItemListPanel", "MultiChartPanel"};
            // A fatal failure inside a helper returns only from that helper; the wrapper ends this
            // check as well.
            ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
            VisualComponent* chart = stage.full ? panel->fullChartPanel_ : panel->chartPanel_;
            EXPECT_GT(CountLight(frame, c.width, Extent(chart), 120), 300);
            if (!stage.full)
                EXPECT_GT(CountLight(frame, c.width, Extent(panel->volumePanel_), 120), 100);
            // The multi-period panels are checked in minute mode only. The sub panels hold thin
            // lines and little else, so they pass at a lower brightness and with fewer pixels.
            if (stage.mode == 1)
                for (size_t k = 0; k < 3; ++k) {
                    EXPECT_GT(CountLight(frame, c.width, Extent(panel->mainPanels_[k]), 120), 30) << k;
                    EXPECT_GT(CountLight(frame, c.width, Extent(panel->subPanels_[k]), 100), 10) << k;
                }
        }
        // The host is local to this function, so the global pointer is cleared before it goes out
        // of scope.
        SetPageHost(nullptr);
    }

    // A fixture member, so it outlives the scene in Check and the panel that holds its address.
    paneltest::StockProbe stock;
};

TEST_P(InductionRenderTest, ChartsPanesAndPanelsLieOnThePanelAndAreNotBlank) {
    const InductionRenderCase c = GetParam();
    stock.SetStock("2330");
    if (c.mini)
        Check<MiniChartProbe>(c);
    else
        Check<ChartProbe>(c);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, InductionRenderTest,
                         testing::Values(InductionRenderCase{1280, 720, false},
                                         InductionRenderCase{1600, 900, false},
                                         InductionRenderCase{1920, 1010, false},
                                         InductionRenderCase{1600, 900, true}),
                         [](const auto& info) {
                             // The suffix keeps the names unique, as gtest requires: without it
                             // both 1600x900 cases would be called the same.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.mini ? "Mini" : "");
                         });

}  // namespace
}  // namespace analysedrexoinductionuirendertest
