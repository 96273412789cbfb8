// One row of the Brannic futures page: a stock with a stock future, its last matches, best bids and asks, the
// two spreads between the markets and its membership of the page's two lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SubscribedFivePrice;
class SubscribedFuture;

struct BrannicFuturesRow {
    static constexpr int32_t kLists = 2;
    // A spread above this share of the stock's price puts the row in its list.
    static constexpr double kListRatio = 0.005;

    int32_t top[kLists] = {0, 0};  // pixels from the list's first row, set by the list layout
    int32_t rowHeight = 0;
    std::string symbol;
    std::string name;
    std::string classification;
    std::string commodityCode;
    std::string tags;  // "c" for a stock under disposal
    double stockPrice = 0.0;
    int32_t stockVolume = 0;
    float stockBid[2] = {0.0f, 0.0f};  // price, volume
    float stockAsk[2] = {0.0f, 0.0f};
    double futuresPrice = 0.0;
    double futuresMatchValue5 = 0.0;
    double futuresMatchValue6 = 0.0;
    int32_t futuresVolume = 0;
    float futuresBid[2] = {0.0f, 0.0f};
    float futuresAsk[2] = {0.0f, 0.0f};
    float spread0 = 0.0f;  // futures bid - stock ask
    float ratio0 = 0.0f;
    float spread1 = 0.0f;  // stock bid - futures ask
    float ratio1 = 0.0f;
    std::string stockSubscriptionId;  // empty = not subscribed
    float stockWaitTime = 0.0f;
    float stockRefreshCountdown = 0.0f;
    bool hasStockData = false;
    bool inList[kLists] = {false, false};
    std::string futuresSubscriptionId;
    std::string futuresKey;  // the future's topic on the futures feed
    float futuresRefreshCountdown = 0.0f;

    // The spreads from the best prices; only with a positive stock price, so a row without one keeps its
    // last.
    void ComputeSpreads();
    // The best bid and ask of the stock's live depth; a null record or an empty side changes nothing.
    void ApplyStockDepth(const SubscribedFivePrice* record);
    void ApplyFuturesDepth(const SubscribedFuture* record);
    // A match reply's element (its XML text); false when it carries no match, which changes nothing.
    bool ApplyStockQuote(const std::string& quoteXml);
    // The future's match; spreads are not recomputed here.
    bool ApplyFuturesQuote(const std::string& quoteXml);
    // The list memberships from the present ratios.
    void EvaluateLists();
    // The key of a title column (1 to 8) in a list; 0 for any other column.
    double SortKey(int32_t list, int32_t column) const;
};

namespace brannic {

// The row a futures record belongs to: the row whose code equals the record's symbol, else the row with the
// longest code the symbol contains (so a code inside another's symbol does not take its quote); -1 for none.
int32_t FuturesRowOf(const std::vector<BrannicFuturesRow>& rows, const std::string& symbol);

// Field k of a text split at ","; empty when the text has fewer fields.
std::string HintField(const std::string& text, int32_t k);

}  // namespace brannic
