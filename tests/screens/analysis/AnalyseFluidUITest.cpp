// The valuation band panel on its real layout with lists the test fills: built from held lists without
// asking, the date-range and window buttons, the cross-hair with its texts, the double click right of the
// chart, a stock change that clears everything, and a performance list with a missing quarter.
#include "screens/analysis/AnalyseFluidUI.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalyseReportUIFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/FluidTestData.h"
#include "ui/TextIds.h"

namespace {

class FluidProbe : public AnalyseFluidUI {
public:
    using AnalyseFluidUI::AnalyseFluidUI;
    using AnalyseFluidUI::barRows;
    using AnalyseFluidUI::crossShown;
    using AnalyseFluidUI::crossX;
    using AnalyseFluidUI::dateButtons;
    using AnalyseFluidUI::filterButtons;
    using AnalyseFluidUI::noDataLabel;
    using AnalyseFluidUI::pbrBands;
    using AnalyseFluidUI::perBands;
    using AnalyseFluidUI::perPanel;
    using AnalyseFluidUI::selectedIndex;
    using AnalyseFluidUI::viewers;
    using AnalyseFluidUI::window;
    using AnalyseFluidUI::xLabel;
};

class AnalyseFluidUITest : public paneltest::PanelFixture<FluidProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysefluidui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    // 600 weekdays (2023 to mid 2025) of closes around 100, and quarters from 1Q21 on with EPS 1.25 and a net
    // value of 50; `gap` leaves out 2Q24.
    void FillLists(bool gap = false) {
        days = fluidtest::Weekdays(20230102, 600);
        std::vector<float> closes;
        for (size_t i = 0; i < days.size(); ++i)
            closes.push_back(100.0f + static_cast<float>(i % 20));
        reporttest::FillBars(center.candleChartList1, days, closes);
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        for (int y = 2025; y >= 2021; --y)
            for (int q = 4; q >= 1; --q) {
                if (gap && y == 2024 && q == 2)
                    continue;
                quarters.push_back(
                    reporttest::Quarter(std::to_string(y * 100 + q), {{10, "1.25"}, {12, "50"}}));
            }
        reporttest::Fill(center.performanceList, quarters);
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            panel->Update(0.016f);
    }
    VCEventArgs At(int32_t x) {
        VCEventArgs args;
        args.x = x;
        args.y = 10;
        return args;
    }
    std::string Viewer(size_t i) {
        std::string text;
        for (const std::string& part : panel->viewers[i]->source)
            text += part;
        return text;
    }
    std::vector<std::string> days;
};

TEST_F(AnalyseFluidUITest, HeldListsBuildTheBandsWithoutAsking) {
    FillLists();
    OpenPanel();
    Frames();
    ASSERT_FALSE(panel->barRows.empty());
    ASSERT_FALSE(panel->perBands.empty());
    EXPECT_EQ(panel->perBands.size(), panel->pbrBands.size());
    EXPECT_EQ(panel->window, 60);
    EXPECT_TRUE(panel->dateButtons[0]->down);
    // One year back from the last bar: every band row lies after the cut-off.
    const int32_t cutOff = std::stoi(days.back()) - 10000;
    EXPECT_GT(std::stoi(panel->perBands.front().key), cutOff);
    EXPECT_EQ(panel->perBands.back().key, days.back());
    // Trailing EPS 5 and net value 50 throughout: the middle PER band is the window's average PER times 5.
    const FluidRow& last = panel->perBands.back();
    EXPECT_NEAR(last.value[2], last.multiple[2] * 5.0f, 1e-3f);
    EXPECT_NEAR(panel->pbrBands.back().value[2], panel->pbrBands.back().multiple[2] * 50.0f, 1e-2f);

    const size_t oneYear = panel->perBands.size();
    panel->OnDateButton(panel->dateButtons[2], {});
    EXPECT_TRUE(panel->dateButtons[2]->down);
    EXPECT_FALSE(panel->dateButtons[0]->down);
    EXPECT_GT(panel->perBands.size(), oneYear);
    // A longer window leaves the first 239 bars without bands.
    panel->OnFilterButton(panel->filterButtons[2], {});
    EXPECT_EQ(panel->window, 240);
    EXPECT_EQ(panel->perBands.front().key, panel->barRows[239].key);
}

