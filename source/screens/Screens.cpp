// Every area's registration, in the order of the areas.
#include "screens/Screens.h"

#include "screens/analysis/AnalysisScreens.h"
#include "screens/bonds/BondsScreens.h"
#include "screens/industry/IndustryScreens.h"
#include "screens/information/InformationScreens.h"
#include "screens/lists/ListsScreens.h"
#include "screens/market/MarketScreens.h"
#include "screens/strategy/StrategyScreens.h"
#include "screens/views/ViewsScreens.h"
#include "screens/watchlists/WatchlistsScreens.h"

void RegisterScreens() {
    RegisterListsScreens();
    RegisterViewsScreens();
    RegisterMarketScreens();
    RegisterStrategyScreens();
    RegisterAnalysisScreens();
    RegisterIndustryScreens();
    RegisterBondsScreens();
    RegisterWatchlistsScreens();
    RegisterInformationScreens();
}
