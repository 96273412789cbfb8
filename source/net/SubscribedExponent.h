// The live index record: the latest "data" row, open/high/low/previous close and the day's rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/Subscription.h"

// "data" parts: 0 value, 1 an integer figure, 2 a figure kept only in history rows, 3 a number, 4 the time
// text, 5 the previous close. History rows are parts 4, 0, 1, 2, 3 and the row's 1-based number.
class SubscribedExponent : public Subscription {
public:
    std::string data;
    std::string open;
    std::string high;
    std::string low;
    std::string previousClose;
    std::string contentText;  // the raw "content" of the two fixed index topics
    std::vector<std::string> rows;
    bool rowsChanged = false;

    SubscribedExponent() { kind = kKindExponent; }

    bool IsQuoteEmpty() const override { return data.empty() && contentText.empty(); }
    void ClearQuote() override;
    bool ParseContent(std::string_view text) override;

    // False when `data` has fewer than 6 parts. Change and percentage are against part 5.
    bool GetLatest(double& value, double& change, double& changePercent, int32_t& part1, double& part3,
                   std::string& time) const;
    void GetOpenHighLowClose(double& openValue, double& highValue, double& lowValue,
                             double& previousCloseValue) const;
    // Keeps the body's "content" text unparsed (empty when the member is absent); a body that is not JSON
    // changes nothing.
    void StoreContentText(std::string_view body);
    // Decodes waiting details into `rows`, then merges the rows that waited for them.
    void ApplyDetails();
    // Appends a history row for a "data" row of at least 6 parts, unless one with its time text is there.
    void MergeDataRow(std::string_view row);
};
