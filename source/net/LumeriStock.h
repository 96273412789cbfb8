// The per-symbol live stock record the registry keeps, and MatchRow, one trade of its day.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/Subscription.h"

class DataNode;

// One trade; a plain record copied by value.
struct MatchRow {
    std::string timeText;  // "yyyy/mm/dd hh:mm:ss"
    int64_t when = 0;      // history items only: seconds since 1970 UTC of the UTC+8 time
    double price = 0;
    int32_t volume = 0;
    int32_t value2 = 0;
    double value3 = 0;
    double bidPrice = 0;
    double askPrice = 0;
    int32_t extra7 = 0;
    int32_t extra8 = 0;
    int32_t seq = 0;       // -1 marks a history item after 13:30
    bool isClosing = false;
    int32_t mark = -1;     // history items: 161 or 167 by their trailing word, else 0
    double askSideAmount = 0;
    double bidSideAmount = 0;
    int32_t askSideVolume = 0;
    int32_t bidSideVolume = 0;

    // A live trade row "price,volume,v2,v3,yyyymmddhhmmss,bid,ask[,seq | ,x7,x8,seq]"; fewer than 7 parts set
    // nothing.
    void ParseLive(std::string_view row);
    // A history item "price,volume,v2,v3,yyyymmddhhmmss[mmm],bid,ask,seq[,word]".
    void ParseHistory(std::string_view item);
};

class LumeriStock : public Subscription {
public:
    // Room reserved for a day's trades when a history starts, and the step it grows by.
    static constexpr size_t kRowsReserve = 100000;
    // Items in a full history page; a shorter page is the last.
    static constexpr int32_t kHistoryPageItems = 8000;

    std::string bullBearRefPx;
    std::string match;  // the last quote's "match", then "," and its "seq" when it carried one
    std::string dayHighLow;
    std::string exchange;
    std::string sell;
    std::string buy;
    std::string total;
    int32_t tradingSession = -1;  // 0 lets live trades into `rows`; 1 answers GetLastMatch from the last row
    std::vector<MatchRow> rows;
    std::string mkText;
    std::string minuteBar1Text;
    std::string flowText;
    std::string minuteBar5Text;
    std::string minuteBar15Text;
    std::string minuteBar30Text;
    std::string minuteBar60Text;
    std::string destText3202;
    std::string destText3203;
    std::string destText3204;
    std::string summaryText;
    std::string depthBuy;
    std::string depthSell;
    int32_t historyOffset = 0;  // next page's offset; -1 after the last page
    bool lastRowAppended = false;
    bool lastRowPreOpen = false;
    bool lastRowClosingTrial = false;
    bool lastRowToday = true;
    bool rowsEnabled = false;   // live trades are appended only after the first history page
    bool hasSummary = false;

    LumeriStock() { kind = kKindLumeriStock; }

    bool IsQuoteEmpty() const override { return match.empty(); }
    void ClearQuote() override;
    void ClearHistory() override;
    bool ParseContent(std::string_view text) override;

    // --- Readers (no lock of their own: the registry's mutex guards the record) ---
    bool GetBullBearRef(double& a, double& b, double& c) const;
    bool GetDayHighLow(double& highValue, double& lowValue) const;
    bool ParseLastMatch(double& price, int32_t& volume, int32_t& value2, double& value3, std::string& time,
                        double& bidPrice, double& askPrice) const;
    // From the last row while tradingSession is 1 and there are rows, else ParseLastMatch.
    bool GetLastMatch(double& price, int32_t& volume, int32_t& value2, double& value3, std::string& time,
                      double& bidPrice, double& askPrice) const;
    bool GetExchange(std::string& out) const;
    bool GetSellBuy(int32_t& buyCount, int32_t& sellCount) const;
    bool GetSellBuyAmounts(double& buyAmount, double& sellAmount) const;
    bool GetTextValue(float& value) const;
    // Periods 1, 5, 15, 30, 60; an empty text for any other.
    const std::string& GetMinuteBarText(int32_t period) const;
    const std::string& GetFlowText() const { return flowText; }
    void GetDepthBuy(std::vector<std::pair<float, float>>& out) const;
    void GetDepthSell(std::vector<std::pair<float, float>>& out) const;

    // --- Writers ---
    void ReadQuote(DataNode& node, bool live);
    // Checks the trade against the market day and session of `now` (UTC+8) and appends it when it belongs
    // to today's regular session, rows are enabled, tradingSession is 0 and the trade is live.
    void AddMatchRow(std::string_view row, bool live);
    void AddMatchRowAt(std::string_view row, bool live, const std::tm& now);
    // Reads the history page held in `content` (a screen calls it after message 41).
    void LoadMatchRows();
    void ReadSellBuy(std::string_view body);
    void ReadLiveMessage(std::string_view body);
    void ReadLiveMessageAt(std::string_view body, const std::tm& now);
    void SetSnapshotContent(std::string_view body);
    void SetMinuteBarText(int32_t period, std::string_view text);
    void SetMinuteKText(std::string_view text) { SetMinuteBarText(1, text); }
    void SetFlowText(std::string_view text) { flowText.assign(text.data(), text.size()); }
    void SetSummaryText(std::string_view text);
};
