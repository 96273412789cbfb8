// The financial report panel drawn off-screen at the end-to-end window sizes, in the frame's panel rectangle:
// on each of its eight pages, with a small set of statements loaded, every shown control lies on the panel
// and apart from the others, its captions fit, and the page is not blank.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysereportuirendertest {
namespace {

using namespace reporttest;

// Draws one panel per window size and judges it by its control rectangles and by the pixels of the
// drawn frame. The fixture's Load fills a data centre with statements, and the test then pins the
// clock, opens the panel in a scaled rectangle and walks through its pages. Each page gives one
// frame, which is saved and searched for light pixels where visible tables and charts stand. The
// page host and the market clock are global hooks, set before the panel opens and cleared after it
// has closed.
struct RenderCase {
    int32_t width;
    int32_t height;
};

// GoogleTest builds a new fixture for each window size, so each run starts with an empty data
// centre. Load is called from the test body, once the page host, the clock and the owner's stock
// are set.
class AnalyseReportRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    // Three years of quarters, months and bars, with dividends, capital expenditure and basic data.
    void Load() {
        // Both lists run newest first and share their keys, one key for each of the twelve
        // quarters.
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        std::vector<RefPtr<datacenter::PerformanceSumData>> sums;
        for (int back = 0; back < 12; ++back) {
            // Counts quarters from zero so that stepping back crosses years by itself: 2024 * 4 +
            // 1 is 8097, which divides into year 2024 with remainder 1, key "202402". The last
            // step, 8086, gives "202103".
            const int index = 2024 * 4 + 1 - back;  // 2Q24 newest
            const std::string key = std::to_string(index / 4) + "0" + std::to_string(index % 4 + 1);
            // Varies the revenue so that the charts have something other than a flat line to draw:
            // back 0 and 1 give 3e7, back 2 gives 3.2e7 and back 3 gives 2.7e7.
            const double revenue = 3e7 + back * 1e6 * ((back % 3) - 1);
            quarters.push_back(Quarter(key, {{3, std::to_string(revenue * 6)},
                                             {8, std::to_string(revenue * 0.1)},
                                             {9, "6.5"},
                                             {10, std::to_string(2 + back % 4 * 0.3)},
                                             {12, "45"},
                                             {13, std::to_string(revenue)},
                                             {14, std::to_string(revenue * 0.45)},
                                             {15, std::to_string(revenue * 0.3)},
                                             {16, std::to_string(revenue * 0.32)},
                                             {17, std::to_string(revenue * 0.27)},
                                             {18, "9000000"},
                                             {19, "-5000000"},
                                             {20, "-1000000"},
                                             {21, "4000000"},
                                             {22, std::to_string(5 + back)},
                                             {23, "18"},
                                             {25, "45"},
                                             {26, "30"},
                                             {27, "32"},
                                             {28, "27"},
                                             {29, "40"},
                                             {30, "200"},
                                             {31, "150"},
                                             {33, "2500000"},
                                             {38, std::to_string(revenue * 0.3)},
                                             {39, std::to_string(revenue * 0.4)},
                                             {41, "0.8"},
                                             {45, "1"},
                                             {46, "9"},
                                             {47, std::to_string(revenue * 0.27)},
                                             {48, std::to_string(revenue)}}));
            sums.push_back(QuarterSum(key, {{2, "120000000"},
                                            {3, "54000000"},
                                            {4, "36000000"},
                                            {5, "38000000"},
                                            {6, "32000000"},
                                            {12, "250000"},
                                            {14, "32000000"}}));
        }
        Fill(center.performanceList, quarters);
        Fill(center.performanceSumList, sums);
        std::vector<RefPtr<datacenter::MonthlyRevenue>> months;
        std::vector<std::string> monthBars;
        std::vector<float> monthCloses;
        // Runs from the oldest month to the newest, 202107 to 202406, because the bar lists are
        // filled oldest first, unlike the statement lists.
        for (int back = 35; back >= 0; --back) {
            const int index = 2024 * 12 + 5 - back;  // 2024/06 newest
            // Two ints of up to 11 characters each and the terminator need 23 bytes, so the buffer
            // holds whatever the format can print.
            char key[24];
            std::snprintf(key, sizeof key, "%04d%02d", index / 12, index % 12 + 1);
            monthBars.push_back(std::string(key) + "28");
            // The remainder keeps the closes between 500 and 589 while they jump from month to
            // month.
            monthCloses.push_back(500.0f + static_cast<float>((index * 37) % 90));
        }
        // Walks the bars backwards, as the revenue list is newest first. The test comes before the
        // decrement, so the body sees 35 down to 0 and the unsigned index is not used after it
        // wraps. Cutting the day off "20240628" leaves the month key "202406", so revenues and
        // bars cover the same months.
        for (size_t i = monthBars.size(); i-- > 0;) {
            const double amount = 1e7 + static_cast<double>(i) * 2e5;
            months.push_back(Month(monthBars[i].substr(0, 6), {{1, std::to_string(amount)},
                                                               {2, std::to_string(amount * 3)},
                                                               {3, "2.5"},
                                                               {4, "12.5"},
                                                               {5, "-3.5"},
                                                               {6, std::to_string(amount * 0.9)}}));
        }
        Fill(center.monthlyRevenueList, months);
        FillBars(center.candleChartList3, monthBars, monthCloses);
        FillBars(center.candleChartList2, {"20240621", "20240628"}, {560, 570});
        // Two months of 28 days give 56 daily bars, 20240501 to 20240628, all before the pinned
        // date of 1 July 2024.
        std::vector<std::string> days;  // more than a short list of 30
        for (int m = 5; m <= 6; ++m) {
            for (int d = 1; d <= 28; ++d)
                days.push_back("20240" + std::to_string(m) + (d < 10 ? "0" : "") + std::to_string(d));
        }
        FillBars(center.candleChartList1, days, std::vector<float>(days.size(), 580.0f));
        // The cells come in four groups, eight numbers apart (2, 10, 18 and 26). 2023 fills all
        // four and has the text "null" in its last cell, while 2022 fills the last group alone, so
        // the page also has to lay out a partly empty year.
        Fill(center.seasonDividendList,
             {Read<datacenter::SeasonDividendData>("2023", 33,
                                                   {{2, "20230615"},
                                                    {4, "2.75"},
                                                    {6, "520"},
                                                    {7, "12"},
                                                    {10, "20230915"},
                                                    {12, "3.0"},
                                                    {14, "540"},
                                                    {15, "30"},
                                                    {18, "20231215"},
                                                    {20, "3.0"},
                                                    {22, "560"},
                                                    {23, "241"},
                                                    {26, "20240314"},
                                                    {28, "3.5"},
                                                    {30, "575"},
                                                    {31, "null"}},
                                                   ""),
              Read<datacenter::SeasonDividendData>(
                  "2022", 33, {{26, "20230316"}, {28, "2.75"}, {30, "500"}, {31, "8"}}, "")});
        Fill(center.capitalExpenditureList,
             {Read<datacenter::CapitalExpenditure>("2024", 2, {{1, "-90000000"}}),
              Read<datacenter::CapitalExpenditure>("2023", 2, {{1, "-110000000"}}),
              Read<datacenter::CapitalExpenditure>("2022", 2, {{1, "-100000000"}})});
        Fill(center.basicDataList, {Basic("2024", "10"), Basic("2023", "10")});
    }

