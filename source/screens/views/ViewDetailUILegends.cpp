// The K-line detail page's legends, cross-hair and price-level tip.
#include "screens/views/ViewDetailUI.h"

// FIXME: the legend texts of the three viewers, the cross-hair and the price-level tip.
void ViewDetailUI::BuildLegends(const IndicatorBar*, const IndicatorBar*) {}
void ViewDetailUI::ShowLatestLegends() {}
void ViewDetailUI::MoveCrossHair() {}
void ViewDetailUI::HoverPriceLevel(int32_t) {}
