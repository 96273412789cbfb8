// The selected-stock model an analysis panel's test makes the panel on: its figures in reach, set as the
// model keeps them, and its notices told to the registered panels.
#pragma once

#include <string>

#include "screens/stock/SelectedStock.h"

namespace paneltest {

class StockProbe : public SelectedStock {
public:
    using SelectedStock::Notify;

    using SelectedStock::highPrice_;
    using SelectedStock::largeTradeSeries_;
    using SelectedStock::lastMatchTime_;
    using SelectedStock::lastPrice_;
    using SelectedStock::limitDownPrice_;
    using SelectedStock::limitUpPrice_;
    using SelectedStock::lowPrice_;
    using SelectedStock::minuteBars_;
    using SelectedStock::noData_;
    using SelectedStock::openPrice_;
    using SelectedStock::referencePrice_;
    using SelectedStock::sellShare_;
    using SelectedStock::stockNo_;
    using SelectedStock::tickVolumes_;
    using SelectedStock::totalVolume_;

    void SetStock(const std::string& number) { stockNo_ = number; }
};

}  // namespace paneltest
