// The main-force panel drawn at the end-to-end window sizes: its controls stay on the panel's rectangle apart
// from each other, the credit and self charts show their bars and the foreign chart its lines, and nothing in
// the bars' colours falls outside the panel.
#include "screens/analysis/AnalyseMainforceUIFixture.h"

#include <cmath>

#include "controls/CaptionWatch.h"
#include "controls/VCCheckBox.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/TextIds.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysemainforceuipainttest {
using namespace mainforcetest;

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
};

class AnalyseMainforceUIPaintTest : public testing::TestWithParam<PaintCase> {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

bool IsBar(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 225, 59, 59) || rendercheck::NearColour(pixel, 49, 169, 49);
}

}  // namespace

TEST_P(AnalyseMainforceUIPaintTest, ChartsShowTheirFiguresInsideThePanel) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    std::vector<DayRow> rows = Weekdays(80);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float wave = std::sin(static_cast<float>(i) * 0.4f);
        rows[i].close = 100.0f + 10.0f * wave;
        rows[i].figures = {static_cast<int32_t>(900 * wave), static_cast<int32_t>(-400 * wave),
                           static_cast<int32_t>(6 * wave), 4.0f * std::cos(static_cast<float>(i) * 0.3f)};
    }
    FillLists(center, rows);
    OwnerProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->BuildDays();
    ASSERT_EQ(panel->days_.size(), 80u);
    VCEventArgs args;
    args.x = panel->forienerPanel_->width / 3;
    args.y = 4;
    panel->OnChartDoubleClick(panel->creditPanel_, args);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("mainforce", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"LeftBasePanel", "RightBasePanel", "ForienerPanel", "CreditPanel", "SelfPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    EXPECT_EQ(layout.board->width, width);
    EXPECT_EQ(layout.board->height, height);
    const VisualComponent* list = kit::Find(panel, "DataListBox");
    EXPECT_EQ(list->top + list->height, layout.board->top + layout.board->height);

    // Each chart's left axis writes its top figure on the chart's top line, half above it, where the legend
    // boxes stand: the strip leaves the figure clear of every box and its caption.
    VisualComponent* axisLabel = kit::Find(panel, "LNumLabel");
    ASSERT_NE(axisLabel, nullptr);
    for (VisualComponent* chart : {panel->forienerPanel_, panel->creditPanel_, panel->selfPanel_}) {
        const Rect figure{axisLabel->left, chart->top - axisLabel->height / 2,
                          axisLabel->left + axisLabel->width, chart->top + axisLabel->height / 2};
        for (VCCheckBox* box : panel->bitCheckBoxes_)
            EXPECT_FALSE(Overlap(figure, Extent(box))) << figure << " " << Extent(box) << " " << box->caption;
    }

    const Rect credit = Extent(panel->creditPanel_);
    const Rect self = Extent(panel->selfPanel_);
    const Rect foreign = Extent(panel->forienerPanel_);
    EXPECT_GT(CountWhere(frame, c.width, credit, &IsBar), 45 * 10);
    EXPECT_GT(CountWhere(frame, c.width, self, &IsBar), 45 * 5);
    // The close line in the foreign chart.
    EXPECT_GT(CountWhere(frame, c.width, foreign, [](uint32_t p) { return NearColour(p, 255, 244, 92); }), 100);
    const Rect board = Extent(const_cast<VisualComponent*>(layout.board));
    // The charts' painters draw nothing outside the panel (the table's text is the list control's own).
    int outside = 0;
    std::string where;
    for (int64_t y = 0; y < c.height; ++y) {
        for (int64_t x = 0; x < list->left; ++x) {
            if (!IsBar(PixelAt(frame, c.width, x, y)) ||
                (x >= board.left && x < board.right && y >= board.top && y < board.bottom))
                continue;
            if (outside++ < 4)
                where += " " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    EXPECT_EQ(outside, 0) << board << where;

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

// Until the rows come the charts draw the loading notice; a chain that ended without a day joined to its
// indicator row draws the no-data notice in place of charts of zeros.
TEST(AnalyseMainforceUINoticeTest, ThePanelSaysItLoadsUntilItsRowsComeAndNoDataWhenTheAnswerIsEmpty) {
    paneltest::LoadTexts();
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    OwnerProbe owner;
    owner.SetStock("2330");
    auto* panel = new PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(789, 600);
    panel->SetHomePosition(485, 106);
    panel->SetVisible(true);

    std::vector<DayRow> withoutFigures = Weekdays(40);
    for (DayRow& row : withoutFigures)
        row.hasFigures = false;
    std::string loading, noData;
    GetText(loading, texts::kLoading);
    GetText(noData, texts::kNoData);
    const struct {
        const char* name;
        std::vector<DayRow> rows;
        bool built;                 // the chain ended: the lists answered
        const std::string* notice;  // the caption drawn over the charts, or null when they show days
    } cases[] = {
        {"rows not come yet", {}, false, &loading},
        {"K-line rows without indicator rows", withoutFigures, true, &noData},
        {"no K-line rows", {}, true, &noData},
        {"both lists", Weekdays(40, {5, -3, 2, 1.5f}), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillLists(center, c.rows);
        owner.Notify(SelectedStock::Change::kStock);  // starts the chain afresh: the panel waits for its rows
        if (c.built)
            panel->BuildDays();
        CaptionWatch watch;
        watch.Begin(c.notice ? *c.notice : loading);
        CaptionWatch::SetCurrent(&watch);
        scene.Draw();
        CaptionWatch::SetCurrent(nullptr);
        if (c.notice) {
            EXPECT_TRUE(panel->days_.empty());
            EXPECT_FALSE(watch.GetDrawn().empty());
        } else {
            EXPECT_EQ(panel->days_.size(), 40u);
            EXPECT_TRUE(watch.GetDrawn().empty());
        }
    }
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseMainforceUIPaintTest,
                         testing::Values(PaintCase{1280, 720}, PaintCase{1600, 900}, PaintCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace analysemainforceuipainttest
