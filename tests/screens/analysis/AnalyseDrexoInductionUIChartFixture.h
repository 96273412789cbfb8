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

namespace inductioncharttest {

// The panel, or its mini form, with its chart state in reach.
template <class Panel>
class ChartProbeOf : public Panel {
public:
    using Panel::bars;
    using Panel::bgPanel;
    using Panel::bitCheckBoxes;
    using Panel::bottomPanel;
    using Panel::chartPanel;
    using Panel::checkBoxes;
    using Panel::colors;
    using Panel::ComputeBarIndicators;
    using Panel::dateLabel;
    using Panel::filterButtons;
    using Panel::filterIndex;
    using Panel::firstFunc;
    using Panel::fullBasePanel;
    using Panel::fullButton;
    using Panel::fullChartPanel;
    using Panel::funcButtons;
    using Panel::funcListBox;
    using Panel::funcRanges;
    using Panel::funcRanges3;
    using Panel::funcRangeSeen_;
    using Panel::funcSelectButton;
    using Panel::funcStrip;
    using Panel::gridLines;
    using Panel::highBarIndex;
    using Panel::itemListPanel;
    using Panel::leftButton;
    using Panel::listBoxes;
    using Panel::logButtons;
    using Panel::logIndex;
    using Panel::lowBarIndex;
    using Panel::mainPanels;
    using Panel::markPoints;
    using Panel::multiBars;
    using Panel::multiBarWidths;
    using Panel::multiChartPanel;
    using Panel::multiKinds;
    using Panel::multiPriceRanges;
    using Panel::multiScrollBars;
    using Panel::multiSubKinds;
    using Panel::multiSubRanges;
    using Panel::multiTimers;
    using Panel::multiVisibleCounts;
    using Panel::numLabel;
    using Panel::Panel;
    using Panel::pendingSummary;
    using Panel::PickPointedBar;
    using Panel::pointerX_;
    using Panel::pressurePrice;
    using Panel::priceMax;
    using Panel::priceMin;
    using Panel::rightButton;
    using Panel::scrollBar0;
    using Panel::scrollBar1;
    using Panel::scrollBar2;
    using Panel::secondFunc;
    using Panel::selectedMainSlot;
    using Panel::selectMainButtons;
    using Panel::stack_;
    using Panel::strategyButton;
    using Panel::strategyEntries;
    using Panel::strategyIndex;
    using Panel::strategyListBox;
    using Panel::subDescriptionViewers;
    using Panel::subPanels;
    using Panel::supportPrice;
    using Panel::volumeMax;
    using Panel::volumePanel;
    using Panel::xLabel;
    using Panel::yLabel;
};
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
        panel->bars = std::move(bars);
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel->width) / static_cast<float>(visible));
        panel->scrollBar0->max = std::max(0, static_cast<int32_t>(panel->bars.size()) - visible);
        panel->scrollBar0->position = first;
        panel->ComputeRanges();
    }
};

}  // namespace inductioncharttest
