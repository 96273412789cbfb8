// What the stock induction panel's screen tests start from: the panel opened on its layout at the frame's
// panel size, its state in reach, Marrowin history records and a small bar series of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/StrategyRecords.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUI.h"

namespace inductscreentest {

class ScreenProbe : public AnalyseInductionUI {
public:
    using AnalyseInductionUI::AnalyseInductionUI;
    using AnalyseInductionUI::bars;
    using AnalyseInductionUI::bgPanel;
    using AnalyseInductionUI::bitCheckBoxes;
    using AnalyseInductionUI::chartPanel;
    using AnalyseInductionUI::dateLabel;
    using AnalyseInductionUI::filterButtons;
    using AnalyseInductionUI::filterPanel;
    using AnalyseInductionUI::fullBasePanel;
    using AnalyseInductionUI::fullButton;
    using AnalyseInductionUI::fullChartPanel;
    using AnalyseInductionUI::funcButtons;
    using AnalyseInductionUI::funcListBox;
    using AnalyseInductionUI::funcOpenButton;
    using AnalyseInductionUI::funcSelectButton;
    using AnalyseInductionUI::groupListBox;
    using AnalyseInductionUI::groups;
    using AnalyseInductionUI::historyCountdown;
    using AnalyseInductionUI::itemListPanel;
    using AnalyseInductionUI::noDataLabel;
    using AnalyseInductionUI::noneLabel;
    using AnalyseInductionUI::openButton;
    using AnalyseInductionUI::pendingSummary;
    using AnalyseInductionUI::pointerX_;
    using AnalyseInductionUI::rows;
    using AnalyseInductionUI::scrollBar0;
    using AnalyseInductionUI::scrollBar1;
    using AnalyseInductionUI::seperatePanel;
    using AnalyseInductionUI::seperatePanel1;
    using AnalyseInductionUI::stack_;
    using AnalyseInductionUI::strategyButton;
    using AnalyseInductionUI::subDescriptionViewers;
    using AnalyseInductionUI::volumePanel;
};

// A Marrowin history record as the reply reader files it: key = yyyymmddhhmm + symbol.
inline RefPtr<datacenter::StrategyHistory> Signal(const std::string& time, const std::string& id,
                                                  const std::string& name, float price, float change,
                                                  float rate, const std::string& symbol = "2330") {
    RefPtr<datacenter::StrategyHistory> record = MakeRef<datacenter::StrategyHistory>();
    record->key = time + symbol;
    record->origin = datacenter::HistoryOrigin::kMarrowin;
    record->symbol = symbol;
    record->id = id;
    record->name = name;
    record->closePrice = price;
    record->pxSpread = change;
    record->pxSpreadRate = rate;
    return record;
}

class ScreenFixture : public paneltest::PanelFixture<ScreenProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analyseinductionui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
        OpenPanel();
        ASSERT_TRUE(panel->ControlsComplete());
    }
    // Files the records as the stock's Marrowin history.
    void FillHistory(const std::vector<RefPtr<datacenter::StrategyHistory>>& records,
                     const std::string& stock = "2330") {
        GuardedListLock lock(center.strategyHistoryList1);
        center.strategyHistoryList1.Clear();
        for (const auto& record : records)
            center.strategyHistoryList1.Add(record);
        center.strategyHistoryList1.name = stock;
    }
    // `count` bars shown as a window of `visible` slots ending at the newest.
    void ShowBars(size_t count, int32_t visible) {
        panel->bars.assign(count, AnalyseInductionUI::InductionBar{});
        for (size_t i = 0; i < count; ++i) {
            panel->bars[i].close = panel->bars[i].open = 100.0f + static_cast<float>(i % 7);
            panel->bars[i].high = panel->bars[i].close + 1.0f;
            panel->bars[i].low = panel->bars[i].close - 1.0f;
        }
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel->width) / static_cast<float>(visible));
        panel->scrollBar0->max = std::max(0, static_cast<int32_t>(count) - visible);
        panel->scrollBar0->position = panel->scrollBar0->max;
    }
};

}  // namespace inductscreentest
