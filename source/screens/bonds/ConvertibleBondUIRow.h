// One row of the convertible-bond tables: a bond of the bond table with its stock's live quote, the bond's
// polled last match, the figures made of both (parity, premium, spread) and the marks of the conditions met.
#pragma once

#include <cstdint>
#include <string>

#include "net/LumeriStockRegistry.h"

class LumeriStock;
struct ConvertibleBondFields;

struct ConvertibleBondRow {
    // The value of a figure that cannot be computed (no price, no conversion price); it sorts as "no data".
    static constexpr float kMissing = 9999.0f;

    int32_t rowTop = 0;
    int32_t rowHeight = 0;
    uint32_t index = 0;
    std::string marks;
    std::string cbId;
    std::string name;
    std::string nameAndId;
    std::string stockId;
    std::string stockName;
    std::string classification;
    std::string extraText1;
    float premiumRate = 0;
    float conversionPrice = 0;
    std::string approvalDate;
    std::string receiveDate;
    std::string effectiveDate;
    std::string inquiryBidDateBegin;
    std::string inquiryBidDateEnd;
    std::string listingDate;
    std::string dismantlingDate;
    std::string expiryDate;
    std::string extraText2;
    std::string extraText3;
    float existance = 0;
    float sellBack = 0;
    float lastClose = 0;
    float issuePrice = 0;
    bool firstIssue = false;
    bool isNew = false;
    bool isListed = false;
    bool highlighted = false;
    int32_t strategyInt1 = 0;
    float strategyReal1 = 0;
    float strategyReal2 = 0;
    float strategyReal3 = 0;
    int32_t strategyInt2 = 0;
    float strategyReal4 = 0;
    int32_t strategyInt3 = 0;
    int32_t strategyInt4 = 0;
    int32_t strategyInt5 = 0;
    int32_t strategyInt6 = 0;
    float strategyReal5 = 0;
    uint8_t strategyFlag = 0;
    uint8_t strategyFlag2 = 0;
    float parity = 0;
    float premium = 0;
    float premiumCopy = 0;
    float strategyReal6 = 0;
    float strategyReal7 = 0;
    float strategyReal8 = 0;
    double stockOpen = 0;
    double stockHigh = 0;
    double stockLow = 0;
    double stockPrice = 0;
    double stockChangePercent = 0;
    double stockBid = 0;
    double stockAsk = 0;
    int32_t stockVolume = 0;
    int32_t stockTotalVolume = 0;
    std::string stockChangeText = "-";
    std::string stockSubscriptionId;
    QuoteWatch stockWatch;  // the stock's quotes, taken on the page's next frame
    std::string stockTopic;
    float staleSeconds = 0;
    float matchDelay = 0;
    bool quoteSeen = false;
    bool included = true;
    bool visible = true;
    double bondPrice = 0;
    double bondReference = 0;
    double bondBid = 0;
    double bondAsk = 0;
    double bondChangePercent = 0;
    int32_t bondVolume = 0;
    int32_t bondTotalVolume = 0;
    std::string bondChangeText = "-";
    float spreadRatio = 0;
    std::string extraText4;
    bool signalMatched = false;
    double futuresPrice = 0;
    double futuresReference = 0;
    double futuresBid = 0;
    double futuresAsk = 0;
    double futuresChangePercent = 0;
    int32_t futuresVolume = 0;
    int32_t futuresTotalVolume = 0;
    std::string futuresChangeText = "-";
    std::string futuresSubscriptionId;
    std::string futuresSymbol;

    // The preset's columns, the name-and-id text and the first-issue flag.
    void TakePreset(const ConvertibleBondFields& bond);

    // ---- Quotes ----
    // The stock's live record from the registry (filled from the day's quote snapshot when it has no match
    // yet), then parity and premium; without a record only the figures are recomputed.
    void UpdateStockQuote();
    // The same from a stored quote text (the XML of a reply item).
    void ReadStockQuote(const std::string& quoteText);
    // The bond's own quote from a stored quote text; with takeBidAsk the match's bid and ask become the
    // bond's. The figures are recomputed in every case.
    void ReadBondQuote(const std::string& quoteText, bool takeBidAsk);
    // The first number of each best-five side ("price,volume,..."); an empty side leaves its field.
    void ReadBidAsk(const std::string& bidText, const std::string& askText);
    // The futures feed's record of futuresSymbol, when it has one.
    void UpdateFuturesQuote();
    // The five conditions, one "1" per condition met.
    void ComputeMarks();
    // Parity, premium (and its copy) and the spread ratio from the prices held now.
    void ComputeFigures();

    // ---- The figures on their own ----
    static float Parity(double stockPrice, float conversionPrice);
    static float Premium(double bondAsk, float parity, float conversionPrice);
    static float SpreadRatio(double bid, double ask);
    // Percent change against the reference; 0 without a reference or for a move below a thousandth.
    static double ChangePercent(double price, double reference);

private:
    // The stock part of a live record: prices, change and the stale-quote rule.
    void ReadStockRecord(const LumeriStock& record);
    void ClearStockQuote();
};
