// The two bond panels drawn in an off-screen window at the end-to-end test's window sizes, on the stock
// page's panel rectangle: a swinging stock with the bond's approval and listing bands, the tabs, the terms
// (and the induction panel's marks), the cursor on; and the induction panel's full-width chart for an item
// without a bond. The controls lie on the panel and the chart is not blank; the frames are written as PNGs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/bonds/AnalyseCBFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

namespace analysecbuirendertest {
namespace {

using namespace bondpaneltest;
using namespace rendercheck;

struct RenderCase {
    int32_t width;
    int32_t height;
};

class BondPanelRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override { paneltest::LoadTexts(); }
};

// The layout with the rule picture named by full path, in a folder the panel reads its layout from.
template <class Probe>
Probe* OpenOn(BondStock& stock, const char* file, testsupport::ScopedTempDir& folder, int32_t left,
              int32_t top, int32_t width, int32_t height) {
    std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file));
    EXPECT_TRUE(testsupport::WriteFileBytes(folder.File(file), layout));
    testsupport::FolderFileSystem files(folder.Path());
    auto* panel = new Probe(&stock);  // the manager deletes it
    {
        testsupport::ScopedFileSystem useLayouts(&files);
        EXPECT_TRUE(panel->Open(false));
    }
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    return panel;
}

template <class Probe>
void CheckFrame(RenderScene& scene, Probe* panel, const RenderCase& c, const std::string& name) {
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(name, "panel", c.width, c.height)));
    const Rect board = Extent(kit::Find(panel, "BgPanel"));
    const bool full = kit::Find(panel, "FullChartPanel") && kit::Find(panel, "FullChartPanel")->visible;
    VisualComponent* chart = full ? kit::Find(panel, "FullChartPanel") : panel->chartPanel_;
    EXPECT_TRUE(Inside(Extent(chart), board)) << Extent(chart);
    EXPECT_GT(CountLight(frame, c.width, Extent(chart), 120), 300) << name;
    for (const char* control :
         {"FuncButton13", "ScrollBar0", "FuncSelectButton", "GroupPanel", "CardViewer"}) {
        VisualComponent* shown = kit::Find(panel, control);
        ASSERT_NE(shown, nullptr) << control;
        if (shown->visible)
            EXPECT_TRUE(Inside(Extent(shown), board)) << control << " " << Extent(shown) << " " << board;
    }
    // Chart, tabs row and function buttons apart from one another.
    EXPECT_FALSE(Overlap(Extent(chart), Extent(kit::Find(panel, "FuncSelectButton"))));
    EXPECT_FALSE(Overlap(Extent(panel->volumePanel_), Extent(kit::Find(panel, "FuncButton5"))));
}

TEST_P(BondPanelRenderTest, ChartBandsTabsAndTermsLieOnThePanel) {
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center(nullptr);
    testsupport::ScopedTempDir tables;
    LoadBondTable(tables);
    PinBondClock(2024, 3, 5, 8, 0);
    BondStock stock;
    stock.SetRecordOf("2330", "23301", 103.0f, 101.0f);
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);
    testsupport::ScopedTempDir layouts;

    {
        CBProbe* panel = OpenOn<CBProbe>(stock, "analysecbui.xml", layouts, left, top, width, height);
        scene.Manager()->Update(0.0f);
        panel->BuildDescription();  // the preset row: approval 2024-01-05, listing 2024-02-01
        panel->LoadSeries(BondSeries(60));
        panel->stack_.SetCursor(true, 30);
        panel->Update(0.016f);
        CheckFrame(scene, panel, c, "bond-analysis");
        panel->Close();
    }
    {
        center.bondLogic = {};
        center.bondLogic.text1 = "23301";
        center.bondLogic.text7 = "2024-01-05";
        center.bondLogic.text11 = "2024-01-20";
        center.bondLogic.text12 = "2024-01-24";
        center.bondLogic.text13 = "2024-02-01";
        center.bondLogic.flag1 = center.bondLogic.flag4 = true;
        InductionProbe* panel =
            OpenOn<InductionProbe>(stock, "analysecbinductionui.xml", layouts, left, top, width, height);
        scene.Manager()->Update(0.0f);
        panel->RunLastStep();
        panel->LoadSeries(BondSeries(60));
        panel->Update(0.016f);
        CheckFrame(scene, panel, c, "bond-induction");
        EXPECT_GT(CountLight(scene.Draw(), c.width, Extent(panel->triggerListBox_), 120), 50);
        // Each condition beside its mark, the six rows at least 28 pixels high at the design width.
        int32_t row = -1, column = -1;
        ASSERT_TRUE(panel->triggerListBox_->GetItemPosition(1, &row, &column));
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 1);
        EXPECT_GE(panel->triggerListBox_->itemHeight * 1920, 28 * c.width);
        EXPECT_LE(6 * panel->triggerListBox_->itemHeight, panel->triggerListBox_->height);
        // An item without a bond: the full-width chart.
        stock.SetRecordOf("2330", "", 103.0f, 101.0f);
        stock.Notify(SelectedStock::Change::kStock);
        panel->LoadSeries(BondSeries(60));
        CheckFrame(scene, panel, c, "bond-induction-full");
        panel->Close();
    }
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    ConvertibleBondPreset::Table().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BondPanelRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace analysecbuirendertest
