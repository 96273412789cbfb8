// The Ostrel induction panel drawn in an off-screen window at the frame's three window sizes (no page button
// of the stock page shows it yet, so this is where it is looked at): a swinging stock with its weekly
// top-level share under the chart, the information button and Veldran rows, then the long tab and the
// full-screen chart; and a stock whose shares never changed, drawn without a division by an empty range. The
// controls lie on the panel apart from each other, the list's tabs' captions apart too, and the charts are not
// blank.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/UserProfile.h"
#include "graphics/ShapeDisplay.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseOstrelInductionUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace analyseostrelinductionuirendertest {
namespace {

class OstrelRenderProbe : public AnalyseInductionUITestPeer<AnalyseOstrelInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseOstrelInductionUI>::AnalyseInductionUITestPeer;

    // The bars and their shares as a load leaves them, without the data centre.
    void Load(std::vector<InductionBar> series, std::vector<float> shares) {
        bars_ = std::move(series);
        AnalyseOstrelInductionUITestPeer::SetTopLevelShares(*this, std::move(shares));
        FinishOstrelChart(nullptr);
    }
};

struct OstrelRenderCase {
    int32_t width;
    int32_t height;
    bool swinging;  // else every share and price the same
};

// 160 daily bars around 100 with their weekly share (the same for five days), or one price and one share.
void OstrelRenderBars(bool swinging, std::vector<AnalyseInductionUI::InductionBar>& bars,
                      std::vector<float>& shares) {
    bars.assign(160, {});
    shares.assign(bars.size(), 0.0f);
    for (size_t i = 0; i < bars.size(); ++i) {
        AnalyseInductionUI::InductionBar& bar = bars[i];
        const float t = static_cast<float>(i);
        char date[16];
        std::snprintf(date, sizeof date, "2024%02d%02d", static_cast<int>(1 + i / 28),
                      static_cast<int>(1 + i % 28));
        bar.date = date;
        bar.axisLabel = i % 28 == 0 ? bar.date.substr(4, 2) : "";
        bar.shortDate = bar.date.substr(4, 2) + "/" + bar.date.substr(6, 2);
        bar.pickDate = bar.date.substr(0, 4) + "/" + bar.shortDate;
        if (!swinging) {
            bar.open = bar.high = bar.low = bar.close = 50.0f;
            shares[i] = 40.0f;
            continue;
        }
        bar.close = 100.0f + 6.0f * std::sin(t / 9.0f);
        bar.open = bar.close - 1.5f * std::sin(t);
        bar.high = std::max(bar.open, bar.close) + 0.8f;
        bar.low = std::min(bar.open, bar.close) - 0.8f;
        bar.volume = bar.dayVolume = 800 + static_cast<int32_t>(i % 9) * 300;
        bar.corpCol35 = static_cast<int32_t>(3000 * std::sin(t / 6.0f));
        shares[i] = i < 20 ? 0.0f : 30.0f + 8.0f * std::sin(static_cast<float>(i / 5) / 3.0f);
    }
}

class OstrelInductionRenderTest : public testing::TestWithParam<OstrelRenderCase> {
protected:
    void SetUp() override { paneltest::LoadTexts(); }
};

