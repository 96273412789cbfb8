// The financial report panel's chart painters drawn off-screen: a pane without rows shows only the no-data
// caption; the EPS pane's bars stand up from or hang below the zero line by their sign, a value of 0 drawing
// nothing; an unchecked legend box hides its series only; the loss pane's pair of bars about the zero line
// and nothing on a range without spread; a line's gap at the no-value marker; a flat candle; a scroll
// position past the rows; period labels too short for their cut.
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
        panel->ShowPage(panel->GetFuncButtons()[0]);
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

    // The page's pane-0 chart panel, laid out for `rows` with range A from `bottom` to `top`.
    VisualComponent* PaneZero(int32_t page, const std::vector<ReportRow>& rows, float top, float bottom) {
        panel->ShowPage(panel->GetFuncButtons()[static_cast<size_t>(page)]);
        VisualComponent* chart = nullptr;
        for (size_t i : {AnalyseReportUI::kChartPanel0, AnalyseReportUI::kChartLPanel0,
                         AnalyseReportUI::kRChartPanel0, AnalyseReportUI::kRChartLPanel0})
            if (panel->GetCharts()[i]->visible)
                chart = panel->GetCharts()[i];
        if (!chart)
            return nullptr;
        panel->LayoutChartPane(rows, 0, chart);
        AnalyseReportUITestPeer::AxisTop(*panel)[0] = {top, top, top};
        AnalyseReportUITestPeer::AxisBottom(*panel)[0] = {bottom, bottom, bottom};
        AnalyseReportUITestPeer::AxisLabels(*panel)[0][0].clear();
        AnalyseReportUITestPeer::AxisLabels(*panel)[0][1].clear();
        AnalyseReportUITestPeer::LeftLegendColours(*panel) = {ColorValue{1, 0, 0, 1}, ColorValue{0, 1, 0, 1},
                                                              ColorValue{0, 0, 1, 1}};
        for (VCBitCheckBox* box : panel->GetBitCheckBoxes()) {
            box->Show();
            box->checked = true;
        }
        return chart;
    }
    bool Blue(const std::vector<uint32_t>& frame, double x, double y) {
        const uint32_t pixel = PixelAt(frame, kWidth, static_cast<int64_t>(x), static_cast<int64_t>(y));
        return Channel(pixel, 2) > 200 && Channel(pixel, 0) < 60 && Channel(pixel, 1) < 60;
    }
    // Pixels of the pure colour channel `c` in a small square about (x, y).
    int CountPure(const std::vector<uint32_t>& frame, double x, double y, int c, int half = 2) {
        int count = 0;
        for (int dx = -half; dx <= half; ++dx)
            for (int dy = -half; dy <= half; ++dy) {
                const uint32_t pixel =
                    PixelAt(frame, kWidth, static_cast<int64_t>(x) + dx, static_cast<int64_t>(y) + dy);
                if (Channel(pixel, c) > 200 && Channel(pixel, (c + 1) % 3) < 60 &&
                    Channel(pixel, (c + 2) % 3) < 60)
                    ++count;
            }
        return count;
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
    AnalyseReportUITestPeer::EpsRows(*panel) = {Eps(20, -5), Eps(-5, 0)};
    VisualComponent* chart = panel->GetCharts()[AnalyseReportUI::kChartPanel1];
    panel->LayoutChartPane(panel->GetEpsRows(), 1, chart);
    AnalyseReportUITestPeer::AxisTop(*panel)[1][0] = 30.0f;
    AnalyseReportUITestPeer::AxisBottom(*panel)[1][0] = -10.0f;
    AnalyseReportUITestPeer::AxisLabels(*panel)[1][0].clear();
    AnalyseReportUITestPeer::RightLegendColours(*panel) = {ColorValue{1, 0, 0, 1}, ColorValue{0, 1, 0, 1}};
    const double x0 = chart->left;
    const double y0 = chart->top;
    const double w = panel->GetColumnWidth()[1];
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
    panel->GetRCheckBoxes()[1]->checked = false;
    frame = scene.Draw();
    std::tie(x, y) = at(1, +1, 0.8);
    EXPECT_FALSE(Green(frame, x, y));
    std::tie(x, y) = at(1, -1, 0.5);
    EXPECT_TRUE(Red(frame, x, y));
}

