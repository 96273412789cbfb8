// The quote item of one stock (StockInfo) and the stock-list row (MyStockInfo): identity, tag letters, the
// live quote figures with their ready-made texts and colour, and what the row builders bring.
#pragma once

#include "globalfunc/Geometry.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/IndicatorBar.h"
#include "ui/MarketPalette.h"

#include <cstdint>
#include <string>
#include <vector>

class DataNode;

class StockInfo {
public:
    // Text colours as 0x00BBGGRR.
    static constexpr uint32_t kRising = palette::kRise.Bgr();
    static constexpr uint32_t kFalling = palette::kFall.Bgr();
    static constexpr uint32_t kUnchanged = palette::kFlat.Bgr();

    StockInfo() = default;
    StockInfo(const StockInfo&) = default;
    StockInfo& operator=(const StockInfo&) = default;
    // Virtual, unlike the record it follows: rows are deleted through either type.
    virtual ~StockInfo() = default;

    // With placeholder the quote is blanked and shows "- -"; without, the subscription and the loaded bars
    // are forgotten as well (the daily reset).
    virtual void Reset(bool placeholder);

    // Number, name, price text, change text and colour from a quote object.
    void ReadQuoteJson(DataNode& quote);
    // Every quote figure and text from the stock's live record; nothing while it has no match.
    void BuildQuoteTexts();
    // Makes sure the live record is filled, then BuildQuoteTexts, and marks the quote applied.
    void RefreshQuote();
    // The day's minute bars from the live record's minute-bar text.
    void LoadDayBars();
    // The day's minute bars from the "mks" array of a minute-bar reply.
    void LoadDayBarsFromJson(DataNode& reply);
    // Red above, green below, white at the reference price.
    ColorValue PriceColour(float price) const;

    int32_t rowTop = 0;
    int32_t rowHeight = 0;
    bool shown = true;  // false: filtered out, takes no room and is never drawn or selected
    bool dimmed = false;
    int32_t sortIndex = 0;  // position in the source: the order of sort state 0
    std::string rowKey;     // identity of the row in its list
    std::string stockNo;    // key of the live record
    std::string exchange;
    std::string statusText;
    std::string quoteSubscriptionId;  // empty while not subscribed
    QuoteWatch quoteWatch;            // the live record's changes, for whoever shows this item
    std::string productTags;          // "f" stock futures, "o" over the counter
    std::string warningTags;          // "s" stopped, "a" attention, "f" full delivery, "c" split/disposal, "b" bonds
    std::string dayTradeTag;          // "b" day trading forbidden
    float kamaSellBuyCountdown = 0.1f;
    float barsCountdown = 0.1f;
    float quoteWaitSeconds = 0.0f;
    float listSellBuyCountdown = 0.1f;
    float netAmount = 0.0f;
    std::string netAmountLabel;
    std::string netAmountText;
    std::string stockName;
    std::string classifyCode;
    std::string classification;
    int32_t hasFutures = 0;
    int32_t numberOfShares = 0;
    double lastPrice = 0.0;
    double limitUpPrice = 0.0;
    double limitDownPrice = 0.0;
    int32_t totalVolume = 0;
    std::string matchTime;  // yyyy/mm/dd hh:mm:ss
    std::string priceLevel = "3";  // "1" limit down … "5" limit up
    std::string priceText;
    std::string changeText;
    std::string volumeText;
    float changeRate = 0.0f;
    float openChangeRate = 0.0f;
    uint32_t colour = kUnchanged;
    double openPrice = 0.0;
    double highPrice = 0.0;
    double lowPrice = 0.0;
    double referencePrice = 0.0;  // Reset keeps it
    bool selected = false;
    float sellShare = 50.0f;  // sell count in percent of buy + sell
    double buyAmount = 0.0;
    double sellAmount = 0.0;
    std::vector<IndicatorBar> bars;  // the day's minute bars of the row's mini chart
    bool quoteUpdated = false;
    bool barsLoaded = false;
    bool visible = false;  // inside the list's visible band
};

// One strategy signal of a row.
struct SignalEntry {
    std::string time;
    std::string date;
    float price = 0.0f;
    float change = 0.0f;
    float changeRate = 0.0f;
    bool startsDate = false;  // first of its date: a date line is drawn above it
    std::string text1;
    std::string text2;
};

// One convertible bond shown under a row.
struct BondEntry {
    std::string name;
    std::string bondNo;
    bool flag = false;  // listed
    std::string priceText;
};

class MyStockInfo : public StockInfo {
public:
    MyStockInfo() = default;

    // The row's own topics and signal markers (RowTopics.cpp); thresholds come from the data centre's filter.
    // Daily reset: the base reset, then every topic id empty so that the panel subscribes them again.
    void ResetTopics();
    void SetKamaMessage(const std::string& text);
    void SetScoreMessage(const std::string& text);
    void ApplySignalContent(const std::string& text);
    void SetSignal901Side(int32_t code);
    void SetSignal903Side(const std::string& text);
    void SetSignal907Kind(int32_t code);

    // A live quote arrived and waits for the window's live beat (UIManager::IsLiveBeat) to be shown.
    bool quotePending = false;
    int32_t mainHeight = 0;
    uint32_t brokerColour = 0;
    std::string brokerText;
    float eps = 0.0f;
    std::string epsText;
    float per = 0.0f;
    std::string perText;
    std::string signalTime;
    std::string signalDate;  // yyyy/mm/dd
    float signalPrice = 0.0f;
    float signalChange = 0.0f;
    float signalChangeRate = 0.0f;
    float highMark = 9999.0f;
    float lowMark = -9999.0f;
    bool hasScoreTopics = false;
    std::string kamaSubscriptionId;
    std::string kamaTopic;
    float kamaWaitSeconds = 0.0f;
    bool kamaReceived = false;
    std::string kamaText;
    float kamaValue = 0.0f;
    std::string scoreSubscriptionId;
    std::string scoreTopic;
    float scoreWaitSeconds = 0.0f;
    bool scoreReceived = false;
    std::string scoreText;
    int32_t score = 0;
    float extraValue1 = 0.0f;
    float extraValue2 = 0.0f;
    int32_t typeCode = 0;
    int32_t typeGroup = 0;  // scout lists: the row's number of signals
    std::vector<std::string> warningLines;
    bool hasSignalTopic = false;
    int32_t signalIcon = 0;
    int32_t signalSide = 0;
    int32_t signal901Side = 0;
    int32_t signal903Side = 0;
    int32_t signal907Kind = 0;
    std::string attackText;
    float attackValue = 0.0f;
    std::string volumePText;
    float volumePValue = 0.0f;
    int32_t star = 0;
    int32_t dollar = 0;
    std::string signalSubscriptionId;
    std::string signalTopic;
    float signalWaitSeconds = 0.0f;
    std::string strategyCode;
    bool signalReceived = false;
    std::string convertibleBonds;
    std::string cbReceiveDate;
    std::vector<BondEntry> bonds;
    std::vector<SignalEntry> signals;
    std::vector<int32_t> columnTextIds;  // 2553: the open-change column
    std::vector<std::string> columnTexts;
    int32_t detailHeight = 0;
};

// A bond's price text from its quote text: "-" without a price or outside a showable market phase.
void SetBondPriceText(BondEntry& entry, const std::string& quoteText);

// A live subscription that has brought nothing for longer than `timeout` seconds is dropped (its id emptied,
// so it is made again); `received` says something came since it was made.
void AgeSubscription(std::string& id, bool received, float& wait, float dt, float timeout);
