// The one step a screen takes when its rows change to a new set of stocks: the live feed closed, the history of
// the screen's own stocks forgotten and every screen told to subscribe again.
#pragma once

#include <string>
#include <vector>

namespace quotefeed {

// Which feed clients the reset closes.
enum class FeedScope {
    kStockFeed,  // the stock quote feed only (a list of new rows)
    kEveryFeed,  // every live-feed client, through the shell (a page whose every feed starts again)
};

// Closes the feeds of `scope`, clears the history of `ownStockNos` only (the registry stays: other screens read
// it) and posts the error message of the futures, stock, index and five-price feeds to every window, so each
// screen that lost its subscription with the clients subscribes again on its next frame.
void ResetQuoteFeed(const std::vector<std::string>& ownStockNos, FeedScope scope);

}  // namespace quotefeed
