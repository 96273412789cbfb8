// The second intraday chart panel: its maker and its resize rule.
#include "screens/analysis/AnalyseChartUI.h"

#include <utility>

#include "foundation/ValueText.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace {

std::unique_ptr<CustomUI> MakeEmbeddedChartPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseChartUI>(&stock);
}

}  // namespace

void RegisterAnalyseChartUI() {
    RegisterAnalysisPanel("AnalyseChartUI", &MakeEmbeddedChartPanel);
}

void AnalyseChartUI::OnResize(int32_t width, int32_t height) {
    // The layout may carry its own design size in the background's hint; without one the global size holds.
    std::pair<int32_t, int32_t> design{0, 0};
    if (bgPanel_)
        ParseIntPairPrefix(bgPanel_->hint, design);
    // A hint with one number only is no design size.
    if (design.first <= 0 || design.second <= 0)
        design = {0, 0};
    ResizeFrom(width, height, design.first, design.second, kLegendEma5);
}
