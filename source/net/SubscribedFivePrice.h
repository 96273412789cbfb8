// The live five-level bid and ask record.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/Subscription.h"

class SubscribedFivePrice : public Subscription {
public:
    std::string depthBuy;   // (price, volume) numbers, two at a time
    std::string depthSell;

    SubscribedFivePrice() { kind = kKindFivePrice; }

    bool IsQuoteEmpty() const override { return depthBuy.empty() && depthSell.empty(); }
    bool ParseContent(std::string_view text) override;

    void GetDepthBuy(std::vector<std::pair<float, float>>& out) const;
    void GetDepthSell(std::vector<std::pair<float, float>>& out) const;
};
