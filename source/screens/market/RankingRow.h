// TopLegalRow: one stock of an institutional ranking list, its ranking figures and the last live quote's texts
// and colour, shared by the ranking screen and the ranking layout screen.
#pragma once

#include <cstdint>
#include <string>

class TopLegalRow {
public:
    // Seconds a subscription may go without data before it is made again.
    static constexpr float kNoDataSeconds = 10.0f;

    // Subscribes a stock's live quote: true once the feed holds the symbol; the id may be set either way.
    using Subscriber = bool (*)(const std::string& stockNo, std::string& id);
    // Tests feed the rows themselves; null restores the stock quote feed.
    static void SetSubscriber(Subscriber subscriber);

    // Refreshes the quote fields from the stock's live record; a stock without a match yet leaves the row as it
    // was.
    void FillFromQuote();
    // One frame of a shown row: subscribes while it holds no id, and drops an id that brought no data for
    // kNoDataSeconds, so the next frame subscribes again.
    void KeepSubscribed(float dt);

    int32_t y = 0;
    int32_t height = 0;
    std::string code;
    std::string subscriptionId;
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
