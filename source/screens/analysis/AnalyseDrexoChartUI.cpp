// The second Drexo real-time chart panel: its resizing and registration.
#include "screens/analysis/AnalyseDrexoChartUI.h"

#include <utility>

#include "foundation/ValueText.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace {

std::unique_ptr<CustomUI> MakeDrexoChartPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoChartUI>(&stock);
}

}  // namespace

void RegisterAnalyseDrexoChartUI() {
    RegisterAnalysisPanel("AnalyseDrexoChartUI", &MakeDrexoChartPanel);
}

void AnalyseDrexoChartUI::OnResize(int32_t width, int32_t height) {
    // The layout may carry its own design size in the background's hint; without one the global size holds.
    std::pair<int32_t, int32_t> design{0, 0};
    if (bgPanel_)
        ParseIntPairPrefix(bgPanel_->hint, design);
    // A hint with one number only is no design size.
    if (design.first <= 0 || design.second <= 0)
        design = {0, 0};
    ResizeFrom(width, height, design.first, design.second, kSeriesEma5);
    // The flow legends follow the panes' new widths; nothing while the cross-hair holds its minute.
    if (ControlsComplete())
        BuildFlowLegends();
}