TEST_P(OstrelInductionRenderTest, ChartSharePaneAndRowsLieOnThePanelAndDraw) {
    using namespace rendercheck;
    const OstrelRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ASSERT_NE(UserProfile::Instance(), nullptr);
    UserProfile::Instance()->RiruvSwitchs = "11111111";
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    paneltest::StockProbe stock;
    stock.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    // Text scaled with the window, as the terminal draws it.
    GetCurrentDisplay()->SetTextScale(static_cast<float>(scale), static_cast<float>(scale));
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    // The layout with its pictures named by full path: the test's file system finds layouts by name but
    // resolves pictures from the working folder.
    std::string layout =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analyseostrelinductionui.xml"));
    for (size_t at = layout.find("<Bitmap>"); at != std::string::npos; at = layout.find("<Bitmap>", at + 1))
        layout.insert(at + std::string("<Bitmap>").size(), testsupport::SourcePath("media/ui/"));
    testsupport::ScopedTempDir layouts;
    ASSERT_TRUE(testsupport::WriteFileBytes(layouts.File("analyseostrelinductionui.xml"), layout));
    testsupport::FolderFileSystem layoutFiles(layouts.Path());
    auto* panel = new OstrelRenderProbe(&stock);  // the manager deletes it
    {
        testsupport::ScopedFileSystem useLayouts(&layoutFiles);
        ASSERT_TRUE(panel->Open(false));
    }
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);

    std::vector<AnalyseInductionUI::InductionBar> bars;
    std::vector<float> shares;
    OstrelRenderBars(c.swinging, bars, shares);
    panel->Load(std::move(bars), std::move(shares));
    kit::Show(panel->GetInformationButton(), true);
    const char* kinds[] = {"20240528", "20240527", "20240527", "20240520", "20240514"};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        RefPtr<datacenter::StrategyHistory> record = MakeRef<datacenter::StrategyHistory>();
        record->key = std::string(kinds[i]) + "2330";
        record->id = std::to_string(i + 1);
        record->name =
            texts::Of(AnalyseOstrelInductionUI::kFirstKindText + 3 * static_cast<int32_t>(i * 2 % 9));
        record->closePrice = 101.5f;
        record->pxSpread = i % 2 ? -1.5f : 2.0f;
        record->pxSpreadRate = record->pxSpread;
        InductionItem row;
        ASSERT_TRUE(AnalyseOstrelInductionUI::FillOstrelRow(*record, row));
        panel->rows_.push_back(row);
    }
    panel->Update(0.016f);

    struct Stage {
        const char* name;
        size_t tab;
        bool full;
    };
    for (const Stage stage : {Stage{"all", 0, false}, Stage{"long", 1, false}, Stage{"full", 0, true}}) {
        SCOPED_TRACE(stage.name);
        panel->SelectOstrelFilter(panel->filterButtons_[stage.tab], {});
        panel->fullButton_->down = stage.full;
        panel->OnFullButton(panel->fullButton_, {});
        const std::vector<uint32_t> frame = scene.Draw();
        const std::string prefix =
            std::string("ostrel-induction-") + (c.swinging ? "swinging-" : "flat-") + stage.name;
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(prefix, "panel", c.width, c.height)));
        // The controls shared with the stock panel keep that panel's layout; the button this panel adds lies
        // on the panel, clear of the charts and of every other control shown.
        const Rect board = Extent(kit::Find(panel, "BgPanel"));
        const Rect button = Extent(panel->GetInformationButton());
        EXPECT_TRUE(Inside(button, board)) << button;
        const char* neighbours[] = {"ChartPanel",   "VolumePanel",      "FullButton",     "BitCheckBox2",
                                    "BitCheckBox3", "BitCheckBox4",     "BitCheckBox5",   "BitCheckBox6",
                                    "BitCheckBox7", "FuncSelectButton", "FuncOpenButton", "ItemListPanel",
                                    "FilterButton0"};
        for (const char* name : neighbours) {
            VisualComponent* other = kit::Find(panel, name);
            ASSERT_NE(other, nullptr) << name;
            if (!stage.full && other->visible)
                EXPECT_FALSE(Overlap(button, Extent(other))) << name << " " << Extent(other) << " " << button;
        }
        // The list's three tabs stand apart: no caption reaches into the gap between two of them.
        for (size_t k = 0; k + 1 < panel->filterButtons_.size(); ++k) {
            const Rect tab = Extent(panel->filterButtons_[k]);
            const Rect next = Extent(panel->filterButtons_[k + 1]);
            if (!panel->filterButtons_[k]->visible || !panel->filterButtons_[k + 1]->visible)
                continue;
            ASSERT_LT(tab.right, next.left) << tab << " " << next;
            EXPECT_EQ(CountLight(frame, c.width, Rect{tab.right, tab.top, next.left, tab.bottom}, 120), 0)
                << "between tabs " << k << " and " << k + 1;
        }
        VisualComponent* chart = stage.full ? panel->fullChartPanel_ : panel->chartPanel_;
        EXPECT_GT(CountLight(frame, c.width, Extent(chart), 120), 300);
        if (!stage.full)
            EXPECT_GT(CountLight(frame, c.width, Extent(panel->volumePanel_), 120), c.swinging ? 100 : 20);
        EXPECT_GT(CountLight(frame, c.width, Extent(panel->itemListPanel_), 120), 20);
    }
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, OstrelInductionRenderTest,
                         testing::Values(OstrelRenderCase{1280, 720, true}, OstrelRenderCase{1600, 900, true},
                                         OstrelRenderCase{1920, 1010, true},
                                         OstrelRenderCase{1600, 900, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.swinging ? "" : "Flat");
                         });

}  // namespace
}  // namespace analyseostrelinductionuirendertest
