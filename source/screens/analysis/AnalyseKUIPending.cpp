// The K-line analysis panel's operations that are bound or called already but still do the least: the
// indicator panes, which show the no-data caption.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"

namespace {

// The caption centred on the pane, drawn although the label lies hidden in the layout.
void DrawCaptionOver(VCLabel* label, const VisualComponent* pane) {
    if (!label || !pane)
        return;
    const int32_t left = label->left, top = label->top;
    label->left = pane->left + (pane->width - label->width) / 2;
    label->top = pane->top + (pane->height - label->height) / 2;
    label->Draw();
    label->left = left;
    label->top = top;
}

}  // namespace

void AnalyseKUI::PaintSubCharts(VisualComponent* sender, const VCEventArgs&) {
    if (bars.empty()) {
        DrawCaptionOver(noDataLabel, sender);
        return;
    }
    switch (subChartType) {
    case 0: PaintVolumePane(sender); break;
    case 1: PaintKdPane(sender); break;
    case 2: PaintMacdPane(sender); break;
    case 3: PaintRsiPane(sender); break;
    case 4: PaintDmiPane(sender); break;
    case 5: PaintCorporate2Pane(sender); break;
    case 6: PaintCorporate3Pane(sender); break;
    case 7: PaintCorporate4Pane(sender); break;
    case 8: PaintCorporate1Pane(sender); break;
    case 9: PaintAtrPane(sender); break;
    case 10: PaintBiasPane(sender); break;
    case 11: PaintBreakoutPane(sender); break;
    case 12: PaintIndicatorFigurePane(sender); break;
    case 13: PaintCandleFigurePane(sender); break;
    default: break;
    }
}

// FIXME: the fourteen indicator panes are not drawn yet.
void AnalyseKUI::PaintVolumePane(VisualComponent*) {}
void AnalyseKUI::PaintKdPane(VisualComponent*) {}
void AnalyseKUI::PaintMacdPane(VisualComponent*) {}
void AnalyseKUI::PaintRsiPane(VisualComponent*) {}
void AnalyseKUI::PaintDmiPane(VisualComponent*) {}
void AnalyseKUI::PaintCorporate2Pane(VisualComponent*) {}
void AnalyseKUI::PaintCorporate3Pane(VisualComponent*) {}
void AnalyseKUI::PaintCorporate4Pane(VisualComponent*) {}
void AnalyseKUI::PaintCorporate1Pane(VisualComponent*) {}
void AnalyseKUI::PaintAtrPane(VisualComponent*) {}
void AnalyseKUI::PaintBiasPane(VisualComponent*) {}
void AnalyseKUI::PaintBreakoutPane(VisualComponent*) {}
void AnalyseKUI::PaintIndicatorFigurePane(VisualComponent*) {}
void AnalyseKUI::PaintCandleFigurePane(VisualComponent*) {}
