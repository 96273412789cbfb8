// The watchlists area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/watchlists/WatchlistsScreens.h"

#include "screens/watchlists/AddGroupUI.h"
#include "screens/watchlists/AddStockBatchUI.h"
#include "screens/watchlists/AddStockUI.h"
#include "screens/watchlists/GroupEditUI.h"
#include "screens/watchlists/SearchUI.h"
#include "screens/watchlists/TrailingStopUI.h"
#include "ui/ScreenKit.h"

void RegisterWatchlistsScreens() {
    kit::RegisterScreen<AddGroupUI>();
    kit::RegisterScreen<EditGroupUI>();
    kit::RegisterScreen<AddStockUI>();
    kit::RegisterScreen<SearchUI>();
    kit::RegisterScreen<AddStockBatchUI>();
    kit::RegisterScreen<GroupEditUI>();
    kit::RegisterScreen<TrailingStopUI>();
}
