// The Brannic futures row's figures: depth, match replies, spreads, list membership, sort keys, and which row
// a futures record belongs to.
#include "screens/industry/BrannicFuturesRow.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/ValueText.h"
#include "net/LumeriStock.h"
#include "net/SubscribedFivePrice.h"
#include "net/SubscribedFuture.h"

namespace {

// The first (price, volume) pair of a side into `out`; an empty side leaves it.
void BrannicBest(const std::vector<std::pair<float, float>>& side, float (&out)[2]) {
    // An empty side keeps the pair of the last depth that had one, so ComputeSpreads goes on using
    // that price.
    if (side.empty())
        return;
    out[0] = FiniteOrZero(side.front().first);
    out[1] = FiniteOrZero(side.front().second);
}

bool BrannicParse(const std::string& xml, DataNode& node) {
    std::istringstream in(xml);
    return node.ParseXml(in);
}

}  // namespace

void BrannicFuturesRow::ComputeSpreads() {
    // Written as a negation so that a NaN price returns here too; the test "stockPrice <= 0.0"
    // would let it through to the divisions.
    if (!(stockPrice > 0.0))
        return;
    // Cleared first, so a direction that lacks one of its two prices ends at 0 and EvaluateLists
    // drops the row from that list.
    spread0 = ratio0 = spread1 = ratio1 = 0.0f;
    // With a futures bid of 101, a stock ask of 100 and a stock price of 100, spread0 is 1 and
    // ratio0 is 0.01, twice kListRatio. While the bid is below the ask in both markets, spread0
    // and spread1 add up to less than zero, so at most one of them is positive.
    if (stockAsk[0] > 0.0f && futuresBid[0] > 0.0f) {
        spread0 = futuresBid[0] - stockAsk[0];
        ratio0 = static_cast<float>(static_cast<double>(spread0) / stockPrice);
    }
    if (futuresAsk[0] > 0.0f && stockBid[0] > 0.0f) {
        spread1 = stockBid[0] - futuresAsk[0];
        ratio1 = static_cast<float>(static_cast<double>(spread1) / stockPrice);
    }
}

void BrannicFuturesRow::ApplyStockDepth(const SubscribedFivePrice* record) {
    if (!record)
        return;
    std::vector<std::pair<float, float>> side;
    record->GetDepthBuy(side);
    BrannicBest(side, stockBid);
    side.clear();
    record->GetDepthSell(side);
    BrannicBest(side, stockAsk);
    ComputeSpreads();
    // Set even when both sides were empty: having a record at all stops the wait clock in
    // UpdateRowStock.
    hasStockData = true;
}

void BrannicFuturesRow::ApplyFuturesDepth(const SubscribedFuture* record) {
    if (!record)
        return;
    std::vector<std::pair<float, float>> side;
    record->GetDepthBuy(side);
    BrannicBest(side, futuresBid);
    side.clear();
    record->GetDepthSell(side);
    BrannicBest(side, futuresAsk);
    ComputeSpreads();
}

bool BrannicFuturesRow::ApplyStockQuote(const std::string& quoteXml) {
    DataNode node;
    if (!BrannicParse(quoteXml, node))
        return false;
    LumeriStock record;
    record.ReadQuote(node, false);
    if (record.match.empty())
        return false;
    double price = 0.0, value3 = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, value2 = 0;
    std::string time;
    if (!record.ParseLastMatch(price, volume, value2, value3, time, bid, ask))
        return false;
    // The price goes in before ComputeSpreads, which needs it both as its gate and as the divisor
    // of the ratios. Nothing is stored until the match has parsed, so a failed reply leaves the
    // row whole.
    stockPrice = FiniteOrZero(price);
    stockVolume = value2;
    ComputeSpreads();
    hasStockData = true;
    return true;
}

bool BrannicFuturesRow::ApplyFuturesQuote(const std::string& quoteXml) {
    DataNode node;
    if (!BrannicParse(quoteXml, node))
        return false;
    SubscribedFuture record;
    record.ReadQuote(node);
    if (record.match.empty())
        return false;
    double price = 0.0, part3 = 0.0, part5 = 0.0, part6 = 0.0;
    int32_t volume = 0, part2 = 0;
    std::string time;
    // The seven-field match of the futures feed (the nine-field reading needs the two extra counts).
    if (!record.SubscribedStock::GetLastMatch(price, volume, part2, part3, time, part5, part6))
        return false;
    // The spreads rest on the two depths and the stock price, none of which change here.
    futuresPrice = FiniteOrZero(price);
    futuresVolume = part2;
    futuresMatchValue5 = FiniteOrZero(part5);
    futuresMatchValue6 = FiniteOrZero(part6);
    return true;
}

void BrannicFuturesRow::EvaluateLists() {
    // The comparison is strict: at a stock price of 200 the spread has to pass 1.0. The flags keep
    // their last value until this runs again, whatever ComputeSpreads has done since.
    inList[0] = ratio0 > kListRatio;
    inList[1] = ratio1 > kListRatio;
}

double BrannicFuturesRow::SortKey(int32_t list, int32_t column) const {
    switch (column) {
        case 1:
            return stockPrice;
        case 2:
            return stockVolume;
        case 3:
            return futuresPrice;
        case 4:
            return futuresVolume;
        // The future's match values order columns 5 of list 0 and 6 of list 1, which show the live depth.
        case 5:
            // In columns 5 and 6 list 0 takes the stock ask and list 1 the stock bid, the stock
            // side its own spread is computed from.
            return list == 0 ? futuresMatchValue5 : stockBid[0];
        case 6:
            return list == 0 ? stockAsk[0] : futuresMatchValue6;
        case 7:
            return list == 0 ? spread0 : spread1;
        case 8:
            return list == 0 ? ratio0 : ratio1;
        default:
            return 0.0;
    }
}

namespace brannic {

int32_t FuturesRowOf(const std::vector<BrannicFuturesRow>& rows, const std::string& symbol) {
    int32_t best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& code = rows[i].commodityCode;
        // An empty code would equal an empty symbol and take its record.
        if (code.empty())
            continue;
        if (code == symbol)
            return static_cast<int32_t>(i);
        // With codes "AB" and "ABC", the symbol "ABC5" contains both and goes to "ABC". Between
        // codes of equal length the earlier row wins, as only a longer one replaces it.
        if (code.size() > bestLength && symbol.find(code) != std::string::npos) {
            best = static_cast<int32_t>(i);
            bestLength = code.size();
        }
    }
    return best;
}

std::string HintField(const std::string& text, int32_t k) {
    const std::vector<std::string_view> fields = SplitFields(text, ',');
    if (k < 0 || static_cast<size_t>(k) >= fields.size())
        return std::string();
    // Copied into a string because a string_view owns no characters.
    return std::string(fields[static_cast<size_t>(k)]);
}

}  // namespace brannic
