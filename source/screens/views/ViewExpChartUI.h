// The small chart tile of a market index: a ViewChartUI fed by the index record instead of a stock quote.
#pragma once

#include <cstdint>
#include <string>

#include "screens/views/ViewChartUI.h"

// FIXME: the tile draws nothing yet; the small charts come with their own change.
class ViewExpChartUI : public ViewChartUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewExpChartUI, "viewchartui.xml")
public:
    // The text-table id of the index name (3001 the exchange index, 3004 the over-the-counter index).
    virtual void SetIndex(int32_t textId) { indexTextId_ = textId; }
    int32_t GetIndex() const { return indexTextId_; }

protected:
    int32_t indexTextId_ = 0;
};
