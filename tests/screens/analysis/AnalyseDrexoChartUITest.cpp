// The second Drexo real-time chart panel: its class and layout, the design size its background's hint states
// (the global one when the hint is none), the series switches after a resize (the first three where the
// layout put them, the two EMA switches flush with the price pane's right edge), and a layout without the
// panel's controls leaving it closed as the real-time chart would be.
#include "screens/analysis/AnalyseDrexoChartUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "controls/VCCheckBox.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace drexocharttest {

class DrexoChartProbe : public AnalyseDrexoChartUI {
public:
    using AnalyseDrexoChartUI::AnalyseDrexoChartUI;
    using AnalyseDrexoChartUI::buySellListBox_;
    using AnalyseDrexoChartUI::crosshairActive;
    using AnalyseDrexoChartUI::flowRecords;
    using AnalyseDrexoChartUI::largeOrderDocuments_;
    using AnalyseDrexoChartUI::realTimePanel_;
    using AnalyseDrexoChartUI::todayCheckBoxes_;
};

namespace {

// The words of a laid-out legend, its runs joined.
std::string LegendWords(HTMLDocument* document) {
    std::string words;
    for (const HTMLItem* item : document->CollectItems())
        words += item->text;
    return words;
}

class AnalyseDrexoChartUITest : public drexotest::DrexoFixture {
protected:
    void TearDown() override {
        if (chart)
            CloseChart();
        DrexoFixture::TearDown();
    }
    static std::string ProgramLayout() {
        return testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysedrexochartui.xml"));
    }
    // The program's layout with the background's hint replaced by `hint`.
    void WriteChartLayout(const std::string& hint) {
        WriteLayout("analysedrexochartui.xml",
                    std::regex_replace(ProgramLayout(), std::regex("<Hint>[^<]*</Hint>"),
                                       "<Hint>" + hint + "</Hint>", std::regex_constants::format_first_only));
    }
    bool OpenChart() {
        chart = new DrexoChartProbe(&owner);  // its manager deletes it once it closes
        const bool opened = chart->Open(false);
        if (!opened) {
            chart = nullptr;
            return false;
        }
        chart->RequestResize(1184, 800);
        chart->SetVisible(true);
        return true;
    }
    void CloseChart() {
        chart->Close();
        manager->Update(0.0f);
        chart = nullptr;
    }
    // The layout's own left of a series switch.
    static int32_t LayoutLeft(const std::string& name) {
        const std::string xml = ProgramLayout();
        std::smatch match;
        const std::regex left("<Name>" + name + "</Name><Type>4</Type><Property><Left>([0-9]+)</Left>");
        EXPECT_TRUE(std::regex_search(xml, match, left)) << name;
        return std::stoi(match[1].str());
    }

    DrexoChartProbe* chart = nullptr;
};

}  // namespace

// The large-order list of the chart's own layout sets each group's title, buy, sell and difference in one
// row, as the first real-time chart does: with no columns of its own it stacked the eight texts in one
// column, of which its height showed four.
TEST_F(AnalyseDrexoChartUITest, TheLargeOrderListSetsEachGroupInARowOfFour) {
    WriteLayout("analysedrexochartui.xml", ProgramLayout());
    ASSERT_TRUE(OpenChart());
    VCListBox* list = chart->buySellListBox_;
    ASSERT_NE(list, nullptr);
    list->SetItems({"Large", "2", "3", "-1", "Medium", "3", "2", "1"});
    list->Update();
    ASSERT_EQ(list->GetColumnCount(), 4);
    for (int32_t i = 0; i < 8; ++i) {
        int32_t row = -1;
        int32_t column = -1;
        ASSERT_TRUE(list->GetItemPosition(i, &row, &column)) << i;
        EXPECT_EQ(row, i / 4) << i;
        EXPECT_EQ(column, i % 4) << i;
        int32_t rect[4];
        ASSERT_TRUE(list->GetItemRect(i, rect)) << i;
        EXPECT_LE(rect[2], list->width) << i;
        EXPECT_LE(rect[3], list->height) << i;
    }
}

