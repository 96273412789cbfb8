// The quote feed's reset for a new set of rows, shared by every screen that rebuilds its rows.
#include "screens/stock/QuoteFeedReset.h"

#include <cstdint>

#include "foundation/MessagePort.h"
#include "foundation/RefMutex.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "ui/ShellServices.h"

namespace quotefeed {

// Closes the feeds first, then clears the histories, and posts the errors last, so that screens
// react once the old state is gone. A SelectedStock, for one, drops its quote subscription id on
// the stock feed's error, and its next update subscribes again.
void ResetQuoteFeed(const std::vector<std::string>& ownStockNos, FeedScope scope) {
    if (scope == FeedScope::kEveryFeed)
        Shell().CloseAllFeeds();
    else
        LumeriStockStomp::CloseAll();
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        // Held across the lookups and clears, and released before the messages are posted.
        RefMutexLock lock(registry.Mutex());
        for (const std::string& stockNo : ownStockNos) {
            if (stockNo.empty())
                continue;
            // Find creates nothing: a stock without a record has no history to clear.
            if (RefPtr<LumeriStock> record = registry.Find(stockNo))
                record->ClearHistory();
        }
    }
    MessagePort& port = GetMessagePort();
    for (int32_t id : {LumeriFutureStomp::kMsgError, LumeriStockStomp::kMsgError, NyrelExponentStompClient::kMsgError,
                       NyrelStockStompClient::kMsgError})
        port.Post(id, 0, 0, MessagePort::kEveryWindow);
}

}  // namespace quotefeed
