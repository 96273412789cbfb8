// FIXME: placeholder bodies until the page frame lands.
#include "screens/lists/ViewPageframeUI.h"

#include "screens/lists/StockInfo.h"
#include "screens/lists/ViewStockUI.h"

ViewPageframeUI::ViewPageframeUI() = default;
ViewPageframeUI::~ViewPageframeUI() = default;

ViewStockUI* ViewPageframeUI::GetStockPanel() {
    if (!stockPanel_)
        stockPanel_ = std::make_unique<ViewStockUI>(this);
    return stockPanel_.get();
}

void ViewPageframeUI::SelectStock(const std::string& stockNo, const std::string&) {
    selectedStockNo_ = stockNo;
    stockNo_ = stockNo;
}