TEST_F(AnalyseDrexoChartUITest, TheAreaMakesItOnTheModelWithItsOwnLayout) {
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseDrexoChartUI", owner);
    auto* form = dynamic_cast<AnalyseDrexoChartUI*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetStock(), &owner);
    EXPECT_STREQ(form->GetClassName(), "AnalyseDrexoChartUI");
    EXPECT_EQ(form->GetLayoutName(), "analysedrexochartui.xml");
    std::unique_ptr<UI> copy = form->New();
    ASSERT_NE(dynamic_cast<AnalyseDrexoChartUI*>(copy.get()), nullptr);
    ClearAnalysisPanels();
}

TEST_F(AnalyseDrexoChartUITest, TheHintsDesignSizeScalesTheLayoutAndNoneTakesTheGlobalOne) {
    WriteChartLayout("");
    ASSERT_TRUE(OpenChart());
    const int32_t globalWidth = chart->realTimePanel_->width;
    CloseChart();
    const struct {
        const char* hint;
        double scale;  // against the global design size
    } cases[] = {{"960 512", 2.0}, {"1920 1024", 1.0}, {"3840", 1.0}, {"abc", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        WriteChartLayout(c.hint);
        ASSERT_TRUE(OpenChart());
        EXPECT_NEAR(chart->realTimePanel_->width, globalWidth * c.scale, 2.0);
        CloseChart();
    }
}

TEST_F(AnalyseDrexoChartUITest, OnlyTheEmaSwitchesAreAlignedToThePricePane) {
    WriteChartLayout("1920 1024");
    ASSERT_TRUE(OpenChart());
    for (const auto& [width, height] : {std::pair{1184, 800}, std::pair{900, 600}}) {
        SCOPED_TRACE(width);
        chart->RequestResize(width, height);
        // The layout's scale, read off the price pane (740 wide in the layout).
        const double scale = chart->realTimePanel_->width / 740.0;
        for (int32_t i = 0; i < 3; ++i) {
            const std::string name = "TodayCheckBox" + std::to_string(i);
            EXPECT_NEAR(chart->todayCheckBoxes_[static_cast<size_t>(i)]->left, LayoutLeft(name) * scale, 2.0)
                << name;
        }
        VCCheckBox* ema30 = chart->todayCheckBoxes_[AnalyseDrexoRealtimeChartUI::kSeriesEma30];
        VCCheckBox* ema5 = chart->todayCheckBoxes_[AnalyseDrexoRealtimeChartUI::kSeriesEma5];
        EXPECT_EQ(ema30->left + ema30->GetTotalWidth(),
                  chart->realTimePanel_->left + chart->realTimePanel_->width);
        EXPECT_EQ(ema5->left, ema30->left - (ema5->width + ema5->GetTotalWidth()));
        // The EMA switches lie right of the three kept in place.
        EXPECT_GT(ema5->left, chart->todayCheckBoxes_[2]->left + chart->todayCheckBoxes_[2]->GetTotalWidth());
    }
}

TEST_F(AnalyseDrexoChartUITest, AResizeNamesTheNewestFlowMinuteUnlessTheCrosshairHoldsAnother) {
    WriteChartLayout("1920 1024");
    ASSERT_TRUE(OpenChart());
    FlowRecord first, second;
    first.time = 60;
    first.groups = {40, 0, 0};
    second.time = 120;
    second.groups = {6543, 0, 0};
    chart->flowRecords = {first, second};
    chart->crosshairActive = true;
    chart->RequestResize(1000, 700);
    EXPECT_EQ(LegendWords(chart->largeOrderDocuments_[0].get()).find("6543"), std::string::npos);
    chart->crosshairActive = false;
    chart->RequestResize(1184, 800);
    EXPECT_NE(LegendWords(chart->largeOrderDocuments_[0].get()).find("6543"), std::string::npos);
}

TEST_F(AnalyseDrexoChartUITest, ALayoutWithoutThePanelsControlsLeavesItClosed) {
    WriteLayout(
        "analysedrexochartui.xml",
        std::regex_replace(ProgramLayout(), std::regex("<Name>BgPanel</Name>"), "<Name>OtherPanel</Name>"));
    EXPECT_FALSE(OpenChart());
}

}  // namespace drexocharttest