TEST_F(AnalyseReportPaintTest, APaneWithoutRowsShowsOnlyTheNoDataCaption) {
    AnalyseReportUITestPeer::RevenueRows(*panel).clear();
    AnalyseReportUITestPeer::EpsRows(*panel) = {Eps(1, 1)};
    GetText(panel->GetNoDataLabel()->caption, 88);
    const std::vector<uint32_t> frame = scene.Draw();
    VisualComponent* empty = panel->GetCharts()[AnalyseReportUI::kChartPanel0];
    EXPECT_GT(rendercheck::CountLight(frame, kWidth, rendercheck::Extent(empty), 128), 0) << "the caption";
    // No value labels beside it and no grid: the strip left of the panel stays dark.
    const rendercheck::Rect beside{empty->left - 40, empty->top, empty->left - 2, empty->top + empty->height};
    EXPECT_EQ(rendercheck::CountLight(frame, kWidth, beside, 128), 0);
}

ReportRow Loss(const std::string& label, double first, double second) {
    ReportRow row;
    row.label = label;
    row.value[1] = first;
    row.value[2] = second;
    return row;
}

TEST_F(AnalyseReportPaintTest, LossBarsHangAndStandAboutTheZeroLineAndNothingWithoutSpread) {
    // One column: series 0 is 5, series 1 is -8 on a range of -10 to 10 (zero line at mid-height).
    const std::vector<ReportRow> rows = {Loss("1Q24", 5, -8)};
    VisualComponent* chart = PaneZero(2, rows, 10.0f, -10.0f);
    ASSERT_NE(chart, nullptr);
    AnalyseReportUITestPeer::LossTable(*panel).shown = rows;
    const double x = chart->left + panel->GetColumnWidth()[0] * 0.5;
    const double H = chart->height;
    auto y = [&](double v) { return chart->top + H * (10.0 - v) / 20.0; };
    std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(Red(frame, x, y(2.5))) << "5 stands on the zero line";
    EXPECT_FALSE(Red(frame, x, y(-2)));
    EXPECT_TRUE(Green(frame, x, y(-7))) << "-8 hangs from it";
    EXPECT_FALSE(Green(frame, x, y(-9)));
    EXPECT_FALSE(Green(frame, x, y(2.5))) << "the longer bar is drawn first, the shorter in front";

    // Without spread the range places nothing: no bar, no zero line.
    AnalyseReportUITestPeer::AxisTop(*panel)[0] = {0.0f, 0.0f, 0.0f};
    AnalyseReportUITestPeer::AxisBottom(*panel)[0] = {0.0f, 0.0f, 0.0f};
    frame = scene.Draw();
    for (double v : {-9.0, -7.0, -2.0, 0.0, 2.5, 9.0}) {
        EXPECT_FALSE(Red(frame, x, y(v))) << v;
        EXPECT_FALSE(Green(frame, x, y(v))) << v;
    }
}

TEST_F(AnalyseReportPaintTest, TheNoValueMarkerOpensAGapInTheLineAndABarStillStands) {
    // Capital expenditure: three columns, the middle line value the marker; range B 0 to 100.
    std::vector<ReportRow> rows(3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = "2024";
        rows[i].value[0] = 50;
        rows[i].value[1] = 60;
    }
    rows[1].value[1] = 99999999;
    VisualComponent* chart = PaneZero(3, rows, 100.0f, 0.0f);
    ASSERT_NE(chart, nullptr);
    AnalyseReportUITestPeer::ExpenditureRows(*panel) = rows;
    panel->GetBitCheckBoxes()[0]->checked = false;  // no bars across the line
    const double w = panel->GetColumnWidth()[0];
    const double yLine = chart->top + chart->height * 0.4;
    std::vector<uint32_t> frame = scene.Draw();
    for (double between : {0.25, 0.75}) {
        EXPECT_EQ(CountPure(frame, chart->left + (between + 0.5) * w, yLine, 1), 0) << "gap at " << between;
        EXPECT_EQ(CountPure(frame, chart->left + (between + 1.5) * w, yLine, 1), 0)
            << "gap at " << between + 1;
    }
    // The same rows with a plain value: the line runs through.
    rows[1].value[1] = 60;
    AnalyseReportUITestPeer::ExpenditureRows(*panel) = rows;
    frame = scene.Draw();
    EXPECT_GT(CountPure(frame, chart->left + w, yLine, 1), 0);
    // The bar of the marker's row stands.
    panel->GetBitCheckBoxes()[0]->checked = true;
    rows[1].value[1] = 99999999;
    AnalyseReportUITestPeer::ExpenditureRows(*panel) = rows;
    frame = scene.Draw();
    EXPECT_TRUE(Red(frame, chart->left + 1.5 * w, chart->top + chart->height * 0.75));
}

