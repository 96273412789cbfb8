// The Tarvik induction panel drawn in an off-screen window at the frame's three window sizes, every switch
// on: a swinging stock with icons, marks, levels, flows and a picked bar, and a stock that never traded (one
// price, no volume, no flows) drawn in every pane without a division by an empty range; then the long tab
// with its strategy choice, and the full-screen chart. The controls lie on the panel apart from each other
// and the swinging stock's charts are not blank.
#include "screens/analysis/AnalyseTarvikInductionUIFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "support/ScopedBitmapCache.h"

namespace analysetarvikinductionuirendertest {
using namespace tarvikinductiontest;

namespace {

struct TarvikInductionRenderCase {
    int32_t width;
    int32_t height;
    bool traded;
};

// 160 daily bars: a swing around 100 with flows, or one price all along with nothing traded.
std::vector<TarvikInductionBar> TarvikRenderBars(bool traded) {
    std::vector<TarvikInductionBar> bars(160);
    for (size_t i = 0; i < bars.size(); ++i) {
        TarvikInductionBar& bar = bars[i];
        const float t = static_cast<float>(i);
        char date[16];
        std::snprintf(date, sizeof date, "2024%02d%02d", static_cast<int>(1 + i / 28),
                      static_cast<int>(1 + i % 28));
        bar.date = date;
        bar.axisLabel = i % 28 == 0 ? bar.date.substr(4, 2) : "";
        bar.shortDate = bar.date.substr(4, 2) + "/" + bar.date.substr(6, 2);
        if (!traded) {
            bar.open = bar.high = bar.low = bar.close = 50.0f;
            continue;
        }
        bar.close = 100.0f + 6.0f * std::sin(t / 9.0f);
        bar.open = bar.close - 1.5f * std::sin(t);
        bar.high = std::max(bar.open, bar.close) + 0.8f;
        bar.low = std::min(bar.open, bar.close) - 0.8f;
        bar.volume = bar.dayVolume = i == 150 ? 0 : 800 + static_cast<int32_t>(i % 9) * 300;
        bar.ema23 = i > 10 ? 100.0f + 5.0f * std::sin((t - 3.0f) / 9.0f) : 0.0f;
        bar.corpValue5 = static_cast<int32_t>(4000 * std::sin(t / 5.0f));
        bar.corpValue12 = static_cast<int32_t>(900 * std::cos(t / 4.0f));
        bar.corpValue19 = static_cast<int32_t>(-2000 * std::sin(t / 7.0f));
        bar.corpValue23 = 40;
    }
    return bars;
}

class TarvikInductionRenderTest : public testing::TestWithParam<TarvikInductionRenderCase> {
protected:
    void SetUp() override { paneltest::LoadTexts(); }
};

TEST_P(TarvikInductionRenderTest, ChartPanesStripAndRowsLieOnThePanelAndDrawWithoutAnEmptyRangeDividing) {
    using namespace rendercheck;
    const TarvikInductionRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ASSERT_NE(UserProfile::Instance(), nullptr);
    UserProfile::Instance()->RiruvSwitchs = "11111111";
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    TarvikStock stock;
    stock.SetRecordOf("2454");
    stock.record_->signalReceived = true;
    stock.record_->star = c.traded ? -3 : 0;
    stock.record_->dollar = c.traded ? 7 : -1;
    stock.record_->attackText = "1.5";
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    // The layout with its pictures named by full path: the test's file system finds layouts by name but
    // resolves pictures from the working folder.
    std::string layout =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysetarvikinductionui.xml"));
    for (size_t at = layout.find("<Bitmap>"); at != std::string::npos; at = layout.find("<Bitmap>", at + 1)) {
        const size_t name = at + std::string("<Bitmap>").size();
        layout.insert(name, testsupport::SourcePath("media/ui/"));
    }
    testsupport::ScopedTempDir layouts;
    ASSERT_TRUE(testsupport::WriteFileBytes(layouts.File("analysetarvikinductionui.xml"), layout));
    testsupport::FolderFileSystem layoutFiles(layouts.Path());
    // The layout's pictures load into a cache of the test's own: the current one is whatever an earlier test
    // of the run left (the trading window's test leaves none), and without one the state strip draws no
    // sprite.
    VCBitmapCache bitmaps;
    const testsupport::ScopedBitmapCache useBitmaps(&bitmaps);
    auto* panel = new TarvikProbe(&stock);  // the manager deletes it
    {
        testsupport::ScopedFileSystem useLayouts(&layoutFiles);
        ASSERT_TRUE(panel->Open(false));
    }
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->bitCheckBoxes_[8]->checked = true;

    panel->bars_ = TarvikRenderBars(c.traded);
    panel->ComputeIndicators();
    const float n = static_cast<float>(panel->bars_.size());
    panel->LayoutWindow();
    panel->highLowMarks_ = {{n - 40, 108.0f, -1.0f}, {n - 25, 93.0f, 1.0f}, {n - 9, 107.5f, -1.0f}};
    for (size_t i = 100; i < panel->bars_.size(); i += 7)
        (i % 2 ? panel->iconDates1_ : panel->iconDates2_).insert(panel->bars_[i].date);
    panel->ComputeScales();
    panel->ShowBarSummary();
    panel->pointerX_ = panel->chartPanel_->width / 2;
    panel->PickPointedBar();
    panel->Update(0.016f);

    struct Stage {
        const char* name;
        size_t tab;
        bool full;
    };
    for (const Stage stage : {Stage{"all", 0, false}, Stage{"long", 1, false}, Stage{"full", 0, true}}) {
        SCOPED_TRACE(stage.name);
        const bool full = stage.full;
        panel->SelectTriggerFilter(panel->filterButtons_[stage.tab], {});
        panel->fullButton_->down = full;
        panel->OnFullButton(panel->fullButton_, {});
        const std::vector<uint32_t> frame = scene.Draw();
        const std::string prefix =
            std::string("tarvik-induction-") + (c.traded ? "traded-" : "untraded-") + stage.name;
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(prefix, "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(panel, "BgPanel");
        layout.underlays = {"ChartPanel",  "VolumePanel",   "FullBasePanel", "FullChartPanel",
                            "FilterPanel", "ItemListPanel", "StatePanel"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
        if (c.traded) {
            VisualComponent* chart = full ? panel->fullChartPanel_ : panel->chartPanel_;
            EXPECT_GT(CountLight(frame, c.width, Extent(chart), 120), 300);
            if (!full) {
                EXPECT_GT(CountLight(frame, c.width, Extent(panel->volumePanel_), 120), 100);
            }
        }
        EXPECT_GT(CountLight(frame, c.width, Extent(panel->statePanel_), 60), 20);
    }
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TarvikInductionRenderTest,
                         testing::Values(TarvikInductionRenderCase{1280, 720, true},
                                         TarvikInductionRenderCase{1600, 900, true},
                                         TarvikInductionRenderCase{1920, 1010, true},
                                         TarvikInductionRenderCase{1600, 900, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.traded ? "" : "Untraded");
                         });

}  // namespace
}  // namespace analysetarvikinductionuirendertest
