// The live futures record: a stock quote with spread, depth and the day's minute bars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/SubscribedStock.h"

class DataNode;

struct FutureKBar {
    std::string date;
    std::string hhmm;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int32_t volume = 0;

    // Each member only when present: "date", "hhmm", "open", "high", "low", "close", "volume".
    void Read(DataNode& node);
};

class SubscribedFuture : public SubscribedStock {
public:
    std::string spread;
    std::string spreadRatio;
    std::string depthBuy;
    std::string depthSell;
    std::vector<FutureKBar> kbars;  // arrival order, one per "hhmm"

    SubscribedFuture() { kind = kKindFuture; }

    // A content starting with '[' is a bar array; anything else a quote object.
    bool ParseContent(std::string_view text) override;
    // A bar topic's record holds bars and no match: it has data once it holds either.
    bool IsQuoteEmpty() const override { return match.empty() && kbars.empty(); }

    // The seven outputs of SubscribedStock::GetLastMatch, then parts 7 and 8; true only with 9 parts or more.
    bool GetLastMatch(double& price, int32_t& volume, int32_t& part2, double& part3, std::string& time,
                      double& part5, double& part6, int32_t& part7, int32_t& part8) const;
    bool GetSpread(float& value) const;
    bool GetSpreadRatio(float& value) const;
    void GetDepthBuy(std::vector<std::pair<float, float>>& out) const;
    void GetDepthSell(std::vector<std::pair<float, float>>& out) const;
    // A REST quote reply: each quote member only when present; rows and bars stay.
    void ReadQuote(DataNode& node);
};