TEST_F(AnalyseReportPaintTest, AFlatCandleIsAWhiteLineOnePixelHigh) {
    ReportRow row;
    row.label = "202404";
    row.value[1] = row.value[2] = 50;  // open = close
    row.value[3] = 80;
    row.value[4] = 20;
    VisualComponent* chart = PaneZero(7, {row}, 100.0f, 0.0f);
    ASSERT_NE(chart, nullptr);
    AnalyseReportUITestPeer::PerRows(*panel) = {row};
    const double w = panel->GetColumnWidth()[0];
    const double body = chart->left + 0.5 * w - 0.25 * w;  // inside the body, off the wick
    const double yMid = chart->top + chart->height * 0.5;
    const std::vector<uint32_t> frame = scene.Draw();
    int white = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        const uint32_t pixel =
            PixelAt(frame, kWidth, static_cast<int64_t>(body), static_cast<int64_t>(yMid) + dy);
        if (Channel(pixel, 0) > 200 && Channel(pixel, 1) > 200 && Channel(pixel, 2) > 200)
            ++white;
    }
    EXPECT_GE(white, 1);
    EXPECT_LE(white, 2);
}

TEST_F(AnalyseReportPaintTest, AScrollPositionPastTheRowsStillShowsTheNewest) {
    std::vector<ReportRow> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Loss("1Q24", 5, 0));
    VisualComponent* chart = PaneZero(2, rows, 10.0f, -10.0f);
    ASSERT_NE(chart, nullptr);
    AnalyseReportUITestPeer::LossTable(*panel).shown = rows;
    // The position a longer list left behind.
    panel->GetScrollBars()[0]->max = 40;
    panel->GetScrollBars()[0]->position = 40;
    const double w = panel->GetColumnWidth()[0];
    const std::vector<uint32_t> frame = scene.Draw();
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(Red(frame, chart->left + (column + 0.5) * w, chart->top + chart->height * 0.4)) << column;
}

TEST_F(AnalyseReportPaintTest, APeriodLabelTooShortForItsCutIsNotDrawn) {
    // The dividend page shows labels from their third character: "7" has none, "2023" gives "23".
    std::vector<ReportRow> rows = {Loss("2023", 0, 0), Loss("7", 0, 0)};  // newest first
    VisualComponent* chart = PaneZero(1, rows, 10.0f, 0.0f);
    ASSERT_NE(chart, nullptr);
    AnalyseReportUITestPeer::AnnualChartRows(*panel) = rows;
    const double w = panel->GetColumnWidth()[0];
    const int32_t strip = 14;  // within the period label's height
    auto under = [&](int column) {
        const int32_t left = chart->left + static_cast<int32_t>(column * w) + 2;
        return rendercheck::Rect{left, chart->top + chart->height, left + static_cast<int32_t>(w) - 4,
                                 chart->top + chart->height + strip};
    };
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_EQ(rendercheck::CountLight(frame, kWidth, under(0), 128), 0) << "the oldest, too short";
    EXPECT_GT(rendercheck::CountLight(frame, kWidth, under(1), 128), 0) << "the newest, 23";
}

}  // namespace

}  // namespace analysereportuipainttest
