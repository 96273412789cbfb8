// The K-line detail page's sub-charts: the volume chart and the indicator charts drawn in the volume panel.
#include "screens/views/ViewDetailUI.h"

// FIXME: the volume chart and the thirteen indicator sub-charts are not drawn yet.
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
