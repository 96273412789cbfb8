// The second intraday chart panel of a stock page frame: the intraday chart panel in its own layout, which
// may carry its design size, with only the two EMA legend boxes kept flush with the price pane's right edge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "ui/ScreenKit.h"

class AnalyseChartUI : public AnalyseRealtimeChartUI {
public:
    explicit AnalyseChartUI(SelectedStock* stock = nullptr) : AnalyseRealtimeChartUI(stock) {}

    PANEL_CLASS(AnalyseChartUI, GetStock())
    void OnResize(int32_t width, int32_t height) override;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseChartUI();
