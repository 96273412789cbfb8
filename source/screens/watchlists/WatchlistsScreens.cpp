// The watchlists area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/watchlists/WatchlistsScreens.h"

#include "screens/watchlists/AddGroupUI.h"
#include "screens/watchlists/AddStockBatchUI.h"
#include "screens/watchlists/AddStockUI.h"
#include "screens/watchlists/BrokerSearchUI.h"
#include "screens/watchlists/GroupEditUI.h"
#include "screens/watchlists/NewToGroupUI.h"
#include "screens/watchlists/SearchUI.h"
#include "screens/watchlists/StockEditUI.h"
#include "screens/watchlists/TrailingStopUI.h"
#include "screens/watchlists/TransactionDeleteUI.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionOrderUI.h"
#include "screens/watchlists/TransactionUI.h"
#include "ui/ScreenKit.h"

// Makes the screens of this area creatable by class name by handing each class to
// kit::RegisterScreen as a template argument. The calls build no screen and keep no state in this
// file. EditGroupUI has no include bearing its name, so its declaration arrives through one of the
// other headers above. A new screen needs both its declaration visible here and its own call,
// since nothing is discovered automatically.
void RegisterWatchlistsScreens() {
    kit::RegisterScreen<AddGroupUI>();
    kit::RegisterScreen<EditGroupUI>();
    kit::RegisterScreen<AddStockUI>();
    kit::RegisterScreen<SearchUI>();
    kit::RegisterScreen<AddStockBatchUI>();
    kit::RegisterScreen<GroupEditUI>();
    kit::RegisterScreen<StockEditUI>();
    kit::RegisterScreen<NewToGroupUI>();
    kit::RegisterScreen<TrailingStopUI>();
    kit::RegisterScreen<BrokerSearchUI>();
    kit::RegisterScreen<TransactionUI>();
    kit::RegisterScreen<TransactionOrderUI>();
    kit::RegisterScreen<TransactionDeleteUI>();
    kit::RegisterScreen<TransactionEditUI>();
}
