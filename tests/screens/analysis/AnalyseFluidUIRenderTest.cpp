// Both band panels drawn off-screen at the end-to-end window sizes, in the frame's panel rectangle, with a
// stock whose lists give every chart its bands: every shown control lies on the panel and apart from the
// others, its captions fit, and the charts carry the band fills of the colour list.
#include "screens/analysis/AnalyseFluidUI.h"
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"

#include <regex>

#include "screens/analysis/FluidTestData.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysefluiduirendertest {
namespace {

struct RenderCase {
    int32_t width;
    int32_t height;
};

class FluidRenderProbe : public AnalyseFluidUI {
public:
    using AnalyseFluidUI::AnalyseFluidUI;
};

class QuendaRenderProbe : public AnalyseQuendaFluidUI {
public:
    using AnalyseQuendaFluidUI::AnalyseQuendaFluidUI;
};

class AnalyseFluidRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override { SetPageHost(&host); }
    void TearDown() override { SetPageHost(nullptr); }
    // The frame's panel rectangle: its base panel at design size scaled to the window.
    void Place(CustomUI* panel, int32_t w, int32_t h) {
        const double scale = static_cast<double>(w) / 1920.0;
        const int32_t top = static_cast<int32_t>(160 * scale);
        panel->RequestResize(static_cast<int32_t>(1184 * scale), h - top - static_cast<int32_t>(64 * scale));
        panel->SetHomePosition(static_cast<int32_t>(728 * scale), top);
        panel->SetVisible(true);
    }
    // Pixels of the lowest band's fill (text 2386's first colour) in the area.
    static int LowestBand(const std::vector<uint32_t>& frame, int32_t width, const rendercheck::Rect& area) {
        return rendercheck::CountWhere(
            frame, width, area, [](uint32_t p) { return rendercheck::NearColour(p, 0x34, 0x55, 0x7a, 3); });
    }

    // The owner shows `stock`, whose lists hold closes around `base`.
    void ShowStock(const std::string& stock, float base = 100.0f) {
        owner.SetStock(stock);
        fluidtest::FillStock(center, stock, base);
    }
    // The larger panel opened in the frame's rectangle on the owner's stock, its charts built.
    QuendaRenderProbe* OpenQuenda(rendercheck::RenderScene& scene, const RenderCase& c) {
        auto* quenda = new QuendaRenderProbe(&owner);  // the manager deletes it
        if (!quenda->Open(false))
            return nullptr;
        Place(quenda, c.width, c.height);
        scene.Manager()->Update(0.0f);
        quenda->Update(0.016f);
        return quenda;
    }

    GameCenter center{nullptr};
    screenhost::RecordingPageHost host;
    paneltest::StockProbe owner;
};

TEST_P(AnalyseFluidRenderTest, TheBandPanelsLieOnThePanelWithTheirBands) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ShowStock("2330");

    auto* fluid = new FluidRenderProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(fluid->Open(false));
    Place(fluid, c.width, c.height);
    scene.Manager()->Update(0.0f);
    fluid->Update(0.016f);
    ASSERT_FALSE(fluid->GetPerBands().empty());
    {
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("fluid", "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(fluid, "BgPanel");
        layout.underlays = {"PerBasePanel", "PbrBasePanel"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(fluid->GetControls(), layout, c.width, c.height));
        EXPECT_GT(LowestBand(frame, c.width, Extent(fluid->GetPerPanel())), 100);
        EXPECT_GT(LowestBand(frame, c.width, Extent(fluid->GetPbrPanel())), 100);
    }
    fluid->Close();
    scene.Manager()->Update(0.0f);

    QuendaRenderProbe* quenda = OpenQuenda(scene, c);
    ASSERT_NE(quenda, nullptr);
    ASSERT_EQ(quenda->GetCharts().size(), 3u);
    scene.Manager()->Update(0.0f);  // the scroll bar places its thumb for the new range
    {
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(frame, c.width, c.height, FrameName("quenda-fluid", "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(quenda, "BgPanel");
        layout.underlays = {"FluidListPanel", "EstimateBasePanel", "FuncButton0",
                            "FuncButton1",    "FuncButton2",       "FuncButton3"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(quenda->GetControls(), layout, c.width, c.height));
        EXPECT_GT(LowestBand(frame, c.width, Extent(quenda->GetFluidListPanel())), 100);
    }
    quenda->Close();
    scene.Manager()->Update(0.0f);
}

// A stock near 2,500 with the 240-day window gives the longest texts of the chart blocks (closing price,
// average ratio, five four-digit bands): each stays on one line inside its viewer, none cut at the right or
// pushed to a second line below the viewer's foot.
TEST_P(AnalyseFluidRenderTest, LongValuesKeepEachViewerTextOnOneLineInsideItsViewer) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ShowStock("3008", 2480.0f);
    QuendaRenderProbe* quenda = OpenQuenda(scene, c);
    ASSERT_NE(quenda, nullptr);
    quenda->OnFilterButton(quenda->GetFilterButtons()[2], VCEventArgs{});
    quenda->Update(0.016f);
    ASSERT_EQ(quenda->GetCharts().size(), 3u);
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(frame, c.width, c.height, FrameName("quenda-fluid", "long-values", c.width, c.height)));
    for (const auto& item : quenda->GetCharts()) {
        const std::pair<const HTMLDocument*, const VCHTMLViewer*> texts[] = {
            {item->left.get(), quenda->GetLViewer()}, {item->right.get(), quenda->GetRViewer()}};
        for (const auto& [document, viewer] : texts) {
            ASSERT_NE(document, nullptr);
            ASSERT_EQ(document->lines.size(), 1u) << item->title;
            const HTMLLine& line = *document->lines[0];
            std::string text;
            for (const HTMLItem& run : line.items)
                text += run.text;
            // The long form is the one measured: the window's 240 on the left, four-digit bands on the right.
            EXPECT_TRUE(
                std::regex_search(text, std::regex(document == item->left.get() ? "240" : "/ \\d{4}\\.\\d")))
                << text;
            EXPECT_LE(line.width + 2 * viewer->clientMargin, viewer->width) << item->title;
            EXPECT_LE(line.height + 2 * viewer->clientMargin, viewer->height) << item->title;
        }
    }
    quenda->Close();
    scene.Manager()->Update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseFluidRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace analysefluiduirendertest