TEST_F(AnalyseFluidUITest, CrossHairSelectsABarAndFillsTheViewers) {
    FillLists();
    OpenPanel();
    Frames();
    ASSERT_FALSE(panel->perBands.empty());
    for (VCHTMLViewer* viewer : panel->viewers)
        EXPECT_FALSE(viewer->visible);
    panel->OnChartDoubleClick(panel->perPanel, At(3));
    EXPECT_TRUE(panel->crossShown);
    EXPECT_EQ(panel->selectedIndex, 0);
    EXPECT_EQ(panel->xLabel->caption, panel->perBands[0].key);
    Frames(1);
    for (VCHTMLViewer* viewer : panel->viewers)
        EXPECT_TRUE(viewer->visible);
    std::string price;
    GetText(price, 2388, static_cast<double>(panel->perBands[0].price));
    EXPECT_EQ(Viewer(0).rfind("<b>" + price, 0), 0u) << Viewer(0);
    std::string bands;
    const FluidRow& row = panel->pbrBands[0];
    GetText(bands, 2384, static_cast<double>(row.value[0]), static_cast<double>(row.value[1]),
            static_cast<double>(row.value[2]), static_cast<double>(row.value[3]),
            static_cast<double>(row.value[4]));
    EXPECT_EQ(Viewer(3), "<b>" + bands + "</b>");

    // The cross-hair follows the pointer; right of the chart the last bar.
    panel->OnChartMouseMove(panel->perPanel, At(panel->perPanel->width + 40));
    EXPECT_EQ(panel->selectedIndex, static_cast<int32_t>(panel->perBands.size()) - 1);
    // A second double click hides it and the viewers wherever the pointer is.
    panel->OnChartDoubleClick(panel->perPanel, At(5));
    EXPECT_FALSE(panel->crossShown);
    for (VCHTMLViewer* viewer : panel->viewers)
        EXPECT_FALSE(viewer->visible);
    panel->OnChartDoubleClick(panel->perPanel, At(panel->perPanel->width + 1));
    EXPECT_EQ(panel->selectedIndex, static_cast<int32_t>(panel->perBands.size()) - 1);
}

TEST_F(AnalyseFluidUITest, AStockChangeClearsTheChartsAndTheCrossHair) {
    FillLists();
    OpenPanel();
    Frames();
    panel->OnChartDoubleClick(panel->perPanel, At(3));
    ASSERT_TRUE(panel->crossShown);
    center.candleChartList1.Clear();
    center.performanceList.Clear();
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_FALSE(panel->crossShown);
    EXPECT_TRUE(panel->perBands.empty());
    EXPECT_TRUE(panel->barRows.empty());
    EXPECT_EQ(panel->noDataLabel->caption, reporttest::Text(texts::kLoading));
    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->noDataLabel->caption, reporttest::Text(texts::kNoData));
}

// A missing quarter takes the EPS out of the four windows that hold it: those bars have no PER (their bands
// are hidden), and their PBR bands stay except while the missing quarter is the latest.
TEST_F(AnalyseFluidUITest, AMissingQuarterGivesNoPerBandsWhileItsWindowsLast) {
    FillLists(true);
    OpenPanel();
    Frames();
    panel->OnDateButton(panel->dateButtons[2], {});
    ASSERT_FALSE(panel->perBands.empty());
    std::map<std::string, const FluidRow*> bars;
    for (const FluidRow& bar : panel->barRows)
        bars[bar.key] = &bar;
    size_t hidden = 0;
    for (size_t i = 0; i < panel->perBands.size(); ++i) {
        const FluidRow* bar = bars[panel->perBands[i].key];
        ASSERT_NE(bar, nullptr) << panel->perBands[i].key;
        if (bar->value[1] == 0.0f) {
            ++hidden;
            EXPECT_FALSE(panel->perBands[i].visible[2]) << bar->key;
            // The net value is the window's last quarter's: missing only while 2Q24 is the latest.
            EXPECT_EQ(panel->pbrBands[i].visible[2], bar->value[4] > 0.0f) << bar->key;
        }
    }
    EXPECT_GT(hidden, 100u) << "2Q24 to 1Q25 were published from mid August 2024 to mid May 2025";
}

}  // namespace
