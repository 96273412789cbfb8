// What the Drexo induction panel's chart tests start from: the panel opened on its layout at the frame's
// panel size in a 1600 x 900 manager, its chart state in reach, and small bar series of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "screens/analysis/AnalyseDrexoInductionUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/IndicatorBar.h"

// The panel, or its mini form, with its chart state in reach: the panel's friend, so it may name its private
// members.
template <class Panel>
class AnalyseDrexoInductionUIChartPeer : public Panel {
public:
    using Panel::bars_;
    using Panel::bgPanel_;
    using Panel::bitCheckBoxes_;
    using Panel::bottomPanel_;
    using Panel::chartPanel_;
    using Panel::checkBoxes_;
    using Panel::colors_;
    using Panel::ComputeBarIndicators;
    using Panel::dateLabel_;
    using Panel::filterButtons_;
    using Panel::filterIndex_;
    using Panel::firstFunc_;
    using Panel::fullBasePanel_;
    using Panel::fullButton_;
    using Panel::fullChartPanel_;
    using Panel::funcButtons_;
    using Panel::funcListBox_;
    using Panel::funcRanges3_;
    using Panel::funcRanges_;
    using Panel::funcRangeSeen_;
    using Panel::funcSelectButton_;
    using Panel::funcStrip_;
    using Panel::gridLines_;
    using Panel::highBarIndex_;
    using Panel::itemListPanel_;
    using Panel::leftButton_;
    using Panel::listBoxes_;
    using Panel::logButtons_;
    using Panel::logIndex_;
    using Panel::lowBarIndex_;
    using Panel::mainPanels_;
    using Panel::markPoints_;
    using Panel::multiBars_;
    using Panel::multiBarWidths_;
    using Panel::multiChartPanel_;
    using Panel::multiKinds_;
    using Panel::multiPriceRanges_;
    using Panel::multiScrollBars_;
    using Panel::multiSubKinds_;
    using Panel::multiSubRanges_;
    using Panel::multiTimers_;
    using Panel::multiVisibleCounts_;
    using Panel::numLabel_;
    using Panel::Panel;
    using Panel::pendingSummary_;
    using Panel::PickPointedBar;
    using Panel::pointerX_;
    using Panel::pressurePrice_;
    using Panel::priceMax_;
    using Panel::priceMin_;
    using Panel::rightButton_;
    using Panel::scrollBar0_;
    using Panel::scrollBar1_;
    using Panel::scrollBar2_;
    using Panel::secondFunc_;
    using Panel::selectedMainSlot_;
    using Panel::selectMainButtons_;
    using Panel::stack_;
    using Panel::strategyButton_;
    using Panel::strategyEntries_;
    using Panel::strategyIndex_;
    using Panel::strategyListBox_;
    using Panel::subDescriptionViewers_;
    using Panel::subPanels_;
    using Panel::supportPrice_;
    using Panel::volumeMax_;
    using Panel::volumePanel_;
    using Panel::xLabel_;
    using Panel::yLabel_;
};

namespace inductioncharttest {

template <class Panel>
using ChartProbeOf = AnalyseDrexoInductionUIChartPeer<Panel>;
using ChartProbe = ChartProbeOf<AnalyseDrexoInductionUI>;
using MiniChartProbe = ChartProbeOf<AnalyseDrexoInductionMiniUI>;

// A bar of the given prices and volume, its averages 0 (none yet).
inline InductionBar InductionPriceBar(float open, float high, float low, float close, int32_t volume = 100) {
    InductionBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    return bar;
}

// `count` weekday bars from 2024-01-02 in a smooth swing around 100 with wicks, every cell the panes draw
// fed: the comparison values and figures swing through 0, the indicator figure climbs past 500 and the volume
// dips to 0 on one day.
inline std::vector<InductionBar> InductionSwing(size_t count) {
    std::vector<InductionBar> bars;
    std::string previous;
    int32_t year = 2024, month = 1, day = 2;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i);
        const float close = 100.0f + 8.0f * std::sin(t / 9.0f) + 2.0f * std::sin(t / 2.3f);
        const float open = close - 1.5f * std::sin(t / 1.7f);
        InductionBar bar =
            InductionPriceBar(open, std::max(open, close) + 0.8f, std::min(open, close) - 0.8f, close,
                              i == count / 2 ? 0 : 1000 + static_cast<int32_t>(i % 13) * 300);
        char date[48];
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
        FillDayBarTexts(bar, date, previous);
        previous = date;
        if (++day > 28) {
            day = 1;
            if (++month > 12)
                month = 1, ++year;
        }
        bar.compareValues = {std::sin(t / 5.0f), 2.0f * std::cos(t / 7.0f), 0.5f * std::sin(t / 3.0f)};
        bar.hasCompareValues = true;
        bar.compareData = 3.0f * std::sin(t / 6.0f);
        bar.hasCompareData = true;
        bar.indicatorValue = static_cast<int32_t>(i * 11 % 640);
        bar.corpValue5 = static_cast<int32_t>(2000.0f * std::sin(t / 4.0f));
        bar.corpValue12 = static_cast<int32_t>(-800.0f * std::cos(t / 5.0f));
        bar.corpValue19 = static_cast<int32_t>(500.0f * std::sin(t / 3.0f));
        bar.corpValue23 = static_cast<int32_t>(300.0f * std::cos(t / 8.0f));
        bar.longMark = i % 17 == 3;
        bar.shortMark = i % 19 == 7;
        bars.push_back(std::move(bar));
    }
    return bars;
}

class ChartFixture : public paneltest::PanelFixture<ChartProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysedrexoinductionui.xml", "analysedrexoinductionminiui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
        OpenPanel();
        ASSERT_TRUE(panel->ControlsComplete());
    }
    // The bars shown as a window of `visible` slots from `first`, each slot as wide as the chart allows.
    void ShowBars(std::vector<InductionBar> bars, int32_t visible, int32_t first = 0) {
        panel->bars_ = std::move(bars);
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel_->width) / static_cast<float>(visible));
        panel->scrollBar0_->max = std::max(0, static_cast<int32_t>(panel->bars_.size()) - visible);
        panel->scrollBar0_->position = first;
        panel->ComputeRanges();
    }
};

}  // namespace inductioncharttest
