// The K-line detail page's painters: the main chart, the net-flow strip and the guide.
#include "screens/views/ViewDetailUI.h"

// FIXME: the main chart, the net-flow strip and the guide are not drawn yet.
void ViewDetailUI::PaintChart(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintNetFlow(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintGuide(VisualComponent*, const VCEventArgs&) {}
