// Every area's registration, in the order of the areas.
#include "screens/Screens.h"

#include "screens/PageStub.h"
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
    // The stand-ins first: an area that builds one of those pages registers it in the stand-in's place.
    RegisterPageStubs();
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
