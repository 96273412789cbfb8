// The K-line analysis panel and its full-width form as the page frame makes them: both layouts bind every
// control, lay the panes out inside the rectangle the frame asks for, and a show or a stock change resets the
// panel to the current bar mode with the caption that says whether a stock is selected.
#include "screens/analysis/AnalyseKUIFixture.h"

#include "controls/VCLabel.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/analysis/AnalysisScreens.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuitest {
using namespace klinetest;

namespace {

class AnalyseKUITest : public PanelFixture {};

// The full-width form with the same state in reach.
class FullProbe : public AnalyseFullKUI {
public:
    using AnalyseFullKUI::AnalyseFullKUI;
};

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

TEST_F(AnalyseKUITest, BothFormsLayTheirPanesOutInsideTheRequestedRectangle) {
    const struct {
        int32_t width, height;
    } rectangles[] = {{1184, 800}, {789, 533}, {888, 560}, {1184, 736}};
    for (bool full : {false, true}) {
        for (const auto& r : rectangles) {
            SCOPED_TRACE(std::string(full ? "full" : "half") + " " + std::to_string(r.width) + "x" +
                         std::to_string(r.height));
            CustomUI* screen = full ? static_cast<CustomUI*>(new FullProbe(&owner)) : new PanelProbe(&owner);
            ASSERT_TRUE(screen->Open(false));
            screen->RequestResize(r.width, r.height);
            screen->SetVisible(true);
            auto find = [screen](const char* name) { return kit::Find(screen, name); };
            const VisualComponent* bg = find("BgPanel");
            ASSERT_NE(bg, nullptr);
            EXPECT_EQ(bg->width, r.width);
            EXPECT_EQ(bg->height, r.height);
            // From the bottom up: the strip with the scroll bar, the sub-chart row, the pane, the check-box row,
            // the chart; the chart twice the pane's height.
            EXPECT_EQ(Bottom(find("FilterPanel")), Bottom(bg));
            EXPECT_EQ(Bottom(find("BottomPanel")), find("FilterPanel")->top);
            EXPECT_LE(Bottom(find("VolumePanel")), find("BottomPanel")->top);
            EXPECT_LE(Bottom(find("CheckPanel")), find("VolumePanel")->top);
            EXPECT_LT(Bottom(find("ChartPanel")), find("CheckPanel")->top);
            EXPECT_NEAR(find("ChartPanel")->height, 2 * find("VolumePanel")->height, 2);
            for (const char* name : {"ChartPanel", "VolumePanel", "CheckPanel", "BottomPanel", "FilterPanel",
                                     "ScrollBar0", "EndEdit", "DateTimeButton8", "RestoreButton"}) {
                SCOPED_TRACE(name);
                const VisualComponent* control = find(name);
                EXPECT_GE(control->left, bg->left);
                EXPECT_LE(control->left + control->width, bg->left + bg->width);
                EXPECT_GE(control->top, bg->top);
                EXPECT_LE(Bottom(control), Bottom(bg));
            }
            screen->Close();
            manager->Update(0.0f);
        }
    }
}

TEST_F(AnalyseKUITest, AShowOrAStockChangeResetsTheModeAndTheCaption) {
    const struct {
        const char* stock;
        int32_t caption;  // no stock, or the data on its way
    } cases[] = {{"", 88}, {"2330", 87}};
    OpenPanel(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        owner.SetStock(c.stock);
        panel->SetVisible(false);
        panel->bars_ = {Bar(1, 1, 1, 1, 1)};
        panel->SetVisible(true);
        EXPECT_TRUE(panel->bars_.empty());
        EXPECT_EQ(panel->barMode_, periods::kLongRowDay);
        EXPECT_TRUE(panel->dateTimeButtons_[periods::kLongRowDay]->down);
        EXPECT_EQ(panel->checkRow_.size(), 15u);
        EXPECT_EQ(panel->functionRow_.size(), 15u);
        std::string caption;
        EXPECT_EQ(panel->noDataLabel_->caption, GetText(caption, c.caption));
        EXPECT_FALSE(caption.empty());
    }
    // The model tells of another stock: the bars go, the mode stays.
    panel->SelectBarMode(panel->dateTimeButtons_[periods::kLongRowWeek], VCEventArgs{});
    EXPECT_EQ(panel->checkRow_.size(), 9u);
    EXPECT_EQ(panel->functionRow_.size(), 10u);
    panel->bars_ = {Bar(1, 1, 1, 1, 1)};
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->bars_.empty());
    EXPECT_EQ(panel->barMode_, periods::kLongRowWeek);
}

