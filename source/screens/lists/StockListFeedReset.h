// The feed reset of a page frame whose stock list gets a new set of stocks.
#pragma once

#include <string>
#include <vector>

class ViewStockUI;

namespace quotefeed {

// Closes the stock quote feed and forgets the history of the list panel's current stocks and of `more` (the
// new rows), never the registry other screens read; every screen then hears the feeds' errors and subscribes
// again. `panel` may be null (a panel not opened yet).
void ResetStockListFeed(const ViewStockUI* panel, std::vector<std::string> more = {});

}  // namespace quotefeed
