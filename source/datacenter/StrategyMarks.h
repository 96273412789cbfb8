// StrategyMarks: the small records the strategy services' readers fill field by field: high and low marks,
// moving-average points, long/short matches and the short side's buy and sell log.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

namespace datacenter {

// A high and low mark of a symbol, or a dated mark whose key is its type followed by its date.
class HighLow : public RefCountable {
public:
    std::string key;
    float high = 0.0f;
    float low = 0.0f;

    const std::string& Key() const { return key; }
};

// One point of an exponential moving average: the date (and for intraday series the time of day) and value.
class EmaData : public RefCountable {
public:
    std::string key;
    float value = 0.0f;

    const std::string& Key() const { return key; }
};

// A long or short match of a symbol: its time ("date" followed by "hhmm") and the strategy ids matched.
class LongShortMatch : public RefCountable {
public:
    std::string key;
    std::string strategyIds;

    const std::string& Key() const { return key; }
};

// One entry of the short side's buy and sell log.
class ShortSellBuyLog : public RefCountable {
public:
    std::string key;  // "date" followed by "hhmm"
    int32_t strategyId = 0;
    uint8_t status = 0;

    const std::string& Key() const { return key; }
};

}  // namespace datacenter
