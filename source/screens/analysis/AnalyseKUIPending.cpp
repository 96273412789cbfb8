// The K-line analysis panel's operations that are bound or called already but still do the least: the
// legends, the price-level tip and the guide bar.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"

void AnalyseKUI::UpdateLegends(const IndicatorBar&, const IndicatorBar*) {
    // FIXME: the legend texts are still to come.
}

void AnalyseKUI::ShowPriceLevelTip(int32_t) {
    // FIXME: the price-level tip is still to come.
}

void AnalyseKUI::PaintGuideScrollBar(VisualComponent*, const VCEventArgs&) {
    // FIXME: the whole-series guide is not drawn yet.
}
