// The small chart tile of one stock in the block view's chart grid: the day's price line against the
// reference with its fill, hour grid lines and an HTML name line above.
#pragma once

#include <cstdint>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class StockInfo;

// FIXME: the tile draws nothing yet; the small charts come with their own change.
class ViewChartUI : public CustomUI {
    SCREEN_CLASS(ViewChartUI)
public:
    // The item stays the block view's; the tile keeps the pointer while it lives.
    void SetStock(StockInfo* item) { stock_ = item; }
    StockInfo* GetStock() const { return stock_; }

protected:
    StockInfo* stock_ = nullptr;  // not owned
};
