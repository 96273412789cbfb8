// The shareholder panel drawn at the end-to-end window sizes, on both pages: its controls stay on the panel's
// rectangle apart from each other, and the charts of the page shown are drawn over their backgrounds; the
// largest holders' figures keep apart in their columns with the text scaled as the terminal scales it.
#include "screens/analysis/AnalyseShareholderUIFixture.h"

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/ShapeDisplay.h"
#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analyseshareholderuipainttest {
using namespace shareholdertest;

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
};

class AnalyseShareholderUIPaintTest : public testing::TestWithParam<PaintCase> {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

// The charts' background colour (the layout's ff1a1612) is the only thing an empty chart shows.
bool IsDrawn(uint32_t pixel) {
    return !rendercheck::NearColour(pixel, 0x1a, 0x16, 0x12, 6);
}

}  // namespace

TEST_P(AnalyseShareholderUIPaintTest, BothPagesDrawTheirChartsInsideThePanel) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    const std::vector<std::string> weeks = Fridays("20250307", 60);
    FillWeeks(center, weeks);
    FillDistribution(center, weeks);
    FillInsiders(center, weeks);
    FillHolders(center, {{"A&B", "2026/04", "120"}, {"<C>", "2026/04", "-40"}, {"D", "2026/04", "0"}});
    paneltest::StockProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);
    auto* panel = new AnalyseShareholderUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    for (int i = 0; i < 4; ++i)
        scene.Manager()->Update(0.016f);
    ASSERT_EQ(panel->GetPeriods().size(), 60u);

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"FuncPanel",       "ChartBasePanel0", "ChartBasePanel1", "ChartBasePanel2",
                        "PieceBasePanel0", "PieceBasePanel1", "PieceBasePanel2", "RightBasePanel0",
                        "RightBasePanel1", "RightBasePanel2", "RatioPanel",      "DistributionPanel",
                        "InnerPanel",      "PiecePanel",      "HolderPanel",     "ListPanel"};
    using UI = AnalyseShareholderUI;
    for (int32_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        panel->OnPageButton(panel->GetPageButton(page), VCEventArgs{});
        VCEventArgs at;
        at.x = panel->GetChart(UI::kRatio)->width / 2;
        panel->OnChartDoubleClick(panel->GetChart(page == 0 ? UI::kRatio : UI::kPiece), at);
        scene.Manager()->Update(0.016f);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(frame, c.width, c.height,
                      FrameName("shareholder", page == 0 ? "distribution" : "holders", c.width, c.height)));
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
        const std::vector<UI::Chart> shown =
            page == 0 ? std::vector<UI::Chart>{UI::kRatio, UI::kDistribution, UI::kInner}
                      : std::vector<UI::Chart>{UI::kPiece, UI::kHolder};
        for (UI::Chart chart : shown) {
            const Rect area = Extent(panel->GetChart(chart));
            EXPECT_GT(CountWhere(frame, c.width, area, &IsDrawn), 200) << chart;
        }
        panel->OnChartDoubleClick(panel->GetChart(UI::kRatio), at);  // the cross-hair off again
    }

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

// Six-figure changes beside seven-figure holdings, as a large company's holders have them: at 1440 x 900 the
// two change columns ran into one another ("-16975-16975").
TEST_P(AnalyseShareholderUIPaintTest, TheHoldersFiguresStandApartInTheirColumns) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    const double scale = static_cast<double>(c.width) / 1920.0;
    // Text scaled with the window, as the terminal draws it.
    GetCurrentDisplay()->SetTextScale(static_cast<float>(scale), static_cast<float>(scale));
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    const std::vector<std::string> weeks = Fridays("20250307", 60);
    FillWeeks(center, weeks);
    FillDistribution(center, weeks);
    FillHolders(center, {{"國家發展基金", "2026/04", "-16975"},
                         {"外資帳戶甲", "2026/04", "-198650"},
                         {"國泰人壽", "2026/04", "2894"}});
    {
        GuardedListLock lock(center.shareHolderList);
        for (size_t i = 0; i < center.shareHolderList.Size(); ++i) {
            center.shareHolderList.At(i)->number3 = 1271175 - 100000 * static_cast<int32_t>(i);
            center.shareHolderList.At(i)->text4 = center.shareHolderList.At(i)->altText4;
        }
    }
    paneltest::StockProbe owner;
    owner.SetStock("2330");
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);
    auto* panel = new AnalyseShareholderUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    for (int i = 0; i < 4; ++i)
        scene.Manager()->Update(0.016f);
    // The frame places the panel again after it was sized (a page scrolled, a panel shown anew): the
    // columns fitted after the move still stand in the list.
    panel->SetHomePosition(left + 40, top + 20);
    panel->OnPageButton(panel->GetPageButton(1), VCEventArgs{});
    panel->BuildTopHolders();
    scene.Manager()->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(frame, c.width, c.height, FrameName("shareholder", "holders-figures", c.width, c.height)));
    ASSERT_EQ(panel->GetHolderRows().size(), 3u);

    std::vector<VCLabel*> labels;
    for (int k = 0; k < 5; ++k)
        labels.push_back(kit::Find<VCLabel>(panel, "ItemLabel" + std::to_string(k)));
    int32_t digit = 0;
    int32_t digitHeight = 0;
    ASSERT_TRUE(labels[1]->canvas.TextExtent("0", &digit, &digitHeight));
    const VisualComponent* list = kit::Find(panel, "ListPanel");
    const VisualComponent* name = kit::Find(panel, "NameViewer");
    EXPECT_GE(labels[1]->left, list->left + name->width / 2);
    EXPECT_LE(name->left + name->width, labels[1]->left);
    EXPECT_LE(labels[4]->left + labels[4]->width, list->left + list->width);
    for (size_t k = 1; k < labels.size(); ++k) {
        SCOPED_TRACE(k);
        if (k > 1)
            EXPECT_GE(labels[k]->left, labels[k - 1]->left + labels[k - 1]->width);
        for (const auto& row : panel->GetHolderRows()) {
            const std::string* texts[4] = {&row->amountText, &row->ratioText, &row->firstChangeText,
                                           &row->secondChangeText};
            int32_t w = 0;
            int32_t h = 0;
            ASSERT_TRUE(labels[k]->canvas.TextExtent(*texts[k - 1], &w, &h));
            // Centred in its column, a figure keeps half a digit from either edge.
            EXPECT_GE(labels[k]->width, w + digit) << *texts[k - 1];
        }
    }
    // The title's columns stand over the figures.
    const auto* title = kit::Find<VCListBox>(panel, "ListTitle");
    ASSERT_EQ(title->columnWidths.size(), 5u);
    for (size_t k = 1; k < labels.size(); ++k)
        EXPECT_EQ(title->columnWidths[k], labels[k]->width) << k;

    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseShareholderUIPaintTest,
                         testing::Values(PaintCase{1280, 720}, PaintCase{1440, 900}, PaintCase{1600, 900},
                                         PaintCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analyseshareholderuipainttest
