// K-bar lists: the live minute-bar record, also read by the charts from REST K-line replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/Subscription.h"

class DataNode;

struct LumeriKBar {
    std::string date;  // yyyymmdd
    std::string hhmm;
    int64_t when = 0;  // seconds since 1970 UTC of the UTC+8 date and minute
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int32_t volume = 0;
    double avgPrice = 0;
    double price = 0;

    // Each member only when present; then `when` from the date and hhmm.
    void Read(DataNode& node);
};

class LumeriKBars : public Subscription {
public:
    std::vector<LumeriKBar> bars;  // arrival order; bars already held stay

    LumeriKBars() { kind = kKindKBars; }

    bool IsQuoteEmpty() const override { return bars.empty(); }
    // A text starting with '[' is read as {"kbars": text}. True for every non-empty text.
    bool ParseContent(std::string_view text) override;
    bool ParseContentText(std::string_view text) { return ParseContent(text); }
    // The bars of a stored minute-bar text, oldest first: the feed's form above or the data API's
    // {"data": [...]}, in whichever order the text holds them.
    static std::vector<LumeriKBar> ReadRows(std::string_view text);
};
