// Reading a live stock record's reference and last price for the overview's ranked stock lists.
#include "screens/market/LiveStockPrice.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "net/LumeriStock.h"

namespace livestock {

bool ReadReferenceAndPrice(const LumeriStock& record, double& reference, double& price) {
    if (record.IsQuoteEmpty())
        return false;
    double limitUp = 0.0, limitDown = 0.0;
    reference = 0.0;
    record.GetBullBearRef(limitUp, limitDown, reference);
    double matchRef = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, totalVolume = 0;
    std::string time;
    price = 0.0;
    record.ParseLastMatch(price, volume, totalVolume, matchRef, time, bid, ask);
    if (!std::isfinite(reference))
        reference = 0.0;
    if (!std::isfinite(price) || price <= 0.0)
        price = reference;
    return true;
}

}  // namespace livestock
