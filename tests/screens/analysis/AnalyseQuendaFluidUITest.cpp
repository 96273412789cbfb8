// The larger band panel on its real layout with lists the test fills: three charts with their zones and the
// scroll range, the estimates with the growth input in the edit, the method buttons and the edit's ladder,
// the cross-hair at the list's edges, and a fund's charts from its net profile.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalyseReportUIFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/FluidTestData.h"

namespace {

class QuendaProbe : public AnalyseQuendaFluidUI {
public:
    using AnalyseQuendaFluidUI::AnalyseQuendaFluidUI;
};

class AnalyseQuendaFluidUITest : public paneltest::PanelFixture<QuendaProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysequendafluidui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    void FillStock() { days = fluidtest::FillStock(center, "2330"); }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            panel->Update(0.016f);
    }
    VCEventArgs At(int32_t x) {
        VCEventArgs args;
        args.x = x;
        args.y = 200;
        return args;
    }
    std::vector<std::string> days;
};

TEST_F(AnalyseQuendaFluidUITest, HeldListsBuildThreeChartsAndTheEstimates) {
    FillStock();
    OpenPanel();
    Frames();
    ASSERT_EQ(panel->GetCharts().size(), 3u);
    const int32_t m = panel->GetCharts()[1]->y;
    EXPECT_EQ(panel->GetCharts()[2]->y, 2 * m);
    EXPECT_EQ(panel->GetScrollBar()->max, std::max(0, 3 * m - panel->GetFluidListPanel()->height));
    EXPECT_EQ(panel->GetCharts()[0]->title, reporttest::Text(2391));
    // Each chart has its zone, its last row showing bands.
    for (const auto& item : panel->GetCharts())
        EXPECT_FALSE(item->zone.empty()) << item->title;
    // The growth input is the four quarters' column 22 in the edit; method 3 is the first shown.
    EXPECT_FLOAT_EQ(static_cast<float>(panel->GetGrowthInput()), 10.0f);
    std::string ten;
    GetText(ten, 9, 10.0);
    EXPECT_EQ(panel->GetEarningEdit()->text, ten);
    EXPECT_EQ(panel->GetMethod(), 3);
    EXPECT_TRUE(panel->GetFuncButtons()[3]->down);
    EXPECT_FLOAT_EQ(panel->GetEstimates().eps[3], 5.0f);
    // The year's cash 2 over its fourth quarter's column 9 of 5: method 2 keeps 60 percent of the growth.
    EXPECT_NEAR(panel->GetEstimates().growth[2], 6.0f, 1e-5f);

    panel->OnFuncButton(panel->GetFuncButtons()[2], {});
    EXPECT_EQ(panel->GetMethod(), 2);
    EXPECT_FALSE(panel->GetFuncButtons()[3]->down);
    std::string six;
    GetText(six, 9, static_cast<double>(panel->GetEstimates().growth[2]));
    EXPECT_EQ(panel->GetFuncNumLabel()->caption, six + "%");
    // Editing the growth moves only the ladder.
    panel->GetEarningEdit()->SetText("20");
    EXPECT_FLOAT_EQ(static_cast<float>(panel->GetGrowthInput()), 20.0f);
    EXPECT_NEAR(panel->GetEstimates().growth[2], 6.0f, 1e-5f);
    std::string ladder;
    GetText(ladder, 9, static_cast<double>(1.0f * panel->GetEstimates().eps[2]) * 20.0);
    EXPECT_EQ(panel->GetPegLabels()[2]->caption, ladder);
    panel->GetEarningEdit()->SetText("");
    GetText(ladder, 9, 0.0);
    EXPECT_EQ(panel->GetPegLabels()[0]->caption, ladder);
}

TEST_F(AnalyseQuendaFluidUITest, TheCrossHairAtTheEdgesOfTheChart) {
    FillStock();
    OpenPanel();
    Frames();
    ASSERT_EQ(panel->GetCharts().size(), 3u);
    const int32_t rows = static_cast<int32_t>(panel->GetCharts()[0]->rows.size());
    const int32_t offset = panel->GetFluidPanel()->left - panel->GetFluidListPanel()->left;
    panel->OnChartDoubleClick(panel->GetFluidListPanel(), At(offset + panel->GetFluidPanel()->width / 2));
    ASSERT_TRUE(panel->GetCrossShown());
    EXPECT_NEAR(panel->GetSelectedIndex(), rows / 2, 1);
    // Left of the chart the first row, right of it the last.
    panel->OnChartMouseMove(panel->GetFluidListPanel(), At(offset - 20));
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_EQ(panel->GetXLabel()->caption, panel->GetCharts()[0]->rows[0].key);
    panel->OnChartMouseMove(panel->GetFluidListPanel(), At(offset + panel->GetFluidPanel()->width + 20));
    EXPECT_EQ(panel->GetSelectedIndex(), rows - 1);
    // A double click hides it and the texts return to the last row.
    panel->OnChartDoubleClick(panel->GetFluidListPanel(), At(offset + 5));
    EXPECT_FALSE(panel->GetCrossShown());
    EXPECT_EQ(panel->GetSelectedIndex(), rows - 1);
}

TEST_F(AnalyseQuendaFluidUITest, AFundTakesItsRatiosFromTheNetProfile) {
    owner.SetStock("0050");
    days = fluidtest::Weekdays(20230102, 300);
    reporttest::FillBars(center.candleChartList1, days, std::vector<float>(days.size(), 150.0f), "0050");
    std::vector<RefPtr<datacenter::NetProfileData>> profile;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i % 50 == 7)
            continue;  // a day without a profile
        profile.push_back(
            reporttest::Read<datacenter::NetProfileData>(days[i], 6, {{3, "150"}, {4, "10"}, {5, "100"}}));
    }
    reporttest::Fill(center.netProfileList, profile, "0050");
    OpenPanel();
    Frames();
    ASSERT_EQ(panel->GetCharts().size(), 3u);
    EXPECT_LT(panel->GetBarRows().size(), days.size());
    // PER 15 and PBR 1.5 throughout: the middle bands lie at the close.
    EXPECT_NEAR(panel->GetCharts()[0]->rows.back().value[2], 150.0f, 1e-3f);
    EXPECT_NEAR(panel->GetCharts()[1]->rows.back().value[2], 150.0f, 1e-3f);
    // A fund has no sales per share: no PSR bands and no zone.
    EXPECT_FALSE(panel->GetCharts()[2]->rows.back().visible[0]);
    EXPECT_TRUE(panel->GetCharts()[2]->zone.empty());
    // Without statements there are no estimates.
    EXPECT_EQ(panel->GetFuncNumLabel()->caption, "-");
}

// The second info button hands its address to the browser only when it is a web address.
TEST_F(AnalyseQuendaFluidUITest, TheAddressButtonOpensOnlyWebAddresses) {
    OpenPanel();
    const std::pair<const char*, bool> cases[] = {
        {"https://www.twse.com.tw/zh/", true}, {"HTTP://example.com/a", true}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},         {"-x https://a", false},        {"", false},
    };
    for (const auto& [address, opens] : cases) {
        shell.browsed.clear();
        panel->GetInfoButton2()->hint = address;
        panel->OnInfoButton2(panel->GetInfoButton2(), {});
        EXPECT_EQ(shell.browsed.size(), opens ? 1u : 0u) << address;
    }
}

}  // namespace
