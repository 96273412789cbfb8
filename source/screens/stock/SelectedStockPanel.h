// What a page frame's analysis panels stand on: the frame's selected-stock model they read and are told of,
// placed by the frame, opened only when the layout binds every control they use unchecked.
#pragma once

#include <string>

#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"

namespace kit {

class SelectedStockPanel : public CustomUI, public SelectedStock::Client {
public:
    // Registered with `stock` (when there is one) for as long as the panel lives.
    explicit SelectedStockPanel(SelectedStock* stock);

    // The frame places the panel on its panel rectangle.
    bool IsFloating() const override { return false; }
    // Fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;

protected:
    // The selected stock's number; empty without a model or a stock.
    std::string StockNo() const;

    SelectedStock* stock_ = nullptr;  // not owned

private:
    SelectedStock::Subscription stockSubscription_;
};

}  // namespace kit
