#include "screens/views/ViewKamaUI.h"

// FIXME: the strip and the legends are not written yet.
void ViewKamaUI::UpdateQuoteStrip(const std::string&) {}
void ViewKamaUI::UpdateLegends(const IndicatorBar&, const IndicatorBar*) {}
