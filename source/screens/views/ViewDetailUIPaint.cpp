// The K-line detail page's painters: the main chart, the net-flow strip, the guide and the sub-charts.
#include "screens/views/ViewDetailUI.h"

// FIXME: the main chart, the net-flow strip, the guide and the fourteen sub-charts are not drawn yet.
void ViewDetailUI::PaintChart(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintNetFlow(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintGuide(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintSubChart(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintVolume(VisualComponent*) {}
void ViewDetailUI::PaintKdChart(VisualComponent*) {}
void ViewDetailUI::PaintMacdChart(VisualComponent*) {}
void ViewDetailUI::PaintRsiChart(VisualComponent*) {}
void ViewDetailUI::PaintDmiChart(VisualComponent*) {}
void ViewDetailUI::PaintNetBars(VisualComponent*) {}
void ViewDetailUI::PaintNetBarsWithLine(VisualComponent*) {}
void ViewDetailUI::PaintAtrChart(VisualComponent*) {}
void ViewDetailUI::PaintBiasChart(VisualComponent*) {}
void ViewDetailUI::PaintBreakoutChart(VisualComponent*) {}
void ViewDetailUI::PaintShareChart(VisualComponent*) {}
