#include "screens/views/ViewKamaUI.h"

// FIXME: the chart, the net-flow pane and the sub-chart panes are not drawn yet.
void ViewKamaUI::PaintChart(VisualComponent*) {}
void ViewKamaUI::PaintNetFlow(VisualComponent*) {}
void ViewKamaUI::PaintSubCharts(VisualComponent*) {}
