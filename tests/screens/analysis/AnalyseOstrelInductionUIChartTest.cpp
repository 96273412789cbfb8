// The Ostrel induction panel's price chart against the stock induction panel's: where the grid lines, the
// extremes' labels, the mark line and the average triangles go, how the chart and the indicator area split
// the height, and which averages make the price range.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "screens/analysis/AnalyseOstrelInductionUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"

namespace analyseostrelinductionuicharttest {
namespace {

using Look = AnalyseInductionUI::PriceChartLook;
using Bar = AnalyseInductionUI::InductionBar;

class OstrelChartProbe : public AnalyseInductionUITestPeer<AnalyseOstrelInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseOstrelInductionUI>::AnalyseInductionUITestPeer;

    void Load(std::vector<InductionBar> series) {
        bars_ = std::move(series);
        AnalyseOstrelInductionUITestPeer::SetTopLevelShares(*this, std::vector<float>(bars_.size(), 0.0f));
        FinishOstrelChart(nullptr);
    }
};

// The look each panel gives the shared painter.
Look OstrelLook() {
    return OstrelChartProbe(nullptr).chartLook_;
}

TEST(AnalyseOstrelInductionUIChartTest, TheOstrelChartPlacesItsMarksByItsOwnRules) {
    const Look stock;
    const Look ostrel = OstrelLook();
    // Grid line j of six: the stock chart spaces them evenly over the area, the Ostrel chart scales each
    // label's own y (reckoned on ChartPanel's 300 pixels) to the 200-pixel area.
    const struct {
        const Look* look;
        size_t j;
        int32_t labelY;
        int32_t offset;
    } grid[] = {
        {&stock, 0, 37, 0}, {&stock, 2, 37, 80},  {&stock, 5, 37, 200},
        {&ostrel, 0, 0, 0}, {&ostrel, 2, 37, 24}, {&ostrel, 5, 299, 199},
    };
    for (const auto& c : grid)
        EXPECT_EQ(AnalyseInductionUI::PriceGridOffset(*c.look, c.j, 6, c.labelY, 20.0f, 200.0f, 300),
                  c.offset)
            << "line " << c.j << (c.look == &stock ? " of the stock chart" : " of the Ostrel chart");

    // The extremes' labels: a 16-pixel marker's room between the price and a 20-pixel label on the stock
    // chart, none on the Ostrel chart.
    const struct {
        const Look* look;
        bool highest;
        int32_t top;
    } extremes[] = {{&stock, true, 64}, {&stock, false, 116}, {&ostrel, true, 80}, {&ostrel, false, 100}};
    for (const auto& c : extremes)
        EXPECT_EQ(AnalyseInductionUI::ExtremeLabelTop(*c.look, c.highest, 100.7f, 16, 20), c.top)
            << (c.highest ? "highest" : "lowest");

    // The mark line: half a marker off the price on the stock chart, 0.75 of a 20-pixel bar halved on the
    // Ostrel chart, whatever the marker.
    EXPECT_FLOAT_EQ(AnalyseInductionUI::MarkLineOffset(stock, 20.0f, 16), 8.0f);
    EXPECT_FLOAT_EQ(AnalyseInductionUI::MarkLineOffset(ostrel, 20.0f, 16), 7.5f);
    EXPECT_FLOAT_EQ(AnalyseInductionUI::MarkLineOffset(ostrel, 8.0f, 40), 3.0f);

    // A 12 x 8 triangle centred under its slot, standing on the panel's foot.
    EXPECT_EQ(AnalyseInductionUI::TrianglePlace(3, 20.0f, 12, 8, 300), (std::array<int32_t, 2>{64, 292}));
    EXPECT_EQ(AnalyseInductionUI::TrianglePlace(0, 7.5f, 13, 8, 90), (std::array<int32_t, 2>{-2, 82}));

    EXPECT_TRUE(ostrel.averageTriangles);
    EXPECT_FALSE(stock.averageTriangles);
}

TEST(AnalyseOstrelInductionUIChartTest, TheChartAndTheIndicatorAreaSplitTheRoomAboveTheFunctions) {
    const struct {
        int32_t functionTop, chartTop, separator, fullButton, dateBand;
        int32_t chart, indicators, separatorTop;
    } cases[] = {
        // (700 - 40 - 4 - 20) / 2 = 318 each; the chart gives the 20-pixel date band its part.
        {700, 40, 4, 20, 20, 298, 318, 378},
        // Odd room: halves cut towards zero.
        {701, 40, 4, 20, 20, 298, 318, 378},
        // No room: nothing negative.
        {60, 40, 4, 20, 20, 0, 0, 80},
    };
    for (const auto& c : cases) {
        const AnalyseOstrelInductionUI::ChartSplit split = AnalyseOstrelInductionUI::SplitOf(
            c.functionTop, c.chartTop, c.separator, c.fullButton, c.dateBand);
        EXPECT_EQ(split.chartHeight, c.chart) << c.functionTop;
        EXPECT_EQ(split.indicatorHeight, c.indicators) << c.functionTop;
        EXPECT_EQ(split.separatorTop, c.separatorTop) << c.functionTop;
    }
}

class AnalyseOstrelInductionUIChartPanelTest
    : public paneltest::PanelFixture<OstrelChartProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analyseostrelinductionui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
        OpenPanel();
        ASSERT_TRUE(panel->ControlsComplete());
    }
    // Forty bars between 90 and 110 with all three averages inside that.
    static std::vector<Bar> Bars() {
        std::vector<Bar> bars(40);
        for (size_t i = 0; i < bars.size(); ++i) {
            Bar& bar = bars[i];
            bar.date = "202611" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
            bar.open = bar.close = 100.0f;
            bar.high = 110.0f;
            bar.low = 90.0f;
        }
        return bars;
    }
};

