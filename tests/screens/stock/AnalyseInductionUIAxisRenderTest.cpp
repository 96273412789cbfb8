// The stock induction panel's date axis drawn off-screen at the terminal's window sizes, its text scaled as
// the terminal scales it, and again after a live resize from 1600 to 1440 x 900: the month labels lie in the
// strip between the chart and the check-box row, never on that row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "graphics/ShapeDisplay.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUI.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace analyseinductionuiaxisrendertest {

namespace {

class AxisProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;
};

struct AxisCase {
    int32_t width, height;                // the window the panel opens in
    int32_t resizedWidth, resizedHeight;  // the window after a live resize; 0: none
};

// The panel at the stock page's place for a window of this width, with the text scale the terminal sets.
void PlaceInWindow(AxisProbe& panel, int32_t width, int32_t height) {
    const double scale = static_cast<double>(width) / 1920.0;
    GetCurrentDisplay()->SetTextScale(static_cast<float>(scale), static_cast<float>(scale));
    const int32_t top = static_cast<int32_t>(160 * scale);
    panel.RequestResize(static_cast<int32_t>(1184 * scale), height - top - static_cast<int32_t>(64 * scale));
    panel.SetHomePosition(static_cast<int32_t>(728 * scale), top);
}

class InductionAxisRenderTest : public testing::TestWithParam<AxisCase> {
protected:
    void SetUp() override { paneltest::LoadTexts(); }
    void TearDown() override {
        if (ShapeDisplay* display = GetCurrentDisplay())
            display->SetTextScale(1.0f, 1.0f);
        SetPageHost(nullptr);
    }
};

}  // namespace

TEST_P(InductionAxisRenderTest, TheMonthLabelsLieBetweenTheChartAndTheCheckBoxRow) {
    const AxisCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    paneltest::StockProbe stock;
    stock.SetStock("2330");
    auto* panel = new AxisProbe(&stock);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    PlaceInWindow(*panel, c.width, c.height);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    ASSERT_TRUE(panel->ControlsComplete());
    int32_t width = c.width;
    if (c.resizedWidth > 0) {
        scene.Manager()->Resize(c.resizedWidth, c.resizedHeight);
        PlaceInWindow(*panel, c.resizedWidth, c.resizedHeight);
        width = c.resizedWidth;
    }

    // Sixty bars, a month starting at three of them; the row under the strip emptied so only the labels can
    // light it.
    std::vector<AnalyseInductionUI::InductionBar> bars(60);
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].open = bars[i].close = 100.0f + static_cast<float>(i % 7);
        bars[i].high = bars[i].close + 1.0f;
        bars[i].low = bars[i].close - 1.0f;
        if (i % 20 == 5)
            bars[i].axisLabel = std::to_string(10 + i / 20);
    }
    panel->bars_ = bars;
    panel->ComputeSeries();
    panel->stack_.SetWindow(60, static_cast<float>(panel->chartPanel_->width) / 60.0f);
    panel->scrollBar0_->max = panel->scrollBar0_->position = 0;
    panel->ComputeVisibleRanges();
    panel->fullButton_->Hide();
    for (VCCheckBox* box : panel->bitCheckBoxes_)
        box->Hide();
    const std::vector<uint32_t> frame = scene.Draw();

    // The strip's rows lie under the chart's bottom line, above the check-box row.
    const VisualComponent* chart = panel->chartPanel_;
    const int64_t x0 = chart->left, x1 = x0 + chart->width;
    const int64_t stripTop = chart->top + chart->height + 1;
    const int64_t rowTop = panel->fullButton_->top;
    ASSERT_GE(rowTop - stripTop, panel->dateLabel_->height - 1) << "the strip keeps a label's height";
    SCOPED_TRACE(std::to_string(width) + " wide, strip " + std::to_string(stripTop) + " to " +
                 std::to_string(rowTop));
    EXPECT_GT(rendercheck::CountLight(frame, c.width, {x0, stripTop, x1, rowTop}, 120), 6) << "labels drawn";
    EXPECT_EQ(
        rendercheck::CountLight(frame, c.width, {x0, rowTop, x1, rowTop + panel->fullButton_->height}, 120),
        0)
        << "nothing of the labels on the check-box row";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, InductionAxisRenderTest,
                         testing::Values(AxisCase{1280, 720, 0, 0}, AxisCase{1920, 1010, 0, 0},
                                         AxisCase{1600, 900, 1440, 900}),
                         [](const auto& info) {
                             const AxisCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    (c.resizedWidth > 0 ? "To" + std::to_string(c.resizedWidth) + "x" +
                                                              std::to_string(c.resizedHeight)
                                                        : std::string());
                         });

}  // namespace analyseinductionuiaxisrendertest
