// The financial report panel's chart painters drawn off-screen: a pane without rows shows only the no-data
// caption; the EPS pane's bars stand up from or hang below the zero line by their sign, a value of 0 drawing
// nothing; an unchecked legend box hides its series only.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysereportuipainttest {
namespace {

using namespace reporttest;
using rendercheck::Channel;
using rendercheck::PixelAt;

ReportRow Eps(double eps, double operating) {
    ReportRow row;
    row.label = "1Q24";
    row.value[0] = eps;
    row.value[3] = operating;
    return row;
}

class AnalyseReportPaintTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(scene.Failure(), "");
        SetPageHost(&host);
        owner.SetStock("2330");
        panel = new ReportProbe(&owner);  // the manager deletes it
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetHomePosition(100, 50);
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
        panel->ShowPage(panel->funcButtons[0]);
    }
    void TearDown() override {
        panel->Close();
        scene.Manager()->Update(0.0f);
        SetPageHost(nullptr);
    }
    bool Red(const std::vector<uint32_t>& frame, double x, double y) {
        const uint32_t pixel = PixelAt(frame, kWidth, static_cast<int64_t>(x), static_cast<int64_t>(y));
        return Channel(pixel, 0) > 200 && Channel(pixel, 1) < 60;
    }
    bool Green(const std::vector<uint32_t>& frame, double x, double y) {
        const uint32_t pixel = PixelAt(frame, kWidth, static_cast<int64_t>(x), static_cast<int64_t>(y));
        return Channel(pixel, 1) > 200 && Channel(pixel, 0) < 60;
    }

    static constexpr int32_t kWidth = 1600;
    rendercheck::RenderScene scene{kWidth, 900};
    screenhost::RecordingPageHost host;
    klinetest::OwnerProbe owner;
    GameCenter center{nullptr};
    ReportProbe* panel = nullptr;
};

TEST_F(AnalyseReportPaintTest, EpsBarsStandOnOrHangFromTheZeroLine) {
    // Newest first: the right column holds 20 and -5, the left -5 and 0.
    panel->epsRows = {Eps(20, -5), Eps(-5, 0)};
    VisualComponent* chart = panel->charts[AnalyseReportUI::kChartPanel1];
    panel->LayoutChartPane(panel->epsRows, 1, chart);
    panel->axisTop[1][0] = 30.0f;
    panel->axisBottom[1][0] = -10.0f;
    panel->axisLabels[1][0].clear();
    panel->rightLegendColours = {ColorValue{1, 0, 0, 1}, ColorValue{0, 1, 0, 1}};
    const double x0 = chart->left;
    const double y0 = chart->top;
    const double w = panel->columnWidth[1];
    const double H = chart->height;
    auto at = [&](int column, double half, double depth) {  // half: -1 left half, +1 right half
        return std::make_pair(x0 + (column + 0.5) * w + half * w / 8, y0 + depth * H);
    };

    std::vector<uint32_t> frame = scene.Draw();
    // The zero line lies at 3/4 of the height; -5 reaches halfway from it to the bottom.
    auto [x, y] = at(1, -1, 0.5);
    EXPECT_TRUE(Red(frame, x, y)) << "20 stands up from the zero line";
    std::tie(x, y) = at(1, -1, 0.8);
    EXPECT_FALSE(Red(frame, x, y));
    std::tie(x, y) = at(1, +1, 0.8);
    EXPECT_TRUE(Green(frame, x, y)) << "-5 hangs below it";
    std::tie(x, y) = at(1, +1, 0.5);
    EXPECT_FALSE(Green(frame, x, y));
    std::tie(x, y) = at(0, -1, 0.8);
    EXPECT_TRUE(Red(frame, x, y));
    std::tie(x, y) = at(0, +1, 0.8);
    EXPECT_FALSE(Green(frame, x, y)) << "0 draws nothing";

    // Unchecking the second box hides the second series only.
    panel->rCheckBoxes[1]->checked = false;
    frame = scene.Draw();
    std::tie(x, y) = at(1, +1, 0.8);
    EXPECT_FALSE(Green(frame, x, y));
    std::tie(x, y) = at(1, -1, 0.5);
    EXPECT_TRUE(Red(frame, x, y));
}

TEST_F(AnalyseReportPaintTest, APaneWithoutRowsShowsOnlyTheNoDataCaption) {
    panel->revenueRows.clear();
    panel->epsRows = {Eps(1, 1)};
    GetText(panel->noDataLabel->caption, 88);
    const std::vector<uint32_t> frame = scene.Draw();
    VisualComponent* empty = panel->charts[AnalyseReportUI::kChartPanel0];
    EXPECT_GT(rendercheck::CountLight(frame, kWidth, rendercheck::Extent(empty), 128), 0) << "the caption";
    // No value labels beside it and no grid: the strip left of the panel stays dark.
    const rendercheck::Rect beside{empty->left - 40, empty->top, empty->left - 2, empty->top + empty->height};
    EXPECT_EQ(rendercheck::CountLight(frame, kWidth, beside, 128), 0);
}

}  // namespace

}  // namespace analysereportuipainttest
