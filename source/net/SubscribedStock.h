// The live stock quote record: last trade, reference prices, day range and the day's trade rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/Subscription.h"

class DataNode;

// "match" parts: 0 price, 1 volume, 2 an integer figure, 3 a number, 4 the time text, 5 and 6 two quoted
// prices (a futures "match" adds the integers 7 and 8). History rows are parts 4, 0, 1, 5, 6, 2 and the row's
// 1-based number.
class SubscribedStock : public Subscription {
public:
    std::string bullBearRefPx;  // three numbers
    std::string match;
    std::string dayHighLow;     // high, then low
    std::string exchange;
    int32_t tradingSession = -1;
    int32_t seq = -1;
    std::vector<std::string> rows;

    bool IsQuoteEmpty() const override { return match.empty(); }
    void ClearQuote() override;
    bool ParseContent(std::string_view text) override;

    bool GetBullBearRef(double& a, double& b, double& c) const;
    // False when `match` has fewer than 7 parts; the time is part 4 as sent.
    bool GetLastMatch(double& price, int32_t& volume, int32_t& part2, double& part3, std::string& time,
                      double& part5, double& part6) const;
    bool GetDayHighLow(double& highValue, double& lowValue) const;
    // Appends the history row of a "match" row of at least 7 parts.
    void MergeMatchRow(std::string_view row);
    // Decodes waiting details into `rows`, then merges the rows that waited for them.
    void ApplyDetails();

protected:
    // The quote members of a parsed content object (the reader's steps after parsing).
    void ReadQuoteMembers(DataNode& root);
};