TEST_F(AnalyseKUITest, TheAnalysisAreaMakesBothFormsInPlaceOfTheirStandIns) {
    ClearAnalysisPanels();
    RegisterAnalysisScreens();
    for (const char* name : {"AnalyseKUI", "AnalyseFullKUI"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<CustomUI> made = MakeAnalysisPanel(name, owner);
        ASSERT_NE(dynamic_cast<AnalyseKUI*>(made.get()), nullptr);
        EXPECT_STREQ(made->GetClassName(), name);
        EXPECT_EQ(static_cast<AnalyseKUI*>(made.get())->GetStock(), &owner);
    }
    ClearAnalysisPanels();
}

TEST_F(AnalyseKUITest, ColourTablesComeFromTheTexts) {
    OpenPanel();
    // Text 7001 is the first line colour; text 176's pieces, one per event kind, in order.
    EXPECT_NEAR(panel->lineColors_[0].red, 0xf0 / 255.0f, 1e-6);
    EXPECT_NEAR(panel->lineColors_[0].green, 0xc0 / 255.0f, 1e-6);
    ASSERT_EQ(panel->eventColors_.size(), 6u);
    EXPECT_NEAR(panel->eventColors_[1].red, 0xe1 / 255.0f, 1e-6);
}

// ---- In the frame's panel rectangle, drawn ----

namespace {

struct RenderCase {
    int32_t width;
    int32_t height;
    bool full;
};

class AnalyseKUIRenderTest : public testing::TestWithParam<RenderCase> {};

}  // namespace

TEST_P(AnalyseKUIRenderTest, ControlsStayOnThePanelApartAndTheNoDataCaptionShows) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    OwnerProbe owner;
    owner.SetStock("2330");
    // The frame's panel rectangle: its base panel at design size scaled to the window.
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    AnalyseKUI* panel = c.full ? new AnalyseFullKUI(&owner) : new AnalyseKUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(c.full ? "kline-full" : "kline", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"MousePanel", "ChartPanel", "VolumePanel", "CheckPanel", "BottomPanel", "FilterPanel",
                        "SubDescriptionViewer0", "SubDescriptionViewer1"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    EXPECT_EQ(layout.board->width, width);
    EXPECT_EQ(layout.board->height, height);
    // The caption is drawn over the empty chart: light text where the panel is otherwise dark.
    const VisualComponent* chart = kit::Find(panel, "ChartPanel");
    EXPECT_GT(CountLight(frame, c.width, Extent(const_cast<VisualComponent*>(chart)), 128), 0);

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseKUIRenderTest,
                         testing::Values(RenderCase{1280, 720, false}, RenderCase{1440, 900, false},
                                         RenderCase{1600, 900, false}, RenderCase{1920, 1010, false},
                                         RenderCase{1280, 720, true}, RenderCase{1440, 900, true},
                                         RenderCase{1600, 900, true}, RenderCase{1920, 1010, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.full ? "Full" : "");
                         });

// ---- The full-width form in the frame's panel rectangle ----

namespace {

struct FullKWindowCase {
    int32_t width;
    int32_t height;
};

class AnalyseFullKUIScaleTest : public testing::TestWithParam<FullKWindowCase> {};

}  // namespace

TEST_P(AnalyseFullKUIScaleTest, TheLayoutKeepsTheWindowsDesignScaleWhateverTheRectanglesHeight) {
    const FullKWindowCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    OwnerProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - static_cast<int32_t>(224 * scale);

    auto* panel = new AnalyseFullKUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetVisible(true);
    auto find = [panel](const char* name) { return kit::Find(panel, name); };
    // The frame's rectangle is its design width at the window's scale, so the layout drawn at design size
    // spans it at that scale, as the frame's own buttons do: a bar-mode button 60 x 40 at design size, also
    // where the rectangle is shorter than the layout's proportions (1920 x 1010).
    EXPECT_EQ(find("DateTimeButton0")->width, static_cast<int32_t>(60 * scale + 0.5));
    EXPECT_EQ(find("DateTimeButton0")->height, static_cast<int32_t>(40 * scale + 0.5));
    EXPECT_EQ(find("RestoreButton")->left, static_cast<int32_t>(600 * scale + 0.5));
    EXPECT_EQ(find("BgPanel")->width, width);
    EXPECT_EQ(find("BgPanel")->height, height);
    // The panes reach the rectangle's right edge less the layout's margin, at the same scale.
    const VisualComponent* bg = find("BgPanel");
    const VisualComponent* chart = find("ChartPanel");
    EXPECT_NEAR(bg->left + bg->width - (chart->left + chart->width), 80 * scale, 1.0);

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseFullKUIScaleTest,
                         testing::Values(FullKWindowCase{1280, 720}, FullKWindowCase{1440, 900},
                                         FullKWindowCase{1600, 900}, FullKWindowCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analysekuitest
