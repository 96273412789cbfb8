// The market area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/market/MarketScreens.h"

#include "screens/market/MarketRiruvUI.h"
#include "screens/market/MarketUI.h"
#include "ui/ScreenKit.h"

void RegisterMarketScreens() {
    kit::RegisterScreen<MarketUI>();
    kit::RegisterScreen<MarketRiruvUI>();
}
