// The analysis panels' registration with their model and their opening.
#include "screens/stock/SelectedStockPanel.h"

#include "ui/ScreenKit.h"

namespace kit {

SelectedStockPanel::SelectedStockPanel(SelectedStock* stock) : stock_(stock) {
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

bool SelectedStockPanel::Open(bool activate) {
    return OpenWhenComplete(*this, activate);
}

std::string SelectedStockPanel::StockNo() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

}  // namespace kit
