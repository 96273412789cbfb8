// The K-line analysis panel's operations that are bound or called already but still do the least: the
// per-frame update without its request chains, the window's scroll handlers, and the painters, which show
// the no-data caption until the chart, the legends and the panes are drawn.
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

void AnalyseKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    RunRequestChains(dt);
    if (reloadPending) {
        reloadPending = false;
        LoadSeries();
    }
    UpdateFunctionRowArrows();
    UpdateCheckRowArrows();
}

void AnalyseKUI::RunRequestChains(float) {
    // FIXME: the countdown chains of each bar mode (the requests and their skips) are not sent yet; the
    // countdowns are armed by the mode switch and wait here.
}

void AnalyseKUI::OnWindowScroll(VisualComponent*, const VCEventArgs&) {
    // FIXME: the window's scroll rules (the guide bar following, the last-bar legend) are still to come.
    if (!scrollBar0)
        return;
    holdPosition = scrollBar0->position < scrollBar0->max;
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {
    // FIXME: the guide bar does not move the window yet.
}

void AnalyseKUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    pointerX = args.x;
    pointerY = args.y;
    // FIXME: the cursor does not follow the pointer yet, nor does the price-level tip.
}

void AnalyseKUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs&) {
    // FIXME: the double click does not pick a bar for the cursor yet.
}

void AnalyseKUI::SelectBarAt() {
    // FIXME: picking the bar under the pointer is still to come.
}

void AnalyseKUI::ShowLastBarLegend() {
    // FIXME: the legends of the newest bar are still to come.
}

void AnalyseKUI::UpdateLegends(const IndicatorBar&, const IndicatorBar*) {
    // FIXME: the legend texts are still to come.
}

void AnalyseKUI::ShowPriceLevelTip(int32_t) {
    // FIXME: the price-level tip is still to come.
}

void AnalyseKUI::OnRestoreButton(VisualComponent*, const VCEventArgs&) {
    // The series is read again with or without the restored prices at the next update.
    reloadPending = true;
}

void AnalyseKUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    // FIXME: candles, overlays, bands, markers, events and the profile are not drawn yet.
    if (bars.empty())
        DrawCaptionOver(noDataLabel, sender);
}

void AnalyseKUI::PaintGuideScrollBar(VisualComponent*, const VCEventArgs&) {
    // FIXME: the whole-series guide is not drawn yet.
}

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
