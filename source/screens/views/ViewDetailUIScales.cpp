// The K-line detail page's scales: value ranges, price labels and price levels of the visible bars.
#include "screens/views/ViewDetailUI.h"

// FIXME: the ranges of the main chart, the volume chart, the sub-charts and the net-flow strip.
void ViewDetailUI::ComputeScales() {}
