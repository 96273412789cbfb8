// The small chart tile of the index futures: quote and one-minute bars from the futures feed, 08:45 to 13:45.
#pragma once

#include <cstdint>

#include "screens/views/ViewExpChartUI.h"

// FIXME: the tile draws nothing yet; the small charts come with their own change.
class ViewTxfChartUI : public ViewExpChartUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewTxfChartUI, "viewchartui.xml")
public:
    // The text-table id of the futures name (3007).
    void SetIndex(int32_t textId) override { indexTextId_ = textId; }
};
