// TopLegalRow: one stock of an institutional ranking list, its ranking figures and the last live quote's texts
// and colour, shared by the ranking screen and the ranking layout screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/LumeriStockRegistry.h"

namespace datacenter {
class NetSellBuyInShares;
}

class TopLegalRow {
public:
    using Rows = std::vector<std::unique_ptr<TopLegalRow>>;

    // Seconds a subscription may go without data before it is made again.
    static constexpr float kNoDataSeconds = 10.0f;

    // Refreshes the quote fields from the stock's live record; a stock without a match yet leaves the row as it
    // was.
    void FillFromQuote();
    // One frame of a shown row: subscribes while it holds no id, and drops an id that brought no data for
    // kNoDataSeconds, so the next frame subscribes again.
    void KeepSubscribed(float dt);

    // A net buy/sell ranking record as a row: its figures and the stock's name, the quote not read yet; null
    // when the code names no stock of the table.
    static std::unique_ptr<TopLegalRow> FromNetRecord(const datacenter::NetSellBuyInShares& record);

    // ---- A list of rows, as both ranking screens keep them ----
    // Stacks the rows from 0 down, each `height` tall; returns the scroll range that brings the whole of the
    // last row into a panel `panelHeight` tall.
    static int32_t Stack(Rows& rows, int32_t height, int32_t panelHeight);
    // Each subscribed row whose watch heard of a quote since the last call takes its stock's live quote.
    static void TakeWatchedQuotes(Rows& rows);
    // The feed lost its symbols: each row subscribes again on its next frame on screen.
    static void ForgetSubscriptions(Rows& rows);
    // One frame of the rows drawn in the last paint.
    static void KeepShownSubscribed(Rows& rows, float dt);

    int32_t y = 0;
    int32_t height = 0;
    std::string code;
    std::string subscriptionId;
    QuoteWatch quoteWatch;
    float subscribedFor = 0.0f;
    float tradeAmount = 0.0f;  // price x the last fill's volume x 1000, of the last fill that had a direction
    std::string amountLabel;
    std::string amountText;
    std::string name;
    int32_t value = 0;
    float figure1 = 0.0f;
    float figure2 = 0.0f;
    int32_t count1 = 0;
    int32_t count2 = 0;
    int32_t count3 = 0;
    int32_t count4 = 0;
    double amount = 0.0;
    double price = 0.0;
    double limitUp = 0.0;
    double limitDown = 0.0;
    std::string state;  // "1" at limit down, "2" down, "3" unchanged, "4" up, "5" at limit up
    std::string priceText;
    std::string changeText;
    std::string volumeText;
    int32_t volume = 0;
    float changePercent = 0.0f;
    uint32_t colour = 0;  // 0x00BBGGRR
    double matchRef = 0.0;
    double dayHigh = 0.0;
    double dayLow = 0.0;
    bool hasData = false;
    bool shown = false;
};
