// The page frames' quote-feed reset around the shared one.
#include "screens/lists/StockListFeedReset.h"

#include "screens/lists/ViewStockUI.h"
#include "screens/stock/QuoteFeedReset.h"

namespace quotefeed {

void ResetStockListFeed(const ViewStockUI* panel, std::vector<std::string> more) {
    if (panel)
        panel->CollectStockNumbers(more);
    ResetQuoteFeed(more, FeedScope::kStockFeed);
}

}  // namespace quotefeed
