// The market area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/market/MarketScreens.h"

#include "screens/market/BrokerPageframeUI.h"
#include "screens/market/FuturesUI.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketInductionUI.h"
#include "screens/market/MarketPageframeUI.h"
#include "screens/market/MarketPlexaUI.h"
#include "screens/market/MarketRiruvUI.h"
#include "screens/market/MarketUI.h"
#include "screens/market/TopLegalLayoutUI.h"
#include "screens/market/TopLegalUI.h"
#include "screens/market/TopStockUI.h"
#include "ui/ScreenKit.h"

// Hands each screen class of the market area to kit::RegisterScreen, so that a page can be asked
// for by its class name, as the market overview does with "TopLegalUI" and "FuturesUI". The
// induction screens come in through their own function, called last. Leaving a class out still
// compiles, but its name is then not registered here.
void RegisterMarketScreens() {
    kit::RegisterScreen<MarketPageframeUI>();
    kit::RegisterScreen<MarketUI>();
    kit::RegisterScreen<MarketRiruvUI>();
    kit::RegisterScreen<MarketPlexaUI>();
    kit::RegisterScreen<MarketBigKUI>();
    kit::RegisterScreen<MarketFutureBigKUI>();
    kit::RegisterScreen<TopLegalUI>();
    kit::RegisterScreen<ToplegalLayoutUI>();
    kit::RegisterScreen<FuturesUI>();
    kit::RegisterScreen<BrokerPageframeUI>();
    kit::RegisterScreen<TopStockUI>();
    RegisterMarketInductionScreens();
}
