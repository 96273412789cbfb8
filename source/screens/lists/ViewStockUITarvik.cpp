// The Tarvik strategy rows: one row per stock that a Tarvik strategy matched, each carrying that stock's signals.
#include "screens/lists/ViewStockUI.h"

// FIXME: the Tarvik row build (lookups, gates, grouping, signal order, filter strip and notice).
void ViewStockUI::FillFromTarvikSignalJson() {
    ClearRows();
}

void ViewStockUI::FillFromTarvikBarsJson(bool, bool) {
    ClearRows();
}

void ViewStockUI::FillFromTarvikAttackJson(bool) {
    ClearRows();
}

void ViewStockUI::FillFromTarvikPoolJson(bool) {
    ClearRows();
}