TEST_F(AnalyseOstrelInductionUIChartPanelTest, TheLaidOutPanelKeepsItsOwnSplit) {
    panel->OnResize(1184, 800);
    const AnalyseOstrelInductionUI::ChartSplit split = AnalyseOstrelInductionUI::SplitOf(
        panel->funcButtons_[0]->top, panel->chartPanel_->top, panel->seperatePanel_->height,
        panel->fullButton_->height, panel->xPanel_->height);
    ASSERT_GT(split.chartHeight, 0);
    EXPECT_EQ(panel->chartPanel_->height, split.chartHeight);
    EXPECT_EQ(panel->volumePanel_->height, split.indicatorHeight);
    EXPECT_EQ(panel->seperatePanel_->top, split.separatorTop);
    // The switch row stands right above the separator, the indicator area right below it.
    EXPECT_EQ(panel->fullButton_->top + panel->fullButton_->height, panel->seperatePanel_->top);
    EXPECT_EQ(panel->volumePanel_->top, panel->seperatePanel_->top + panel->seperatePanel_->height);
}

// The 10-day line is drawn but never widens the price range; the 5- and 20-day lines do, above 0 only.
TEST_F(AnalyseOstrelInductionUIChartPanelTest, ThePriceRangeLeavesTheTenDayLineOut) {
    const struct {
        float Bar::*cell;
        float value;
        bool widens;
    } cases[] = {
        {&Bar::sma10, 150.0f, false}, {&Bar::sma10, 40.0f, false}, {&Bar::sma5, 150.0f, true},
        {&Bar::sma20, 40.0f, true},   {&Bar::sma20, -5.0f, false},
    };
    panel->Load(Bars());
    // The averages as the case has them, over bars whose own never leave the highs and lows.
    auto rangeWith = [this](float Bar::*cell, float value) {
        for (Bar& bar : panel->bars_)
            bar.sma5 = bar.sma10 = bar.sma20 = 0.0f;
        if (cell)
            panel->bars_[30].*cell = value;
        panel->ComputeVisibleRanges();
        return std::array<float, 2>{panel->priceTop_, panel->priceBottom_};
    };
    const std::array<float, 2> plain = rangeWith(nullptr, 0.0f);
    ASSERT_GT(plain[0], plain[1]);
    for (const auto& c : cases) {
        const bool widened = rangeWith(c.cell, c.value) != plain;
        EXPECT_EQ(widened, c.widens) << c.value;
    }
}

}  // namespace
}  // namespace analyseostrelinductionuicharttest
