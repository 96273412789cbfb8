// The second intraday chart panel: its class and layout, the design size its background's hint states (the
// global one when the hint is empty), and the legend boxes after a resize: the first three where the layout
// put them, the two EMA boxes flush with the price pane's right edge.
#include "screens/analysis/AnalyseChartUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "controls/VCCheckBox.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ScreenKit.h"

namespace intradaytest {

class EmbeddedChartProbe : public AnalyseChartUI {
public:
    using AnalyseChartUI::AnalyseChartUI;
    using AnalyseChartUI::realTimePanel_;
    using AnalyseChartUI::todayCheckBoxes_;
};

}  // namespace intradaytest

namespace {

using intradaytest::EmbeddedChartProbe;

class AnalyseChartUITest : public intradaytest::PanelFixture {
protected:
    // The program's layout with the background's hint replaced by `hint`.
    void WriteChartLayout(const std::string& hint) {
        const std::string xml =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysechartui.xml"));
        WriteLayout("analysechartui.xml",
                    std::regex_replace(xml, std::regex("<Hint>[^<]*</Hint>"), "<Hint>" + hint + "</Hint>",
                                       std::regex_constants::format_first_only));
    }
    EmbeddedChartProbe* OpenChart() {
        chart = new EmbeddedChartProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(chart->Open(false));
        chart->RequestResize(1184, 800);
        chart->SetVisible(true);
        return chart;
    }
    void CloseChart() {
        chart->Close();
        manager->Update(0.0f);
        chart = nullptr;
    }
    // The layout's own left of a legend box in the program's layout.
    static int32_t LayoutLeft(const std::string& name) {
        const std::string xml =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysechartui.xml"));
        std::smatch match;
        const std::regex left("<Name>" + name + "</Name><Type>4</Type><Property><Left>([0-9]+)</Left>");
        EXPECT_TRUE(std::regex_search(xml, match, left)) << name;
        return std::stoi(match[1].str());
    }

    EmbeddedChartProbe* chart = nullptr;
};

TEST_F(AnalyseChartUITest, TheAreaMakesItOnTheModelWithItsOwnLayout) {
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseChartUI", owner);
    auto* embedded = dynamic_cast<AnalyseChartUI*>(made.get());
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->GetStock(), &owner);
    EXPECT_STREQ(embedded->GetClassName(), "AnalyseChartUI");
    EXPECT_EQ(embedded->GetLayoutName(), "analysechartui.xml");
    std::unique_ptr<UI> copy = embedded->New();
    ASSERT_NE(dynamic_cast<AnalyseChartUI*>(copy.get()), nullptr);
    ClearAnalysisPanels();
}

TEST_F(AnalyseChartUITest, TheHintsDesignSizeScalesTheLayoutAndAnEmptyHintTakesTheGlobalOne) {
    struct Case {
        const char* hint;
        double scale;  // against the global design size
    };
    WriteChartLayout("");
    OpenChart();
    const int32_t globalWidth = chart->realTimePanel_->width;
    CloseChart();
    for (const Case& c :
         {Case{"960 512", 2.0}, Case{"1920 1024", 1.0}, Case{"3840", 1.0}, Case{"abc", 1.0}}) {
        SCOPED_TRACE(c.hint);
        WriteChartLayout(c.hint);
        OpenChart();
        EXPECT_NEAR(chart->realTimePanel_->width, globalWidth * c.scale, 2.0);
        CloseChart();
    }
}

TEST_F(AnalyseChartUITest, OnlyTheEmaBoxesAreAlignedToThePricePane) {
    WriteChartLayout("1920 1024");
    OpenChart();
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
        VCCheckBox* ema30 = chart->todayCheckBoxes_[AnalyseRealtimeChartUI::kLegendEma30];
        VCCheckBox* ema5 = chart->todayCheckBoxes_[AnalyseRealtimeChartUI::kLegendEma5];
        EXPECT_EQ(ema30->left + ema30->GetTotalWidth(),
                  chart->realTimePanel_->left + chart->realTimePanel_->width);
        EXPECT_EQ(ema5->left, ema30->left - (ema5->width + ema5->GetTotalWidth()));
        // The EMA boxes lie right of the three kept in place.
        EXPECT_GT(ema5->left, chart->todayCheckBoxes_[2]->left + chart->todayCheckBoxes_[2]->GetTotalWidth());
    }
    CloseChart();
}

}  // namespace
