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
#include "screens/stock/AnalyseInductionUITestPeer.h"

namespace inductscreentest {

class ScreenProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;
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
        panel->bars_.assign(count, AnalyseInductionUI::InductionBar{});
        for (size_t i = 0; i < count; ++i) {
            panel->bars_[i].close = panel->bars_[i].open = 100.0f + static_cast<float>(i % 7);
            panel->bars_[i].high = panel->bars_[i].close + 1.0f;
            panel->bars_[i].low = panel->bars_[i].close - 1.0f;
        }
        panel->stack_.SetWindow(visible,
                                static_cast<float>(panel->chartPanel_->width) / static_cast<float>(visible));
        panel->scrollBar0_->max = std::max(0, static_cast<int32_t>(count) - visible);
        panel->scrollBar0_->position = panel->scrollBar0_->max;
    }
};

}  // namespace inductscreentest
