// The institutional ranking page (the market area's TopLegalUI) as the institutional-investor page frame of
// the strategy area hosts it: made by class name, handed its mode as the page argument, then told the side
// and the period the frame's buttons choose.
#pragma once

#include <cstdint>

class InvestorRanking {
public:
    static constexpr const char* kClassName = "TopLegalUI";
    // Mode 0 the four period rankings, 1 and 2 the two net buy/sell lists, 3 the two main-force lists.
    static constexpr int32_t kModeCount = 4;

    virtual ~InvestorRanking() = default;
    // The side the page frame chose (0 buy, 1 sell); other values are refused.
    virtual void SetTab(int32_t tab) = 0;
    // The period of the period rankings (0 to 6); other values are refused.
    virtual void SetRange(int32_t range) = 0;
};
