// What the market chart's tests set by hand: a selected day with the cross-hair on, as a click would leave
// it.
#pragma once

#include <cstdint>

#include "screens/market/MarketPlexaUI.h"

struct MarketPlexaUITestPeer {
    static int32_t& Selected(MarketPlexaUI& ui) { return ui.selected_; }
    static bool& CrosshairOn(MarketPlexaUI& ui) { return ui.crosshairOn_; }
};
