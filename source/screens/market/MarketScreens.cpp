// The market area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/market/MarketScreens.h"

#include "ui/ScreenKit.h"

void RegisterMarketScreens() {}