    // Being a fixture member, it is built before the test body and destroyed after it, so it
    // outlives everything the body creates.
    GameCenter center{nullptr};
};

}  // namespace

TEST_P(AnalyseReportRenderTest, EveryPageLiesOnThePanelApartAndIsNotBlank) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    // Stops before any global hook is set if the off-screen scene could not be made.
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    // The time is set before the pinned clock is installed, so no caller can read the clock with
    // an older value.
    klinetest::g_now = klinetest::MarketTime(2024, 7, 1, 10, 0);
    SetMarketClock(&klinetest::PinnedClock);
    klinetest::OwnerProbe owner;
    owner.SetStock("2330");
    Load();
    // The frame's panel rectangle: its base panel at design size scaled to the window.
    const double scale = static_cast<double>(c.width) / 1920.0;
    // Each product is cut to whole pixels on its own. At 1280x720 the scale is 2/3, which gives
    // left 485, top 106 and width 789. The height is what remains of the window, 720 - 106 - 42 =
    // 572, since the scale follows the width alone and a window need not keep the design's
    // proportions.
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new ReportProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    // Size, position and visibility are requested before the first updates, so the pages below are
    // checked in the final rectangle.
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);  // every list is held: the tables are built and page 0 shown
    // The table check further down skips lists without items, so with no rows built it could pass
    // without testing anything.
    ASSERT_FALSE(panel->GetRevenueRows().empty());
    for (int32_t page = 0; page < AnalyseReportUI::kPageCount; ++page) {
        SCOPED_TRACE(page);
        panel->ShowPage(panel->GetFuncButtons()[static_cast<size_t>(page)]);
        // One drawn frame serves both the saved picture and the pixel counts, so a failed count
        // can be looked up in the image of that page.
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                              FrameName("report-page" + std::to_string(page), "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(panel, "BgPanel");
        // These panels lie beneath other controls, so overlapping them is not counted as a
        // collision.
        layout.underlays = {"LeftBasePanel", "RightBasePanel", "TopPanel",
                            "ButtonPanel0",  "ButtonPanel1",   "ButtonPanel2"};
        // A fatal failure in a helper only leaves the helper. The wrapper ends the test as well,
        // before the board is dereferenced below.
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
        EXPECT_EQ(layout.board->width, width);
        EXPECT_EQ(layout.board->height, height);
        // Drawn text and lines where the tables stand.
        for (size_t t = 0; t < AnalyseReportUI::kTableCount; ++t) {
            VCListBox* list = panel->GetListBoxes()[t];
            // A page shows only some of the lists, and a list without rows has no text to find.
            if (list->visible && !list->items.empty())
                EXPECT_GT(CountLight(frame, c.width, Extent(list), 128), 0)
                    << AnalyseReportUI::kListBoxNames[t];
        }
        for (size_t k = 0; k < AnalyseReportUI::kChartCount; ++k) {
            // Charts are counted from a lower brightness than the table text, 60 instead of 128.
            if (panel->GetCharts()[k]->visible)
                EXPECT_GT(CountLight(frame, c.width, Extent(panel->GetCharts()[k]), 60), 0)
                    << AnalyseReportUI::kChartNames[k];
        }
    }
    // The panel closes and the manager gets one more update while the page host and the clock are
    // still in place. Only then are the hooks cleared, as the host is a local of this test.
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

// The third size is not 16:9. At 1920x1010 the scale is 1, so the panel is 1184 wide and 1010 -
// 160 - 64 = 786 high.
INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseReportRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, and each name must be unique, hence "1280x720".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analysereportuirendertest
