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
        for (const std::string& part : panel->GetViewers()[i]->source)
            text += part;
        return text;
    }
    std::vector<std::string> days;
};

TEST_F(AnalyseFluidUITest, HeldListsBuildTheBandsWithoutAsking) {
    FillLists();
    OpenPanel();
    Frames();
    ASSERT_FALSE(panel->GetBarRows().empty());
    ASSERT_FALSE(panel->GetPerBands().empty());
    EXPECT_EQ(panel->GetPerBands().size(), panel->GetPbrBands().size());
    EXPECT_EQ(panel->GetWindow(), 60);
    EXPECT_TRUE(panel->GetDateButtons()[0]->down);
    // One year back from the last bar: every band row lies after the cut-off.
    const int32_t cutOff = std::stoi(days.back()) - 10000;
    EXPECT_GT(std::stoi(panel->GetPerBands().front().key), cutOff);
    EXPECT_EQ(panel->GetPerBands().back().key, days.back());
    // Trailing EPS 5 and net value 50 throughout: the middle PER band is the window's average PER times 5.
    const FluidRow& last = panel->GetPerBands().back();
    EXPECT_NEAR(last.value[2], last.multiple[2] * 5.0f, 1e-3f);
    EXPECT_NEAR(panel->GetPbrBands().back().value[2], panel->GetPbrBands().back().multiple[2] * 50.0f, 1e-2f);

    const size_t oneYear = panel->GetPerBands().size();
    panel->OnDateButton(panel->GetDateButtons()[2], {});
    EXPECT_TRUE(panel->GetDateButtons()[2]->down);
    EXPECT_FALSE(panel->GetDateButtons()[0]->down);
    EXPECT_GT(panel->GetPerBands().size(), oneYear);
    // A longer window leaves the first 239 bars without bands.
    panel->OnFilterButton(panel->GetFilterButtons()[2], {});
    EXPECT_EQ(panel->GetWindow(), 240);
    EXPECT_EQ(panel->GetPerBands().front().key, panel->GetBarRows()[239].key);
}

TEST_F(AnalyseFluidUITest, CrossHairSelectsABarAndFillsTheViewers) {
    FillLists();
    OpenPanel();
    Frames();
    ASSERT_FALSE(panel->GetPerBands().empty());
    for (VCHTMLViewer* viewer : panel->GetViewers())
        EXPECT_FALSE(viewer->visible);
    panel->OnChartDoubleClick(panel->GetPerPanel(), At(3));
    EXPECT_TRUE(panel->GetCrossShown());
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_EQ(panel->GetXLabel()->caption, panel->GetPerBands()[0].key);
    Frames(1);
    for (VCHTMLViewer* viewer : panel->GetViewers())
        EXPECT_TRUE(viewer->visible);
    std::string price;
    GetText(price, 2388, static_cast<double>(panel->GetPerBands()[0].price));
    EXPECT_EQ(Viewer(0).rfind("<b>" + price, 0), 0u) << Viewer(0);
    std::string bands;
    const FluidRow& row = panel->GetPbrBands()[0];
    GetText(bands, 2384, static_cast<double>(row.value[0]), static_cast<double>(row.value[1]),
            static_cast<double>(row.value[2]), static_cast<double>(row.value[3]),
            static_cast<double>(row.value[4]));
    EXPECT_EQ(Viewer(3), "<b>" + bands + "</b>");

    // The cross-hair follows the pointer; right of the chart the last bar.
    panel->OnChartMouseMove(panel->GetPerPanel(), At(panel->GetPerPanel()->width + 40));
    EXPECT_EQ(panel->GetSelectedIndex(), static_cast<int32_t>(panel->GetPerBands().size()) - 1);
    // A second double click hides it and the viewers wherever the pointer is.
    panel->OnChartDoubleClick(panel->GetPerPanel(), At(5));
    EXPECT_FALSE(panel->GetCrossShown());
    for (VCHTMLViewer* viewer : panel->GetViewers())
        EXPECT_FALSE(viewer->visible);
    panel->OnChartDoubleClick(panel->GetPerPanel(), At(panel->GetPerPanel()->width + 1));
    EXPECT_EQ(panel->GetSelectedIndex(), static_cast<int32_t>(panel->GetPerBands().size()) - 1);
}

TEST_F(AnalyseFluidUITest, AStockChangeClearsTheChartsAndTheCrossHair) {
    FillLists();
    OpenPanel();
    Frames();
    panel->OnChartDoubleClick(panel->GetPerPanel(), At(3));
    ASSERT_TRUE(panel->GetCrossShown());
    center.candleChartList1.Clear();
    center.performanceList.Clear();
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_FALSE(panel->GetCrossShown());
    EXPECT_TRUE(panel->GetPerBands().empty());
    EXPECT_TRUE(panel->GetBarRows().empty());
    EXPECT_EQ(panel->GetNoDataLabel()->caption, reporttest::Text(texts::kLoading));
    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->GetNoDataLabel()->caption, reporttest::Text(texts::kNoData));
}

// A missing quarter takes the EPS out of the four windows that hold it: those bars have no PER (their bands
// are hidden), and their PBR bands stay except while the missing quarter is the latest.
TEST_F(AnalyseFluidUITest, AMissingQuarterGivesNoPerBandsWhileItsWindowsLast) {
    FillLists(true);
    OpenPanel();
    Frames();
    panel->OnDateButton(panel->GetDateButtons()[2], {});
    ASSERT_FALSE(panel->GetPerBands().empty());
    std::map<std::string, const FluidRow*> bars;
    for (const FluidRow& bar : panel->GetBarRows())
        bars[bar.key] = &bar;
    size_t hidden = 0;
    for (size_t i = 0; i < panel->GetPerBands().size(); ++i) {
        const FluidRow* bar = bars[panel->GetPerBands()[i].key];
        ASSERT_NE(bar, nullptr) << panel->GetPerBands()[i].key;
        if (bar->value[1] == 0.0f) {
            ++hidden;
            EXPECT_FALSE(panel->GetPerBands()[i].visible[2]) << bar->key;
            // The net value is the window's last quarter's: missing only while 2Q24 is the latest.
            EXPECT_EQ(panel->GetPbrBands()[i].visible[2], bar->value[4] > 0.0f) << bar->key;
        }
    }
    EXPECT_GT(hidden, 100u) << "2Q24 to 1Q25 were published from mid August 2024 to mid May 2025";
}

}  // namespace
