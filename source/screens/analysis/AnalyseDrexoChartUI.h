// The second Drexo real-time chart panel of a stock page frame: the Drexo real-time chart panel in its own
// layout, which may carry its design size, with only the two EMA switches kept flush with the price pane's
// right edge. The scout screen derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"
#include "ui/ScreenKit.h"

class AnalyseDrexoChartUI : public AnalyseDrexoRealtimeChartUI {
public:
    explicit AnalyseDrexoChartUI(SelectedStock* stock = nullptr) : AnalyseDrexoRealtimeChartUI(stock) {}

    PANEL_CLASS(AnalyseDrexoChartUI, GetStock())
    void OnResize(int32_t width, int32_t height) override;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseDrexoChartUI();
